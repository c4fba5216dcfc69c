// The toolbar resource of the main frame and its tips, without a window.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/shell/app/frame/toolbar_resource.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dokubox {
namespace {

using Style = ToolbarStyle;

// Runs both steps: LoadToolbarResource parses the words, then BuildToolbarEntries turns the items
// into entries. The markers give no entries but still use up pictures 0, 4 and 6, hence the gaps
// in the expected numbers: 1 to 3, then 5, then 7 to 10. An item put into the resource shifts the
// numbers of those after it.
TEST(ToolbarBuilder, TheMainToolbarTakesItsStylesAndPicturesFromItsMarkers) {
    const auto resource = LoadToolbarResource(kFolderToolbarResource);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->pictureWidth, 55);
    EXPECT_EQ(resource->pictureHeight, 55);
    EXPECT_EQ(BuildToolbarEntries(resource->items),
              (std::vector<ToolbarEntry>{{ID_HOME, Style::Button, 1, false},
                                         {32785, Style::Button, 2, false},
                                         {32786, Style::Button, 3, false},
                                         {32787, Style::Check, 5, false},
                                         {32774, Style::Button, 7, false},
                                         {32775, Style::Button, 8, false},
                                         {32770, Style::Button, 9, false},
                                         {32799, Style::Button, 10, false}}));
    // Loading answers to one id; another number gives an empty optional.
    EXPECT_FALSE(LoadToolbarResource(218));
}

// Item lists made up for rules that the main toolbar's own items do not exercise: separators,
// wraps, drop-downs and items ahead of any marker.
TEST(ToolbarBuilder, SeparatorsWrapsAndTheStyleBeforeAnyMarker) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> items;
        std::vector<ToolbarEntry> entries;
    };
    // In the wrap case the button marker takes picture 0, item 100 picture 1 and the wrap picture
    // 2, so 101 gets picture 3.
    const Case cases[] = {
        {"no marker first: check-group",
         {100, 101},
         {{100, Style::CheckGroup, 0}, {101, Style::CheckGroup, 1}}},
        {"a separator takes no picture",
         {100, 0, 101},
         {{100, Style::CheckGroup, 0}, {0, Style::Separator, 0}, {101, Style::CheckGroup, 1}}},
        {"a wrap ends the row and takes a picture",
         {TOOLBAR_MARK_BUTTON, 100, TOOLBAR_MARK_WRAP, 101},
         {{100, Style::Button, 1, true}, {101, Style::Button, 3, false}}},
        {"drop-down", {TOOLBAR_MARK_DROPDOWN, 100}, {{100, Style::DropDown, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildToolbarEntries(c.items), c.entries) << c.name;

    // The fourth word announces three items, but only two follow.
    const std::uint16_t shortOfItems[] = {1, 55, 55, 3, 100, 101};
    // The count of one is right here, so the refusal can only come from the first word.
    const std::uint16_t wrongVersion[] = {2, 55, 55, 1, 100};
    EXPECT_FALSE(ParseToolbarResource(shortOfItems));
    EXPECT_FALSE(ParseToolbarResource(wrongVersion));
}

TEST(ToolbarTips, TextsOfTheStringTable) {
    EXPECT_EQ(ToolbarTipString(kHomeTipPupil), platform::sjis("先生の指定した場所に移動します"));
    EXPECT_EQ(ToolbarTipString(kHomeTipTeacher),
              platform::sjis("生徒に開かせたい場所を設定します\n生徒側ではホームボタンを押して\n"
                             "指定したフォルダに移動します"));
    EXPECT_EQ(ToolbarTipString(32787), platform::sjis("フォルダーツリーを表示します"));
    EXPECT_EQ(ToolbarTipString(ID_SAVE_HERE), "");
    // The command id of Home has no tip; its two texts are found under the pupil and teacher ids
    // above.
    EXPECT_EQ(ToolbarTipString(ID_HOME), "") << "Home has strings of its own";
}

} // namespace
} // namespace dokubox
