#pragma once
// The binder's message box by kind, with the program's caption
// "フォルヴァン": 0 information (OK), 1 exclamation (OK), 2 stop (OK),
// 3 question (Yes, No), 4 question (Yes, No, Cancel), anything else OK
// without an icon. Returns the button's code (platform::BoxResult). The
// text is code page 932.

#include <string>

class QWidget;

namespace folvane {

const std::string& MessageBoxCaption();

// Over the active window of the program, if any.
int ShowMessageByKind(int kind, const std::string& text);
int ShowMessageByKind(QWidget* owner, int kind, const std::string& text);

} // namespace folvane
