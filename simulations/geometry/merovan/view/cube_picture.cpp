/*
 * Copies skin cells and draws the cube into a back buffer that the caller passes in. ComposePanel
 * covers all 640 by 480 pixels, so it has to run before DrawCube and DrawHelpText, or it wipes
 * what they drew. DrawCube first has the model compute its display frame, then works from back to
 * front: dotted faces, section, solid edges, point marks.
 */
#include "simulations/geometry/merovan/view/cube_picture.h"

#include "simulations/geometry/merovan/view/merovan_strings.h"

#include "simulations/common/raster.h"

#include "platform/fonts.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace simulations::merovan {

namespace {

struct Overlay {
    int x, y, sx, sy, width, height;
};

// The pressed images by button 1 to 7.
constexpr Overlay kPressed[7] = {
    {518, 175, 404, 480, 41, 41},  {518, 265, 445, 480, 41, 41}, {473, 220, 486, 480, 41, 41},
    {563, 220, 527, 480, 41, 41},  {488, 355, 0, 480, 101, 31},  {488, 395, 101, 480, 101, 31},
    {488, 435, 202, 480, 101, 31},
};
constexpr Overlay kCutDisabled{488, 355, 303, 480, 101, 31};

// Rounds to nearest only from zero up, because the cast truncates toward zero: 224.7 gives 225.
// CornerPoint therefore adds the centre before rounding.
int Round(double v) {
    return static_cast<int>(v + 0.5);
}

QPoint CornerPoint(const CubeVertex& v) {
    return {Round(kDrawCentre + v.x), Round(kDrawCentre + v.y)};
}

void Blit(QImage& back, const QImage& skin, const Overlay& o) {
    common::BitBlt(back, o.x, o.y, o.width, o.height, skin, o.sx, o.sy);
}

// Centred on one line in the box.
void WriteHelpText(QImage& image, const QRect& box, std::string_view utf8) {
    QPainter p(&image);
    // 11 points on a 96-dpi screen.
    p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -15));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
               QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace

void ComposePanel(QImage& back, const QImage& skin, int pressed, int pickedCount) {
    common::BitBlt(back, 0, 0, 640, 480, skin, 0, 0);
    // 0 and 8 have no pressed image and would index outside the table.
    if (pressed >= kUpArrow && pressed <= kQuitButton) {
        Blit(back, skin, kPressed[pressed - 1]);
    }
    // Drawn last because it shares the pressed cut button's rectangle at 488, 355 and has to hide
    // it.
    if (pickedCount < 3) {
        Blit(back, skin, kCutDisabled);
    }
}

void DrawCube(QImage& back, const QImage& skin, CubeModel& model) {
    model.ComputeDisplayFrame();
    const int hidden = model.HiddenCorner();
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The three faces round the hidden corner paint the silhouette white and
    // show the hidden edges dotted.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::white);
    for (const auto& face : kFaceVertices) {
        if (std::find(face.begin(), face.end(), hidden) == face.end()) {
            continue;
        }
        QPolygon polygon;
        for (int corner : face) {
            polygon << CornerPoint(model.displayCorners[corner]);
        }
        p.drawPolygon(polygon);
    }

    if (model.section.count > 0) {
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        p.setBrush(QColor(0, 0, 255));
        QPolygon polygon;
        for (int i = 0; i < model.section.count; ++i) {
            // The order array lists the section's points as they follow each other round the
            // polygon; in stored order the outline could cross itself.
            const EdgePoint& v = model.displaySection[model.section.order[i]];
            polygon << QPoint(static_cast<int>(v.x) + kDrawCentre,
                              static_cast<int>(v.y) + kDrawCentre);
        }
        p.drawPolygon(polygon);
    }

    p.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    // Three edges meet at the hidden corner and stay dotted; the other nine are drawn solid over
    // the section and the dotted outline.
    for (const auto& edge : kCubeEdges) {
        if (edge[0] != hidden && edge[1] != hidden) {
            p.drawLine(CornerPoint(model.displayCorners[edge[0]]),
                       CornerPoint(model.displayCorners[edge[1]]));
        }
    }
    // The painter ends here so that the blits below do not write to an image still being painted
    // on.
    p.end();

    for (int i = 0; i < model.pickedCount; ++i) {
        const EdgePoint& v = model.displayPicked[i];
        const int x = static_cast<int>(v.x) + kDrawCentre - 3;
        const int y = static_cast<int>(v.y) + kDrawCentre - 3;
        // The AND with the mask comes first and clears the mark's shape; the OR then fills it.
        common::BitBlt(back, x, y, 7, 7, skin, 0, 511, common::Rop::SrcAnd);
        common::BitBlt(back, x, y, 7, 7, skin, 7, 511, common::Rop::SrcPaint);
    }
}

void ClearHelpBox(QImage& back) {
    QPainter p(&back);
    p.fillRect(kHelpTextBox, Qt::white);
}

void DrawHelpText(QImage& back, std::string_view utf8) {
    ClearHelpBox(back);
    WriteHelpText(back, kHelpTextBox, utf8);
}

void PrepareHelpText() {
    QImage scratch = common::MakeSurface(kHelpTextBox.width(), kHelpTextBox.height());
    // Relies on the help numbers being consecutive, 61300 to 61308; a new help text has to stay
    // inside that range to be prepared.
    for (int id = IDS_HELP_TURN_SIDEWAYS; id <= IDS_HELP_SHOW_CUT; ++id) {
        WriteHelpText(scratch, scratch.rect(), MerovanString(id));
    }
}

} // namespace simulations::merovan
