#pragma once
// A program's icon as the desktop's icon theme keeps it: one PNG picture a
// size, <folder>/<size>x<size>/apps/<name>.png, written at build time by the
// programs whose icon is drawn in code (their "*-icon" writers) and by the
// artwork generators of the others ("--theme-icon FOLDER NAME").

#include <QIcon>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace platform {

// Every size the icon holds; false when a picture could not be written.
bool writeThemeIcons(const QIcon& icon, const std::string& folder, const std::string& name);

// The sizes of the icon theme (hicolor) a drawn icon is written at.
inline constexpr std::array<int, 8> kThemeIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// An icon that `draw` paints on a 32 x 32 canvas (transparent, antialiased),
// scaled to each of kThemeIconSizes; false when a picture could not be
// written.
bool writeDrawnThemeIcons(const std::function<void(QPainter&)>& draw, const std::string& folder,
                          const std::string& name);

// The main of a writer: the folder and the name from its command line, the
// pictures on Qt's offscreen platform. 0 when written, 1 when not, 2 for a
// wrong command line.
int runThemeIconWriter(int argc, char** argv, QIcon (*makeIcon)());

// For an artwork generator's main: on the command line
// "--theme-icon FOLDER NAME", writes the icon `draw` paints
// (writeDrawnThemeIcons) on Qt's offscreen platform and gives main's result,
// 0 when written, 1 when not; nothing on any other command line.
std::optional<int> drawnThemeIconCommand(int argc, char** argv,
                                         const std::function<void(QPainter&)>& draw);

} // namespace platform
