// Drawing the question material: the tiled background, the banner, the text
// and picture items, the answer widgets and the peel seals of a seal page.

#include "folvane/document/drawing/kyozai_draw.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace folvane {

namespace {

// Paints one question page from KyozaiData, which it only reads. DrawKyozaiPage lays down the
// tiles, the banner and the display items, then goes over the answers twice, so an open list ends
// up above its neighbours. Positions are kept in unzoomed page units and multiplied by z just
// before drawing. Most helpers that change the pen, brush or font save and restore the painter, so
// they can be called in any order. Unless both states of the data are 1, a one-line notice
// replaces the page.
constexpr QRgb kOrange = 0xFFFF8040;
// The alpha of 0x60 (96 of 255) lets the choice show through the wash laid over it.
constexpr QRgb kChosenRed = 0x60FF0000;
constexpr QRgb kSealedOrange = 0x60FF8040;
constexpr QRgb kSealPink = 0xFFFF80FF;
constexpr QRgb kSealOutline = 0xFFC89250;
constexpr QRgb kRightRed = 0xFFFF0000;
constexpr QRgb kWrongBlue = 0xFF0000FF;

const QString& mincho() {
    static const QString face = QStringLiteral("ＭＳ 明朝");
    return face;
}

// A font of a Windows face at a pixel size that may be fractional.
QFont pixelFont(const QString& face, double pixels) {
    QFont font = platform::makeFont(face, -1);
    // This replaces the size given to makeFont. QFont accepts only pixel sizes above 0, so tiny
    // zooms are held at 1: 16 x 0.02 = 0.32 rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// A colour reference (red in the low byte), opaque.
QColor fromReference(uint32_t colour) {
    // The byte order is the reverse of the QRgb constants above: 0x00FF8040 gives red 0x40, green
    // 0x80, blue 0xFF. The top byte is ignored.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Only the height is made positive: h = -20 at zoom 1.5 gives a box 30 high that still starts at y
// * z.
QRectF zoomed(double x, double y, double w, double h, float z) {
    return QRectF(x * z, y * z, w * z, std::abs(h) * z);
}

QRectF widgetRect(const KyozaiAnswerWidget& widget, float z) {
    return zoomed(widget.x, widget.y, widget.width, widget.height, z);
}

void fill(QPainter& g, const QRectF& rect, QRgb colour) {
    // fromRgba keeps the alpha, which the translucent washes need; building a QColor straight from
    // a QRgb would make them opaque.
    g.fillRect(rect, QColor::fromRgba(colour));
}

void border(QPainter& g, const QRectF& rect) {
    g.save();
    // The line width is not multiplied by the zoom, so borders stay equally thin on an enlarged
    // page.
    g.setPen(QPen(Qt::black, 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(rect);
    g.restore();
}

// The seal over a widget: a pink card with a folded top-left corner and,
// when given, its caption in the middle. rect is zoomed.
void drawSeal(QPainter& g, const QRectF& rect, const std::u16string* caption, float z) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // The fold is a quarter of the width and a fifth of the height, capped at 12 and 9: a 40 x 30
    // box folds by 10 and 6, a 100 x 60 box by 12 and 9. The caps do not grow with the zoom.
    const double f = std::min(w / 4, 12.0), gy = std::min(h / 5, 9.0);
    // The first six points run round the card and cut off its corner; the last two add the edges
    // of the flap. The fill therefore takes 6 points and the outline all 8.
    const QPointF outline[8] = {{x + f, y},  {x + w, y}, {x + w, y + h},  {x, y + h},
                                {x, y + gy}, {x + f, y}, {x + f, y + gy}, {x, y + gy}};
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(QColor::fromRgba(kSealPink));
    g.drawPolygon(outline, 6);
    g.setPen(QPen(QColor::fromRgba(kSealOutline), 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(outline, 8);
    if (caption && !caption->empty()) {
        g.setPen(Qt::black);
        g.setFont(pixelFont(mincho(), 16.0 * z));
        g.drawText(rect, Qt::AlignCenter, QString::fromStdU16String(*caption));
    }
    g.restore();
}

void drawText(QPainter& g, const QRectF& rect, const std::u16string& text, uint32_t colour,
              double pixels, int flags) {
    g.save();
    // The colour here is a colour reference, while drawWord takes a QRgb; swapping the two would
    // exchange red and blue.
    g.setPen(fromReference(colour));
    g.setFont(pixelFont(mincho(), pixels));
    g.drawText(rect, flags, QString::fromStdU16String(text));
    g.restore();
}

void drawWord(QPainter& g, const QRectF& rect, const QString& word, QRgb colour, double pixels) {
    g.save();
    g.setPen(QColor::fromRgba(colour));
    g.setFont(pixelFont(mincho(), pixels));
    g.drawText(rect, Qt::AlignCenter, word);
    g.restore();
}

// A picture widget's picture with a black border; orange without one.
void drawPictureBox(QPainter& g, const QRectF& rect, const QImage& picture) {
    if (picture.isNull()) {
        fill(g, rect, kOrange);
    } else {
        g.drawImage(rect, picture);
    }
    border(g, rect);
}

// White made transparent, for a picture laid over a seal.
QImage withoutWhite(const QImage& picture) {
    // The conversion guarantees 32-bit pixels, which the cast of scanLine relies on. scanLine
    // detaches the image, so the widget's own picture stays unchanged.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha is masked off and only exact white matches: 0xFFFFFFFF is cleared,
            // 0xFFFEFEFE stays.
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) {
                line[x] = 0;
            }
        }
    }
    return image;
}

void drawDisplayItem(QPainter& g, const KyozaiDisplayItem& item, float z, int bannerCode) {
    // A negative imageX means no picture and a negative textX no text. An item may have both, and
    // then the text lies on top.
    if (item.imageX >= 0) {
        const QRectF rect = zoomed(item.imageX, item.imageY, item.imageWidth, item.imageHeight, z);
        // This test comes first, so a seal item without a picture shows white whatever the banner
        // code is.
        if (item.picture.isNull()) {
            fill(g, rect, 0xFFFFFFFF);
        } else if (item.isSealPicture && bannerCode == 1) {
            drawSeal(g, rect, nullptr, z);
        } else if (item.isSealPicture && bannerCode == 2) {
            fill(g, rect, kOrange);
            border(g, rect);
        } else {
            g.drawImage(rect, item.picture);
        }
    }
    if (item.textX >= 0 && !item.text.empty()) {
        // A full-width character advances by the width of "あ", any other
        // by half of it, as the material's layout expects.
        const QFont measure = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), item.textSize);
        // The width is measured at the unzoomed size and multiplied by z later, so the characters
        // keep the same spacing relative to the page at every zoom.
        const int wide = QFontMetrics(measure).horizontalAdvance(QStringLiteral("あ"));
        g.save();
        g.setPen(fromReference(item.colour));
        g.setFont(pixelFont(mincho(), static_cast<double>(item.textSize) * z));
        double x = item.textX - 3;
        for (const char16_t unit : item.text) {
            const std::string bytes = platform::utf16ToCp932(std::u16string_view(&unit, 1));
            const auto lead = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
            // These are the CP932 lead byte ranges. "あ" starts with 0x82 and is full; a half-width
            // katakana such as 0xB1 is a single byte and counts as half, as does a character with
            // no CP932 bytes.
            const bool full = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
            g.drawText(QRectF(x * z, item.textY * z, 4.0 * item.textSize * z + 4,
                              2.0 * item.textSize * z + 4),
                       Qt::AlignLeft | Qt::AlignTop, QString(QChar(unit)));
            // The half is an integer division: with textX 50 and wide 21 the first character
            // stands at 47, the next at 68 after a full one, or at 57 after a half one.
            x += full ? wide : wide / 2;
        }
        g.restore();
    }
}

void drawTile(QPainter& g, const KyozaiDisplayItem& tile, float z, int x, int y) {
    // The extra pixel makes neighbours overlap. At zoom 0.7 a tile is 44.8 wide and is drawn 45.8,
    // so no seam shows at the fractional edge.
    const QRectF rect(x * z, y * z, 64 * z + 1, 64 * z + 1);
    if (tile.picture.isNull()) {
        fill(g, rect, 0xFFFFFFFF);
    } else {
        g.drawImage(rect, tile.picture);
    }
}

// Draws an item in exactly one of the two passes: pass 1 takes unsealed items of kind 2 with an
// open list, pass 0 the others. Kinds outside 1 to 3 draw nothing.
void drawAnswerItem(QPainter& g, const KyozaiAnswerItem& item, float z, int pass) {
    const int kind = item.answer.kind;
    if (kind < 1 || kind > 3) {
        return;
    }
    // Limits the loops to the widget array. chosen is not limited here, so it has to be compared
    // with choices before it is used as an index.
    const int choices = std::min(item.answer.choiceCount, KyozaiAnswerItem::kWidgets);
    const int chosen = item.answer.state & kAnswerChosenMask;
    const bool answered = (item.answer.state & kAnswerAnswered) != 0;
    const double textPixels = static_cast<double>(item.fontSize) * z;
    if (item.sealed) {
        if (pass != 0) {
            return;
        }
        if (kind == 1) {
            for (int i = 0; i < choices; ++i) {
                const KyozaiAnswerWidget& widget = item.widgets[static_cast<std::size_t>(i)];
                const QRectF rect = widgetRect(widget, z);
                // A negative entry means the seal is still on. Kind 1 has one entry per choice;
                // kinds 2 and 3 use entry 0 alone.
                if (item.answer.revealed[static_cast<std::size_t>(i)] < 0) {
                    drawSeal(g, rect, &item.captions[static_cast<std::size_t>(i)], z);
                    if (widget.style == 0) {
                        drawText(g, rect, widget.text, widget.colour, textPixels,
                                 Qt::AlignLeft | Qt::AlignTop);
                    } else if (widget.picture.isNull()) {
                        // The wash is inset by a tenth on each side, so a 100 x 50 seal keeps a
                        // pink rim around an 80 x 40 patch.
                        const double dx = rect.width() / 10, dy = rect.height() / 10;
                        fill(g, rect.adjusted(dx, dy, -dx, -dy), kSealedOrange);
                    } else {
                        g.drawImage(rect, withoutWhite(widget.picture));
                    }
                } else if ((item.answer.state & 0xC0) == 0xC0 && i == chosen) {
                    // Needs both bits of 0xC0 as well as the chosen index. If either bit is
                    // missing, each peeled choice reads 不正解, the chosen one included.
                    drawWord(g, rect, QStringLiteral("正解"), kRightRed, textPixels);
                } else {
                    drawWord(g, rect, QStringLiteral("不正解"), kWrongBlue, textPixels);
                }
            }
            return;
        }
        const QRectF box = widgetRect(item.widgets[0], z);
        if (item.answer.revealed[0] < 0) {
            drawSeal(g, box, &item.captions[0], z);
        } else if (kind == 2) {
            // For kind 2 the entry is also the index of the widget whose picture appears. An index
            // past the choices gives a null picture and so an orange box.
            const int shown = item.answer.revealed[0];
            drawPictureBox(g, box,
                           shown < choices ? item.widgets[static_cast<std::size_t>(shown)].picture
                                           : QImage());
        } else {
            fill(g, box, 0xFFFFFFFF);
            drawText(g, box, platform::cp932ToUtf16(item.answer.correctText.data()),
                     item.widgets[0].colour, textPixels,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            border(g, box);
        }
        return;
    }
    const bool listOpen = kind == 2 && (item.answer.state & kAnswerListOpen) != 0;
    if (pass != (listOpen ? 1 : 0)) {
        return;
    }
    switch (kind) {
    case 1:
        for (int i = 0; i < choices; ++i) {
            const KyozaiAnswerWidget& widget = item.widgets[static_cast<std::size_t>(i)];
            const QRectF rect = widgetRect(widget, z);
            if (widget.style != 0) {
                drawPictureBox(g, rect, widget.picture);
            } else {
                drawText(g, rect, widget.text, widget.colour, textPixels,
                         Qt::AlignLeft | Qt::AlignTop);
            }
            // Laid on after the content, which would otherwise cover it. The answered flag is
            // tested too, because a chosen index of 0 alone cannot be told from no answer.
            if (answered && i == chosen) {
                fill(g, rect, kChosenRed);
            }
        }
        break;
    case 2:
        if (listOpen) {
            for (int i = 0; i < choices; ++i) {
                const KyozaiAnswerWidget& widget = item.widgets[static_cast<std::size_t>(i)];
                const QRectF rect = widgetRect(widget, z);
                // Text entries have no background of their own; without the white the page below
                // would show through the open list.
                fill(g, rect, 0xFFFFFFFF);
                if (widget.style != 0) {
                    drawPictureBox(g, rect, widget.picture);
                } else {
                    drawText(g, rect, widget.text, widget.colour, textPixels,
                             Qt::AlignLeft | Qt::AlignTop);
                }
            }
        } else {
            const QRectF box = widgetRect(item.widgets[0], z);
            // The index is checked before the widget is read; with no valid answer the closed box
            // turns orange.
            const QImage* picture = answered && chosen < choices
                                        ? &item.widgets[static_cast<std::size_t>(chosen)].picture
                                        : nullptr;
            drawPictureBox(g, box, picture ? *picture : QImage());
        }
        break;
    default: {
        const KyozaiAnswerWidget& widget = item.widgets[0];
        const QRectF box = widgetRect(widget, z);
        // The guard at the top leaves only kind 3 here. A picture takes the place of the typed
        // answer and of the orange that marks an unanswered box.
        if (!widget.picture.isNull()) {
            g.drawImage(box, widget.picture);
        } else {
            fill(g, box, answered ? 0xFFFFFFFF : kOrange);
            drawText(g, box, platform::cp932ToUtf16(item.answer.answerText.data()), widget.colour,
                     textPixels, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
        border(g, box);
        break;
    }
    }
}

} // namespace

void DrawKyozaiPage(QPainter& g, const KyozaiData& data, float z) {
    g.save();
    if (data.loadState == 1 && data.downloadState == 1) {
        // Gives 16 rows (0 to 960) and 11 columns (0 to 640). The last ones reach 1024 and 704,
        // past the loop limits, and are not clipped here.
        for (int y = 0; y < 976; y += 64) {
            for (int x = 0; x < 650; x += 64) {
                drawTile(g, data.tile, z, x, y);
            }
        }
        const int banner = data.BannerCode();
        if (banner > 0) {
            g.drawImage(QRectF(5 * z, 5 * z, 110 * z, 28 * z),
                        KyozaiResourcePicture(banner == 2 ? KyozaiData::kBannerQuestion
                                                          : KyozaiData::kBannerCheck));
        }
        // Group 0 is shown in every view, together with one of groups 1 to 3: a viewGroup of 5 is
        // clamped to 2 and selects group 3.
        const std::size_t shown = 1 + static_cast<std::size_t>(std::clamp(data.viewGroup, 0, 2));
        for (std::size_t n = 0; n < KyozaiParameters::kGroupItems; ++n) {
            // The two groups alternate slot by slot, so a later slot covers an earlier one of
            // either group.
            for (const std::size_t group : {std::size_t{0}, shown}) {
                const KyozaiDisplayItem& item = data.displayItems[group][n];
                if (item.inUse) {
                    drawDisplayItem(g, item, z, banner);
                }
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const KyozaiAnswerItem& item : data.answers) {
                if (item.InUse()) {
                    drawAnswerItem(g, item, z, pass);
                }
            }
        }
    } else {
        g.setPen(Qt::black);
        g.setFont(pixelFont(QStringLiteral("ＭＳ Ｐ明朝"), 24.0 * z));
        // A QPointF names the baseline; the ascent moves it down so that the text begins at the
        // top of the page.
        g.drawText(QPointF(0, QFontMetricsF(g.font()).ascent()),
                   QStringLiteral("サーバーに接続できません"));
    }
    g.restore();
}

} // namespace folvane
