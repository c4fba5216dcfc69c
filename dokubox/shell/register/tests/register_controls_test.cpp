// The registration pages' own controls, shown in a window and driven with
// mouse and key events; their drawing is read back from grab().

#include "dokubox/shell/register/register_controls.h"
#include "dokubox/shell/register/register_resources.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodQueryEvent>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace dokubox {
namespace {

constexpr QRgb kGrey = FromColorRef(0xDADADA);
constexpr QRgb kWhite = FromColorRef(0xFFFFFF);
constexpr QRgb kRed = FromColorRef(0x0000FF);
constexpr QRgb kBlack = FromColorRef(0x000000);

// A window holding the controls of one test.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(420, 200);
    }
    void Show() {
        for (QWidget* child : host->findChildren<QWidget*>()) {
            child->show(); // made after the window was shown
        }
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }
    // The box around the pixels of `image` inside `area` that differ from `back`.
    static QRect Drawn(const QImage& image, QRect area, QRgb back) {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (At(image, x, y) != back) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(ControlsTest, ButtonEdgesFollowTheFrameFlagAndThePress) {
    const struct {
        bool framed;
        bool pressed;
        // Outer and inner pixels of the left, right and bottom sides.
        QRgb left, innerLeft, right, innerRight, bottom;
    } cases[] = {
        {true, false, kEdgeLight, kEdgeHighlight, kEdgeDarkShadow, kEdgeShadow, kEdgeDarkShadow},
        {true, true, kEdgeShadow, kEdgeDarkShadow, kEdgeHighlight, kEdgeLight, kEdgeHighlight},
        // Unframed: only a sunken left and top edge, and only while pressed.
        {false, true, kEdgeShadow, kEdgeDarkShadow, kGrey, kGrey, kGrey},
        {false, false, kGrey, kGrey, kGrey, kGrey, kGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "framed " << c.framed << ", pressed " << c.pressed);
        auto* button = new CImageTextButton(9, kBlack, kGrey, c.framed, host.get());
        button->setGeometry(10, 10, 120, 30);
        button->setText(QStringLiteral("OK"));
        Show();
        const QPoint middle(60, 15);
        if (c.pressed) {
            QTest::mousePress(button, Qt::LeftButton, {}, middle);
        }
        const QImage image = button->grab().toImage();
        if (c.pressed) {
            QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
        }
        EXPECT_EQ(At(image, 0, 15), c.left);
        EXPECT_EQ(At(image, 1, 15), c.innerLeft);
        EXPECT_EQ(At(image, 60, 0), c.left); // the top side goes with the left
        EXPECT_EQ(At(image, 119, 15), c.right);
        EXPECT_EQ(At(image, 118, 15), c.innerRight);
        EXPECT_EQ(At(image, 60, 29), c.bottom);
        EXPECT_EQ(At(image, 10, 15), kGrey); // inside: the background
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        delete button;
    }
}

TEST_F(ControlsTest, OnlyAFramedButtonShowsItsFocus) {
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed);
        auto* before = new QLineEdit(host.get());
        before->setGeometry(10, 60, 80, 20);
        auto* button = new CImageTextButton(9, kBlack, kGrey, framed, host.get());
        button->setGeometry(10, 10, 120, 30);
        Show();
        // Black dots along the top of the ring 3 pixels inside the edges.
        const auto dots = [&] {
            const QImage image = button->grab().toImage();
            int count = 0;
            for (int x = 3; x <= 116; ++x) {
                count += At(image, x, 3) == kBlack ? 1 : 0;
            }
            return count;
        };
        before->setFocus();
        EXPECT_EQ(dots(), 0);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus());
        if (framed) {
            EXPECT_GT(dots(), 30); // a dotted line
            EXPECT_LT(dots(), 114);
        } else {
            EXPECT_EQ(dots(), 0);
        }
        delete button;
        delete before;
    }
}

TEST_F(ControlsTest, CaptionsTakeTheColourOfTheirColourReference) {
    // 0x0000FF has red in its lowest byte: the method buttons' captions are
    // red, never blue.
    const struct {
        QRgb caption;
        QRgb back;
        bool framed;
    } cases[] = {{kRed, kWhite, false}, {kBlack, kGrey, true}};
    for (const auto& c : cases) {
        auto* button = new CImageTextButton(12, c.caption, c.back, c.framed, host.get());
        button->setGeometry(10, 10, 240, 40);
        button->setText(platform::qsjis("ファイルを個別に登録"));
        Show();
        const QImage image = button->grab().toImage();
        int strong = 0;
        for (int y = 4; y < 36; ++y) {
            for (int x = 6; x < 234; ++x) {
                const QColor pixel(At(image, x, y));
                if (pixel.rgb() == c.back) {
                    continue;
                }
                // Red text on white keeps the full red of both in every pixel,
                // however its edges are smoothed; blue text would not.
                if (c.caption == kRed) {
                    ASSERT_EQ(pixel.red(), 255) << x << "," << y;
                    strong += pixel.green() < 60 && pixel.blue() < 60 ? 1 : 0;
                } else {
                    strong += std::max({pixel.red(), pixel.green(), pixel.blue()}) < 60 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(strong, 20);
        delete button;
    }
}

TEST_F(ControlsTest, APictureIsCentredOverTheHeightWithBothTextsToItsRight) {
    auto* button = new CImageTextButton(12, kRed, kWhite, false, host.get());
    button->setGeometry(10, 10, 369, 71);
    button->setText(platform::qsjis("ファイルを個別に登録"));
    ASSERT_TRUE(button->SetImage(kSingleFileBitmap, 48, 48));
    EXPECT_FALSE(button->SetImage(999, 48, 48));
    button->SetDescription(platform::qsjis("コピーしたファイルを別々に登録します\r\n"
                                           "登録したファイルは別々に開くことができます"),
                           9, kBlack);
    Show();
    // The inner box runs from (4, 2) to (364, 68); the picture's column is
    // 48 wide, the texts begin 12 after it, the caption takes the top 2/5.
    const int top = 2 + (67 - 48) / 2;
    const QRect column(0, 0, 64, 71);
    const QRect texts(64, 2, 303, 67); // inside the edges a press draws
    const QRect captionBand(64, 2, 305, 67 * 2 / 5);
    const QRect descriptionBand(64, 2 + 67 * 2 / 5, 305, 67 - 67 * 2 / 5);

    const QImage image = button->grab().toImage();
    const QRect picture = Drawn(image, column, kWhite);
    // The picture's own drawing, its magenta cut out.
    const QRect own =
        Drawn(RegisterBitmap(kSingleFileBitmap), QRect(0, 0, 48, 48), kRegisterMaskColour);
    EXPECT_EQ(picture, own.translated(4, top));
    EXPECT_EQ(At(image, 4, top), kWhite); // a magenta corner shows the background
    EXPECT_FALSE(Drawn(image, captionBand, kWhite).isEmpty());
    EXPECT_FALSE(Drawn(image, descriptionBand, kWhite).isEmpty());
    // The caption keeps above the line, the description below it: the rows
    // of the caption end before the description's begin.
    const QRect description = Drawn(image, descriptionBand, kWhite);
    EXPECT_EQ(Drawn(image, texts, kWhite), Drawn(image, captionBand, kWhite) | description);
    EXPECT_GE(description.height(), 20); // two rows

    // Pressed, the picture moves 2 right and 2 down; the texts stay.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(200, 35));
    const QImage pressed = button->grab().toImage();
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 35));
    EXPECT_EQ(Drawn(pressed, QRect(2, 2, 62, 69), kWhite), picture.translated(2, 2));
    EXPECT_EQ(Drawn(pressed, texts, kWhite), Drawn(image, texts, kWhite));
}

TEST_F(ControlsTest, AHeadingDrawsItsLineAlongTheBottomAndItsTextAsAligned) {
    const struct {
        Qt::Alignment alignment;
        bool nearLeft, nearRight;
    } cases[] = {
        {Qt::AlignLeft, true, false},
        {Qt::AlignHCenter, false, false},
        {Qt::AlignRight, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        auto* heading = new CHeadingLabel(12, kBlack, 1, host.get());
        heading->setGeometry(10, 10, 380, 21);
        heading->setText(platform::qsjis("資料室への登録方法を選択します"));
        heading->setAlignment(c.alignment | Qt::AlignVCenter);
        // The page's white.
        heading->setAutoFillBackground(true);
        QPalette white = heading->palette();
        white.setColor(QPalette::Window, Qt::white);
        heading->setPalette(white);
        Show();
        const QImage image = heading->grab().toImage();
        for (int x = 0; x < 380; x += 19) {
            EXPECT_EQ(At(image, x, 20), kBlack) << x;
        }
        const QRect text = Drawn(image, QRect(0, 0, 380, 20), kWhite);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LT(text.top(), 6); // from the top
        const int leftGap = text.left();
        const int rightGap = 379 - text.right();
        EXPECT_EQ(leftGap < 4, c.nearLeft) << leftGap;
        EXPECT_EQ(rightGap < 4, c.nearRight) << rightGap;
        if (!c.nearLeft && !c.nearRight) {
            EXPECT_NEAR(leftGap, rightGap, 4);
        }
        delete heading;
    }
}

TEST_F(ControlsTest, TheInputMethodIsOnOnlyWhileAnEditHasTheFocus) {
    auto* first = new CImeEdit(host.get());
    first->setGeometry(10, 10, 150, 22);
    auto* second = new CImeEdit(host.get());
    second->setGeometry(10, 40, 150, 22);
    Show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // What the input method asks the object with the focus.
    const auto enabled = [] {
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QApplication::sendEvent(QApplication::focusObject(), &query);
        return std::make_pair(query.value(Qt::ImEnabled).toBool(),
                              (query.value(Qt::ImHints).toInt() & Qt::ImhLatinOnly) != 0);
    };
    // The window gave its first edit the focus.
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->IsImeOpen());
    EXPECT_FALSE(second->IsImeOpen());

    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(first->IsImeOpen());
    EXPECT_TRUE(second->IsImeOpen());
    EXPECT_EQ(enabled(), std::make_pair(true, false));
    EXPECT_TRUE(first->inputMethodHints() & Qt::ImhLatinOnly);

    QTest::keyClick(second, Qt::Key_Backtab);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->IsImeOpen());
    EXPECT_FALSE(second->IsImeOpen());
    EXPECT_EQ(enabled(), std::make_pair(true, false));

    // Leaving the window for another one closes it too.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(first->IsImeOpen());

    // Typing works either way; what an input method commits lands in the edit.
    QTest::keyClicks(second, QStringLiteral("ab"));
    QInputMethodEvent commit;
    commit.setCommitString(platform::qsjis("資料"));
    QApplication::sendEvent(second, &commit);
    EXPECT_EQ(second->text(), QStringLiteral("ab") + platform::qsjis("資料"));
}

TEST_F(ControlsTest, TheComboTipIsItsStringWrappedAt200Pixels) {
    auto* combo = new CTipComboBox(232, host.get());
    combo->setGeometry(10, 10, 280, 24);
    combo->addItem(QStringLiteral("index.html"));
    const QString string = platform::toQString(RegisterString(232));
    ASSERT_FALSE(string.isEmpty());
    const QStringList lines = combo->toolTip().split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    const QFontMetrics metrics(QToolTip::font());
    QString rejoined;
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), CTipComboBox::kTipWidth) << line.toStdString();
        rejoined += line;
    }
    QString spaceless = string;
    spaceless.remove(QLatin1Char(' '));
    EXPECT_EQ(rejoined.remove(QLatin1Char(' ')), spaceless);
    // Without a string of its number, no tip.
    EXPECT_TRUE(CTipComboBox(0).toolTip().isEmpty());
    EXPECT_TRUE(CTipComboBox(231).toolTip().isEmpty());

    // Resting the mouse on the combo shows it.
    Show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QTest::mouseMove(combo, QPoint(40, 12));
    QTest::mouseMove(combo, QPoint(42, 12));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 30000));
    EXPECT_EQ(QToolTip::text(), combo->toolTip());
    QToolTip::hideText();
}

} // namespace
} // namespace dokubox
