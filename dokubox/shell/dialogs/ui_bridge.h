#pragma once
// How a job's worker thread reaches the user. Qt widgets live on the
// user-interface thread only; a worker that must show a box or ask a question
// hands it to that thread through this interface and waits for the answer.
// The waiting dialogs (CServerWaitDialog, CProgressDialog) offer one to the
// job they run; called on the user-interface thread it simply shows the box.

#include "dokubox/server/wait/client_boxes.h"
#include "platform/message_box.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace dokubox {

class IUiBridge {
public:
    virtual ~IUiBridge() = default;
    // Shows a message box and returns the button chosen (a platform::BoxResult).
    virtual int ask(const platform::MessageBoxRequest& request) = 0;
    // Runs a question of the job's own (a dialog of its own, say) with the
    // waiting dialog as parent and returns what it returns.
    virtual int run(const std::function<int(QWidget* parent)>& question) = 0;
};

// The bridge to the thread the object was created on. Create it on the
// user-interface thread. While a worker waits in ask() or run(), that thread
// must keep running an event loop (the waiting dialogs do); it must never wait
// for the worker in that time.
class CUiThreadBridge final : public QObject, public IUiBridge {
public:
    // parent: the widget handed to run() (may be null).
    explicit CUiThreadBridge(QWidget* parent = nullptr);

    int ask(const platform::MessageBoxRequest& request) override;
    int run(const std::function<int(QWidget* parent)>& question) override;

private:
    QPointer<QWidget> parentWidget;
};

// The client's boxes (its caption) over the bridge's parent, shown on the
// bridge's thread: what a job's dialog offers the job (IJobProgress::Boxes).
class CBridgedBoxes final : public IClientBoxes {
public:
    explicit CBridgedBoxes(IUiBridge& bridge) : bridge(bridge) {}
    void ShowInfo(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    int Confirm(const std::string& caption, int defaultAnswer, const std::string& text) override;

private:
    IUiBridge& bridge;
};

} // namespace dokubox
