// The question panel: its record, box layouts, drawing, the viewer's click
// and its share of the selection's attributes.

#include "folvane/document/page/selection_info.h"

#include "folvane/document/testing/kind_test_support.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// The rectangle is given by its centre: {300, 200, 600, 80} covers x from 0 to 600 and y from 160
// to 240.
PRIM_QUESTION newPanel(const IntRect& rect) {
    PRIM_QUESTION panel;
    panel.InitNew(rect);
    return panel;
}

TEST(QuestionPanelTest, RecordOfANewPanel) {
    PRIM_QUESTION panel = newPanel({300, 200, 600, 80});
    panel.layout = -2; // stored in 16 bits, read back with its sign
    // The chained calls follow the byte order of the record, so moving, adding or resizing a field
    // in the panel's Write breaks this comparison. Such a change also makes stored documents
    // unreadable.
    BinderBytes expected;
    expected.tag("e_questi");
    primRecord(expected, LOCK_NONE, 0, 300, 200, 600, 80, 0, -1, -1, u"");
    expected.i16(-2).i32(2).i32(0x80FF).i32(0xFFFFFF).i32(0xA0000);
    for (const char16_t* caption : {u"１", u"２", u"３", u"４", u"判定"}) {
        expected.wide(caption);
    }
    expected.f32(24.0f).wide(u"ＭＳ ゴシック").byte(0).byte(0).byte(0).byte(0);
    expected.i32(0).i32(1).i32(2).i32(3).i32(4).i32(-1).byte(0);
    expected.byte(1).byte(0).byte(0).byte(0).end();
    const PRIM_QUESTION back = ExpectRecordIs(panel, expected.str());
    EXPECT_EQ(back.layout, -2);
    EXPECT_EQ(back.Caption(4), u"判定");

    // A caption longer than its field.
    BinderBytes tooLong;
    tooLong.tag("e_questi");
    primRecord(tooLong, LOCK_NONE, 0, 1, 1, 1, 1, 0, -1, -1, u"");
    // The bytes stop right after the caption. Since the status is that of a long string and not of
    // an unexpected end, reading has to give up at the caption itself.
    tooLong.i16(0).i32(2).i32(0).i32(0).i32(0).wide(std::u16string(64, u'x'));
    EXPECT_EQ(SlotReadStatus<PRIM_QUESTION>(tooLong.str()), XFILE_STATUS_STRING_TOO_LONG);
}

struct BoxCase {
    const char* name;
    int32_t layout;
    // Boxes that a layout does not use are expected to be all zero.
    std::array<QuestionBox, 5> expected;
};

TEST(QuestionPanelTest, BoxLayouts) {
    // All cases divide an area of 600 x 80 at the origin. Four in a row are 600 / 4 = 150 wide and
    // three are 200. Two stacked boxes are 80 / 4 = 20 high each, so they fill only the upper
    // half. A number outside the table gives no boxes at all.
    const BoxCase cases[] = {
        {"four in a row",
         0,
         {{{0, 0, 150, 80}, {150, 0, 150, 80}, {300, 0, 150, 80}, {450, 0, 150, 80}, {}}}},
        {"three in a row", 1, {{{0, 0, 200, 80}, {200, 0, 200, 80}, {400, 0, 200, 80}, {}, {}}}},
        {"two stacked", 5, {{{0, 0, 600, 20}, {0, 20, 600, 20}, {}, {}, {}}}},
        {"grid",
         6,
         {{{0, 0, 300, 40}, {300, 0, 300, 40}, {0, 40, 300, 40}, {300, 40, 300, 40}, {}}}},
        {"outside the table", 8, {}},
    };
    for (const BoxCase& c : cases) {
        std::array<QuestionBox, 5> boxes;
        PRIM_QUESTION::GetBoxes(c.layout, 0, 0, 600, 80, 1.0f, boxes);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(boxes[k].x, c.expected[k].x) << c.name << k;
            EXPECT_EQ(boxes[k].y, c.expected[k].y) << c.name << k;
            EXPECT_EQ(boxes[k].width, c.expected[k].width) << c.name << k;
            EXPECT_EQ(boxes[k].height, c.expected[k].height) << c.name << k;
        }
    }
    // Three in two rows: the second box starts at a third of the width.
    std::array<QuestionBox, 5> boxes;
    // The area starts at -150 and is 300 wide, so the second box begins at -150 + 100 = -50. The
    // third opens the second row at -80 + 80 = 0.
    PRIM_QUESTION::GetBoxes(7, -150, -80, 300, 160, 1.0f, boxes);
    EXPECT_EQ(boxes[0].x, -150);
    EXPECT_EQ(boxes[1].x, -50);
    EXPECT_EQ(boxes[2].x, -150);
    EXPECT_EQ(boxes[2].y, 0);
    // The scale applies to positions and sizes alike: the last box goes from 450 to 225 and its
    // width from 150 to 75.
    PRIM_QUESTION::GetBoxes(0, 0, 0, 600, 80, 0.5f, boxes);
    EXPECT_EQ(boxes[3].x, 225);
    EXPECT_EQ(boxes[3].width, 75);
}

TEST(QuestionPanelTest, DrawsFourBoxesWithoutTheFifth) {
    CPageData page;
    ASSERT_TRUE(page.AddQuestionPanel({360, 270, 600, 80}));
    EXPECT_FALSE(page.AddQuestionPanel({100, 100, 600, 80})); // one slot
    // A newly added panel is selected; it is deselected so that no selection marks get into the
    // sampled pixels.
    page.selection().DeselectAll();
    const QImage image = RenderOnWhite(page, 1);
    // A colour reference has red in its lowest byte, so 0x80FF is red FF, green 80, blue 00. QRgb
    // has red above green and blue, with the alpha on top.
    const QRgb orange = 0xFFFF8000;                  // 0x80FF as a colour reference
    EXPECT_EQ(PixelAt(image, 70, 245), orange);      // panel, outside the boxes
    // The panel spans 60..660 x 230..310 and box 0 begins at its left edge. The inner rectangle is
    // the middle half of the box, 97.5..172.5 x 250..290, which holds this point but not the one
    // before.
    EXPECT_EQ(PixelAt(image, 110, 260), 0xFFFFFFFF); // inner rectangle of box 0
    // Chosen in the viewer: the box is highlighted.
    page.Slot<PRIM_QUESTION>(0).chosen = 2;
    EXPECT_EQ(PixelAt(RenderOnWhite(page, 1), 405, 258), 0xFFFF2800);
    EXPECT_EQ(PixelAt(RenderOnWhite(page, 0), 405, 258), 0xFFFFFFFF);
    // A damaged layout draws the bare panel.
    page.Slot<PRIM_QUESTION>(0).layout = 9;
    EXPECT_EQ(PixelAt(RenderOnWhite(page, 1), 110, 260), orange);
}

TEST(QuestionPanelTest, ViewerClickRecordsTheAnswer) {
    PRIM_QUESTION panel = newPanel({300, 100, 600, 80}); // boxes of 150 from x = 0
    AnswerRecord answer;
    answer.Init();
    ViewerClickTarget target;
    // Box 2's inner rectangle is 337.5..412.5 x 80..120, borders included.
    EXPECT_FALSE(panel.ClickInViewer(target, false, {330, 100}, 1.0f, answer));
    // With the second argument true the hit is reported but nothing is chosen.
    EXPECT_TRUE(panel.ClickInViewer(target, true, {380, 100}, 1.0f, answer));
    EXPECT_EQ(panel.chosen, -1);
    EXPECT_TRUE(panel.ClickInViewer(target, false, {380, 80}, 1.0f, answer));
    EXPECT_EQ(panel.chosen, 2);
    // 0x80 plus the box number 2. Box 0 below gives 0x80 plus 0 with 0x40 added, the bit that is
    // missing once its order entry is damaged.
    EXPECT_EQ(answer.state, 0x82);
    EXPECT_TRUE(panel.ClickInViewer(target, false, {75, 100}, 1.0f, answer));
    EXPECT_EQ(answer.state, 0xC0);
    // A judged record keeps its answer; the panel still takes the choice.
    answer.state |= kAnswerJudged;
    EXPECT_TRUE(panel.ClickInViewer(target, false, {380, 100}, 1.0f, answer));
    EXPECT_EQ(answer.state, 0xE0);
    EXPECT_EQ(panel.chosen, 2);
    // A judged panel only reports its attachments.
    panel.judged = 1;
    panel.prim.soundIndex = 4;
    panel.prim.SetLink(u"https://example.org/");
    EXPECT_TRUE(panel.ClickInViewer(target, false, {75, 100}, 1.0f, answer));
    EXPECT_EQ(panel.chosen, 2);
    EXPECT_EQ(target.soundIndex, 4);
    EXPECT_EQ(target.link, u"https://example.org/");
    // A damaged order never reads past the correct bytes.
    PRIM_QUESTION damaged = newPanel({300, 100, 600, 80});
    // 77 is no valid index into the correct bytes. The click still counts and records box 0, but
    // without the 0x40 that an intact order gives.
    damaged.order[0] = 77;
    answer.Init();
    EXPECT_TRUE(damaged.ClickInViewer(target, false, {75, 100}, 1.0f, answer));
    EXPECT_EQ(answer.state, 0x80);
}

TEST(QuestionPanelTest, LayoutGroupChangeKeepsRightAndBottomEdges) {
    CPageData page;
    ASSERT_TRUE(page.AddQuestionPanel({400, 300, 600, 80}));
    SelectionInfo info;
    ASSERT_EQ(page.selection().GetInfo(info), PRIM_KIND::Question);
    EXPECT_EQ(info.question.captions[1].state, 1);
    // Layout 3 stacks the four boxes, so the panel changes from 600 x 80 to 150 x 320. Its right
    // edge 400 + 300 = 700 and bottom edge 300 + 40 = 340 stay, and the centre moves to 625, 180.
    info.question.layout.Set(3);
    info.question.captions[0].state = 1;
    // Clears the whole field first, so that the zero after the single new character ends the
    // caption and nothing of the old one remains.
    info.question.captions[0].value.fill(0);
    info.question.captions[0].value[0] = u'ア';
    page.selection().ApplyInfo(info, TextAttribute::AllMarked);
    const PRIM_QUESTION& panel = page.Slot<PRIM_QUESTION>(0);
    EXPECT_EQ(panel.layout, 3);
    EXPECT_EQ(panel.prim.width, 150);
    EXPECT_EQ(panel.prim.height, 320);
    EXPECT_EQ(panel.prim.cx + panel.prim.width / 2, 700);
    EXPECT_EQ(panel.prim.cy + panel.prim.height / 2, 340);
    EXPECT_EQ(panel.Caption(0), u"ア");
}

TEST(QuestionPanelTest, OutsideThePage) {
    const PRIM_QUESTION inside = newPanel({700, 300, 100, 80});
    // Filled with 9 so that the 1 and 0 expected below can only come from TestOutsidePage.
    std::array<uint8_t, 2> flags{9, 9};
    // The panel covers x from 650 to 750 and sticks out of the 720 wide page, yet does not count
    // as outside. The one at 900 starts at 850, wholly beyond the edge.
    EXPECT_FALSE(inside.TestOutsidePage(flags, 720, 540));
    const PRIM_QUESTION right = newPanel({900, 300, 100, 80});
    EXPECT_TRUE(right.TestOutsidePage(flags, 720, 540));
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
}

} // namespace
} // namespace folvane
