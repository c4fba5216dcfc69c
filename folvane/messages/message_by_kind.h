#pragma once
// The binder's message box by kind, with the program's caption
// "フォルヴァン". Returns the button's code (platform::BoxResult). The text
// is code page 932.

#include <string>

class QWidget;

namespace folvane {

// The kinds of box; each number is the kind's own.
enum class MessageKind : int {
    Information = 0, // information icon, OK
    Exclamation = 1, // exclamation icon, OK
    Stop = 2,        // stop icon, OK
    YesNo = 3,       // question icon, Yes and No
    YesNoCancel = 4, // question icon, Yes, No and Cancel
    Plain = 5,       // no icon, OK
};

const std::string& MessageBoxCaption();

// Over the active window of the program, if any.
int ShowMessageByKind(MessageKind kind, const std::string& text);
int ShowMessageByKind(QWidget* owner, MessageKind kind, const std::string& text);

} // namespace folvane
