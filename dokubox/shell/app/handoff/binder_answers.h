#pragma once
// The answers the folder client sends to the binder that started it in
// mode 3: WM_COPYDATA texts (code page 932 with a closing zero byte,
// dwData 0) to the binder's window, the start value "HWND". Each send waits
// until the binder has taken the text.

#include "platform/window_directory/window_directory.h"

#include <map>
#include <string>

namespace dokubox {

class CFolderController;

// "HWND" of the start parameters read as a decimal number (as atoi reads
// it); 0 when it is missing.
platform::WindowHandle BinderWindow(const std::map<std::string, std::string>& startParameters);
// The binder's window of the run, as the controller's start parameters name
// it; the text of "HWND" (empty when missing) goes to the debug log under
// "[HWND]" first.
platform::WindowHandle LoggedBinderWindow(CFolderController& controller);

// "+HWND+" and the frame's handle as a signed decimal number.
std::string WindowAnswer(platform::WindowHandle frame);

// Sends one text to the binder's window. False when it could not be
// delivered (no such window, the binder gone, no answer in time); the client
// then goes on as if it had been.
bool SendBinderAnswer(platform::WindowHandle binder, const std::string& text);

} // namespace dokubox
