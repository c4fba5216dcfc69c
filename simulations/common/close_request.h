#pragma once
// The close request an outside launcher sends or posts to a simulation's main
// window: the message WM_REQUEST_CLOSE with REQUEST_CLOSE_MAGIC in wParam
// (lParam unused). Only with the magic does the simulation act: it ends its
// open dialogs, notes the request and closes its main window without the
// quit question. The handler answers 0 in every case.

namespace simulations::common {

inline constexpr unsigned WM_REQUEST_CLOSE = 0x040A; // WM_USER + 10
inline constexpr unsigned REQUEST_CLOSE_MAGIC = 0xCDCD;

constexpr bool IsCloseRequest(unsigned message, unsigned long long wParam) {
    return message == WM_REQUEST_CLOSE && wParam == REQUEST_CLOSE_MAGIC;
}

} // namespace simulations::common
