// A page as a reader reads it: its objects top to bottom and left to right
// within a row, each with what it is and says, and a question panel's
// boxes as choices that a press at their point chooses.

#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/rules/page_reading.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folvane {
namespace {

std::string U8(const std::u16string& text) {
    return platform::utf16ToUtf8(text);
}

struct Read {
    ReadRole role;
    std::string name;
    std::string text;
};

TEST(PageReadingTest, ObjectsReadTopToBottomThenLeftToRightWithWhatTheySay) {
    CPageData page;
    // A row: the text frame is placed first and stands higher, the shape
    // beside it on the left a little lower.
    PlaceText(page, 0, {500, 100, 200, 50, 3}, platform::sjis("みぎの\nもじ"));
    PlaceShape(page, 0, {150, 110, 100, 60, 1}, SHAPE_ELLIPSE);
    // A second row below, the other way round.
    PlaceSeal(page, 0, {300, 300, 100, 40, 2}).SetText(u"めくって");
    PlaceBalloon(page, 0, {100, 315, 120, 60, 4}).SetText(u"メモ");
    // The last row: a picture and a link unit.
    PlacePicture(page, 0, {360, 500, 100, 100, 5});
    PlaceLinkUnit(page, 0, {600, 500, 80, 40, 6}).SetCaption(u"こたえ");

    const std::vector<ReadItem> items = ReadPage(page, false);
    const std::vector<Read> expected = {
        {ReadRole::Shape, "円", ""},
        {ReadRole::Text, "もじ", "みぎの\nもじ"},
        {ReadRole::Text, "ふせんシール", "メモ"},
        {ReadRole::Text, "めくりシール", "めくって"},
        {ReadRole::Picture, "え", ""},
        {ReadRole::Link, "こたえ", ""},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].role, expected[i].role);
        EXPECT_EQ(U8(items[i].name), expected[i].name);
        EXPECT_EQ(U8(items[i].text), expected[i].text);
        EXPECT_EQ(ReadItemContainer(items[i].key), 0u);
        // Found again by its key.
        const auto again = FindReadItem(items, items[i].key);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->name, items[i].name);
    }
    EXPECT_EQ(items[0].bounds, (IntRect{100, 80, 200, 140}));
    // A link unit does its work in the viewer only; it tells what it opens.
    EXPECT_FALSE(items[5].pressable);
    EXPECT_EQ(U8(items[5].description), "おと");
    EXPECT_TRUE(ReadPage(page, true)[5].pressable);
}

TEST(PageReadingTest, AQuestionPanelsBoxesAreChoicesThatAPressAtTheirPointChooses) {
    CPageData page;
    PRIM_QUESTION& panel = PlaceQuestion(page, {400, 200, 600, 80, 1});
    panel.layout = 0; // four boxes in a row
    const char16_t* captions[] = {u"みかん", u"りんご", u"ぶどう", u"もも"};
    for (int k = 0; k < 4; ++k) {
        panel.SetCaption(k, captions[k]);
    }
    panel.correct = {0, 1, 0, 0};

    // The editor: the boxes in their own order, the right one told.
    std::vector<ReadItem> items = ReadPage(page, false);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].role, ReadRole::Question);
    ASSERT_EQ(items[0].parts.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const ReadItem& choice = items[0].parts[static_cast<std::size_t>(k)];
        EXPECT_EQ(choice.role, ReadRole::Choice);
        EXPECT_EQ(choice.name, captions[k]);
        EXPECT_EQ(U8(choice.description), k == 1 ? "せいかい" : "");
        EXPECT_FALSE(choice.pressable);
        EXPECT_EQ(ReadItemContainer(choice.key), items[0].key);
    }

    // The viewer: the shuffled captions, and a press where the reader's
    // choice says chooses that box.
    panel.order = {2, 0, 3, 1, 4};
    items = ReadPage(page, true);
    const std::vector<ReadItem>& choices = items[0].parts;
    EXPECT_EQ(U8(choices[0].name), "ぶどう");
    EXPECT_EQ(U8(choices[3].name), "りんご");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ReadItem& choice = choices[static_cast<std::size_t>(k)];
        ASSERT_TRUE(choice.pressable);
        ViewerClickTarget target;
        AnswerRecord answer;
        ASSERT_TRUE(panel.ClickInViewer(target, false, choice.pressAt, 1.0f, answer));
        EXPECT_EQ(panel.chosen, k);
        const std::vector<ReadItem> after = ReadPage(page, true);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(after[0].parts[static_cast<std::size_t>(j)].chosen, j == k);
        }
        // りんご, the right one, lies in the last box.
        EXPECT_EQ((answer.state & kAnswerCorrect) != 0, k == 3);
    }
    // Judged: nothing more to choose.
    panel.judged = 1;
    EXPECT_FALSE(ReadPage(page, true)[0].parts[0].pressable);
}

} // namespace
} // namespace folvane
