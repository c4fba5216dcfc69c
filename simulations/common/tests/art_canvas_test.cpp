// Texts of the artwork in their fixed boxes.

#include "simulations/common/art/art_canvas.h"

#include "platform/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace simulations::common::art {
namespace {

// makeFont takes the size negated; the tests read it back as a pixel size.
QFont SkinFont(int pixels) {
    return platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -pixels, true);
}

TEST(ArtCanvas, ATextTooWideForItsBoxIsDrawnSmallerUntilItFits) {
    const struct {
        const char* text;
        QRect box;
        int flags;
    } cases[] = {
        // The trigonometry program's title in the graphs' title box.
        {"三角関数グラフシミュレーション", QRect(432, 10, 200, 24), Qt::AlignCenter},
        {"グラフを残す　あと", QRect(0, 0, 100, 18), Qt::AlignLeft | Qt::AlignVCenter},
        // Wrapped lines that are too many for the box's height.
        {"ピースをならべてかたちをつくろう", QRect(0, 0, 80, 30),
         Qt::AlignCenter | Qt::TextWordWrap},
    };
    // QFontMetrics measures with the same box and flags that FittedFont gets, so alignment and
    // wrapping count in both. A wrapped text grows in height, not in width, which is why both
    // sides are checked.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const QFont font = SkinFont(16);
        // With a font narrow enough for the text to fit at 16 pixels, the checks below would prove
        // nothing about shrinking.
        ASSERT_FALSE(c.box.contains(QFontMetrics(font).boundingRect(c.box, c.flags, text)))
            << "the case must not fit at its own size";
        const QFont fitted = FittedFont(font, c.box, c.flags, text);
        EXPECT_LT(QFontInfo(fitted).pixelSize(), 16);
        EXPECT_GE(QFontInfo(fitted).pixelSize(), 8);
        const QRect needed = QFontMetrics(fitted).boundingRect(c.box, c.flags, text);
        EXPECT_LE(needed.width(), c.box.width());
        EXPECT_LE(needed.height(), c.box.height());
        // Only the size may change; the family and the weight have to survive the fitting.
        EXPECT_EQ(fitted.family(), font.family());
        EXPECT_EQ(fitted.bold(), font.bold());
    }
}

TEST(ArtCanvas, ATextThatFitsKeepsItsFontAndANeverFittingOneStopsAtEightPixels) {
    const QFont font = SkinFont(14);
    const QRect wide(0, 0, 300, 30);
    // The whole font is compared, not just its size, so a text that fits must get back an equal
    // font.
    EXPECT_EQ(FittedFont(font, wide, Qt::AlignCenter, QStringLiteral("回転体")), font);
    // Six characters are far wider than 10 pixels even at size 8, so the search has to end at its
    // floor although the text still does not fit.
    const QFont smallest =
        FittedFont(font, QRect(0, 0, 10, 10), Qt::AlignCenter, QString::fromUtf8("立方体の切断"));
    EXPECT_EQ(QFontInfo(smallest).pixelSize(), 8);
}

// Qt cuts a text at its box; the fitted one is drawn whole.
TEST(ArtCanvas, DrawFittedTextDrawsTheWholeTextAndLeavesThePaintersFont) {
    const QString title = QString::fromUtf8("三角関数グラフシミュレーション");
    // The box leaves 20 pixels at its left and right and 8 above and below in the 240 by 40 image,
    // so ink that spills over its edge is part of the comparison.
    const QRect box(20, 8, 200, 24);
    const QFont font = SkinFont(16);
    const auto picture = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(240, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        draw(painter);
        // Checked after the drawing: DrawFittedText must put back the font it changed, while the
        // reference drawing below does so with save and restore.
        EXPECT_EQ(painter.font(), font);
        return image;
    };
    const QImage fitted =
        picture([&](QPainter& p) { DrawFittedText(p, box, Qt::AlignCenter, title); });
    // The reference uses the same fitted font with clipping turned off. If DrawFittedText cut even
    // one pixel at the box, the two images would differ.
    const QImage whole = picture([&](QPainter& p) {
        p.save();
        p.setFont(FittedFont(font, box, Qt::AlignCenter, title));
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, title);
        p.restore();
    });
    EXPECT_EQ(fitted, whole);
}

} // namespace
} // namespace simulations::common::art
