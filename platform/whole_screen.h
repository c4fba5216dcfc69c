#pragma once
// A window over the whole screen (the desk tool's presentation, the binder's
// capture). On X11 it is placed at the screen's geometry, as a borderless
// topmost window is on Windows. A Wayland compositor places every window
// itself and ignores the place a program asks for, but puts a full-screen
// window over the whole of its output: there it is shown full screen.

class QScreen;
class QWidget;

namespace platform {

// True where the window system ignores the places programs give their
// windows and their "always on top" (Wayland).
bool windowPlacesIgnored();

// Places window over screen (the primary screen when null) and shows it.
void showOverWholeScreen(QWidget& window, QScreen* screen = nullptr);

} // namespace platform
