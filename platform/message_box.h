#pragma once
// Message boxes over QMessageBox, with a seam for tests and scripted runs.
//
// In tests: install a MessageBoxHandler (ScopedMessageBoxHandler) that sees
// every box and answers it. For a whole program run from a script: set
// VALTO_MSGBOX_LOG to a file that receives one JSON line per box (owner,
// caption, text, buttons, icon, answer and, in a program with windows, the
// texts its buttons would show: "buttonTexts":["はい(&Y)","いいえ(&N)"]), and
// VALTO_MSGBOX_ANSWERS to a comma-separated queue of answers ("6,7,1" or
// "yes,no,ok"); a box with no queued answer takes its default button. With
// either variable set no box is ever shown, so no run blocks.
//
// Texts are code page 932 bytes, as the programs hold them.

#include <functional>
#include <string>

class QWidget;

namespace platform {

// Result codes, as the programs compare them.
enum BoxResult {
    BoxOk = 1,
    BoxCancel = 2,
    BoxAbort = 3,
    BoxRetry = 4,
    BoxIgnore = 5,
    BoxYes = 6,
    BoxNo = 7
};

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class BoxIcon { None, Information, Warning, Question, Error };

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    std::string caption; // CP932
    std::string text;    // CP932
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    int defaultButton = 0; // a BoxResult, 0 for the first button
};

// Shows the box (modal, centred on its owner) and returns a BoxResult. Must
// be called on the user-interface thread unless a handler or the scripted
// mode is active.
int showMessageBox(const MessageBoxRequest& request);

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Replaces the handler for the whole process; returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(MessageBoxHandler handler)
        : previous_(setMessageBoxHandler(std::move(handler))) {}
    ~ScopedMessageBoxHandler() { setMessageBoxHandler(std::move(previous_)); }
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    MessageBoxHandler previous_;
};

// The default button's result for a request (what Enter would choose).
int defaultResult(const MessageBoxRequest& request);

} // namespace platform
