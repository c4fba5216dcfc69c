#pragma once
// A top-level widget's entry in the window directory, the way every main
// window of the suite becomes reachable for other programs (a launcher,
// titlekill): listed under the widget's title, following each change of it,
// and a WM_CLOSE from outside closes the widget as its close box does (its
// closeEvent decides; a question it asks is asked). The window's other
// messages are set on host(). A screen reader meets the window as a frame
// named by its title.

#include "platform/window_directory/window_host.h"

#include <QMetaObject>

class QWidget;

namespace platform {

class WidgetWindowEntry {
public:
    // Gives the program's windows their role for a screen reader, a frame
    // (accessible_window.h): the entry is made with its window, before the
    // window is shown.
    WidgetWindowEntry();
    ~WidgetWindowEntry();
    WidgetWindowEntry(const WidgetWindowEntry&) = delete;
    WidgetWindowEntry& operator=(const WidgetWindowEntry&) = delete;

    // False when the directory cannot be used: the window then works on,
    // unreachable. The widget must outlive the entry or close it first.
    bool open(QWidget& window);
    void close();

    WindowHandle handle() const { return host_.handle(); }
    WindowHost& host() { return host_; }

private:
    WindowHost host_;
    QMetaObject::Connection titleFollower_;
};

} // namespace platform
