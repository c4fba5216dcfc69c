#include "simulations/equations/shared/view/exp_text_buffer.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace simulations::equations {

namespace {

constexpr std::string_view kFractionTemplate = "\x07\x01 \x02/\x03 \x04";
constexpr std::string_view kPowerTemplate = "^\x05 \x06";

bool IsCode(char c) {
    return c >= NUMERATOR_BEGIN && c <= FRACTION_ANCHOR;
}
// A byte the cursor never rests on.
bool IsStructure(char c) {
    return (c >= NUMERATOR_BEGIN && c <= EXPONENT_END) || c == '/' || c == '^';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// What the keypad types.
bool IsKeypadChar(char c) {
    return IsDigit(c) || c == 'X' || c == '.' || c == '+' || c == '-' || c == '=' || c == '(' ||
           c == ')';
}

} // namespace

bool IsWellFormedLine(std::string_view t) {
    const std::size_t n = t.size();
    if (n == 0 || n > static_cast<std::size_t>(CExpTextBuffer::kMaxChars) || t.back() != ' ')
        return false;
    std::size_t i = 0;
    const auto power = [&] {
        if (i + 1 >= n || t[i] != '^' || t[i + 1] != EXPONENT_BEGIN)
            return false;
        i += 2;
        while (i < n && IsDigit(t[i]))
            ++i;
        if (i + 1 >= n || t[i] != ' ' || t[i + 1] != EXPONENT_END)
            return false;
        i += 2;
        return true;
    };
    // A slot up to its end code, which must follow a placeholder blank.
    const auto slot = [&](char end) {
        while (i < n && t[i] != end) {
            if (t[i] == '^') {
                if (!power())
                    return false;
                continue;
            }
            if (IsCode(t[i]) || t[i] == '/' || t[i] == '\0')
                return false;
            ++i;
        }
        if (i >= n || t[i - 1] != ' ')
            return false;
        ++i;
        return true;
    };
    while (i < n) {
        const char c = t[i];
        if (c == FRACTION_ANCHOR) {
            if (i + 1 >= n || t[i + 1] != NUMERATOR_BEGIN)
                return false;
            i += 2;
            if (!slot(NUMERATOR_END) || i + 1 >= n || t[i] != '/' || t[i + 1] != DENOMINATOR_BEGIN)
                return false;
            i += 2;
            if (!slot(FRACTION_END))
                return false;
        } else if (c == '^') {
            if (!power())
                return false;
        } else if (IsCode(c) || c == '/' || c == '\0') {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

void CExpTextBuffer::Clear() {
    m_szText = " ";
    m_nCursor = 0;
    m_rcCaret = QRect(m_ptOrigin, QSize(common::kGlyphWidth, common::kGlyphHeight));
    m_bSmallCaret = false;
}

void CExpTextBuffer::SetOrigin(int x, int y) {
    m_ptOrigin = QPoint(x, y);
    m_rcCaret.moveTopLeft(m_ptOrigin);
}

int CExpTextBuffer::FindForward(int from, char code) const {
    if (from < 0)
        return -1;
    for (int i = from; i < Length(); ++i)
        if (At(i) == code)
            return i;
    return -1;
}

int CExpTextBuffer::FindBackward(int from, char code) const {
    for (int i = std::min(from, Length() - 1); i >= 0; --i)
        if (At(i) == code)
            return i;
    return -1;
}

int CExpTextBuffer::NextStop(int from) const {
    if (from < 0)
        return -1;
    for (int i = from; i < Length(); ++i)
        if (!IsStructure(At(i)))
            return i;
    return -1;
}

int CExpTextBuffer::PrevStop(int from) const {
    for (int i = std::min(from, Length() - 1); i >= 0; --i)
        if (!IsStructure(At(i)))
            return i;
    return -1;
}

int CExpTextBuffer::GetContext(int index) const {
    if (index < 0 || index >= Length())
        return 0;
    int slot = 0;
    bool exponent = false;
    for (int i = 0; i <= index; ++i) {
        switch (At(i)) {
        case NUMERATOR_BEGIN:
            slot = IN_NUMERATOR;
            break;
        case DENOMINATOR_BEGIN:
            slot = IN_DENOMINATOR;
            break;
        case NUMERATOR_END:
        case FRACTION_END:
        case FRACTION_ANCHOR:
            slot = 0;
            break;
        case EXPONENT_BEGIN:
            exponent = true;
            break;
        case EXPONENT_END:
            exponent = false;
            break;
        default:
            break;
        }
    }
    return slot | (exponent ? IN_EXPONENT : 0);
}

int CExpTextBuffer::CountEquals() const {
    return static_cast<int>(std::count(m_szText.begin(), m_szText.end(), '='));
}

CExpTextBuffer::Range CExpTextBuffer::GetTemplateRange(int index) const {
    const int context = GetContext(index);
    Range r;
    if (context & IN_EXPONENT) {
        r.start = FindBackward(index, '^');
        r.end = FindForward(r.start, EXPONENT_END);
    } else if (context & (IN_NUMERATOR | IN_DENOMINATOR)) {
        r.start = FindBackward(index, FRACTION_ANCHOR);
        r.end = FindForward(r.start, FRACTION_END);
    }
    if (!r.valid())
        return {};
    return r;
}

CExpTextBuffer::Range CExpTextBuffer::FindEmptySlot() const {
    for (int i = 1; i + 1 < Length(); ++i) {
        if (At(i) != ' ')
            continue;
        const char before = At(i - 1), after = At(i + 1);
        if ((before == NUMERATOR_BEGIN && after == NUMERATOR_END) ||
            (before == DENOMINATOR_BEGIN && after == FRACTION_END) ||
            (before == EXPONENT_BEGIN && after == EXPONENT_END))
            return GetTemplateRange(i);
    }
    return {};
}

void CExpTextBuffer::RemoveEmptyTemplate() {
    const Range r = FindEmptySlot();
    if (!r.valid())
        return;
    // A cursor on a fraction's anchor stands before the fraction, not in it.
    if (m_nCursor > r.start && m_nCursor <= r.end)
        return;
    DeleteRange(r.start, r.length());
    if (m_nCursor > r.end)
        m_nCursor -= r.length();
}

bool CExpTextBuffer::InsertText(int index, std::string_view text) {
    if (Length() + static_cast<int>(text.size()) > kMaxChars)
        return false;
    m_szText.insert(static_cast<std::size_t>(index), text);
    return true;
}

void CExpTextBuffer::DeleteRange(int index, int count) {
    if (index < 0 || count <= 0 || index >= Length())
        return;
    m_szText.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    if (m_szText.empty())
        m_szText = " ";
}

void CExpTextBuffer::MoveTo(int index) {
    if (index < 0)
        return;
    m_nCursor = index;
    RemoveEmptyTemplate();
}

bool CExpTextBuffer::InsertChar(char character) {
    Snapshot();
    if (Length() >= kMaxChars)
        return false;
    const int context = CursorContext();
    if (character == 'F' || character == 'f') {
        if (context != 0 || !InsertText(m_nCursor, kFractionTemplate))
            return false;
        m_nCursor += 6;
        return true;
    }
    if (character == 'P' || character == 'p') {
        if ((context & IN_EXPONENT) || !InsertText(m_nCursor, kPowerTemplate))
            return false;
        m_nCursor += 2;
        return true;
    }
    if (!IsKeypadChar(character) || ((context & IN_EXPONENT) && !IsDigit(character)))
        return false;
    if (!InsertText(m_nCursor, std::string_view(&character, 1)))
        return false;
    ++m_nCursor;
    return true;
}

void CExpTextBuffer::FractionKey() {
    const int context = CursorContext();
    if (context & IN_EXPONENT)
        return;
    if (context & (IN_NUMERATOR | IN_DENOMINATOR))
        LeaveTemplate();
    else
        InsertChar('F');
}

void CExpTextBuffer::PowerKey() {
    if (CursorContext() & IN_EXPONENT)
        LeaveTemplate();
    else
        InsertChar('P');
}

void CExpTextBuffer::LeaveTemplate() {
    Snapshot();
    const int context = CursorContext();
    if (context & IN_EXPONENT) {
        const int end = FindForward(m_nCursor, EXPONENT_END);
        if (end >= 0)
            MoveTo(NextStop(end + 1));
    } else if (context & IN_NUMERATOR) {
        const int end = FindForward(m_nCursor, FRACTION_END);
        if (end >= 0)
            MoveTo(NextStop(end + 1));
    } else if (context & IN_DENOMINATOR) {
        const int begin = FindBackward(m_nCursor, NUMERATOR_BEGIN);
        if (begin >= 0 && NextStop(begin + 1) >= 0)
            m_nCursor = NextStop(begin + 1);
    }
}

void CExpTextBuffer::MoveCursor(int direction) {
    const int c = m_nCursor;
    int target = -1;
    switch (direction) {
    case MOVE_LEFT:
        if (c <= 0)
            break;
        switch (At(c - 1)) {
        case FRACTION_END: // just behind a fraction: the numerator's end
            target = PrevStop(FindBackward(c - 1, NUMERATOR_END) - 1);
            break;
        case NUMERATOR_BEGIN: // the numerator's start: the denominator's end
            if (const int end = FindForward(c, FRACTION_END); end >= 0)
                target = PrevStop(end - 1);
            break;
        case DENOMINATOR_BEGIN: // the denominator's start: before the fraction
            if (const int begin = FindBackward(c, NUMERATOR_BEGIN); begin > 0)
                target = begin - 1;
            break;
        default:
            target = PrevStop(c - 1);
            break;
        }
        break;
    case MOVE_RIGHT:
        switch (At(c + 1)) {
        case NUMERATOR_BEGIN: // on an anchor: the denominator's start
            if (const int begin = FindForward(c, DENOMINATOR_BEGIN); begin >= 0)
                target = NextStop(begin + 1);
            break;
        case FRACTION_END: // the denominator's end: the numerator's start
            if (const int begin = FindBackward(c, NUMERATOR_BEGIN); begin >= 0)
                target = NextStop(begin + 1);
            break;
        case NUMERATOR_END: // the numerator's end: behind the fraction
            if (const int end = FindForward(c, FRACTION_END); end >= 0)
                target = NextStop(end + 1);
            break;
        default:
            target = c + 1 < Length() ? NextStop(c + 1) : -1;
            break;
        }
        break;
    case MOVE_UP:
        if (CursorContext() & IN_DENOMINATOR)
            if (const int begin = FindBackward(c, NUMERATOR_BEGIN); begin >= 0)
                target = NextStop(begin + 1);
        break;
    case MOVE_DOWN:
        if (CursorContext() & IN_NUMERATOR)
            if (const int begin = FindForward(c, DENOMINATOR_BEGIN); begin >= 0)
                target = NextStop(begin + 1);
        break;
    default:
        break;
    }
    MoveTo(target);
}

void CExpTextBuffer::Backspace() {
    Snapshot();
    if (m_nCursor <= 0)
        return;
    switch (At(m_nCursor - 1)) {
    case FRACTION_END:
    case EXPONENT_END: {
        const Range r = GetTemplateRange(PrevStop(m_nCursor - 1));
        if (!r.valid())
            return;
        DeleteRange(r.start, r.length());
        m_nCursor -= r.length();
        break;
    }
    case NUMERATOR_BEGIN:
    case NUMERATOR_END:
    case DENOMINATOR_BEGIN:
    case EXPONENT_BEGIN:
        return;
    default:
        --m_nCursor;
        DeleteRange(m_nCursor, 1);
        break;
    }
    if (IsStructure(At(m_nCursor)))
        m_nCursor = std::max(NextStop(m_nCursor), 0);
}

void CExpTextBuffer::DeleteChar() {
    Snapshot();
    switch (At(m_nCursor + 1)) {
    case NUMERATOR_BEGIN: {
        const int end = FindForward(m_nCursor, FRACTION_END);
        if (end > m_nCursor)
            DeleteRange(m_nCursor, end - m_nCursor + 1);
        break;
    }
    case NUMERATOR_END:
    case DENOMINATOR_BEGIN:
    case FRACTION_END:
    case EXPONENT_END:
        return;
    default:
        if (m_nCursor >= Length() - 1) // the end placeholder stays
            return;
        DeleteRange(m_nCursor, 1);
        break;
    }
    // A base deleted in front of a power: the cursor goes into the exponent.
    if (IsStructure(At(m_nCursor)))
        m_nCursor = std::max(NextStop(m_nCursor), 0);
}

void CExpTextBuffer::Snapshot() {
    m_snapshot = {m_szText, m_nCursor, m_rcCaret, m_bSmallCaret};
}

void CExpTextBuffer::Restore() {
    m_szText = m_snapshot.text;
    m_nCursor = m_snapshot.cursor;
    m_rcCaret = m_snapshot.caret;
    m_bSmallCaret = m_snapshot.small;
}

std::string CExpTextBuffer::GetText() {
    const Range empty = FindEmptySlot();
    if (empty.valid() && At(empty.start) == '^' && m_nCursor > empty.start &&
        m_nCursor < empty.end) {
        DeleteRange(empty.start, empty.length());
        m_nCursor = std::min(empty.start, Length() - 1);
    }
    std::string text;
    text.reserve(m_szText.size() + 16);
    for (const char c : m_szText) {
        switch (c) {
        case FRACTION_ANCHOR:
            break;
        case NUMERATOR_BEGIN:
            text += "[[";
            break;
        case FRACTION_END:
            text += "]]";
            break;
        case DENOMINATOR_BEGIN:
        case EXPONENT_BEGIN:
            text += '[';
            break;
        case NUMERATOR_END:
        case EXPONENT_END:
            text += ']';
            break;
        default:
            text += c;
            break;
        }
    }
    return text;
}

std::string CExpTextBuffer::Reading() const {
    std::string text;
    for (const char c : m_szText) {
        if (c == NUMERATOR_BEGIN)
            text += '[';
        else if (c == FRACTION_END)
            text += ']';
        else if (c != ' ' && (c < NUMERATOR_BEGIN || c > FRACTION_ANCHOR))
            text += c;
    }
    return text;
}

bool CExpTextBuffer::SetText(std::string_view text) {
    if (text.empty() || text.size() > kMaxExpressionText)
        return false;
    Clear();
    std::string line;
    std::vector<char> open; // the open slots, innermost last
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("[[")) {
            line += FRACTION_ANCHOR;
            line += NUMERATOR_BEGIN;
            open.push_back(NUMERATOR_BEGIN);
            ++i;
        } else if (rest.starts_with("/[")) {
            line += '/';
            line += DENOMINATOR_BEGIN;
            open.push_back(DENOMINATOR_BEGIN);
            ++i;
        } else if (rest.starts_with("^[")) {
            line += '^';
            line += EXPONENT_BEGIN;
            open.push_back(EXPONENT_BEGIN);
            ++i;
        } else if (rest.starts_with("]]")) {
            line += FRACTION_END;
            if (!open.empty())
                open.pop_back();
            ++i;
        } else if (rest[0] == ']') {
            if (open.empty())
                continue;
            const char slot = open.back();
            open.pop_back();
            if (slot == NUMERATOR_BEGIN) {
                line += NUMERATOR_END;
            } else if (slot == EXPONENT_BEGIN) {
                line += EXPONENT_END;
            } else {
                line += FRACTION_END;
                ++i; // as if it were the first "]" of "]]"
            }
        } else {
            line += rest[0];
        }
    }
    if (line.empty() || line.back() != ' ')
        line += ' ';
    if (!IsWellFormedLine(line))
        return false;
    m_szText = std::move(line);
    m_nCursor = std::max(PrevStop(Length() - 1), 0);
    return true;
}

// The walk that drawing, measuring and hit testing share. The visitor sees
// every position with its glyph box (codes 7 included, which draw nothing),
// every fraction once with its layout, and every exponent's start.
template <class Visitor>
void CExpTextBuffer::Walk(const common::CRleBitmap& glyphs, Visitor&& visit) const {
    QPoint pen = m_ptOrigin;
    bool small = false;
    QPoint fraction = pen; // the pen at the current fraction's code 1
    FractionLayout layout;
    for (int i = 0; i < Length(); ++i) {
        const char c = At(i);
        switch (c) {
        case NUMERATOR_BEGIN:
            layout = LayoutFraction(glyphs, i, pen.x(), pen.y());
            fraction = pen;
            visit.Fraction(i, layout, pen);
            pen = QPoint(layout.numeratorX, pen.y() - 11);
            break;
        case DENOMINATOR_BEGIN:
            pen = QPoint(layout.denominatorX, fraction.y() + 15);
            break;
        case FRACTION_END:
            pen = QPoint(fraction.x() + layout.barWidth + 3, fraction.y());
            break;
        case EXPONENT_BEGIN:
            visit.Exponent(i, pen);
            small = true;
            pen.ry() -= 4;
            break;
        case EXPONENT_END:
            small = false;
            pen.ry() += 4;
            break;
        case NUMERATOR_END:
        case '/':
        case '^':
            break;
        default: {
            int next = pen.x();
            const QRect box = glyphs.MeasureGlyph(pen.x(), pen.y(), small, &next);
            visit.Glyph(i, c, box, small);
            if (c != FRACTION_ANCHOR)
                pen.setX(next);
            break;
        }
        }
    }
}

CExpTextBuffer::FractionLayout CExpTextBuffer::LayoutFraction(const common::CRleBitmap& glyphs,
                                                              int index, int x, int y) const {
    FractionLayout layout;
    QRect boxes[2];
    int part = 0;
    QPoint pen(0, 0);
    bool small = false;
    int i = index + 1;
    for (; i < Length() && At(i) != FRACTION_END; ++i) {
        const char c = At(i);
        switch (c) {
        case DENOMINATOR_BEGIN:
            part = 1;
            pen = QPoint(0, 0);
            small = false;
            break;
        case EXPONENT_BEGIN:
            small = true;
            pen.ry() -= 4;
            break;
        case EXPONENT_END:
            small = false;
            pen.ry() += 4;
            break;
        case ' ': // no box, but the pen moves as it does for the drawn blank
            glyphs.MeasureGlyph(pen.x(), pen.y(), small, &pen.rx());
            break;
        case NUMERATOR_END:
        case '/':
        case '^':
            break;
        default: {
            int next = pen.x();
            boxes[part] = boxes[part].united(glyphs.MeasureGlyph(pen.x(), pen.y(), small, &next));
            pen.setX(next);
            break;
        }
        }
    }
    const int wn = boxes[0].isNull() ? 0 : boxes[0].width();
    const int wd = boxes[1].isNull() ? 0 : boxes[1].width();
    layout.barWidth = std::max(wn, wd) + common::kGlyphWidth;
    layout.numeratorX = x + (layout.barWidth - wn) / 2;
    layout.denominatorX = x + (layout.barWidth - wd) / 2;
    layout.numerator = boxes[0].translated(layout.numeratorX, y - 11);
    layout.denominator = boxes[1].translated(layout.denominatorX, y + 15);
    layout.end = i < Length() ? i : -1;
    return layout;
}

QRect CExpTextBuffer::Measure(const common::CRleBitmap& glyphs) const {
    struct {
        QRect box;
        void Glyph(int, char c, const QRect& glyph, bool) {
            if (c != FRACTION_ANCHOR)
                box = box.united(glyph);
        }
        void Fraction(int, const FractionLayout& f, QPoint pen) {
            box = box.united(f.numerator)
                      .united(f.denominator)
                      .united(QRect(pen.x(), pen.y() + 7, f.barWidth, 1));
        }
        void Exponent(int, QPoint) {}
    } measure;
    Walk(glyphs, measure);
    return measure.box;
}

void CExpTextBuffer::Draw(const common::CRleBitmap& glyphs, QImage* surface) {
    struct Drawer {
        CExpTextBuffer& buffer;
        const common::CRleBitmap& glyphs;
        QImage* surface;
        void Glyph(int index, char c, const QRect& box, bool small) {
            if (index == buffer.m_nCursor) {
                buffer.m_rcCaret = box;
                buffer.m_bSmallCaret = small;
            }
            if (surface && c != FRACTION_ANCHOR)
                glyphs.DrawGlyph(*surface, box.x(), box.y(), c, small);
        }
        void Fraction(int, const FractionLayout& f, QPoint pen) {
            if (!surface || f.barWidth <= 0)
                return;
            QPainter p(surface);
            p.setPen(Qt::black);
            p.drawLine(pen.x(), pen.y() + 7, pen.x() + f.barWidth - 1, pen.y() + 7);
        }
        void Exponent(int, QPoint) {}
    } drawer{*this, glyphs, surface};
    Walk(glyphs, drawer);
}

void CExpTextBuffer::HitTest(const common::CRleBitmap& glyphs, QPoint point) {
    struct Hit {
        QPoint point;
        int index = -1;
        QRect caret;
        bool small = false;
        // Fractions whose whole box holds the point: anchor and behind.
        int fractionAnchor = -1, fractionBehind = -1;
        bool fractionLeftHalf = false;
        const CExpTextBuffer& buffer;

        void Take(int i, const QRect& box, bool isSmall) {
            if (index < 0) {
                index = i;
                caret = box;
                small = isSmall;
            }
        }
        void Glyph(int i, char, const QRect& box, bool isSmall) {
            const QRect area = isSmall ? QRect(box.x() - 3, box.y(), 6, 20)
                                       : QRect(box.x() - 10, box.y() - 4, 15, 20);
            if (area.contains(point))
                Take(i, box, isSmall);
        }
        void Fraction(int i, const FractionLayout& f, QPoint pen) {
            const QRect whole = f.numerator.united(f.denominator)
                                    .united(QRect(pen.x(), pen.y() + 7, f.barWidth, 1));
            if (fractionAnchor < 0 && whole.contains(point) && f.end >= 0) {
                fractionAnchor = i - 1;
                fractionBehind = f.end + 1;
                fractionLeftHalf = point.x() < whole.x() + whole.width() / 2;
            }
        }
        void Exponent(int i, QPoint pen) {
            if (QRect(pen.x() - 10, pen.y() - 4, 15, 20).contains(point))
                Take(i + 1,
                     QRect(pen.x(), pen.y() - 4, common::kSmallGlyphWidth,
                           common::kSmallGlyphHeight),
                     true);
        }
    } hit{point, -1, {}, false, -1, -1, false, *this};
    Walk(glyphs, hit);
    if (hit.index >= 0) {
        m_nCursor = hit.index;
        m_rcCaret = hit.caret;
        m_bSmallCaret = hit.small;
    } else if (hit.fractionAnchor >= 0) {
        const int target = hit.fractionLeftHalf ? hit.fractionAnchor : hit.fractionBehind;
        if (target >= 0 && target < Length())
            m_nCursor = target;
    }
    RemoveEmptyTemplate();
}

} // namespace simulations::equations
