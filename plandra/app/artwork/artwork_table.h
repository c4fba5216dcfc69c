#pragma once
// What the artwork generator draws and the program reads: the cursors'
// hot spots and the tool bar's item list.

#include <cstdint>

namespace plandra {

struct CursorSpot {
    int number;
    int x, y;
};

// 32 x 32 cursor pictures and where each one points.
inline constexpr CursorSpot kCursorSpots[] = {
    {130, 15, 15}, // stamp: a cross with a small frame
    {133, 15, 15}, // text: an I-beam
    {158, 3, 3},   // airbrush: the nozzle at the top left
    {159, 15, 15}, // eraser: a square
    {160, 1, 30},  // colour pick: the dropper's tip
    {161, 2, 27},  // flood fill: where the paint pours
    {162, 1, 30},  // free line: the pencil's tip
    {163, 15, 15}, // cross
};

// The hot spot of an application cursor; none for another number.
const CursorSpot* FindCursorSpot(int number);

// Tool bar 207: free line, eraser, colour pick, stamp; row end; line, arrow,
// ellipse, rectangle. 16 x 15 pictures.
inline constexpr std::uint16_t kToolBar207Items[] = {32772, 32773, 32784, 32783, 32900,
                                                     32776, 32788, 32777, 32779};
inline constexpr int kToolBarImageWidth = 16;
inline constexpr int kToolBarImageHeight = 15;

} // namespace plandra
