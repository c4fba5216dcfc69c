#pragma once
// A program's own top-level windows as a screen reader meets them: a frame
// (AT-SPI "frame") named by its title. Qt gives a window of a plain widget
// class the role of a client area ("filler"), as it gives any pane; the
// window entry of every main window (window_directory/widget_window.h)
// installs the factory that says otherwise, once per process. Dialogs stay
// dialogs, Qt's own windows (a main window, a menu) stay as Qt makes them.

#include <QAccessible>

class QWidget;

namespace platform {

// Installs the factory (later calls do nothing). It must run before a
// window is first asked for its interface: before the window is shown.
void makeWindowsFrames();

// The role of `widget` for a reader where its class gives `role`: a window
// for a top-level widget (of the window, dialog or tool type) whose class
// gives a pane (a client area), `role` otherwise. The factory leaves Qt's
// dialogs to Qt; a widget with a face of its own asks it too (the drawn
// controls' holder: a simulation drawn in a dialog is its main window).
QAccessible::Role windowRole(const QWidget& widget, QAccessible::Role role);

} // namespace platform
