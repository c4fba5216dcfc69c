// Draws the binder editor's tool-bar strips and the stand-alone banner at
// build time:
//
//   folvane-editor-artwork <folder>
//
// writes <folder>/strips/<n>.rgb32 for every strip of kToolBarStrips (the
// buttons' squares side by side, then the text buttons' fields, in four
// rows: normal, pressed or on, mixed, disabled; its pixels as they lie in
// memory, which the editor draws from in place) and <folder>/bitmaps/258.png
// (the banner). The pictures are drawn for young pupils: plain shapes in
// clear colours, and under the big buttons a word in hiragana.

#include "folvane/editor/rules/tool_bar_tables.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace folvane {
namespace {

namespace colour {
// The first five colours paint the button bodies, their borders and the text fields. They are not
// kept apart from the pictures: Sheet fills its folded corner with face, and the colour button of
// strip 155 is framed in shadow, so changing either of them alters some pictures too.
const QColor face(222, 226, 236);
const QColor faceOn(184, 204, 236);
const QColor light(255, 255, 255);
const QColor shadow(120, 126, 140);
const QColor dark(64, 64, 72);
const QColor ink(30, 40, 70);
const QColor paper(255, 255, 255);
const QColor red(214, 48, 48);
const QColor blue(40, 96, 200);
const QColor green(46, 150, 70);
const QColor yellow(250, 206, 60);
const QColor orange(240, 140, 40);
const QColor pink(240, 128, 176);
const QColor brown(150, 100, 60);
const QColor grey(150, 150, 156);
} // namespace colour

// A picture drawn into the box of a button (the button's square less its
// border); the big buttons' caption (ToolButtonCaption) goes under it.
using Picture = std::function<void(QPainter&, const QRectF&)>;

// Built from a bare lambda in braces. An empty picture is allowed: DrawButton treats it like a
// missing entry and draws the plain button alone.
struct ButtonArt {
    Picture picture;
};

// The text is UTF-8, and the size goes to makeFont negated, so callers pass a positive number of
// pixels. Full hinting asks for stems fitted to the pixel grid, which keeps the small captions and
// glyphs crisp.
QFont Font(const char* face, int pixels, bool bold = false) {
    QFont font = platform::makeFont(QString::fromUtf8(face), -pixels, bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Turns fractions of the box into a point, with y counted downwards from the top. For a box with
// left 4 and width 30, x = 0.5 gives 19. Nothing is clamped, so a fraction below 0 or above 1
// lands outside the box. Since the pictures place their shapes through At and Part, they scale
// with the button.
QPointF At(const QRectF& box, double x, double y) {
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

// Here w and h are a size, not the far corner: Part(r, 0.22, 0.08, 0.56, 0.84) ends at 0.78 across
// and 0.92 down.
QRectF Part(const QRectF& box, double x, double y, double w, double h) {
    return {At(box, x, y), QSizeF(w * box.width(), h * box.height())};
}

// The round cap reaches half the pen's width past each end of a line, so thick strokes need that
// much room inside the box. Pictures that want dashes or flat ends build a QPen themselves.
QPen Pen(const QColor& c, double width) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Line width that grows with the button: a box 28 wide gives 2.0. Up to a width of 21 the lower
// limit of 1.5 holds, so lines in small buttons do not fade away.
double Stroke(const QRectF& box) {
    return std::max(1.5, box.width() / 14.0);
}

// A sheet of paper with its corner folded.
void Sheet(QPainter& p, const QRectF& r, const QColor& fill = colour::paper) {
    // The fold is taken from the width and used in both directions, so the corner is cut at 45
    // degrees whatever the sheet's height. A sheet 20 wide loses a corner of 5.6 by 5.6.
    const double fold = r.width() * 0.28;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(Pen(colour::ink, 1.2));
    p.setBrush(fill);
    p.drawPolygon(sheet);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    // The pen stays at ink 1.2 and the brush at face when Sheet returns. Callers that draw on
    // afterwards must set whatever they need different.
    p.setBrush(colour::face);
    p.drawPolygon(corner);
}

// Draws the shaft, then a filled head at "to", and with both set a second one at "from". The
// painter comes back with the pen at this colour and width and the brush at this colour, not as it
// was before.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width,
           bool both = false) {
    p.setPen(Pen(c, width));
    p.drawLine(from, to);
    // The angle runs from tail to tip, and the two back corners lie 0.5 radians (about 29 degrees)
    // to either side of the shaft, 3.2 line widths from the tip; a width of 2 gives sides of 6.4.
    // The head is outlined with a pen of 1 so that its point stays sharp, then the wide pen is put
    // back.
    const auto head = [&](QPointF tip, QPointF tail) {
        const double angle = std::atan2(tip.y() - tail.y(), tip.x() - tail.x());
        const double length = width * 3.2;
        QPolygonF h;
        h << tip << tip - QPointF(std::cos(angle - 0.5), std::sin(angle - 0.5)) * length
          << tip - QPointF(std::cos(angle + 0.5), std::sin(angle + 0.5)) * length;
        p.setBrush(c);
        p.setPen(Pen(c, 1));
        p.drawPolygon(h);
        p.setPen(Pen(c, width));
    };
    head(to, from);
    if (both) {
        head(from, to);
    }
}

// Centres the text in r both ways. The font size is given by the caller and not derived from r, so
// a caller passing only a part of its box has to choose a size that fits that part.
void Glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int pixels,
           bool bold = false, bool italic = false) {
    QFont font = Font("ＭＳ ゴシック", pixels, bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// A turning arrow around the box's middle, from start through span degrees.
void TurnArrow(QPainter& p, const QRectF& r, double start, double span, const QColor& c) {
    // Angles are in degrees, counted from three o'clock and counter-clockwise, as drawArc takes
    // them; a negative span turns clockwise. The circle is inset by 18 percent on each side, which
    // leaves room for the arrow head outside the arc.
    const double w = Stroke(r);
    const QRectF circle =
        r.adjusted(r.width() * 0.18, r.height() * 0.18, -r.width() * 0.18, -r.height() * 0.18);
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    // drawArc wants sixteenths of a degree: a span of 150 is passed as 2400.
    p.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(span * 16));
    // The arc's end is worked out again in radians to place the head. The sine is subtracted
    // because y grows downwards on the image while the angles count upwards.
    const double end = (start + span) * std::numbers::pi / 180.0;
    const QPointF centre = circle.center();
    const QPointF tip(centre.x() + std::cos(end) * circle.width() / 2,
                      centre.y() - std::sin(end) * circle.height() / 2);
    // The head points along the circle in the direction of travel, a quarter turn ahead of the end
    // angle, or behind it for a clockwise span. With start 20 and span 220 the arc ends at 240
    // degrees, lower left, and the head points to 330, which is right and slightly down.
    const double along = end + (span > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    const QPointF dir(std::cos(along), -std::sin(along));
    const QPointF side(-dir.y(), dir.x());
    QPolygonF head;
    // The point lies 2.2 line widths beyond the arc's end and the base is 3.6 wide, centred on
    // that end, so the base covers the arc's round cap.
    head << tip + dir * w * 2.2 << tip + side * w * 1.8 << tip - side * w * 1.8;
    p.setPen(Pen(c, 1));
    p.setBrush(c);
    p.drawPolygon(head);
}

// Lines of text, aligned left (0), centred (1) or right (2).
void TextLines(QPainter& p, const QRectF& r, int align) {
    // Four lines of unequal length, since equal ones would look the same in every alignment. In a
    // box 30 wide the second line is 18 long and starts at 0 when aligned left, 6 when centred and
    // 12 when aligned right. An align value other than 0 or 1 is drawn as right.
    p.setPen(Pen(colour::ink, Stroke(r)));
    const double lengths[] = {0.9, 0.6, 0.8, 0.5};
    for (int i = 0; i < 4; ++i) {
        const double y = r.top() + r.height() * (0.2 + 0.2 * i);
        const double w = r.width() * lengths[i];
        const double x = align == 0   ? r.left()
                         : align == 1 ? r.center().x() - w / 2
                                      : r.right() - w;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

// A square whose frame and inside show their two colours.
void FrameAndFill(QPainter& p, const QRectF& r) {
    // Used as it stands, without a lambda around it, by the text bars and by strips 141 and 155,
    // so a change here shows in all of them.
    p.setPen(Pen(colour::red, Stroke(r) * 1.4));
    p.setBrush(colour::yellow);
    p.drawRect(Part(r, 0.15, 0.15, 0.7, 0.7));
}

void Page(QPainter& p, const QRectF& r) {
    Sheet(p, Part(r, 0.22, 0.08, 0.56, 0.84));
}

// Pictures by strip and square.
std::map<int, std::map<int, ButtonArt>> Pictures() {
    // The outer key is the strip's bitmap number and the inner key the square's index from the
    // left. The keys may have gaps: a square without an entry becomes a bare button. The
    // references taken below (file, object, shape and so on) stay valid while more strips are
    // added because std::map does not move its elements.
    std::map<int, std::map<int, ButtonArt>> art;
    auto& file = art[131];
    file[0] = {[](QPainter& p, const QRectF& r) {
        Page(p, r);
        p.setPen(Pen(colour::orange, Stroke(r)));
        const QPointF c = At(r, 0.72, 0.74);
        // Each line runs through c to both sides, so four lines at 0, 45, 90 and 135 degrees make
        // a star with eight rays, each 0.16 of the box's width long.
        for (int i = 0; i < 4; ++i) {
            const double a = i * std::numbers::pi / 4;
            const QPointF d(std::cos(a) * r.width() * 0.16, std::sin(a) * r.width() * 0.16);
            p.drawLine(c - d, c + d);
        }
    }};
    file[1] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::brown, 1.2));
        p.setBrush(colour::orange);
        p.drawRect(Part(r, 0.1, 0.25, 0.8, 0.6));
        // The order makes the folder: back first, then the sheet, then the front flap, which hides
        // the sheet's lower part. Sheet changes the pen, so the flap is outlined in ink while the
        // back keeps its brown line.
        Sheet(p, Part(r, 0.3, 0.08, 0.42, 0.5));
        p.setBrush(colour::yellow);
        QPolygonF front;
        front << At(r, 0.1, 0.85) << At(r, 0.22, 0.45) << At(r, 0.98, 0.45) << At(r, 0.9, 0.85);
        p.drawPolygon(front);
    }};
    file[2] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::blue);
        p.drawRoundedRect(Part(r, 0.14, 0.12, 0.72, 0.78), 3, 3);
        p.setBrush(colour::paper);
        p.drawRect(Part(r, 0.26, 0.12, 0.48, 0.3));
        p.setBrush(colour::grey);
        p.drawRect(Part(r, 0.3, 0.6, 0.4, 0.3));
    }};
    file[3] = {[](QPainter& p, const QRectF& r) {
        Sheet(p, Part(r, 0.28, 0.06, 0.44, 0.4));
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::grey);
        p.drawRoundedRect(Part(r, 0.08, 0.36, 0.84, 0.38), 3, 3);
        p.setBrush(colour::paper);
        p.drawRect(Part(r, 0.26, 0.64, 0.48, 0.3));
        p.setBrush(colour::green);
        p.drawEllipse(Part(r, 0.76, 0.44, 0.08, 0.08));
    }};
    file[4] = {[](QPainter& p, const QRectF& r) {
        Page(p, r);
        p.setPen(Pen(colour::blue, Stroke(r) * 1.2));
        // The alpha of 200 lets the page shimmer through the lens. The handle is drawn afterwards
        // and begins at the lens's lower right.
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(Part(r, 0.3, 0.3, 0.38, 0.38));
        p.drawLine(At(r, 0.64, 0.64), At(r, 0.86, 0.86));
    }};

    auto& object = art[133];
    object[0] = {[](QPainter& p, const QRectF& r) {
        Page(p, r);
        Arrow(p, At(r, 0.3, 0.55), At(r, 0.7, 0.55), colour::red, Stroke(r), true);
    }};
    object[1] = {[](QPainter& p, const QRectF& r) {
        Glyph(p, r, QString::fromUtf8("あ"), colour::ink, static_cast<int>(r.height() * 0.8));
    }};
    object[2] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::green, Stroke(r)));
        QPainterPath wave(At(r, 0.08, 0.7));
        wave.cubicTo(At(r, 0.3, 0.2), At(r, 0.5, 1.0), At(r, 0.7, 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::yellow);
        QPolygonF pencil;
        pencil << At(r, 0.58, 0.62) << At(r, 0.9, 0.1) << At(r, 1.0, 0.18) << At(r, 0.68, 0.7);
        p.drawPolygon(pencil);
    }};
    object[3] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::paper);
        p.drawRect(Part(r, 0.05, 0.1, 0.9, 0.7));
        // A QPen of its own, because Pen() makes solid lines only.
        p.setPen(QPen(colour::red, Stroke(r), Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Part(r, 0.25, 0.25, 0.5, 0.4));
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::grey);
        p.drawRect(Part(r, 0.38, 0.8, 0.24, 0.12));
    }};
    object[4] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(QColor(190, 226, 255));
        p.drawRect(Part(r, 0.06, 0.12, 0.88, 0.76));
        p.setBrush(colour::green);
        QPolygonF hills;
        // The first and last points sit on the lower corners of the frame (0.06 and 0.94 across,
        // 0.12 + 0.76 = 0.88 down), so the closing edge runs along its bottom. Moving the frame
        // means moving these points as well.
        hills << At(r, 0.06, 0.88) << At(r, 0.36, 0.42) << At(r, 0.58, 0.7) << At(r, 0.72, 0.56)
              << At(r, 0.94, 0.88);
        p.drawPolygon(hills);
        p.setBrush(colour::orange);
        p.drawEllipse(Part(r, 0.66, 0.2, 0.18, 0.18));
    }};
    object[5] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::pink);
        QPolygonF seal;
        seal << At(r, 0.1, 0.15) << At(r, 0.9, 0.15) << At(r, 0.9, 0.55) << At(r, 0.55, 0.88)
             << At(r, 0.1, 0.88);
        p.drawPolygon(seal);
        p.setBrush(colour::paper);
        QPolygonF curl;
        // The first and last points repeat the cut corner of the seal, and the middle one lies
        // inside it, so the white triangle looks like the corner turned over.
        curl << At(r, 0.9, 0.55) << At(r, 0.6, 0.6) << At(r, 0.55, 0.88);
        p.drawPolygon(curl);
    }};
    object[6] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::yellow);
        QPainterPath note;
        note.addRoundedRect(Part(r, 0.08, 0.1, 0.84, 0.6), 5, 5);
        QPolygonF tail;
        tail << At(r, 0.3, 0.68) << At(r, 0.22, 0.94) << At(r, 0.5, 0.68);
        note.addPolygon(tail);
        // The tail begins at 0.68, just inside the balloon, which ends at 0.70. simplified()
        // merges the two into one outline; without it the balloon's edge would run across the
        // tail, and the overlap would stay unfilled under the path's default odd-even rule.
        p.drawPath(note.simplified());
    }};
    object[7] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::blue);
        p.drawRect(Part(r, 0.06, 0.46, 0.42, 0.42));
        p.setBrush(colour::red);
        p.drawEllipse(Part(r, 0.46, 0.1, 0.46, 0.46));
        p.setBrush(colour::yellow);
        QPolygonF triangle;
        triangle << At(r, 0.72, 0.5) << At(r, 0.96, 0.9) << At(r, 0.48, 0.9);
        p.drawPolygon(triangle);
    }};
    object[10] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::paper);
        p.drawRoundedRect(Part(r, 0.1, 0.08, 0.8, 0.84), 4, 4);
        Glyph(p, r, QString::fromUtf8("？"), colour::red, static_cast<int>(r.height() * 0.7), true);
    }};

    auto& page = art[134];
    // Wraps a mark into a picture that draws the page first and the mark over it. The page ends at
    // 0.66 across, leaving the right side for the mark. The mark is captured by value because the
    // picture is called long after pageWith has returned, and it must set its own pen and brush,
    // as Sheet leaves its own behind.
    const auto pageWith = [](std::function<void(QPainter&, const QRectF&)> mark) {
        return [mark](QPainter& p, const QRectF& r) {
            Sheet(p, Part(r, 0.1, 0.06, 0.56, 0.82));
            mark(p, r);
        };
    };
    page[0] = {pageWith([](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::green, Stroke(r) * 1.5));
        p.drawLine(At(r, 0.56, 0.72), At(r, 0.94, 0.72));
        p.drawLine(At(r, 0.75, 0.53), At(r, 0.75, 0.91));
    })};
    page[1] = {pageWith([](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::red, Stroke(r) * 1.5));
        p.drawLine(At(r, 0.58, 0.56), At(r, 0.92, 0.9));
        p.drawLine(At(r, 0.92, 0.56), At(r, 0.58, 0.9));
    })};
    page[2] = {pageWith([](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::pink);
        QPolygonF eraser;
        eraser << At(r, 0.5, 0.78) << At(r, 0.78, 0.5) << At(r, 0.98, 0.7) << At(r, 0.7, 0.98);
        p.drawPolygon(eraser);
    })};
    page[3] = {pageWith([](QPainter& p, const QRectF& r) {
        Arrow(p, At(r, 0.8, 0.92), At(r, 0.8, 0.44), colour::blue, Stroke(r) * 1.3);
    })};
    page[4] = {pageWith([](QPainter& p, const QRectF& r) {
        Arrow(p, At(r, 0.8, 0.4), At(r, 0.8, 0.9), colour::blue, Stroke(r) * 1.3);
    })};
    page[5] = {pageWith([](QPainter& p, const QRectF& r) {
        Glyph(p, Part(r, 0.5, 0.4, 0.5, 0.6), QString::fromUtf8("問"), colour::red,
              static_cast<int>(r.height() * 0.45), true);
    })};
    page[6] = {[](QPainter& p, const QRectF& r) {
        // The second sheet is drawn over the first and covers its lower right part, which makes
        // them read as a stack.
        Sheet(p, Part(r, 0.08, 0.06, 0.52, 0.7));
        Sheet(p, Part(r, 0.38, 0.26, 0.52, 0.7));
    }};

    // The text bars: styles, alignment, colours, vertical writing.
    const auto textBar = [&](int strip) {
        // Fills the squares that both text bars share (0 to 2, 4 to 7, 9 and 10) and hands back
        // the strip's map, so that each caller can add its own: 3 and 8 for strip 135, 11 and 12
        // for strip 247.
        auto& bar = art[strip];
        bar[0] = {[](QPainter& p, const QRectF& r) {
            Glyph(p, r, QString::fromUtf8("あ"), colour::ink, static_cast<int>(r.height() * 0.85),
                  false, true);
        }};
        bar[1] = {[](QPainter& p, const QRectF& r) {
            Glyph(p, r, QString::fromUtf8("あ"), colour::ink, static_cast<int>(r.height() * 0.85),
                  true);
        }};
        bar[2] = {[](QPainter& p, const QRectF& r) {
            // The glyph gets only the upper 85 percent of the box and a smaller size, so that the
            // underline at 0.92 stays clear of it.
            Glyph(p, Part(r, 0, 0, 1, 0.85), QString::fromUtf8("あ"), colour::ink,
                  static_cast<int>(r.height() * 0.72));
            p.setPen(Pen(colour::ink, Stroke(r)));
            p.drawLine(At(r, 0.12, 0.92), At(r, 0.88, 0.92));
        }};
        // Squares 4, 5 and 6 get the TextLines alignments 0, 1 and 2. align is captured by value,
        // since the loop variable is gone by the time the picture is drawn.
        for (int align = 0; align < 3; ++align) {
            bar[4 + align] = {[align](QPainter& p, const QRectF& r) { TextLines(p, r, align); }};
        }
        // The colour button: "あ" in the chosen colour comes over it.
        bar[7] = {[](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 4; ++i) {
                // The four colours form an unbroken band over the lowest tenth of the box, from
                // 0.1 to 0.9 across. The rest is left empty for the letter.
                const QColor cs[] = {colour::red, colour::yellow, colour::green, colour::blue};
                p.setBrush(cs[i]);
                p.drawRect(Part(r, 0.1 + 0.2 * i, 0.9, 0.2, 0.1));
            }
        }};
        bar[9] = {[](QPainter& p, const QRectF& r) {
            Glyph(p, Part(r, 0.1, 0, 0.5, 0.5), QString::fromUtf8("あ"), colour::ink,
                  static_cast<int>(r.height() * 0.42));
            Glyph(p, Part(r, 0.1, 0.45, 0.5, 0.5), QString::fromUtf8("い"), colour::ink,
                  static_cast<int>(r.height() * 0.42));
            Arrow(p, At(r, 0.8, 0.12), At(r, 0.8, 0.9), colour::blue, Stroke(r));
        }};
        bar[10] = {FrameAndFill};
        return &bar;
    };
    auto& text = *textBar(135);
    text[3] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::yellow);
        p.drawRoundedRect(Part(r, 0.05, 0.08, 0.55, 0.42), 3, 3);
        p.setBrush(colour::pink);
        p.drawEllipse(Part(r, 0.4, 0.45, 0.55, 0.45));
    }};
    text[8] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::paper);
        for (int i = 0; i < 4; ++i) {
            // i % 2 is the column and i / 2, a whole-number division, the row: i = 3 lands at 0.55
            // in both directions.
            p.drawRect(Part(r, 0.1 + 0.45 * (i % 2), 0.1 + 0.45 * (i / 2), 0.35, 0.35));
        }
    }};
    auto& rich = *textBar(247);
    rich[11] = {[](QPainter& p, const QRectF& r) {
        // The text keeps to the left 60 percent beside the arrows. Here the arrows start near the
        // middle and point outwards; in the next picture they start at the edges and point towards
        // each other.
        TextLines(p, Part(r, 0, 0, 0.6, 1), 0);
        Arrow(p, At(r, 0.82, 0.42), At(r, 0.82, 0.08), colour::blue, Stroke(r));
        Arrow(p, At(r, 0.82, 0.58), At(r, 0.82, 0.92), colour::blue, Stroke(r));
    }};
    rich[12] = {[](QPainter& p, const QRectF& r) {
        TextLines(p, Part(r, 0, 0, 0.6, 1), 0);
        Arrow(p, At(r, 0.82, 0.06), At(r, 0.82, 0.4), colour::red, Stroke(r));
        Arrow(p, At(r, 0.82, 0.94), At(r, 0.82, 0.6), colour::red, Stroke(r));
    }};

    auto& shape = art[141];
    // Sets pen and brush only, and has to run before the shape is drawn. The lambdas below hold a
    // copy of it, because they outlive this function's locals.
    const auto outline = [](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, Stroke(r)));
        p.setBrush(colour::yellow);
    };
    shape[0] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, Stroke(r)));
        p.drawLine(At(r, 0.12, 0.88), At(r, 0.88, 0.12));
    }};
    shape[1] = {[](QPainter& p, const QRectF& r) {
        Arrow(p, At(r, 0.12, 0.88), At(r, 0.88, 0.12), colour::ink, Stroke(r));
    }};
    shape[2] = {[](QPainter& p, const QRectF& r) {
        Arrow(p, At(r, 0.12, 0.88), At(r, 0.88, 0.12), colour::ink, Stroke(r), true);
    }};
    shape[3] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        p.drawRect(Part(r, 0.1, 0.22, 0.8, 0.56));
    }};
    shape[4] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        p.drawEllipse(Part(r, 0.12, 0.12, 0.76, 0.76));
    }};
    shape[5] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        // Both radii come from the width, so the corners are quarter circles although the
        // rectangle is flatter than it is wide: a box 30 wide gives 5.4 in each direction.
        p.drawRoundedRect(Part(r, 0.1, 0.22, 0.8, 0.56), r.width() * 0.18, r.width() * 0.18);
    }};
    shape[6] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        QPolygonF t;
        t << At(r, 0.5, 0.12) << At(r, 0.92, 0.86) << At(r, 0.08, 0.86);
        p.drawPolygon(t);
    }};
    shape[8] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        QPolygonF a;
        // The outline goes clockwise from the shaft's upper left corner. The shaft runs from 0.36
        // to 0.64 and the head from 0.14 to 0.86, both even about 0.5; shift a point above the
        // middle and its partner below has to follow.
        a << At(r, 0.06, 0.36) << At(r, 0.56, 0.36) << At(r, 0.56, 0.14) << At(r, 0.94, 0.5)
          << At(r, 0.56, 0.86) << At(r, 0.56, 0.64) << At(r, 0.06, 0.64);
        p.drawPolygon(a);
    }};
    shape[9] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        QPolygonF a;
        a << At(r, 0.04, 0.5) << At(r, 0.32, 0.16) << At(r, 0.32, 0.36) << At(r, 0.68, 0.36)
          << At(r, 0.68, 0.16) << At(r, 0.96, 0.5) << At(r, 0.68, 0.84) << At(r, 0.68, 0.64)
          << At(r, 0.32, 0.64) << At(r, 0.32, 0.84);
        p.drawPolygon(a);
    }};
    shape[10] = {FrameAndFill};
    shape[11] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        QPolygonF t;
        t << At(r, 0.14, 0.12) << At(r, 0.86, 0.86) << At(r, 0.14, 0.86);
        p.drawPolygon(t);
    }};
    shape[12] = {[outline](QPainter& p, const QRectF& r) {
        outline(p, r);
        QPolygonF t;
        t << At(r, 0.5, 0.2) << At(r, 0.92, 0.82) << At(r, 0.08, 0.82);
        p.drawPolygon(t);
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(colour::ink, 1));
        // The small unfilled square is centred on 0.5, the triangle's apex, and marks that corner.
        p.drawRect(Part(r, 0.44, 0.2, 0.12, 0.12));
    }};

    auto& arrange = art[142];
    const auto box = [](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(c);
        p.drawRect(r);
    };
    arrange[0] = {[](QPainter& p, const QRectF& r) {
        // From 120 degrees clockwise through 300, so the arc ends at the far left with the head
        // pointing up, and the gap lies at the upper left.
        TurnArrow(p, r, 120, -300, colour::green);
        p.setPen(Pen(colour::ink, 1));
        p.setBrush(colour::yellow);
        p.drawRect(Part(r, 0.4, 0.4, 0.2, 0.2));
    }};
    arrange[1] = {[](QPainter& p, const QRectF& r) {
        // This arc and that of the next picture are mirror images: reflecting an angle a gives 180
        // - a, so -30 to 120 becomes 210 to 60, and the span changes its sign. The glyph, at 0.36
        // of the height, fits inside the circle.
        TurnArrow(p, r, -30, 150, colour::blue);
        Glyph(p, r, QString::fromUtf8("左"), colour::ink, static_cast<int>(r.height() * 0.36));
    }};
    arrange[2] = {[](QPainter& p, const QRectF& r) {
        TurnArrow(p, r, 210, -150, colour::blue);
        Glyph(p, r, QString::fromUtf8("右"), colour::ink, static_cast<int>(r.height() * 0.36));
    }};
    arrange[3] = {[](QPainter& p, const QRectF& r) {
        p.setPen(QPen(colour::grey, 1, Qt::DashLine));
        p.drawLine(At(r, 0.5, 0.05), At(r, 0.5, 0.95));
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::blue);
        QPolygonF left, right;
        // The two triangles mirror each other about the dashed line at 0.5: 0.42 pairs with 0.58
        // and 0.08 with 0.92. The next picture does the same with top and bottom.
        left << At(r, 0.42, 0.2) << At(r, 0.42, 0.8) << At(r, 0.08, 0.8);
        right << At(r, 0.58, 0.2) << At(r, 0.58, 0.8) << At(r, 0.92, 0.8);
        p.drawPolygon(left);
        p.setBrush(colour::paper);
        p.drawPolygon(right);
    }};
    arrange[4] = {[](QPainter& p, const QRectF& r) {
        p.setPen(QPen(colour::grey, 1, Qt::DashLine));
        p.drawLine(At(r, 0.05, 0.5), At(r, 0.95, 0.5));
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::blue);
        QPolygonF top, bottom;
        top << At(r, 0.2, 0.42) << At(r, 0.8, 0.42) << At(r, 0.8, 0.08);
        bottom << At(r, 0.2, 0.58) << At(r, 0.8, 0.58) << At(r, 0.8, 0.92);
        p.drawPolygon(top);
        p.setBrush(colour::paper);
        p.drawPolygon(bottom);
    }};
    // Stacking: the red square in front of, or behind, the others.
    const auto stack = [box](bool front, bool all) {
        // Whatever is painted last lies on top, so front decides whether red comes after or before
        // the white squares. With all set there are three squares and red takes the outermost
        // place; otherwise there are two, and red is the middle square moved by 8 percent, down
        // and right in front or up and left behind. The arguments are captured by value because
        // the picture outlives this call.
        return [box, front, all](QPainter& p, const QRectF& r) {
            const QRectF back = Part(r, 0.08, 0.08, 0.5, 0.5);
            const QRectF middle = Part(r, 0.25, 0.25, 0.5, 0.5);
            const QRectF top = Part(r, 0.42, 0.42, 0.5, 0.5);
            if (front) {
                if (all) {
                    box(p, back, colour::paper);
                }
                box(p, middle, colour::paper);
                box(p, all ? top : middle.translated(r.width() * 0.08, r.height() * 0.08),
                    colour::red);
            } else {
                box(p, all ? back : middle.translated(-r.width() * 0.08, -r.height() * 0.08),
                    colour::red);
                box(p, middle, colour::paper);
                if (all) {
                    box(p, top, colour::paper);
                }
            }
        };
    };
    arrange[5] = {stack(true, true)};
    arrange[6] = {stack(false, true)};
    arrange[7] = {stack(true, false)};
    arrange[8] = {stack(false, false)};

    auto& picture = art[155];
    picture[1] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, Stroke(r)));
        p.setBrush(Qt::NoBrush);
        QPainterPath wave(At(r, 0.08, 0.7));
        wave.cubicTo(At(r, 0.3, 0.0), At(r, 0.6, 1.0), At(r, 0.92, 0.3));
        p.drawPath(wave);
    }};
    // Copies the finished picture, so it must come after strip 141 is filled; taken earlier,
    // shape[0] would be an empty entry and the button would stay bare.
    picture[2] = shape[0];
    picture[3] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::pink);
        QPolygonF eraser;
        eraser << At(r, 0.1, 0.6) << At(r, 0.5, 0.2) << At(r, 0.9, 0.5) << At(r, 0.5, 0.9);
        p.drawPolygon(eraser);
        p.setBrush(colour::paper);
        QPolygonF tip;
        // Covers exactly one half of the eraser: 0.3, 0.4 and 0.7, 0.7 are the midpoints of two
        // opposite sides, and the other two points are corners of the eraser.
        tip << At(r, 0.1, 0.6) << At(r, 0.3, 0.4) << At(r, 0.7, 0.7) << At(r, 0.5, 0.9);
        p.drawPolygon(tip);
    }};
    picture[4] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::grey);
        QPolygonF bucket;
        bucket << At(r, 0.15, 0.4) << At(r, 0.5, 0.12) << At(r, 0.82, 0.45) << At(r, 0.46, 0.8);
        p.drawPolygon(bucket);
        p.setBrush(colour::blue);
        p.drawEllipse(Part(r, 0.72, 0.55, 0.18, 0.28));
    }};
    picture[5] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::ink, 1.2));
        p.setBrush(colour::grey);
        p.drawEllipse(Part(r, 0.6, 0.08, 0.3, 0.3));
        p.setPen(Pen(colour::ink, Stroke(r) * 1.3));
        p.drawLine(At(r, 0.68, 0.32), At(r, 0.16, 0.84));
    }};
    // This arc and that of square 7 mirror each other: 20 to 240 degrees counter-clockwise against
    // 160 to -60 clockwise.
    picture[6] = {[](QPainter& p, const QRectF& r) { TurnArrow(p, r, 20, 220, colour::blue); }};
    picture[7] = {[](QPainter& p, const QRectF& r) { TurnArrow(p, r, 160, -220, colour::blue); }};
    picture[8] = {[](QPainter& p, const QRectF& r) {
        for (int i = 0; i < 4; ++i) {
            // The lines are 1, 3, 5 and 7 wide. Flat caps make them all end at the same place;
            // round ones would push the thickest 3.5 pixels further out at each end.
            p.setPen(QPen(colour::ink, 1 + 2 * i, Qt::SolidLine, Qt::FlatCap));
            const double y = r.top() + r.height() * (0.16 + 0.22 * i);
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
        }
    }};
    picture[9] = shape[1];
    // The colour button: its colour is filled into the middle at run time.
    picture[10] = {[](QPainter& p, const QRectF& r) {
        p.setPen(Pen(colour::shadow, 1));
        p.setBrush(Qt::NoBrush);
        // The margins are in pixels and not in fractions, so the frame keeps its distance from the
        // box in any size of button. The code that fills in the colour has to agree with them.
        p.drawRect(r.adjusted(3, 4, -4, -3));
    }};
    picture[11] = {FrameAndFill};
    return art;
}

// One button in one look into its place of the strip.
void DrawButton(QPainter& p, const QRect& place, int look, const ButtonArt* art,
                const char* label) {
    // The look is the row of the strip: 0 normal, 1 pressed or on, 2 mixed, 3 disabled. Only look
    // 1 changes the border and shifts the picture; mixed changes the face, and disabled the
    // picture alone.
    const bool on = look == 1;
    p.fillRect(place, on ? colour::faceOn : colour::face);
    if (look == 2) {
        // Mixed: a fine dither over the face, as undecided buttons have.
        for (int y = place.top(); y <= place.bottom(); ++y) {
            // Starting one pixel later on odd rows turns the dots into a checkerboard. QRect's
            // right() and bottom() are the last pixels inside the rectangle, hence the <= in both
            // loops.
            for (int x = place.left() + (y & 1); x <= place.right(); x += 2) {
                p.fillRect(x, y, 1, 1, colour::light);
            }
        }
    }
    // The border: raised, or sunken while pressed or on.
    p.setPen(on ? colour::shadow : colour::light);
    p.drawLine(place.topLeft(), place.topRight());
    p.drawLine(place.topLeft(), place.bottomLeft());
    // Drawn second, so the lower left and upper right corner pixels belong to the bottom and right
    // edges.
    p.setPen(on ? colour::light : colour::dark);
    p.drawLine(place.bottomLeft(), place.bottomRight());
    p.drawLine(place.topRight(), place.bottomRight());
    // Squares without a picture stop here, and so do the text fields, which pass null just to get
    // face and border. A label is not drawn in that case either.
    if (art == nullptr || !art->picture) {
        return;
    }
    // QRectF counts its right edge as left plus width, so a 24 pixel square gives a box from 4 to
    // 19, which is 15 wide. While on, the box moves by one pixel down and right, and the caption,
    // placed from the same box, moves with it.
    QRectF inside = QRectF(place).adjusted(4, 4, -5, -5);
    if (on) {
        inside.translate(1, 1);
    }
    QRectF pictureBox = inside;
    // The caption takes the lowest 13 pixels from the picture. In a 40 pixel square the box runs
    // from 4 to 35, the picture ends at 22 and the caption's field spans 22 to 36. A null label
    // leaves the whole box to the picture.
    if (label != nullptr) {
        pictureBox.setBottom(inside.bottom() - 13);
    }
    // The picture is drawn alone, then coloured down for the disabled look.
    QImage layer(place.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before anything is painted on it.
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer's pixels are read and changed below.
        // It also keeps the pens, brushes and hints that the pictures leave behind away from p.
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // The boxes are in strip coordinates while the layer starts at 0, 0: square 3 of a 24
        // pixel strip begins at x = 72 and is moved to 0. What a picture paints beyond its square
        // falls off the layer and cannot reach a neighbour.
        q.translate(-place.topLeft());
        art->picture(q, pictureBox);
        if (label != nullptr) {
            q.setFont(Font("ＭＳ Ｐゴシック", 11, true));
            q.setPen(colour::ink);
            // The caption's field is 3 pixels wider than the box on each side, so that a longer
            // word still has room between the borders.
            q.drawText(QRectF(inside.left() - 3, inside.bottom() - 13, inside.width() + 6, 14),
                       Qt::AlignCenter, QString::fromUtf8(label));
        }
    }
    if (look == 3) {
        // Disabled: the picture as a grey shape with a light edge below it.
        QImage shape = layer;
        for (int y = 0; y < shape.height(); ++y) {
            // shape shares its pixels with layer until this non-const scanLine call detaches it,
            // so layer keeps the original picture for the grey pass below.
            auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
            for (int x = 0; x < shape.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                // Colour is dropped and only the coverage kept, so smoothed edges stay smooth. The
                // format stores colours multiplied by alpha, which is why qPremultiply is needed:
                // white at alpha 128 is stored as 128 in every channel.
                line[x] = qPremultiply(qRgba(255, 255, 255, alpha));
            }
        }
        // Must be painted before the grey shape, which then covers all of the white but a rim at
        // the lower right.
        p.drawImage(place.topLeft() + QPoint(1, 1), shape);
        for (int y = 0; y < layer.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < layer.width(); ++x) {
                // Three quarters of the coverage, so that the face shows through: a full 255
                // becomes 191. Inner details in other colours vanish, since every pixel gets the
                // same grey.
                const int alpha = qAlpha(line[x]) * 3 / 4;
                line[x] = qPremultiply(qRgba(140, 144, 156, alpha));
            }
        }
    }
    p.drawImage(place.topLeft(), layer);
}

// The field of a text button: a sunken white box with a drop mark, on
// which the size or the face is written at run time.
void DrawTextField(QPainter& p, const QRect& place, int look) {
    DrawButton(p, place, look, nullptr, nullptr);
    // The mark's brush must not fill the next field's outline.
    p.save();
    // The 14 pixels on the right are kept for the mark. In a place 60 wide the box covers 4 to 45,
    // and the mark is centred on 52 and reaches from 48 to 56.
    const QRect field = place.adjusted(4, 6, -14, -6);
    p.fillRect(field, look == 3 ? colour::face : colour::paper);
    p.setPen(colour::shadow);
    p.setBrush(Qt::NoBrush);
    p.drawRect(field);
    QPolygonF mark;
    const QPointF c(place.right() - 7, place.center().y() + 1);
    mark << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 3);
    // Smoothing is wanted for the slanted sides of the mark only. The restore below turns it off
    // again, so the one-pixel borders of the buttons that follow stay sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look == 3 ? colour::shadow : colour::ink);
    p.drawPolygon(mark);
    p.restore();
}

// The text buttons of the bars drawn from a strip: their fields' places. A
// bar's fields all lie behind the strip's squares; the fields of a bar drawn
// from another strip may lie there in part (the rich-text bar's size field
// over the face field of strip 135) and are left out.
std::vector<QRect> TextFields(const ToolBarStrip& strip) {
    std::vector<QRect> fields;
    for (const ToolBarTable* table : {&kTextBarTable, &kRichTextBarTable, &kPeelSealBarTable,
                                      &kStickyNoteBarTable, &kQuestionBarTable}) {
        std::vector<QRect> own;
        // One field out of bounds rejects all fields of that table, which is known only after the
        // whole table has been read. That is why they are gathered in own first. A table without
        // text buttons adds nothing.
        bool fits = true;
        for (const ToolButtonSpec& spec : *table) {
            if (spec.kind != kTextButton) {
                continue;
            }
            // For a text button, image packs place and width into one number, x * 1000 + width:
            // 264060 means x = 264 and width = 60. The width therefore has to stay below 1000.
            const int x = spec.image / 1000;
            const int width = spec.image % 1000;
            // With 10 squares of 24 pixels a field may start at 240 at the earliest, and it has to
            // end within the strip's width.
            fits = fits && x >= strip.squares * strip.size && x + width <= strip.width;
            own.emplace_back(x, 0, width, strip.size);
        }
        for (const QRect& field : own) {
            // Several bars can name the same field; only an identical rectangle counts as a repeat
            // and is left out.
            if (fits && std::find(fields.begin(), fields.end(), field) == fields.end()) {
                fields.push_back(field);
            }
        }
    }
    return fields;
}

// Pixels that neither a square nor a field covers keep the face colour from the first fill. RGB32
// takes four bytes a pixel, so the rows follow each other without padding, and main can write the
// image as one block.
QImage Strip(const ToolBarStrip& strip, const std::map<int, ButtonArt>& art) {
    const int s = strip.size;
    QImage image(strip.width, s * kToolBarLooks, QImage::Format_RGB32);
    image.fill(colour::face);
    QPainter p(&image);
    for (int look = 0; look < kToolBarLooks; ++look) {
        for (int n = 0; n < strip.squares; ++n) {
            const auto found = art.find(n);
            // Look picks the row and n the column: square 3 in look 2 of a 24 pixel strip starts
            // at 72, 48. A square without art still goes through DrawButton, so it gets its face
            // and border.
            DrawButton(p, QRect(n * s, look * s, s, s), look,
                       found == art.end() ? nullptr : &found->second,
                       ToolButtonCaption(strip.bitmap, n));
        }
        for (const QRect& field : TextFields(strip)) {
            // TextFields gives the places in the top row; each look moves them down by whole rows.
            DrawTextField(p, field.translated(0, look * s), look);
        }
    }
    return image;
}

QImage Banner() {
    QImage banner(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    // This grey stays visible in the four corners outside the rounded frame.
    banner.fill(QColor(192, 192, 192));
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 40, 40), 2));
    p.setBrush(QColor(255, 246, 214));
    // The pen is 2 wide and centred on the outline, so an inset of 1 puts its outer edge right at
    // the image's edge without cutting it off.
    p.drawRoundedRect(QRectF(1, 1, kBannerWidth - 2, kBannerHeight - 2), 8, 8);
    p.setFont(Font("ＭＳ ゴシック", 22, true));
    p.setPen(QColor(160, 40, 40));
    p.drawText(banner.rect(), Qt::AlignCenter, QString::fromUtf8("スタンドアロンモード"));
    return banner;
}

} // namespace
} // namespace folvane

// Returns 2 for a wrong number of arguments, 1 if a strip or the banner could not be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: folvane-editor-artwork <folder>\n");
        return 2;
    }
    // Qt needs the application object before fonts can be used. The substitutions come next
    // because fonts are made while the strips and the banner are drawn, not in Pictures(), which
    // only gathers the functions.
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders and accepts existing ones. Its result is not looked at
    // here; if a folder is missing, opening or saving the files in it fails and clears ok.
    QDir().mkpath(out + "/strips");
    QDir().mkpath(out + "/bitmaps");
    const auto pictures = folvane::Pictures();
    bool ok = true;
    for (const folvane::ToolBarStrip& strip : folvane::kToolBarStrips) {
        const auto found = pictures.find(strip.bitmap);
        // Stands in for a strip that has no pictures, which then comes out as bare buttons and
        // fields.
        const std::map<int, folvane::ButtonArt> none;
        const QImage image = folvane::Strip(strip, found == pictures.end() ? none : found->second);
        QFile file(QString("%1/strips/%2.rgb32").arg(out).arg(strip.bitmap));
        // &= keeps an earlier failure and still runs its right side, so one strip that fails does
        // not stop the rest. A short write counts as a failure too. The file holds bare pixels
        // without a header: 300 by 96 pixels make 115200 bytes, and a reader must know the strip's
        // size from the table.
        ok &= file.open(QIODevice::WriteOnly) &&
              file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) ==
                  image.sizeInBytes();
    }
    // Written even if a strip has failed; save picks the PNG format from the file name's ending.
    ok &= folvane::Banner().save(QString("%1/bitmaps/%2.png").arg(out).arg(folvane::kBannerBitmap));
    return ok ? 0 : 1;
}
