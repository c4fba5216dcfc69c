// Canvas bitmaps, their packed-DIB forms and the undo history.

#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/paint_history.h"

#include <gtest/gtest.h>

namespace plandra::test {
namespace {

// A bitmap whose every pixel tells its place: red x, green y, blue 7.
void FillPattern(CBitmapDC& dc) {
    // MakeColorRef keeps eight bits of each coordinate, so places are told apart only up to 256 x
    // 256, far more than these tests use.
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            dc.SetPixel(x, y, MakeColorRef(x, y, 7));
}

// Each case starts from a fresh 4 x 4 pattern, so none depends on the one before. A zero width or
// height must leave the bitmap as it was, even when the other side is larger.
TEST(BitmapDcTest, ResizeKeepsThePictureAtTheTopLeftAndAddsWhite) {
    struct Case {
        const char* name;
        int width, height;
        QSize expected;
    } cases[] = {
        {"larger", 6, 5, QSize(6, 5)},      {"smaller", 2, 3, QSize(2, 3)},
        {"same size", 4, 4, QSize(4, 4)},   {"zero width", 0, 9, QSize(4, 4)},
        {"zero height", 9, 0, QSize(4, 4)},
    };
    for (const Case& c : cases) {
        CBitmapDC dc;
        ASSERT_TRUE(dc.Create(4, 4));
        FillPattern(dc);
        dc.Resize(c.width, c.height);
        EXPECT_EQ(dc.Size(), c.expected) << c.name;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x) {
                // In the larger case (3, 3) must still hold its pattern colour, while (4, 3) is
                // new and must be white.
                const ColorRef want = x < 4 && y < 4 ? MakeColorRef(x, y, 7) : 0xFFFFFF;
                ASSERT_EQ(dc.GetPixel(x, y), want) << c.name << " at " << x << "," << y;
            }
    }
    CBitmapDC empty;
    empty.Resize(5, 5);
    EXPECT_FALSE(empty.HasContext()) << "nothing to resize";
}

TEST(BitmapDcTest, CreateFillsWhiteAndRefusesNoSize) {
    CBitmapDC dc;
    ASSERT_TRUE(dc.Create(3, 2, CBitmapDC::kScreenCompatible));
    EXPECT_EQ(dc.GetPixel(2, 1), 0xFFFFFFu);
    // The bitmap is 3 wide, so column 3 is the first one outside.
    EXPECT_EQ(dc.GetPixel(3, 1), CLR_INVALID);
    // A refused size also drops the 3 x 2 picture the bitmap held, so afterwards it has no context
    // and its size reads as 0 x 0.
    EXPECT_FALSE(dc.Create(0, 5));
    EXPECT_FALSE(dc.HasContext());
    EXPECT_EQ(GetBitmapSize(&dc), QSize(0, 0));
    EXPECT_EQ(GetBitmapSize(nullptr), QSize(0, 0));
}

TEST(BitmapDcTest, ToDibIsBottomUpBlueGreenRedWithPaddedRows) {
    CBitmapDC one;
    ASSERT_TRUE(one.Create(1, 1));
    one.SetPixel(0, 0, MakeColorRef(0x11, 0x22, 0x33));
    CDibImage dib;
    ASSERT_TRUE(one.ToDib(dib));
    ASSERT_TRUE(dib.header);
    EXPECT_EQ(dib.header->biBitCount, 24);
    EXPECT_EQ(dib.header->biSize, 40u);
    // One pixel takes three bytes, blue first, and a fourth pads the row to a multiple of four.
    EXPECT_EQ(dib.bits, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0}));

    // 3 x 2: rows of 9 bytes padded to 12, the bottom row first.
    CBitmapDC dc;
    ASSERT_TRUE(dc.Create(3, 2));
    FillPattern(dc);
    ASSERT_TRUE(dc.ToDib(dib));
    ASSERT_EQ(dib.bits.size(), 24u);
    EXPECT_EQ(GetDibWidth(&dib), 3);
    EXPECT_EQ(GetDibHeight(&dib), 2);
    const std::vector<std::uint8_t> bottom(dib.bits.begin(), dib.bits.begin() + 12);
    // The bottom row is y = 1, so its pixels read blue 7, green 1 and red 0, 1, 2, followed by
    // three bytes of padding.
    EXPECT_EQ(bottom, (std::vector<std::uint8_t>{7, 1, 0, 7, 1, 1, 7, 1, 2, 0, 0, 0}));

    CBitmapDC none;
    // The failed call must also clear the header that dib still has from the 3 x 2 picture.
    EXPECT_FALSE(none.ToDib(dib));
    EXPECT_FALSE(dib.HasHeader());
}

TEST(BitmapDcTest, LoadFromDibReadsEveryDepthAndRefusesShortData) {
    // A 24-bit DIB made by ToDib comes back pixel for pixel.
    CBitmapDC source;
    ASSERT_TRUE(source.Create(5, 3));
    FillPattern(source);
    CDibImage dib;
    ASSERT_TRUE(source.ToDib(dib));
    // ToDib made only the pixels of interest here; the transparency is set by hand to show that
    // loading carries it over.
    dib.transparent = 1;
    dib.transparentColor = 0xFF00FF;
    CBitmapDC loaded;
    ASSERT_TRUE(loaded.LoadFromDib(dib));
    EXPECT_EQ(loaded.Image(), source.Image());
    EXPECT_EQ(loaded.transparent, 1);
    EXPECT_EQ(loaded.transparentColor, 0xFF00FFu);

    // A 2 x 2 8-bit DIB, bottom-up, with a four-colour table.
    CDibImage indexed;
    indexed.header = BitmapInfoHeader{};
    indexed.header->biWidth = 2;
    indexed.header->biHeight = 2;
    indexed.header->biBitCount = 8;
    indexed.header->biClrUsed = 4;
    indexed.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // Each row is two indices and two bytes of padding, bottom row first: 2, 3 are green and blue
    // at y = 1, and 1, 0 are red and black at y = 0.
    indexed.bits = {2, 3, 0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(loaded.LoadFromDib(indexed));
    EXPECT_EQ(loaded.GetPixel(0, 0), MakeColorRef(255, 0, 0));
    EXPECT_EQ(loaded.GetPixel(1, 0), MakeColorRef(0, 0, 0));
    EXPECT_EQ(loaded.GetPixel(0, 1), MakeColorRef(0, 255, 0));
    EXPECT_EQ(loaded.GetPixel(1, 1), MakeColorRef(0, 0, 255));

    // Data shorter than the rows it claims, or no bits at all, is refused
    // and the bitmap stays as it was.
    indexed.bits.resize(7);
    EXPECT_FALSE(loaded.LoadFromDib(indexed));
    indexed.bits.clear();
    EXPECT_FALSE(loaded.LoadFromDib(indexed));
    // The 24-bit DIB loaded well above, so the compression field alone causes this refusal.
    dib.header->biCompression = 1;
    EXPECT_FALSE(loaded.LoadFromDib(dib));
    // The picture is still the indexed one, the last that loaded.
    EXPECT_EQ(loaded.GetPixel(0, 1), MakeColorRef(0, 255, 0));
}

// Gives each test an 8 x 8 canvas of one flat colour, starting at 1, and a history at its default
// depth. As Paint fills the whole square, the single pixel read by Shown tells which state is on
// the canvas.
class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() {
        canvas.Create(8, 8);
        Paint(0x000001);
    }
    void Paint(ColorRef color) { canvas.FillRect(QRect(0, 0, 8, 8), color); }
    ColorRef Shown() { return canvas.GetPixel(3, 3); }

    CBitmapDC canvas;
    CPaintHistory history;
};

// Save is called before each change, so the history holds earlier states and the canvas the
// newest. An undo hands the canvas picture to the redo side, which is how state 3 comes back
// though it was never saved.
TEST_F(HistoryTest, DepthOneKeepsOneStepEachWay) {
    history.Save(canvas); // state 1 kept
    Paint(0x000002);
    history.Save(canvas); // only state 2 is kept
    Paint(0x000003);
    EXPECT_EQ(history.UndoCount(), 1);

    history.Undo(canvas);
    EXPECT_EQ(Shown(), 0x000002u);
    EXPECT_FALSE(history.CanUndo());
    history.Undo(canvas);
    EXPECT_EQ(Shown(), 0x000002u) << "a second undo does nothing";

    history.Redo(canvas);
    EXPECT_EQ(Shown(), 0x000003u);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.CanUndo());

    history.Undo(canvas);
    EXPECT_TRUE(history.CanRedo());
    history.Save(canvas);
    EXPECT_FALSE(history.CanRedo()) << "a save empties the redo stack";
}

TEST_F(HistoryTest, DeeperHistoryStepsBackInOrder) {
    history.SetDepth(3);
    // Saves states 1, 2, 3 and 4 and leaves 5 on the canvas; with a depth of 3 the oldest, state
    // 1, is dropped.
    for (ColorRef color = 2; color <= 5; ++color) {
        history.Save(canvas);
        Paint(color);
    }
    EXPECT_EQ(history.UndoCount(), 3);
    // The fourth undo finds nothing left, so state 2 stays. Two redos then step through 3 to 4.
    for (ColorRef expected : {4u, 3u, 2u, 2u}) {
        history.Undo(canvas);
        EXPECT_EQ(Shown(), expected);
    }
    history.Redo(canvas);
    history.Redo(canvas);
    EXPECT_EQ(Shown(), 4u);
}

// The default depth is 1 and anything below 1 counts as 1, so only the case of 2 is a change. Two
// histories are needed because the undo that fills the redo stack of one empties its undo stack.
TEST_F(HistoryTest, SetDepthEmptiesOnlyOnAChange) {
    struct Case {
        int depth;
        bool keeps;
    } cases[] = {{1, true}, {0, true}, {-3, true}, {2, false}};
    for (const Case& c : cases) {
        CPaintHistory undo;
        undo.Save(canvas);
        CPaintHistory redo;
        redo.Save(canvas);
        redo.Undo(canvas);
        undo.SetDepth(c.depth);
        redo.SetDepth(c.depth);
        EXPECT_EQ(undo.CanUndo(), c.keeps) << c.depth;
        EXPECT_EQ(redo.CanRedo(), c.keeps) << c.depth;
        EXPECT_EQ(undo.Depth(), c.depth <= 0 ? 1 : c.depth);
    }
}

TEST_F(HistoryTest, NothingIsKeptOfAnEmptyCanvas) {
    CBitmapDC empty;
    history.Save(empty);
    EXPECT_FALSE(history.CanUndo());
    history.Save(canvas);
    // The kept step must not be used up when there is no canvas to put it in.
    history.Undo(empty);
    EXPECT_TRUE(history.CanUndo()) << "an undo into no canvas changes nothing";
}

// A picture made ready ahead takes the canvas as it is at the save, not as
// it was when prepared; the save uses it up.
TEST_F(HistoryTest, APreparedPictureTakesTheCanvasAsItIsAtTheSave) {
    // Prepared at colour 1 and saved at colour 2, so the undo must show 2; a 1 would mean the
    // picture was copied too early.
    history.Prepare(canvas);
    ASSERT_TRUE(history.Prepared());
    Paint(0x000002);
    history.Save(canvas);
    EXPECT_FALSE(history.Prepared());
    Paint(0x000003);
    history.Undo(canvas);
    EXPECT_EQ(Shown(), 0x000002u);
    history.Redo(canvas);
    EXPECT_EQ(Shown(), 0x000003u);

    // A canvas resized after the preparation is kept whole.
    CPaintHistory resized;
    resized.Prepare(canvas);
    // The picture was prepared for 8 x 8. Pixel (11, 9) lies outside that, so a snapshot cut to
    // the prepared size would fail the checks below.
    canvas.Resize(12, 10);
    canvas.FillRect(QRect(0, 0, 12, 10), 0x000004);
    resized.Save(canvas);
    Paint(0x000005);
    resized.Undo(canvas);
    EXPECT_EQ(canvas.Size(), QSize(12, 10));
    EXPECT_EQ(canvas.GetPixel(11, 9), 0x000004u);
}

TEST_F(HistoryTest, NothingIsPreparedWhereTheSaveHasAPictureOrNoCanvas) {
    CPaintHistory full; // the save reuses the snapshot the full stack drops
    full.Save(canvas);
    CPaintHistory undone; // the save reuses the redo snapshot it drops
    undone.Save(canvas);
    // Moves the only snapshot to the redo side, leaving the undo stack empty.
    undone.Undo(canvas);
    CPaintHistory empty;
    const CBitmapDC none;
    const struct {
        const char* what;
        CPaintHistory& history;
        const CBitmapDC& canvas;
    } cases[] = {{"full", full, canvas}, {"undone", undone, canvas}, {"empty", empty, none}};
    for (const auto& c : cases) {
        c.history.Prepare(c.canvas);
        EXPECT_FALSE(c.history.Prepared()) << c.what;
    }

    // Emptied with the undo stack, by a clear or a new depth.
    for (const auto& empty :
         {+[](CPaintHistory& h) { h.ClearUndo(); }, +[](CPaintHistory& h) { h.SetDepth(2); }}) {
        // A new history with a usable canvas does prepare a picture, so a false result below comes
        // from the emptying call. The depth of 2 counts as a change from the default of 1.
        CPaintHistory prepared;
        prepared.Prepare(canvas);
        empty(prepared);
        EXPECT_FALSE(prepared.Prepared());
    }
}

} // namespace
} // namespace plandra::test
