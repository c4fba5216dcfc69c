// Drawing a question panel: the panel, its answer boxes in the layout with
// their captions (in output in the shuffled order, the chosen box marked),
// and the frame of a selected one.

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"
#include "folvane/document/objects/wide_text.h"
#include "platform/fonts.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace folvane {

namespace {

// Draws a question panel around its own centre: the painter is moved there, and the panel and the
// boxes from GetBoxes are placed relative to it. In output each box takes its caption through the
// shuffled order and the chosen box changes colour; otherwise box i shows caption i. The halves
// drop any remainder, so a width of 101 starts at -50. Everything, the selection frame included,
// must be drawn before the final restore.
int32_t half(int32_t v) {
    return v / 2;
}

} // namespace

void DrawObject(const PRIM_QUESTION& panel, RenderTarget& target, const DrawParams& params) {
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const int32_t w = panel.prim.width, h = panel.prim.height;
    std::array<QuestionBox, PRIM_QUESTION::kBoxes> boxes;
    PRIM_QUESTION::GetBoxes(panel.layout, -half(w), -half(h), w, h, z, boxes);
    g.save();
    g.setTransform(QTransform::fromTranslate(z * panel.prim.cx, z * panel.prim.cy), true);
    const QPen pen(ColorFromRef(panel.lineColour), panel.lineWidth);
    g.setPen(pen);
    g.setBrush(ColorFromRef(panel.panelColour));
    g.drawRect(QRectF(RoundHalfAway(z * -half(w)), RoundHalfAway(z * -half(h)),
                      RoundHalfAway(z * w), RoundHalfAway(z * h)));
    QFont font = platform::makeFont(
        QString::fromStdU16String(std::u16string(WideView(panel.fontFace))), -1, panel.bold != 0);
    // Converts points at 100 dpi, so size 18 at zoom 1 becomes 25 pixels. This replaces the size
    // given to makeFont and never falls below 1.
    font.setPixelSize(std::max(1, RoundHalfAway(z * panel.fontSize * 100.0 / 72.0)));
    font.setItalic(panel.italic != 0);
    font.setUnderline(panel.underline != 0);
    font.setStrikeOut(panel.strikeout != 0);
    g.setFont(font);
    const bool output = params.output;
    for (int i = 0; i < PRIM_QUESTION::kBoxes; ++i) {
        const QuestionBox& box = boxes[static_cast<std::size_t>(i)];
        // A width of 0 marks a box the layout does not use.
        if (box.width == 0) {
            continue;
        }
        // A damaged order never reads past the captions.
        const int32_t shown = output ? panel.order[static_cast<std::size_t>(i)] : i;
        // The visible box is the middle half of its cell: an 80 x 40 cell gives a 40 x 20 box
        // inset by 20 and 10. The caption below gets 64 x 32 and may extend past it.
        const QRectF inner(box.x + box.width / 4.0, box.y + box.height / 4.0, box.width / 2.0,
                           box.height / 2.0);
        // Set again for every box, since the caption below leaves its own pen behind.
        g.setPen(pen);
        // chosen is compared with the position, not with the caption: with order[0] = 2 and chosen
        // = 0, the first box is marked and shows caption 2.
        g.setBrush(output && panel.chosen == i ? QColor::fromRgba(0xFFFF2800)
                                               : ColorFromRef(panel.boxColour));
        g.drawRect(inner);
        if (shown >= 0 && shown < PRIM_QUESTION::kBoxes) {
            g.setPen(ColorFromRef(panel.lineColour));
            g.drawText(QRectF(box.x + 0.1 * box.width, box.y + 0.1 * box.height, 0.8 * box.width,
                              0.8 * box.height),
                       Qt::AlignCenter,
                       QString::fromStdU16String(std::u16string(panel.Caption(shown))));
        }
    }
    if (panel.prim.selected && panel.prim.inUse && !output) {
        DrawSelectionFrame(g, panel.prim, z, params.cornerOnly, params.multiple);
    }
    g.restore();
}

} // namespace folvane
