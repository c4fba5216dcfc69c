/*
 * Draws a term tree with the glyphs of a bitmap, or measures the box it would fill. Both entry
 * points run the same recursive walk: a surface makes it paint, a box makes it collect the glyph
 * cells and bars. A pen travels through the walk; each step takes it and returns it moved to the
 * right at the same height, ready for the next part. Fractions need widths before they can be
 * placed, so they start measuring walks of their own inside the main one.
 */
#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"

#include <QPainter>

#include <string>

namespace simulations::equations {

common::CRleBitmap& GlyphSheet() {
    // Created at the first call and shared by all callers, who can also fill or change it through
    // the reference.
    static common::CRleBitmap sheet(3);
    return sheet;
}

common::CRleBitmap& EditorSkin() {
    static common::CRleBitmap skin;
    return skin;
}

namespace {

// One walk for drawing and for measuring, so that both always agree.
class GlyphWalk {
public:
    // Either pointer may be null: drawing passes no box, measuring no surface.
    GlyphWalk(const common::CRleBitmap& glyphs, QImage* surface, QRect* box)
        : m_glyphs(glyphs), m_surface(surface), m_box(box) {}

    QPoint Term(const CExp& term, QPoint pen);

private:
    QPoint Glyph(QPoint pen, char c, bool small = false) {
        if (!Known(c))
            return pen;
        int next = pen.x();
        // The cell and the advance do not depend on the character, only on the size, so c is not
        // passed.
        const QRect cell = m_glyphs.MeasureGlyph(pen.x(), pen.y(), small, &next);
        if (m_surface)
            m_glyphs.DrawGlyph(*m_surface, pen.x(), pen.y(), c, small);
        // The box only grows, so it must start out empty to give the term's own extent. Uniting
        // with a null rectangle yields the cell itself.
        if (m_box)
            *m_box = m_box->united(cell);
        return {next, pen.y()};
    }
    // A character of the sheet: the others draw nothing and keep the pen.
    static bool Known(char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '=' || c == 'X' ||
               c == 'x' || c == '(' || c == ')' || c == '*' || c == ' ';
    }
    void Bar(int x, int y, int w) {
        // The bar enters the box only when there is no surface. Its line lies 7 pixels below the
        // pen.
        if (m_surface) {
            QPainter p(m_surface);
            p.setPen(Qt::black);
            // A line to (x + w, y + 7), its end point left out.
            if (w > 0)
                p.drawLine(x, y + 7, x + w - 1, y + 7);
        } else if (m_box) {
            *m_box = m_box->united(FractionBarBox(x, y, w));
        }
    }
    QPoint Sign(const CExp& term, QPoint pen) { return term.IsNegative() ? Glyph(pen, '-') : pen; }
    QPoint Digits(const std::string& text, QPoint pen, bool small = false) {
        for (const char c : text)
            pen = Glyph(pen, c, small);
        return pen;
    }
    // Small glyphs raised by 4 pixels; the pen comes back to its height.
    QPoint Raised(const std::string& text, QPoint pen) {
        const QPoint end = Digits(text, {pen.x(), pen.y() - 4}, true);
        return {end.x(), pen.y()};
    }
    QPoint Variable(const CVarExp& x, QPoint pen);
    QPoint Fraction(const CFractExp& f, QPoint pen);
    // A separate walk from the origin that leaves this walk's surface and box alone. A term that
    // draws nothing has width 0.
    int Width(const CExp& term) {
        QRect box;
        GlyphWalk(m_glyphs, nullptr, &box).Term(term, {0, 0});
        return box.isNull() ? 0 : box.width();
    }

    const common::CRleBitmap& m_glyphs;
    QImage* m_surface;
    QRect* m_box;
};

QPoint GlyphWalk::Variable(const CVarExp& x, QPoint pen) {
    const CExp& c = *x.coefficient();
    const auto value = NumberValue(c);
    // A coefficient of 1 or -1 is not written out: -1 with power 2 shows as -X and a raised 2. Any
    // other coefficient goes through Term, which also draws its sign.
    if (value && (value->IsOne() || value->IsMinusOne())) {
        if (x.IsNegative())
            pen = Glyph(pen, '-');
    } else {
        pen = Term(c, pen);
    }
    pen = Glyph(pen, 'X');
    if (x.power() != 1)
        pen = Raised(std::string(1, static_cast<char>('0' + x.power())), pen);
    return pen;
}

QPoint GlyphWalk::Fraction(const CFractExp& f, QPoint pen) {
    const int wn = Width(*f.numerator());
    const int wd = Width(*f.denominator());
    // The bar is one glyph wider than the wider part, and both parts are centred on it: with w at
    // 40, a numerator 16 wide starts 12 pixels in.
    const int w = std::max(wn, wd) + common::kGlyphWidth;
    const int x = pen.x(), y = pen.y();
    // The pens returned for the two parts are dropped; the caller continues from the bar's end, 3
    // pixels further on, at the old height.
    Term(*f.numerator(), {x + (w - wn) / 2, y - 11});
    Term(*f.denominator(), {x + (w - wd) / 2, y + 15});
    Bar(x, y, w);
    return {x + 3 + w, y};
}

QPoint GlyphWalk::Term(const CExp& term, QPoint pen) {
    // Variables are left out because Variable draws their sign; drawing it here too would double
    // it. An equation has no sign of its own, only its sides do.
    if (!term.AsEquExp() && !term.AsVarExp())
        pen = Sign(term, pen);
    switch (term.kind()) {
    case ExpKind::Number:
        return Digits(static_cast<const CMonoExp&>(term).digits(), pen);
    case ExpKind::Variable:
        return Variable(static_cast<const CVarExp&>(term), pen);
    case ExpKind::Sum: {
        bool first = true;
        for (const ExpPtr& t : static_cast<const CIntExp&>(term).terms()) {
            // A negative term brings its own minus, so the plus is for the others: 3, -2X and 5
            // give 3-2X+5.
            if (!first && !t->IsNegative())
                pen = Glyph(pen, '+');
            pen = Term(*t, pen);
            first = false;
        }
        return pen;
    }
    case ExpKind::Product: {
        const auto& p = static_cast<const CMultiExp&>(term);
        pen = Term(*p.left(), pen);
        // Only the right factor decides whether the sign is shown.
        if (p.right()->NeedsTimesSign())
            pen = Glyph(pen, '*');
        return Term(*p.right(), pen);
    }
    case ExpKind::Power: {
        const auto& p = static_cast<const CPowExp&>(term);
        pen = Term(*p.base(), pen);
        // Written as a number, so an exponent of several digits works here.
        return Raised(std::to_string(p.exponent()), pen);
    }
    case ExpKind::Bracket:
        pen = Glyph(pen, '(');
        pen = Term(*static_cast<const CWrapExp&>(term).inner(), pen);
        return Glyph(pen, ')');
    case ExpKind::Equation: {
        const auto& e = static_cast<const CEquExp&>(term);
        pen = Term(*e.left(), pen);
        pen = Glyph(pen, '=');
        return Term(*e.right(), pen);
    }
    case ExpKind::Fraction:
        return Fraction(static_cast<const CFractExp&>(term), pen);
    }
    // Reached only by a kind without a case above; the pen stays where it was.
    return pen;
}

} // namespace

QPoint DrawTerm(const common::CRleBitmap& glyphs, QImage& surface, const CExp& term, QPoint pen) {
    return GlyphWalk(glyphs, &surface, nullptr).Term(term, pen);
}

QPoint MeasureTerm(const common::CRleBitmap& glyphs, const CExp& term, QPoint pen, QRect* box) {
    // Call it with an empty box, since the walk adds to what the box already holds. The returned
    // pen is the one DrawTerm would give.
    return GlyphWalk(glyphs, nullptr, box).Term(term, pen);
}

} // namespace simulations::equations
