/*
 * Stacks captions, equations and an answer line downwards and paints the part in view. Each Add
 * method moves the content height past a gap, measures its entry, stores list coordinates in it
 * and adds its height, so entries lie in order from top to bottom. Scrolling changes only the two
 * offsets, and Paint subtracts them from the stored coordinates. Each change ends in onChanged,
 * after the sizes and offsets are up to date.
 */
#include "simulations/equations/shared/view/step_list.h"

#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/exp_text.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace simulations::equations {

namespace {

// Pixels for one line step, and also the spare room kept below the last entry.
constexpr int kLine = 20;
constexpr int kPage = 100;

// The two-pixel raised edge around a rectangle.
void DrawRaisedEdge(QPainter& p, const QRect& r) {
    const QColor light(223, 223, 223), highlight(255, 255, 255), shadow(128, 128, 128),
        darkShadow(0, 0, 0);
    // QRect's right and bottom are its last pixels and drawLine paints its end point, so the light
    // lines stop one short and leave the shared corners to the dark ones.
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    p.setPen(light);
    p.drawLine(l, t, rt - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(darkShadow);
    p.drawLine(l, b, rt, b);
    p.drawLine(rt, t, rt, b);
    p.setPen(highlight);
    p.drawLine(l + 1, t + 1, rt - 2, t + 1);
    p.drawLine(l + 1, t + 1, l + 1, b - 2);
    p.setPen(shadow);
    p.drawLine(l + 1, b - 1, rt - 1, b - 1);
    p.drawLine(rt - 1, t + 1, rt - 1, b - 1);
}

} // namespace

// The glyphs are held by reference and must outlive the list. The content starts as wide as the
// client, which leaves the horizontal range at 0.
CStepList::CStepList(Variant variant, QSize client, const common::CRleBitmap& glyphs)
    : m_variant(variant), m_glyphs(glyphs),
      // A memory context's default font: a 16-pixel cell.
      m_font(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 16)), m_client(client) {
    m_entries.reserve(20);
    m_nContentWidth = m_client.width();
}

QSize CStepList::TextSize(const std::string& text) const {
    const QFontMetrics metrics(m_font);
    // The height is the font's line height, the same for every text, even an empty one.
    return {metrics.horizontalAdvance(platform::toQString(text)), metrics.height()};
}

// A term's box need not begin at its pen, so it is measured twice. If the box for pen (40, 100)
// begins at (40, 89), the pen moves to (40, 111) and the second box begins at (40, 100).
WinRect CStepList::Place(const CExp& term, int x, int y, QPoint* pen) const {
    QRect box;
    MeasureTerm(m_glyphs, term, {x, y}, &box);
    const WinRect first = WinRect::From(box);
    *pen = QPoint(x + (x - first.left), y + (y - first.top));
    QRect placed;
    MeasureTerm(m_glyphs, term, *pen, &placed);
    return WinRect::From(placed);
}

// Reports the change itself, so callers must update the content width and height before calling
// it.
void CStepList::Store(ScrollData entry) {
    m_entries.push_back(std::move(entry));
    m_nEntryCount = static_cast<int>(m_entries.size());
    Changed();
}

std::string EntryText(const ScrollData& entry) {
    switch (entry.nType) {
    case ENTRY_TEXT:
        return platform::cp932ToUtf8(entry.pText);
    case ENTRY_ANSWER:
        // Reads in the order seen on the line: label, term, unit. The term must be present here,
        // while the default case accepts a null one.
        return platform::cp932ToUtf8(entry.pText2) + ToText(*entry.pExp) +
               platform::cp932ToUtf8(entry.pText);
    default:
        return entry.pExp ? ToText(*entry.pExp) : std::string();
    }
}

void CStepList::Changed() const {
    if (onChanged)
        onChanged();
}

void CStepList::AddText(const std::string& text, QRgb colour) {
    // Tested before the height moves, so a dropped text leaves no gap.
    const bool unnumbered = text.starts_with('$');
    if (unnumbered && m_nStepNumber > 0)
        return;
    // In an empty list the caption starts at y 17; if it is 16 high, the height becomes 33 and an
    // equation after it starts at 43.
    m_nContentHeight += 17;
    const int y = m_nContentHeight;
    const std::string body = unnumbered ? text.substr(1) : text;
    std::string shown;
    // The step number stays as it is here, so another "$" text can still follow.
    if (unnumbered && m_variant == Variant::Applied) {
        shown = body;
    } else {
        ++m_nStepNumber;
        shown = "(" + std::to_string(m_nStepNumber) + ") " + body;
    }
    const QSize size = TextSize(shown);
    ScrollData e;
    e.nType = ENTRY_TEXT;
    e.rcEntry = {5, y, 5 + size.width(), y + size.height()};
    e.ptText = QPoint(5, y);
    e.pText = std::move(shown);
    e.crText = m_variant == Variant::Applied ? colour : kStepListInk;
    // 5 pixels of left margin and 20 to spare on the right.
    m_nContentWidth = std::max(m_nContentWidth, size.width() + 25);
    m_nContentHeight += size.height();
    Store(std::move(e));
}

void CStepList::AddExp(const CExp& term, bool boxed) {
    m_nContentHeight += 10;
    const int y = m_nContentHeight;
    ScrollData e;
    e.pExp = term.Copy();
    const WinRect box = Place(*e.pExp, 40, y, &e.ptExp);
    if (m_variant == Variant::Applied) {
        e.nType = boxed ? ENTRY_BOXED : ENTRY_EXP;
        // The frame spans the client width whatever the term's width. Its 5 pixels above and below
        // lie in the gaps between entries and are not added to the content height.
        e.rcEntry = {5, box.top - 5, m_client.width() - 5, box.bottom + 5};
        e.crText = kBlack;
    } else {
        e.nType = ENTRY_EXP;
        e.rcEntry = box;
        e.crText = kStepListInk;
    }
    // The indent of 40 plus 20 to spare on the right.
    m_nContentWidth = std::max(m_nContentWidth, box.width() + 60);
    m_nContentHeight += box.height();
    Store(std::move(e));
}

void CStepList::AddAnswer(const std::string& unit, const CEquExp& equation) {
    m_nContentHeight += 30;
    const int y = m_nContentHeight;
    ScrollData e;
    e.nType = ENTRY_ANSWER;
    e.pExp = equation.right()->Copy();
    e.pText = unit;
    e.pText2 = platform::sjis("答  ");
    const QSize label = TextSize(e.pText2);
    const QSize unitSize = TextSize(e.pText);
    QRect measured;
    // Measured at the origin for its size only; the final place depends on the width of the whole
    // line.
    MeasureTerm(m_glyphs, *e.pExp, {0, 0}, &measured);
    const WinRect termBox = WinRect::From(measured);
    // With a label of 30, a term of 50, a unit of 20 and a client width of 400, a is 90, total 130
    // and left 260. The term then starts at 295, the unit at 350, and the line ends at 370. A line
    // too wide for the client starts at 0.
    const int a = label.width() + termBox.width() + 10;
    const int total = unitSize.width() + a + 20;
    const int left = std::max(m_client.width() - total - 10, 0);
    e.ptText2 = QPoint(left, y + (termBox.height() - label.height()) / 2);
    const WinRect box = Place(*e.pExp, left + label.width() + 5, y, &e.ptExp);
    e.ptText = QPoint(left + a, y + (termBox.height() - unitSize.height()) / 2);
    e.rcEntry = {left, box.top, left + a + unitSize.width(), box.bottom};
    e.crText = kBlack;
    m_nContentWidth = std::max(m_nContentWidth, total);
    m_nContentHeight += box.height();
    Store(std::move(e));
}

void CStepList::Clear() {
    m_entries.clear(); // the array keeps its room
    m_nEntryCount = 0;
    m_nStepNumber = 0;
    m_nContentHeight = 0;
    m_nContentWidth = m_client.width();
    m_nScrollX = 0;
    m_nScrollY = 0;
    Changed();
}

CStepList::ScrollRange CStepList::VerticalRange() const {
    // Content of 500 in a client of 300 gives 500 - 300 + 20 = 220. The maximum is negative for
    // short content, so users of it must clamp. The page value is also the threshold in enabled().
    return {m_nContentHeight - m_client.height() + kLine, 3};
}

CStepList::ScrollRange CStepList::HorizontalRange() const {
    return {m_nContentWidth - m_client.width(), 1};
}

void CStepList::Scroll(Qt::Orientation bar, ScrollRequest request, int position) {
    const bool vertical = bar == Qt::Vertical;
    // A reference, so the cases below write straight into the chosen offset.
    int& pos = vertical ? m_nScrollY : m_nScrollX;
    const int maximum = (vertical ? VerticalRange() : HorizontalRange()).maximum;
    switch (request) {
    case ScrollRequest::LineUp:
        pos = std::max(pos - kLine, 0);
        break;
    case ScrollRequest::LineDown:
        // The outer max matters when the maximum is negative: the offset then becomes 0. Near the
        // end, 210 + 20 with a maximum of 220 stops at 220.
        pos = std::max(std::min(pos + kLine, maximum), 0);
        break;
    case ScrollRequest::PageUp:
        pos = std::max(pos - kPage, 0);
        break;
    case ScrollRequest::PageDown:
        pos = std::max(std::min(pos + kPage, maximum), 0);
        break;
    case ScrollRequest::Top:
        pos = 0;
        break;
    case ScrollRequest::Bottom:
        pos = std::max(maximum, 0);
        break;
    case ScrollRequest::Thumb:
        // std::clamp needs an upper bound not below the lower one, hence the max.
        pos = std::clamp(position, 0, std::max(maximum, 0));
        break;
    }
    Changed();
}

void CStepList::ScrollToEnd() {
    // With content of 500, a client of 300 and offset 0 this is 280, so the offset moves to 220,
    // the vertical maximum. With the end already in view and no sideways offset nothing changes
    // and no callback is made.
    const int visibleEnd = m_nScrollY + m_client.height() - kLine;
    if (m_nScrollX == 0 && m_nContentHeight >= m_nScrollY && m_nContentHeight < visibleEnd)
        return;
    m_nScrollX = 0;
    if (visibleEnd < m_nContentHeight)
        m_nScrollY = m_nContentHeight - m_client.height() + kLine;
    m_nScrollY = std::max(m_nScrollY, 0);
    Changed();
}

void CStepList::DrawEntry(QImage& target, const ScrollData& e, QPoint shift) const {
    const WinRect r = e.rcEntry.Offset(shift.x(), shift.y());
    const auto text = [&](QPoint at, const std::string& s) {
        if (s.empty())
            return;
        QPainter p(&target);
        p.setFont(m_font);
        p.setPen(QColor::fromRgb(e.crText));
        p.drawText(QRect(at + shift, TextSize(s)), Qt::AlignLeft | Qt::AlignTop,
                   platform::toQString(s));
    };
    switch (e.nType) {
    case ENTRY_TEXT:
        text(e.ptText, e.pText);
        break;
    case ENTRY_EXP:
        DrawTerm(m_glyphs, target, *e.pExp, e.ptExp + shift);
        break;
    case ENTRY_BOXED: {
        {
            QPainter p(&target);
            DrawRaisedEdge(p, r.Inside());
        }
        DrawTerm(m_glyphs, target, *e.pExp, e.ptExp + shift);
        break;
    }
    case ENTRY_ANSWER: {
        text(e.ptText2, e.pText2);
        DrawTerm(m_glyphs, target, *e.pExp, e.ptExp + shift);
        text(e.ptText, e.pText);
        // Opened only after the texts and the term are done, for the same reason.
        QPainter p(&target);
        p.setPen(QColor::fromRgb(e.crText));
        p.drawLine(r.left, r.bottom, r.right - 1, r.bottom);
        break;
    }
    default:
        break;
    }
}

void CStepList::Paint(QImage& target) const {
    target.fill(Qt::white);
    const WinRect visible{m_nScrollX, m_nScrollY, m_nScrollX + m_client.width(),
                          m_nScrollY + m_client.height()};
    const QPoint shift(-m_nScrollX, -m_nScrollY);
    // Since entries are stored from top to bottom, drawing starts at the first one in view and
    // ends at the next one that is not.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const ScrollData& e) { return e.rcEntry.Intersects(visible); });
    for (; it != m_entries.end() && it->rcEntry.Intersects(visible); ++it)
        DrawEntry(target, *it, shift);
}

} // namespace simulations::equations
