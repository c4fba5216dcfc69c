#pragma once

// The application's style: the desktop's own, with the pictures Qt's widgets
// ask of it at their making read the way a start can afford.

namespace platform {

// Makes the application's style (over the one it had) that reads the tool
// bar's extension arrows by the PNG reader. Qt's style gives them as files
// left to a reader that finds the format, which loads every image plugin to
// ask it: milliseconds of a program's first tool bar. Call once the
// application exists and before the first widget is made.
void installApplicationStyle();

} // namespace platform
