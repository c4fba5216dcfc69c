#pragma once
// The answers the folder client sends to the binder that started it in
// mode 3: WM_COPYDATA texts (code page 932 with a closing zero byte,
// dwData 0) to the binder's window, the start value "HWND". Each send waits
// until the binder has taken the text.

#include "dokubox/server/crypt/valto_crypt.h"
#include "platform/window_directory/window_directory.h"

#include <string>

namespace dokubox {

// "HWND" of the start values read as a decimal number (as atoi reads it);
// 0 when it is missing.
platform::WindowHandle BinderWindow(const CValtoCrypt& startParameters);

// "+HWND+" and the frame's handle as a signed decimal number.
std::string WindowAnswer(platform::WindowHandle frame);

// Sends one text to the binder's window. False when it could not be
// delivered (no such window, the binder gone, no answer in time); the client
// then goes on as if it had been.
bool SendBinderAnswer(platform::WindowHandle binder, const std::string& text);

} // namespace dokubox
