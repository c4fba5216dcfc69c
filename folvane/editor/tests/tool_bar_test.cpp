// The editor's tool bars with real mouse events: clicks send commands only
// from enabled buttons, tooltips follow the mouse, the looks come from the
// strip's rows, and a bar narrower than its buttons continues on a second
// row.

#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/tool_bar_tables.h"
#include "folvane/editor/tool_bar.h"

#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace folvane {
namespace {

struct ToolBarTest : ::testing::Test {
    QWidget parent;
    CabsToolBar* bar = new CabsToolBar(&parent);
    std::vector<int> sent;

    void Open(ToolBarTable table, int bitmap, int width) {
        parent.resize(1200, 200);
        ASSERT_TRUE(bar->Create(QRect(0, 0, width, 72), table, bitmap, 36,
                                [this](int command) { sent.push_back(command); }));
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QPoint Middle(int i) { return bar->buttons().ButtonRect(i, bar->width(), 36).center(); }
};

TEST_F(ToolBarTest, ClicksSendOnlyFromEnabledButtonsAndTooltipsFollowTheMouse) {
    Open(kArrangeBarTable, 142, 400);
    bar->buttons().SetDisabled(kCmdRotateLeft, true);
    QTest::mouseMove(bar, Middle(0));
    EXPECT_EQ(bar->HoverText().toStdString(), "自由回転");
    QTest::mouseClick(bar, Qt::LeftButton, {}, Middle(0));
    QTest::mouseClick(bar, Qt::LeftButton, {}, Middle(1)); // disabled
    QTest::mouseClick(bar, Qt::LeftButton, {}, Middle(2));
    EXPECT_EQ(sent, (std::vector<int>{kCmdFreeRotation, kCmdRotateRight}));
    EXPECT_EQ(bar->buttons()[0].pressed, 0);
    // Onto the disabled one: no tooltip.
    QTest::mouseMove(bar, Middle(1));
    EXPECT_TRUE(bar->HoverText().isEmpty());
    // An enabled one again.
    QTest::mouseMove(bar, Middle(2));
    EXPECT_FALSE(bar->HoverText().isEmpty());
    bar->ForgetHover();
    EXPECT_TRUE(bar->HoverText().isEmpty());
}

// The bar is the tip's one tool: over its ground the tip shows the bar's
// own text until a button has been hovered, then that button's.
TEST_F(ToolBarTest, TheTipStartsWithTheBarsOwnText) {
    Open(kArrangeBarTable, 142, 400); // nine buttons, ground from x 324
    const QPoint ground(370, 18);
    QTest::mouseMove(bar, ground);
    EXPECT_TRUE(bar->HoverText().isEmpty());
    EXPECT_EQ(bar->TipText().toStdString(), "ツールバーのボタンを説明します");
    EXPECT_EQ(QToolTip::text().toStdString(), "ツールバーのボタンを説明します");
    QTest::mouseMove(bar, Middle(3));
    EXPECT_EQ(QToolTip::text().toStdString(), "左右反転");
    QTest::mouseMove(bar, ground);
    EXPECT_EQ(QToolTip::text().toStdString(), "左右反転");
    bar->buttons().SetDisabled(kCmdFreeRotation, true);
    QTest::mouseMove(bar, Middle(0));
    EXPECT_TRUE(bar->HoverText().isEmpty());
    // The tip fades out after the move.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
}

// The size and face fields of the text bars: each a white field of its
// own, on which its text is written in black.
TEST(ToolBarFieldsTest, EveryTextFieldShowsItsTextOnWhite) {
    const struct {
        const char* name;
        ToolBarTable table;
        int bitmap;
        int size, face;
    } bars[] = {
        {"text", kTextBarTable, 135, kCmdFontSize, kCmdFontFace},
        {"rich_text", kRichTextBarTable, 247, kCmdFontSize, kCmdFontFace},
        {"peel_seal", kPeelSealBarTable, 135, kCmdSealFontSize, kCmdSealFontFace},
        {"sticky_note", kStickyNoteBarTable, 135, kCmdStickyNoteFontSize, kCmdStickyNoteFontFace},
        {"question", kQuestionBarTable, 135, kCmdQuestionFontSize, kCmdQuestionFontFace},
    };
    const std::string folder = FOLVANE_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        QWidget parent;
        parent.resize(700, 40);
        auto* bar = new CabsToolBar(&parent);
        ASSERT_TRUE(bar->Create(QRect(0, 0, 700, 36), b.table, b.bitmap, 36, {}));
        bar->buttons().SetButtonText(u"24", b.size);
        bar->buttons().SetButtonText(u" ＭＳ ゴシック", b.face);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        const QImage shown = bar->grab().toImage();
        for (const int command : {b.size, b.face}) {
            int i = 0;
            while (bar->buttons()[i].command != command) {
                ++i;
            }
            // Inside the field's outline, left of its drop mark.
            const QRect field =
                bar->buttons().ButtonRect(i, bar->width(), 36).adjusted(5, 7, -15, -7);
            int white = 0;
            int ink = 0;
            for (int y = field.top(); y <= field.bottom(); ++y) {
                for (int x = field.left(); x <= field.right(); ++x) {
                    const int grey = qGray(shown.pixel(x, y));
                    white += grey > 240 ? 1 : 0;
                    ink += grey < 100 ? 1 : 0;
                }
            }
            const int area = field.width() * field.height();
            EXPECT_GT(white, area / 2) << command;
            EXPECT_GT(ink, 10) << command;
        }
        EXPECT_TRUE(
            shown.save(QString::fromStdString(folder + "/folvane_text_fields_" + b.name + ".png")));
    }
}

TEST_F(ToolBarTest, LooksRowsAndAnUnknownCommand) {
    Open(kArrangeBarTable, 142, 5 * 36); // nine buttons: two rows
    ToolButtonSet& buttons = bar->buttons();
    EXPECT_EQ(buttons.ButtonRect(4, bar->width(), 36), QRect(144, 0, 36, 36));
    EXPECT_EQ(buttons.ButtonRect(5, bar->width(), 36), QRect(0, 36, 36, 36));
    const StatedValue<uint8_t> mixed{2, 0};
    buttons.SetCheckFromState(mixed, kCmdFreeRotation);
    buttons.SetCheck(kCmdRotateRight, 1, 1);
    buttons.SetDisabled(kCmdFlipHorizontal, true);
    EXPECT_EQ(buttons.SourceRect(0, 36).top(), 2 * 36); // mixed
    EXPECT_EQ(buttons.SourceRect(2, 36).top(), 1 * 36); // on
    EXPECT_EQ(buttons.SourceRect(3, 36).top(), 3 * 36); // disabled
    EXPECT_EQ(buttons.SourceRect(1, 36).top(), 0);      // normal
    const ToolButton before = buttons[4];
    buttons.SetDisabled(12345, true);
    buttons.SetCheck(12345, 1, 1);
    EXPECT_EQ(buttons[4].disabled, before.disabled);
    EXPECT_EQ(buttons[4].check, before.check);

    const std::string folder = FOLVANE_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(parent.grab(QRect(0, 0, 5 * 36, 72))
                    .save(QString::fromStdString(folder + "/folvane_tool_bar_looks.png")));
}

} // namespace
} // namespace folvane
