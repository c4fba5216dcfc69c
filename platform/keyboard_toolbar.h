#pragma once
// A tool bar the keyboard reaches as a pupil without a mouse needs it: one
// stop of the Tab chain (Tab moves into it, to the button used last, at
// first the first one that can be pressed, and out of it again), the arrow
// keys move along its shown, enabled buttons (Home and End to its ends),
// Enter, Return and Space press the focused button, and the style draws the
// focus around it. A click still leaves the keyboard focus where it was, so
// a command that works on the focused pane finds it there.

class QToolBar;

namespace platform {

void makeToolBarKeyboardReachable(QToolBar& bar);

} // namespace platform
