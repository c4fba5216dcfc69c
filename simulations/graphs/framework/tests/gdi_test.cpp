/*
 * Draws single lines with GdiLine on a small white surface and compares the result, turned into
 * text by Picture, with a drawn pattern.
 */
#include "simulations/graphs/framework/view/gdi.h"

#include <gtest/gtest.h>

#include <string>

namespace simulations::graphs {
namespace {

// The surface as rows of '#' (pen) and '.' (untouched).
std::string Picture(const QImage& image) {
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            rows += image.pixel(x, y) == kBlack ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

TEST(GdiLine, LeavesOutTheLastPixelAndClipsToTheSurface) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        const char* picture;
    };
    // From x = 1 to 4 the pixels 1, 2 and 3 are set; drawn the other way they are 4, 3 and 2. A
    // line whose ends coincide therefore sets none.
    const Case cases[] = {
        {"right", 1, 1, 4, 1, ".....\n.###.\n.....\n"},
        {"left", 4, 1, 1, 1, ".....\n..###\n.....\n"},
        {"down", 2, 0, 2, 2, "..#..\n..#..\n.....\n"},
        {"up", 2, 2, 2, 0, ".....\n..#..\n..#..\n"},
        {"through the surface", -3, 2, 9, 2, ".....\n.....\n#####\n"},
        {"down out of it", 4, -5, 4, 9, "....#\n....#\n....#\n"},
        {"beside it", 5, 0, 5, 3, ".....\n.....\n.....\n"},
        {"above it", -1, -1, 6, -1, ".....\n.....\n.....\n"},
        {"a point", 2, 1, 2, 1, ".....\n.....\n.....\n"},
        {"slanted", 0, 0, 4, 2, "#....\n.##..\n...#.\n"},
    };
    for (const Case& c : cases) {
        QImage surface(5, 3, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it must be filled before drawing.
        surface.fill(kWhite);
        GdiLine(surface, c.x1, c.y1, c.x2, c.y2, kBlack);
        EXPECT_EQ(Picture(surface), c.picture) << c.name;
    }
}

} // namespace
} // namespace simulations::graphs
