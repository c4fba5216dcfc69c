#pragma once
// Work a window need not do before it is on the screen, done right after.

#include <functional>

class QWidget;

namespace platform {

// Calls then once the window has first painted (after the paint, from the
// event loop): work a start need not do before its first frame. Nothing
// happens if the window goes first.
void afterFirstPaint(QWidget& window, std::function<void()> then);

} // namespace platform
