// Drawing a shape: its figure through the shape's transform, and the marks
// of a selected one (its points' handles or the box's frame).

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/figure_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace folvane {

namespace {

FloatPoint toFloat(IntPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

FloatPoint scaled(FloatPoint p, float z) {
    return {p.x * z, p.y * z};
}

struct ArrowHead {
    FloatPoint base, wing1, wing2;
};

// The head at to of the segment from from: its length and half-width are
// limited to the segment's length.
ArrowHead arrowHead(FloatPoint from, FloatPoint to, int32_t length, int32_t halfWidth) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float l = std::sqrt(dx * dx + dy * dy);
    // A segment without length gets a zero direction instead of a division by zero; base and both
    // wings then all fall on the tip.
    const FloatPoint u = l > 0 ? FloatPoint{dx / l, dy / l} : FloatPoint{0, 0};
    const float hl = std::min(static_cast<float>(length), l);
    const float hw = std::min(static_cast<float>(halfWidth), l);
    // From (0,0) to (100,0) with length 20 and half-width 8, the direction is (1,0), the base
    // (80,0) and the wings (80,-8) and (80,8). On a segment only 10 long the base falls back to
    // its start.
    const FloatPoint base{to.x - hl * u.x, to.y - hl * u.y};
    return {base, {base.x + hw * u.y, base.y - hw * u.x}, {base.x - hw * u.y, base.y + hw * u.x}};
}

// Drawn points are whole pixels, rounded half away from zero.
QPointF drawn(FloatPoint p) {
    return QPointF(RoundHalfAway(p.x), RoundHalfAway(p.y));
}

QPolygonF drawnPolygon(const FloatPoint* points, int count) {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) {
        polygon << drawn(points[i]);
    }
    return polygon;
}

void fillPolygon(QPainter& g, const QPolygonF& polygon, uint32_t colour) {
    g.setPen(Qt::NoPen);
    g.setBrush(ColorFromRef(colour));
    g.drawPolygon(polygon);
}

void strokePolygon(QPainter& g, const QPolygonF& polygon, const QPen& pen) {
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(polygon);
}

} // namespace

// The figure and most marks are drawn inside the shape's world transform, the centre cross after
// it has ended. Marks need a shape that is selected and in use, and are left out of output.
void DrawObject(const PRIM_SHAPE& shape, RenderTarget& target, const DrawParams& params) {
    if (!target.graphics) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const bool marks = shape.prim.selected && shape.prim.inUse && !params.output;
    const QPen line = OutlinePen(shape.lineColour, shape.lineWidth);
    const FloatPoint p0 = scaled(toFloat(shape.points[0]), z);
    const FloatPoint p2 = scaled(toFloat(shape.points[2]), z);
    {
        const ScopedWorldTransform world(g, ObjectWorldTransform(shape.prim, shape.transform, z));
        switch (shape.shapeType) {
        case SHAPE_BOX:
        case SHAPE_RECTANGLE:
        case SHAPE_ELLIPSE: {
            const QRectF box = ObjectBox(shape.prim, z);
            // The figure is drawn once for the fill without a pen and once for the outline without
            // a brush, so either can be off alone. The fill goes first and cannot cover the line.
            const auto figure = [&] {
                if (shape.shapeType == SHAPE_ELLIPSE) {
                    g.drawEllipse(box);
                } else {
                    g.drawRect(box);
                }
            };
            if (shape.fillOn) {
                g.setPen(Qt::NoPen);
                g.setBrush(ColorFromRef(shape.fillColour));
                figure();
            }
            if (shape.lineOn) {
                g.setPen(line);
                g.setBrush(Qt::NoBrush);
                figure();
            }
            break;
        }
        case SHAPE_LINE:
            // Lines and arrows are stroked without asking lineOn; fillOn matters only to the arrow
            // heads.
            g.setPen(line);
            g.drawLine(drawn(p0), drawn(p2));
            break;
        case SHAPE_ARROW:
        case SHAPE_DOUBLE_ARROW: {
            // Heads are worked out in unscaled units, because param1 and param2 are limited
            // against the unscaled segment. Scaling comes last, so a base at (80,0) is drawn at
            // (160,0) for zoom 2 and the head grows with the shaft.
            const FloatPoint from = toFloat(shape.points[0]);
            const FloatPoint to = toFloat(shape.points[2]);
            // The second head stays empty for a single arrow and is not read then, since count
            // remains 1.
            ArrowHead heads[2] = {arrowHead(from, to, shape.param1, shape.param2), {}};
            FloatPoint tips[2] = {to, from};
            FloatPoint shaftStart = from;
            int count = 1;
            if (shape.shapeType == SHAPE_DOUBLE_ARROW) {
                heads[1] = arrowHead(to, from, shape.param1, shape.param2);
                // The shaft starts at the second head's base rather than its tip, so the line does
                // not run through either head.
                shaftStart = heads[1].base;
                count = 2;
            }
            g.setPen(line);
            g.drawLine(drawn(scaled(shaftStart, z)), drawn(scaled(heads[0].base, z)));
            for (int i = 0; i < count; ++i) {
                // The base lies midway between the wings, so these four points close to a triangle
                // whose back edge passes through the end of the shaft.
                const FloatPoint head[4] = {heads[i].wing1, tips[i], heads[i].wing2, heads[i].base};
                QPolygonF polygon;
                for (const FloatPoint& p : head) {
                    polygon << drawn(scaled(p, z));
                }
                if (shape.fillOn) {
                    fillPolygon(g, polygon, shape.fillColour);
                }
                strokePolygon(g, polygon, line);
            }
            break;
        }
        case SHAPE_ROUND_RECTANGLE:
        case SHAPE_BIG_ARROW:
        case SHAPE_BIG_DOUBLE_ARROW:
        case SHAPE_ISOSCELES:
        case SHAPE_RIGHT_TRIANGLE:
        case SHAPE_TRIANGLE:
        case SHAPE_QUADRILATERAL: {
            FloatPoint outline[kMaxShapeOutline];
            // The outline comes back with the zoom already applied, so its points are only
            // rounded, not scaled again.
            const int n = ShapeOutline(shape, z, kShapeCornerSamples, outline);
            const QPolygonF polygon = drawnPolygon(outline, n);
            if (shape.fillOn) {
                fillPolygon(g, polygon, shape.fillColour);
            }
            if (shape.lineOn) {
                strokePolygon(g, polygon, line);
            }
            break;
        }
        default:
            break;
        }
        // Marks follow the figure so that they lie on top of it, and share its transform so that
        // they turn with it.
        if (marks) {
            switch (shape.shapeType) {
            case SHAPE_LINE:
            case SHAPE_ARROW:
            case SHAPE_DOUBLE_ARROW:
                g.setPen(SelectionPen(shape.prim, 1.0));
                // The thin line joins the two end points directly, through the heads of an arrow.
                // Handles are added only for a single selection, and cornerOnly leaves just the
                // one at points[2].
                g.drawLine(drawn(p0), drawn(p2));
                if (!params.multiple) {
                    g.setPen(SelectionPen(shape.prim, 2.0));
                    if (!params.cornerOnly) {
                        DrawMarkSquare(g, drawn(p0));
                    }
                    DrawMarkSquare(g, drawn(p2));
                }
                break;
            case SHAPE_TRIANGLE:
            case SHAPE_QUADRILATERAL: {
                // Room for the corners of a triangle or quadrilateral; no corner samples are asked
                // for, and each returned point can carry a handle.
                FloatPoint outline[4];
                const int n = ShapeOutline(shape, z, 0, outline);
                strokePolygon(g, drawnPolygon(outline, n), SelectionPen(shape.prim, 2.0));
                if (!params.multiple) {
                    for (int i = 0; i < n; ++i) {
                        if (!params.cornerOnly || i == 2) {
                            DrawMarkSquare(g, drawn(outline[i]));
                        }
                    }
                }
                break;
            }
            default:
                // The remaining known types use the box frame; a type outside the range gets no
                // frame.
                if (shape.shapeType >= 0 && shape.shapeType < kShapeTypes) {
                    DrawSelectionFrame(g, shape.prim, z, params.cornerOnly, params.multiple);
                }
                break;
            }
        }
    }
    if (marks && !params.multiple &&
        (shape.shapeType == SHAPE_TRIANGLE || shape.shapeType == SHAPE_QUADRILATERAL)) {
        // A cross on the centre, upright whatever the shape's turn.
        const double x = static_cast<double>(z) * shape.prim.cx;
        const double y = static_cast<double>(z) * shape.prim.cy;
        // The world transform's scope has ended, so the pen set for the cross needs its own save
        // and restore. The arms reach 3 units from the scaled centre: with zoom 2 and cx 50 they
        // run from x 97 to 103.
        g.save();
        g.setPen(SelectionPen(shape.prim, 1.0));
        g.drawLine(QPointF(x - 3, y - 3), QPointF(x + 3, y + 3));
        g.drawLine(QPointF(x + 3, y - 3), QPointF(x - 3, y + 3));
        g.restore();
    }
}

} // namespace folvane
