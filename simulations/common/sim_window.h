#pragma once
// How a simulation's main window takes the start-up switches, and how it
// answers the close request.

#include "simulations/common/startup.h"

#include "platform/window_directory/widget_window.h"

#include <QSize>

#include <functional>

class QWidget;

namespace simulations::common {

// The classic window metrics the frame sizes are computed with.
inline constexpr int SM_CXEDGE = 2;
inline constexpr int SM_CYEDGE = 2;
inline constexpr int SM_CXDLGFRAME = 3;
inline constexpr int SM_CYDLGFRAME = 3;
inline constexpr int SM_CYCAPTION = 18;
inline constexpr int SM_CYMENU = 19;

// The window flags: topmost gives a caption-less window above all others;
// else a captioned window with a close box, no maximise box, and a minimise
// box when asked for. The "/TOP" switch keeps the caption and adds the
// stay-on-top hint.
void ApplyWindowSwitches(QWidget& frame, const WindowSwitches& switches, bool topSwitch);

// Gives the window a fixed client size and centres its outer frame (the
// client plus the dialog frame, plus the caption unless it has none) on the
// screen.
void PlaceFixedWindow(QWidget& frame, QSize client, bool hasCaption);

// The close request's work once the magic was seen: every modal dialog still
// open is cancelled, the most recent first, so that its loop returns; the
// flag is set, and a close is posted to the frame, which then closes without
// the question.
void AnswerCloseRequest(QWidget& frame, int& closeRequested);

// A frame's handler of WM_REQUEST_CLOSE: with REQUEST_CLOSE_MAGIC in wParam
// the request is answered (AnswerCloseRequest); any other wParam does
// nothing. Returns 0 in every case.
long HandleCloseRequest(QWidget& frame, unsigned long long wParam, int& closeRequested);

// The main window's entry in the window directory: its handle and title, so
// that an outside launcher finds it, WM_CLOSE, which closes it as its close
// box does (the quit question included), and the close request's way in.
// Each WM_REQUEST_CLOSE that arrives goes to the handler with its wParam; the
// answer is 0 whatever the handler does.
class SimulationWindowEntry {
public:
    using CloseRequestHandler = std::function<void(unsigned long long wParam)>;
    // Listed under the frame's title; false when the directory is unusable
    // (the program then runs without being reachable).
    bool Open(QWidget& frame, CloseRequestHandler onRequestClose);
    platform::WindowHandle handle() const { return m_entry.handle(); }

private:
    platform::WidgetWindowEntry m_entry;
};

} // namespace simulations::common
