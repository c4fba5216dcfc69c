// Text frames drawn onto images with the program's own fonts: the badge of
// the line pitch, the hint of an empty frame, the marks the output leaves
// out, the highlight of selected characters, the visible part, and columns
// of vertical writing.

#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/recording_text_edit_window.h"
#include "folvane/document/testing/rich_text_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

namespace folvane {
namespace {

// The frame spans 100..300 x 100..200 of a 400 x 300 image.
PRIM_RichTEXT frameAt(std::string_view text = "") {
    PRIM_RichTEXT frame;
    // The rectangle holds the centre and the size: 200 - 100 = 100 is the left edge and 150 - 50 =
    // 100 the top.
    frame.prim.InitWithRect({200, 150, 200, 100});
    if (!text.empty()) {
        Type(frame, text, Attrs(24));
    }
    return frame;
}

QImage draw(const PRIM_RichTEXT& frame, bool output = false, const TextFrameEdit* edit = nullptr) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderTarget target{&painter, 0};
    // At zoom 1 object coordinates are image pixels, which the areas checked by the tests rely on.
    DrawObject(frame, target, {1.0f, false, false, output}, edit);
    return image;
}

// The frame as its edit shows it, the selection highlighted.
TextFrameEdit editOf(const PRIM_RichTEXT& frame, TextRange selection = {}) {
    // The edit gets the frame's own size, so only the selection can differ; the default range
    // selects nothing.
    return {frame.prim.width, frame.prim.height, selection};
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& is) {
    int n = 0;
    // QRect's bottom and right are inclusive, hence <=. QRect(94, 94, 4, 4) covers 94 to 97 each
    // way, 16 pixels.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += is(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool reddish(QColor c) {
    // The margin of 30 accepts the blended edges of red glyphs but rejects greys, whose channels
    // are equal.
    return c.red() > c.green() + 30 && c.red() > c.blue() + 30;
}
bool bluish(QColor c) {
    return c.blue() > c.red() + 30 && c.blue() > c.green() + 30;
}
bool hintGrey(QColor c) {
    // White is too bright to count, but the outline grey 0xDC (220) would, so the areas searched
    // for the hint must keep off the frame line.
    return c.red() == c.green() && c.green() == c.blue() && c.red() > 150 && c.red() < 240;
}
bool dark(QColor c) {
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}
bool pureRed(QColor c) {
    return c.rgb() == qRgb(255, 0, 0);
}

const QRect kBadgeArea(250, 102, 48, 14);
// Two pixels inside the frame on each side, x 102 to 297 and y 102 to 197, which leaves out the
// outline.
const QRect kInside(102, 102, 196, 96);

TEST(RichTextDrawTest, LinePitchBadge) {
    EXPECT_EQ(LinePitchBadge(80), "[-20]");
    EXPECT_EQ(LinePitchBadge(150), "[+50]");
    EXPECT_EQ(LinePitchBadge(100), "");
    // The badge shows the pitch minus 100, here a value below the range of int32_t, so the
    // subtraction must be done in a wider type.
    EXPECT_EQ(LinePitchBadge(INT32_MIN), "[-2147483748]");
    const struct {
        int pitch;
        int reddishPixels; // > 0 when expected
        int bluishPixels;
    } cases[] = {{80, 1, 0}, {150, 0, 1}, {100, 0, 0}};
    for (const auto& c : cases) {
        PRIM_RichTEXT frame = frameAt();
        frame.linePitch = c.pitch;
        const QImage image = draw(frame);
        // Only the presence of the colour is compared: below 100 the badge is red, above it blue,
        // at 100 there is none.
        EXPECT_EQ(countPixels(image, kBadgeArea, reddish) > 0, c.reddishPixels > 0) << c.pitch;
        EXPECT_EQ(countPixels(image, kBadgeArea, bluish) > 0, c.bluishPixels > 0) << c.pitch;
        // In output the badge is left out.
        const QImage printed = draw(frame, true);
        EXPECT_EQ(
            countPixels(printed, kBadgeArea, reddish) + countPixels(printed, kBadgeArea, bluish), 0)
            << c.pitch;
    }
}

TEST(RichTextDrawTest, HintOfAnEmptyFrameOnlyInTheEditorAndNotWhileEditing) {
    PRIM_RichTEXT frame = frameAt();
    EXPECT_GT(countPixels(draw(frame), kInside, hintGrey), 20);
    EXPECT_EQ(countPixels(draw(frame, true), kInside, hintGrey), 0);
    // The white fill is too bright for hintGrey, so a grey pixel found while editing could only
    // come from something drawn over it.
    frame.fillBackground = 1;
    frame.backColor = 0xFFFFFF;
    const TextFrameEdit edit = editOf(frame);
    EXPECT_EQ(countPixels(draw(frame, false, &edit), kInside, hintGrey), 0);
    // Vertical writing puts it into columns from the right.
    PRIM_RichTEXT column = frameAt();
    column.vertical = 1;
    const QImage image = draw(column);
    // The hint must show in the 48 pixels at the right and leave the left 100 empty, which a
    // horizontal line from the left would not.
    EXPECT_GT(countPixels(image, QRect(250, 102, 48, 96), hintGrey), 20);
    EXPECT_EQ(countPixels(image, QRect(102, 102, 100, 96), hintGrey), 0);
}

TEST(RichTextDrawTest, FramesOfTheEditorAndOfTheOutput) {
    // (200,100) is the middle of the top edge, away from corners and handles.
    PRIM_RichTEXT frame = frameAt("あ");
    // Not selected: a light grey outline in the editor, none in output.
    EXPECT_EQ(draw(frame).pixelColor(200, 100), QColor(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(draw(frame, true).pixelColor(200, 100), QColor(Qt::white));
    // A border of its own stays in output.
    frame.drawBorder = 1;
    // Blue is the high byte of this colour value and red the low one, the reverse of QRgb.
    frame.lineColor = 0xFF0000; // blue
    EXPECT_EQ(draw(frame, true).pixelColor(200, 100), QColor(0, 0, 0xFF));
    // Selected: the selection frame and its handles, in the editor only.
    frame.prim.selected = 1;
    EXPECT_GT(countPixels(draw(frame), QRect(90, 90, 20, 20), pureRed), 0);
    EXPECT_EQ(countPixels(draw(frame, true), QRect(90, 90, 20, 20), pureRed), 0);
}

TEST(RichTextDrawTest, SelectedCharactersAreWhiteOnRedWhileEditing) {
    PRIM_RichTEXT frame = frameAt("あい");
    const TextFrameEdit edit = editOf(frame, {0, 1});
    const QImage image = draw(frame, false, &edit);
    // Character positions are relative to the frame's centre, so 200 and 150 are added. The area
    // is drawn in by 2 pixels on each side to keep clear of the neighbouring character.
    const QRect first(
        static_cast<int>(frame.chars[0].x) + 200 + 2, static_cast<int>(frame.chars[0].y) + 150 + 2,
        static_cast<int>(frame.chars[0].width) - 4, static_cast<int>(frame.chars[0].height) - 4);
    const QRect second = first.translated(static_cast<int>(frame.chars[1].x - frame.chars[0].x), 0);
    // The white glyph covers part of the highlight, so more than half of the area is asked to be
    // red, not all of it.
    EXPECT_GT(countPixels(image, first, pureRed), first.width() * first.height() / 2);
    EXPECT_GT(countPixels(image, first, [](QColor c) { return c.rgb() == qRgb(255, 255, 255); }),
              10);
    EXPECT_EQ(countPixels(image, second, pureRed), 0);
    EXPECT_GT(countPixels(image, second, dark), 10);
}

TEST(RichTextDrawTest, CharactersBeyondTheVisiblePartAreNotDrawn) {
    // "あ" is wider than the frame: the text shows only up to its line.
    PRIM_RichTEXT frame;
    // This frame spans x 190 to 210 and y 50 to 250: 20 wide, too narrow for a full-width
    // character at size 24, but high enough for several lines.
    frame.prim.InitWithRect({200, 150, 20, 200});
    Type(frame, "i\nあ", Attrs(24));
    const QImage image = draw(frame);
    // The two are the "i" and the line break. The first area below covers the first line, the
    // second the space where the next would stand.
    EXPECT_EQ(frame.shownCount, 2);
    EXPECT_GT(countPixels(image, QRect(191, 52, 18, 30), dark), 0);
    EXPECT_EQ(countPixels(image, QRect(191, 90, 18, 100), dark), 0);
}

TEST(RichTextDrawTest, VerticalWritingBeginsAtTheRightEdge) {
    PRIM_RichTEXT frame = frameAt("縦書");
    // Vertical is set after typing and the positions are read after drawing. Both characters then
    // share one column: equal x, growing y.
    frame.vertical = 1;
    const QImage image = draw(frame);
    EXPECT_GT(countPixels(image, QRect(262, 102, 36, 70), dark), 40);
    EXPECT_EQ(countPixels(image, QRect(102, 102, 150, 96), dark), 0);
    EXPECT_LT(frame.chars[0].y, frame.chars[1].y);
    EXPECT_EQ(frame.chars[0].x, frame.chars[1].x);
}

TEST(RichTextDrawTest, PrintingShowsNoHandlesOnASingleSelectedFrame) {
    CPageData page;
    PRIM_RichTEXT& frame = page.Slot<PRIM_RichTEXT>(0);
    frame.InitWithText({200, 150, 200, 100}, "a");
    frame.prim.selected = 1;
    const auto render = [&page](int32_t output, PRIM_KIND editKind) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        // Only the kind in the reference differs between the first two renders; naming a text
        // object is what removes the handles.
        page.Render(target, 1.0f, false, output, ObjectRef{editKind, 0, 0});
        return image;
    };
    const QRect handle(94, 94, 4, 4); // the top-left handle, outside the frame line
    EXPECT_GT(countPixels(render(0, PRIM_KIND::None), handle, pureRed), 0);
    EXPECT_EQ(countPixels(render(0, PRIM_KIND::Text), handle, pureRed), 0);
    // The frame being edited is left to the edit canvas.
    RecordingTextEditWindow window;
    TextEditSession session{page.context(), window};
    session.Caret().Create();
    session.BeginEditing(frame);
    // The "a" is the only text on the page, so no dark pixel in the whole image means the frame's
    // text was not drawn either.
    EXPECT_EQ(countPixels(render(0, PRIM_KIND::None), QRect(0, 0, 400, 300), dark), 0);
}

TEST(RichTextDrawTest, FramesOfAnySizeAFileCanHoldAreDrawn) {
    // Extreme coordinates and sizes, an empty frame and one of negative size, each tried in both
    // writing directions with the smallest line pitch.
    const IntRect rects[] = {
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 0, 0}, {10, 10, -40, -40}};
    for (const IntRect& rect : rects) {
        for (const bool vertical : {false, true}) {
            PRIM_RichTEXT frame;
            frame.prim.InitWithRect(rect);
            Type(frame, "あa\n", Attrs(24, FONT_STYLE_UNDERLINE));
            frame.vertical = vertical;
            frame.linePitch = INT32_MIN;
            frame.align = TEXT_ALIGN_CENTER;
            frame.prim.selected = 1;
            // The image is not examined: drawing has only to come back, and the caret after it
            // must not have a negative width.
            draw(frame);
            const CaretRect caret = frame.CaretRectAt(frame.EndOfText().start);
            EXPECT_GE(caret.width, 0);
        }
    }
}

} // namespace
} // namespace folvane
