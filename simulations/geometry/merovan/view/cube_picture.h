#pragma once
// The cube-cutting program's picture in its 640 by 480 back buffer: the skin's
// face with the pressed and disabled button images, the cube with its hidden
// edges dotted, the section in blue and the picked points, and the help line.

#include "simulations/geometry/merovan/model/cube_model.h"

#include <QImage>
#include <QRect>

#include <string_view>

namespace simulations::merovan {

// The pressed button: 0 none, 1 up, 2 down, 3 left, 4 right, 5 cut, 6 clear,
// 7 quit, 8 after a confirmed close.
enum PressedButton : int {
    kNoButton = 0,
    kUpArrow = 1,
    kDownArrow = 2,
    kLeftArrow = 3,
    kRightArrow = 4,
    kCutButton = 5,
    kClearButton = 6,
    kQuitButton = 7,
    kClosedButton = 8,
};

// Where the skin's face puts things, in client coordinates.
inline constexpr QRect kDrawingGrid(20, 20, 410, 410);
inline constexpr QRect kHelpStrip(20, 440, 410, 27);
inline constexpr QRect kHelpTextBox(21, 440, 408, 26);

// The face, then the pressed button's image, then (fewer than three points)
// the disabled cut button over it.
void ComposePanel(QImage& back, const QImage& skin, int pressed, int pickedCount);

// The cube, its section and its points (computes the display frame first).
void DrawCube(QImage& back, const QImage& skin, CubeModel& model);

// Blanks the help line's box, then writes the text in it, centred on one line.
void ClearHelpBox(QImage& back);
void DrawHelpText(QImage& back, std::string_view utf8);
// The first text a font draws loads its files and makes its glyphs: tens of
// milliseconds. This writes every help text once off the picture, so that
// no mouse move waits for it.
void PrepareHelpText();

} // namespace simulations::merovan
