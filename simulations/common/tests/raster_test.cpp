/*
 * Checks how CopySurface and BitBlt treat pixel memory, not only the pixels they leave. QImage
 * shares its pixels between copies until one is written to, so the tests compare constBits
 * addresses to tell a share from a copy, and keep deep copies as references that later drawing
 * cannot reach.
 */
#include "simulations/common/raster.h"

#include <gtest/gtest.h>

namespace simulations::common {
namespace {

QImage Stripes(int width, int height) {
    QImage image = MakeSurface(width, height);
    // 7 and 5 are odd, so even wrapped to a byte (39 * 7 = 273 becomes 17) no two pixels of these
    // sizes have the same colour, and a shifted copy shows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 5, (x + y) & 0xFF));
    return image;
}

TEST(CopySurface, KeepsItsOwnMemoryWhenTheSurfacesMatch) {
    const QImage src = Stripes(40, 30);
    QImage dest = MakeSurface(40, 30);
    // constBits gives the address without detaching; bits could itself move a shared image to new
    // memory.
    const uchar* memory = dest.constBits();
    CopySurface(dest, src);
    EXPECT_EQ(dest, src);
    EXPECT_EQ(dest.constBits(), memory);
    EXPECT_NE(dest.constBits(), src.constBits()) << "a copy, not a share";
}

TEST(CopySurface, NeverWritesIntoAnotherHoldersPixels) {
    const QImage src = Stripes(40, 30);
    struct Case {
        const char* what;
        QImage dest;
    } cases[] = {
        {"shared with a third image", MakeSurface(40, 30)},
        {"of another size", MakeSurface(12, 9)},
        {"of another format", QImage(40, 30, QImage::Format_ARGB32)},
        {"null", QImage()},
    };
    for (Case& c : cases) {
        // This second holder makes the destination's pixels shared, while the deep copy below it
        // keeps their old values; a plain copy would change along with them.
        const QImage other = c.dest;
        const QImage before = other.copy();
        CopySurface(c.dest, src);
        EXPECT_EQ(c.dest, src) << c.what;
        EXPECT_EQ(c.dest.format(), QImage::Format_RGB32) << c.what;
        EXPECT_EQ(other, before) << c.what;
    }
}

TEST(CopySurface, AFreshDestinationSharesUntilEitherIsDrawnOn) {
    const QImage stripes = Stripes(40, 30);
    for (const bool drawOnSource : {false, true}) {
        SCOPED_TRACE(drawOnSource ? "the source drawn on" : "the copy drawn on");
        QImage src = stripes.copy();
        QImage dest;
        CopySurface(dest, src);
        EXPECT_EQ(dest.constBits(), src.constBits());
        // What the window does with its copy: the invalidated area copied
        // from the source again keeps the share.
        ASSERT_TRUE(BitBlt(dest, 3, 4, 10, 10, src, 3, 4));
        EXPECT_EQ(dest.constBits(), src.constBits());

        QImage& drawn = drawOnSource ? src : dest;
        const QImage& other = drawOnSource ? dest : src;
        QImage patch = MakeSurface(5, 5);
        patch.fill(0xFFFFFFFFu);
        ASSERT_TRUE(BitBlt(drawn, 1, 1, 5, 5, patch, 0, 0));
        EXPECT_EQ(drawn.pixel(2, 2), 0xFFFFFFFFu);
        EXPECT_EQ(other, stripes);
    }
}

TEST(BitBlt, ACopyWithinOneSurfaceMovesWhatWasThere) {
    const QImage stripes = Stripes(20, 10);
    // Columns 5 to 12 move to 2 to 9 or to 8 to 15, overlapping themselves. Moving right, a plain
    // left-to-right loop would overwrite column 8 before reading it.
    for (const int dx : {-3, 3}) {
        SCOPED_TRACE(dx);
        QImage image = stripes.copy();
        ASSERT_TRUE(BitBlt(image, 5 + dx, 2, 8, 5, image, 5, 2));
        for (int y = 2; y < 7; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(image.pixel(5 + dx + x, y), stripes.pixel(5 + x, y)) << x << ", " << y;
    }
}

} // namespace
} // namespace simulations::common
