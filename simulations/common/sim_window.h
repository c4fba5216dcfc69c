#pragma once
// How a simulation's main window takes the start-up switches, and how it
// answers the close request.

#include "simulations/common/startup.h"

#include <QSize>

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

} // namespace simulations::common
