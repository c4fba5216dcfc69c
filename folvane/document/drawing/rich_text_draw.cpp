// Drawing a text frame: background and border, the characters with their
// colours, highlight and underline, the marks of selection and edit mode,
// the badge of a line pitch other than 100 and the hint of an empty frame;
// and where the caret of the edited frame lies.
//
// Vertical writing has no string format here: each character is drawn into
// its cell, full-width ones upright and half-width ones turned a quarter to
// the right; marks whose upright form differs in vertical writing are turned
// (long vowel, dashes, brackets) or moved to the cell's upper right (commas,
// full stops, small kana).

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"
#include "folvane/document/objects/qt_text_measurer.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"
#include "platform/text.h"

#include <QPainter>
#include <QPen>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace folvane {

namespace {

// Draws a text frame in layers: fill and border, the characters, the marks, the line pitch badge
// and the hint of an empty frame. The frame is laid out first, since the characters are then drawn
// from the cell positions and line table it holds. A non-null edit switches to the editing look,
// with highlighted selection and no clipping. Output leaves out marks, badge and hint.
constexpr QRgb kEditFill = 0xFFF5F5F5;
constexpr QRgb kEditFrame = 0xFFDCDCFF;
constexpr QRgb kEditMarks = 0x60FF0000;
constexpr QRgb kPlainFrame = 0xFFDCDCDC;
constexpr QRgb kHighlight = 0xFFFF0000;
constexpr QRgb kHighlightText = 0xFFFFFFFF;
constexpr QRgb kNarrowBadge = 0xFFC08080;
constexpr QRgb kWideBadge = 0xFF8080C0;
constexpr QRgb kHintColor = 0xFFC0C0C0;
constexpr float kBadgePoints = 8.0f;
constexpr std::u16string_view kHintFace = u"ＭＳ ゴシック";

// Points at the surface's 96 dpi, for what is drawn in points.
double pointPixels(float zoom, float points) {
    return static_cast<double>(zoom) * points * 96.0 / 72.0;
}

int toPixels(double pixels) {
    // The value is clamped before the cast, because converting an out-of-range or non-finite
    // double to int is undefined. Fractions are dropped: 15.9 gives 15.
    return std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, 1.0, 4096.0)) : 1;
}

enum class VerticalForm { Upright, Turned, UpperRight, SmallKana };

VerticalForm verticalForm(const CChar& c) {
    // Single-byte characters are turned without looking at the tables, which hold only double-byte
    // marks.
    if (!platform::isLeadByte(c.bytes[0])) {
        return VerticalForm::Turned;
    }
    // The tables are built once, on first use. The trip through CP932 leaves the code points that
    // conversion yields, which for marks such as ～ can differ between converters.
    static const std::u16string turned = platform::cp932ToUtf16(
        platform::sjis("ー～…‥－―‐＝（）［］｛｝〔〕〈〉《》「」『』【】＜＞"));
    static const std::u16string upperRight = platform::cp932ToUtf16(platform::sjis("、。，．"));
    static const std::u16string small =
        platform::cp932ToUtf16(platform::sjis("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"));
    const char16_t unit = CharUnit(c);
    if (turned.find(unit) != std::u16string::npos) {
        return VerticalForm::Turned;
    }
    if (upperRight.find(unit) != std::u16string::npos) {
        return VerticalForm::UpperRight;
    }
    if (small.find(unit) != std::u16string::npos) {
        return VerticalForm::SmallKana;
    }
    return VerticalForm::Upright;
}

QColor textColor(const CChar& c, bool highlighted) {
    return highlighted ? QColor::fromRgba(kHighlightText) : ColorFromRef(c.color);
}

void drawCharHorizontal(QPainter& g, const CChar& c, float z, bool highlighted,
                        const LineData& line) {
    // A line feed has an entry among the characters but draws nothing, not even a highlight.
    if (c.IsLineFeed()) {
        return;
    }
    const float x = c.x, y = c.y, w = c.width, h = c.height;
    if (highlighted) {
        g.fillRect(QRectF(z * x, z * y, z * w, z * h), QColor::fromRgba(kHighlight));
    }
    const QColor ink = textColor(c, highlighted);
    QtFontCache::Entry& font = DrawingFonts().Get(*c.font, toPixels(z * c.PixelSize()));
    const char16_t unit = CharUnit(c);
    const float advance = font.Advance(unit);
    g.setFont(font.font);
    g.setPen(ink);
    // The glyph is centred in its cell by its own advance: x 10, width 20 and advance 12 at zoom 1
    // start it at 14.
    g.drawText(QPointF(z * (x + w / 2) - advance / 2, z * y + font.metrics.ascent()),
               QString(QChar(unit)));
    if (c.Key().Has(FONT_STYLE_UNDERLINE)) {
        // A twentieth of the line's tallest cell plus 1, so a 40 high cell gives 3, or 6 pixels at
        // zoom 2. Using the line's value keeps the bar level under mixed sizes, and the extra t /
        // 2 of length overlaps the next cell so that no gap shows.
        const float t = line.maxCellHeight / 20 + 1;
        g.fillRect(
            QRectF(z * x, z * (line.lineTop + line.naturalHeight - t), z * (w + t / 2), z * t),
            ink);
    }
}

void drawCharVertical(QPainter& g, const CChar& c, float z, bool highlighted,
                      const LineData& line) {
    if (c.IsLineFeed()) {
        return;
    }
    const QRectF cell(z * c.x, z * c.y, z * c.width, z * c.height);
    if (highlighted) {
        g.fillRect(cell, QColor::fromRgba(kHighlight));
    }
    const QColor ink = textColor(c, highlighted);
    const double pixels = pointPixels(z, static_cast<float>(c.Key().height));
    QtFontCache::Entry& font = DrawingFonts().Get(*c.font, toPixels(pixels));
    const char16_t unit = CharUnit(c);
    const QString text{QChar(unit)};
    const double advance = font.Advance(unit);
    const double ascent = font.metrics.ascent();
    g.setFont(font.font);
    g.setPen(ink);
    switch (verticalForm(c)) {
    case VerticalForm::Turned: {
        // A quarter turn to the right: the tops of the letters face right.
        g.save();
        // After the turn, x runs down the page and y runs to the left, starting from the cell's
        // right edge. In a cell 20 wide and 30 high, an advance of 10 starts 10 below the top; a
        // font height of 16 with ascent 13 puts the baseline 15 left of the right edge.
        g.translate(cell.right(), cell.top() + (cell.height() - advance) / 2);
        g.rotate(90);
        const double across = font.metrics.height();
        g.drawText(QPointF(0, ascent + (cell.width() - across) / 2), text);
        g.restore();
        break;
    }
    case VerticalForm::UpperRight:
        // Starts from the upright position and moves right and up by 0.6 of the font size, 12
        // pixels each for a 20 pixel font. Small kana below move by 0.1, or 2 pixels.
        g.drawText(QPointF(cell.center().x() - advance / 2 + 0.6 * pixels,
                           cell.top() + ascent - 0.6 * pixels),
                   text);
        break;
    case VerticalForm::SmallKana:
        g.drawText(QPointF(cell.center().x() - advance / 2 + 0.1 * pixels,
                           cell.top() + ascent - 0.1 * pixels),
                   text);
        break;
    case VerticalForm::Upright:
        g.drawText(QPointF(cell.center().x() - advance / 2, cell.top() + ascent), text);
        break;
    }
    if (c.Key().Has(FONT_STYLE_UNDERLINE)) {
        const float t = line.maxCellHeight / 20 + 1;
        const float columnRight = line.columnLeft + line.columnWidth;
        // In a column the underline stands to the left of the text. With the column's right edge
        // at 130, a natural width of 24 and t = 2, it covers 104 to 106.
        g.fillRect(QRectF(z * (columnRight - line.naturalWidth - t), z * c.y, z * t,
                          z * (c.height + t / 2)),
                   ink);
    }
}

// Lines of text drawn as columns from the right of box, each character
// upright, placed along the column by align.
void drawColumns(QPainter& g, const QRectF& box, const QStringList& lines, const QFont& font,
                 int32_t align) {
    const QFontMetricsF metrics(font);
    const double pitch = metrics.height();
    double right = box.right();
    for (const QString& line : lines) {
        // Each character takes one pitch of the column. Four at pitch 16 make 64, so in a box 100
        // high they start at 0, at 18 when centred, or at 36 when right-aligned, which here means
        // at the bottom.
        const double length = pitch * static_cast<double>(line.size());
        double y = box.top();
        if (align == TEXT_ALIGN_CENTER) {
            y += (box.height() - length) / 2;
        } else if (align == TEXT_ALIGN_RIGHT) {
            y += box.height() - length;
        }
        for (const QChar ch : line) {
            const double advance = metrics.horizontalAdvance(ch);
            g.drawText(QPointF(right - pitch / 2 - advance / 2, y + metrics.ascent()), QString(ch));
            y += pitch;
        }
        right -= pitch;
    }
}

void strokeRect(QPainter& g, const QRectF& rect, const QPen& pen) {
    g.setPen(pen);
    // Clears any brush left by earlier drawing, which would fill the rectangle and hide what lies
    // under it.
    g.setBrush(Qt::NoBrush);
    g.drawRect(rect);
}

} // namespace

std::string LinePitchBadge(int32_t linePitch) {
    // 64 bits keep the subtraction from overflowing at the lowest pitches. to_string supplies the
    // minus sign itself, so only the plus is added below.
    const int64_t change = static_cast<int64_t>(linePitch) - 100;
    if (change == 0) {
        return {};
    }
    return (change < 0 ? "[" : "[+") + std::to_string(change) + "]";
}

void DrawObject(const PRIM_RichTEXT& frame, RenderTarget& target, const DrawParams& params,
                const TextFrameEdit* edit) {
    DrawObject(frame, target, params, DefaultTextMeasurer(), edit);
}

void DrawObject(const PRIM_RichTEXT& frame, RenderTarget& target, const DrawParams& params,
                TextMeasurer& measurer, const TextFrameEdit* edit) {
    if (!target.graphics) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const bool editing = edit != nullptr;
    const QRectF R = ObjectBox(frame.prim, z);
    QRectF E = R;
    if (editing) {
        // The frame may have grown while typing; fill and border keep the
        // size it had when editing began.
        if (frame.vertical) {
            // A vertical frame grows to the left and keeps its right edge; a horizontal one grows
            // downwards. A vertical frame begun 200 wide and now 260 has its fill and border on
            // the right-hand 200.
            E.setLeft(R.right() - z * static_cast<float>(edit->startWidth));
        } else {
            E.setHeight(z * static_cast<float>(edit->startHeight));
        }
    }
    const ScopedWorldTransform world(g, ObjectWorldTransform(frame.prim, frame.transform, z));
    g.setRenderHint(QPainter::Antialiasing, false);
    const QRectF& box = editing ? E : R;
    if (frame.fillBackground) {
        g.fillRect(box, ColorFromRef(frame.backColor));
    }
    if (frame.drawBorder) {
        strokeRect(g, box, QPen(ColorFromRef(frame.lineColor), 1.0));
    }
    if (editing && !frame.fillBackground) {
        // Covers the whole grown frame R, not just the starting size E.
        g.fillRect(R, QColor::fromRgba(kEditFill));
    }

    // Must come before the loop, which reads the character cells and the line table.
    frame.LayoutForDrawing(measurer);
    g.save();
    // While editing there is no clip, so text that has outgrown the frame stays visible. Otherwise
    // the clip is one pixel larger than the frame: width 101 at zoom 1 runs from -50 for 102
    // pixels.
    if (!editing) {
        const float w2 = static_cast<float>(frame.prim.width / 2);
        const float h2 = static_cast<float>(frame.prim.height / 2);
        g.setClipRect(QRect(TruncToInt(-w2 * z), TruncToInt(-h2 * z),
                            TruncToInt(static_cast<double>(frame.prim.width) * z + 1),
                            TruncToInt(static_cast<double>(frame.prim.height) * z + 1)),
                      Qt::IntersectClip);
    }
    const int shown =
        std::min(frame.shownCount > 1 ? frame.shownCount - 1 : frame.shownCount, frame.count() - 1);
    int line = 0;
    for (int i = 0; i < shown; ++i) {
        // The line index only moves forward along with i, so the table is walked once. The count
        // check keeps it on the last line.
        while (line + 1 < frame.lineTable.count() && frame.lineTable.GetLine(line).lastChar < i) {
            ++line;
        }
        // The end is exclusive: 2 to 5 highlights characters 2, 3 and 4, and equal ends highlight
        // none.
        const bool highlighted = editing && edit->selection.start <= i && i < edit->selection.end;
        const CChar& c = frame.chars[static_cast<std::size_t>(i)];
        if (frame.vertical) {
            drawCharVertical(g, c, z, highlighted, frame.lineTable.GetLine(line));
        } else {
            drawCharHorizontal(g, c, z, highlighted, frame.lineTable.GetLine(line));
        }
    }
    g.restore();

    if (!params.output) {
        if (frame.prim.selected && frame.prim.inUse) {
            if (editing) {
                strokeRect(g, E, QPen(QColor::fromRgba(kEditFrame), 1.0));
                // A pen of 8 centred 4 outside R fills the band from its edge to 8 pixels out. It
                // has to come before the dashes, which run on top of it.
                strokeRect(g, R.adjusted(-4, -4, 4, 4), QPen(Qt::white, 8.0));
                QPen dashed(QColor::fromRgba(kEditMarks), 1.0);
                dashed.setDashPattern({3, 1});
                QRectF around = R;
                // The dash pattern repeats every 4 units, so the offsets have phases 0, 2, 0, 2.
                // Each ring lies one pixel further out than the one before.
                for (const double offset : {0.0, 2.0, 4.0, 6.0}) {
                    dashed.setDashOffset(offset);
                    strokeRect(g, around, dashed);
                    around.adjust(-1, -1, 1, 1);
                }
            } else {
                DrawSelectionFrame(g, frame.prim, z, params.cornerOnly, params.multiple);
            }
        } else {
            // On screen an unselected frame is always outlined, in grey if it has no border of its
            // own, so that its extent can be seen.
            strokeRect(g, R,
                       QPen(frame.drawBorder ? ColorFromRef(frame.lineColor)
                                             : QColor::fromRgba(kPlainFrame),
                            1.0));
        }
        if (const std::string badge = LinePitchBadge(frame.linePitch); !badge.empty()) {
            g.setFont(ObjectFont(kHintFace, pointPixels(z, kBadgePoints), 0));
            g.setPen(QColor::fromRgba(frame.linePitch < 100 ? kNarrowBadge : kWideBadge));
            g.drawText(R, Qt::AlignRight | Qt::AlignTop, QString::fromStdString(badge));
        }
    } else if (frame.drawBorder) {
        // Drawn once more after the text, so characters reaching the edge do not cover the border.
        strokeRect(g, R, QPen(ColorFromRef(frame.lineColor), 1.0));
    }

    if (frame.empty() && !params.output && !editing) {
        // The hint takes the frame's own size and style but a fixed face, so it gives an idea of
        // the text to come.
        const int style = (frame.italic ? FONT_ITALIC : 0) | (frame.bold ? FONT_BOLD : 0) |
                          (frame.underline ? FONT_UNDERLINE : 0);
        const QFont font = ObjectFont(kHintFace, pointPixels(z, frame.pointSize), style);
        const QString hint = ToQString(kEmptyTextHint);
        g.save();
        g.setClipRect(R, Qt::IntersectClip);
        g.setFont(font);
        g.setPen(QColor::fromRgba(kHintColor));
        if (frame.vertical) {
            // The columns do not wrap; only the line breaks in the hint start a new one, and the
            // clip above cuts off what does not fit.
            drawColumns(g, R, hint.split(QChar('\n')), font, frame.align);
        } else {
            const int horizontal = frame.align == TEXT_ALIGN_CENTER  ? Qt::AlignHCenter
                                   : frame.align == TEXT_ALIGN_RIGHT ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
            g.drawText(R, horizontal | Qt::AlignTop | Qt::TextWordWrap, hint);
        }
        g.restore();
    }
}

} // namespace folvane
