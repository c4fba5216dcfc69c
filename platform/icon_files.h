#pragma once
// A program's icon as the desktop's icon theme keeps it: one PNG picture a
// size, <folder>/<size>x<size>/apps/<name>.png, written at build time by the
// programs whose icon is drawn in code (their "*-icon" writers).

#include <QIcon>

#include <string>

namespace platform {

// Every size the icon holds; false when a picture could not be written.
bool writeThemeIcons(const QIcon& icon, const std::string& folder, const std::string& name);

// The main of a writer: the folder and the name from its command line, the
// pictures on Qt's offscreen platform. 0 when written, 1 when not, 2 for a
// wrong command line.
int runThemeIconWriter(int argc, char** argv, QIcon (*makeIcon)());

} // namespace platform
