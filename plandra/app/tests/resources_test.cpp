// The program's resources and the tool bar made from its item list.

#include "plandra/app/artwork/artwork_table.h"
#include "plandra/app/resources.h"
#include "plandra/app/tool_bar_ctrl.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/paint_types.h"

#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace plandra::test {
namespace {

// Checks the program's built-in pictures, cursors and tool bar data, then a live tool bar made
// from such data. The tool bar tests follow one path: a resource is parsed to picture sizes and a
// list of item numbers, the list becomes button records with picture index, style and row end, and
// the bar builds clickable buttons from those records.
TEST(ResourcesTest, PicturesHaveTheirSizesAndMagentaKey) {
    const std::pair<int, QSize> sizes[] = {{133, {16, 16}},   {137, {16, 16}},    {141, {16, 16}},
                                           {142, {64, 64}},   {143, {64, 64}},    {144, {128, 128}},
                                           {145, {128, 128}}, {207, {9 * 16, 15}}};
    for (const auto& [number, size] : sizes) {
        const QImage picture = LoadBitmapPicture(number, true);
        EXPECT_EQ(picture.size(), size) << number;
        // The top-left corner is background: left out.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << number;
        // The same number is also loaded as a raw bitmap. The load is asserted because the header
        // is read through a pointer right after it.
        CDibImage dib;
        ASSERT_TRUE(LoadDibResource(number, dib)) << number;
        EXPECT_EQ(dib.header->biBitCount, 24) << number;
    }
    // A number without a picture gives a null image.
    EXPECT_TRUE(LoadBitmapPicture(146, true).isNull());
    EXPECT_FALSE(LoadAppIcon(kTrayIcon).isNull());
}

TEST(ResourcesTest, CursorsPointWhereTheTableSays) {
    for (const CursorSpot& spot : kCursorSpots) {
        const QCursor cursor = LoadCursorNumber(spot.number);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << spot.number;
        EXPECT_EQ(cursor.hotSpot(), QPoint(spot.x, spot.y)) << spot.number;
    }
    // These two cursors come back as Qt's own shapes, not as bitmaps with a hot spot.
    EXPECT_EQ(LoadCursorNumber(IDC_SIZEALL).shape(), Qt::SizeAllCursor);
    EXPECT_EQ(LoadCursorNumber(IDC_SIZENWSE).shape(), Qt::SizeFDiagCursor);
}

TEST(ToolBarTest, ItemListsMakeRowsOfButtons) {
    const std::optional<ToolBarResource> resource = FindToolBarResource(207);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->imageWidth, 16);
    EXPECT_EQ(resource->imageHeight, 15);
    const std::vector<ToolBarButton> buttons = ToolBarButtonsFromItems(resource->items);
    ASSERT_EQ(buttons.size(), 8u);
    // Picture 4 is skipped because the row break between the fourth and fifth buttons uses up a
    // picture, so eight buttons need the strip's nine cells.
    const int images[] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(buttons[i].image, images[i]) << i;
        EXPECT_EQ(buttons[i].style, ToolButtonStyle::CheckGroup);
        EXPECT_EQ(buttons[i].wrap, i == 3) << i;
    }
    EXPECT_EQ(buttons[4].command, 32776);

    // Mode markers use up a picture; 0 does nothing.
    const auto marked = ToolBarButtonsFromItems({32902, 100, 0, 32901, 101, 32900, 32903, 102});
    // Counting pictures from 0: 32902 takes 0, button 100 takes 1, 32901 takes 2, button 101 takes
    // 3, 32900 and 32903 take 4 and 5, and button 102 takes 6. The 0 item takes none.
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0].style, ToolButtonStyle::Plain);
    EXPECT_EQ(marked[0].image, 1);
    EXPECT_EQ(marked[1].style, ToolButtonStyle::Check);
    EXPECT_EQ(marked[1].image, 3);
    EXPECT_TRUE(marked[1].wrap);
    EXPECT_EQ(marked[2].image, 6);
}

TEST(ToolBarTest, ShortResourcesAreRefused) {
    // The explicit length matters, since the data holds zero bytes that would end a plain C
    // string. This one stops inside the header; the next announces five items but carries one.
    EXPECT_FALSE(ParseToolBarResource(QByteArray("\x01\x00\x10\x00", 4)));
    EXPECT_FALSE(ParseToolBarResource(QByteArray("\x01\x00\x10\x00\x0f\x00\x05\x00\x01\x00", 10)));
    const auto one =
        ParseToolBarResource(QByteArray("\x01\x00\x10\x00\x0f\x00\x01\x00\xc4\x80", 10));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->items, std::vector<std::uint16_t>{32964});
    EXPECT_FALSE(FindToolBarResource(999));
}

TEST(ToolBarTest, CheckGroupButtonsStayExclusive) {
    QWidget parent;
    CToolBarCtrl bar(&parent);
    std::vector<int> commands;
    bar.onCommand = [&commands](int command) { commands.push_back(command); };
    // 32900 ends the row after button 2, and 32901 makes button 3 a check button.
    bar.AddButtons(ToolBarButtonsFromItems({1, 2, 32900, 32901, 3}));
    bar.SetButtonSize(QSize(23, 22));
    parent.show();
    EXPECT_EQ(bar.ButtonOf(1)->geometry(), QRect(0, 0, 23, 22));
    EXPECT_EQ(bar.ButtonOf(3)->geometry(), QRect(0, 22, 23, 22)) << "the second row";
    QTest::mouseClick(bar.ButtonOf(1), Qt::LeftButton);
    QTest::mouseClick(bar.ButtonOf(2), Qt::LeftButton);
    QTest::mouseClick(bar.ButtonOf(2), Qt::LeftButton);
    EXPECT_FALSE(bar.IsChecked(1));
    EXPECT_TRUE(bar.IsChecked(2)) << "clicked again, still checked";
    QTest::mouseClick(bar.ButtonOf(3), Qt::LeftButton);
    EXPECT_TRUE(bar.IsChecked(3));
    EXPECT_TRUE(bar.IsChecked(2)) << "a check button is outside the group";
    // The repeated click on 2 is reported too, though its checked state did not change.
    EXPECT_EQ(commands, (std::vector<int>{1, 2, 2, 3}));
}

} // namespace
} // namespace plandra::test
