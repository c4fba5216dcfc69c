/*
 * Shows the step list and a single equation in two windows that paint from an off-screen picture
 * and describe the same content to a screen reader. In the list window, CStepList owns the
 * entries, the scroll position and the drawing. A change in the list arrives through onChanged and
 * runs Sync, which refreshes the reader's entries and the scroll bars. A user's scroll runs the
 * other way through OnAction, and the bar then takes whatever position the list settled on. The
 * equation window redraws its picture when its equation is set, so painting only copies it.
 */
#include "simulations/equations/shared/app/step_list_wnd.h"

#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/exp_text.h"

#include "simulations/common/raster.h"
#include "simulations/common/skin_controls.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace simulations::equations {

namespace {

// The client area a list window of that outer size keeps beside its bars
// and its 2-pixel edge.
QSize ClientOf(const QRect& rect, const QWidget& probe) {
    // The edge costs 2 pixels on both sides, hence 4, and one bar lies along each direction: 300
    // by 200 with 16-pixel bars leaves 280 by 180.
    const int bar = probe.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {rect.width() - 4 - bar, rect.height() - 4 - bar};
}

} // namespace

CCalcWnd::CCalcWnd(Variant variant, const QRect& rect, QWidget* parent)
    : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("CalcWnd"));
    setWindowTitle(QStringLiteral("CalcWnd"));
    setGeometry(rect);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    // Both bars stay on even with nothing to scroll, because ClientOf has already taken their room
    // off the list's client size.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the whole viewport white first, so Qt need not erase it beforehand.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_list = std::make_unique<CStepList>(variant, ClientOf(rect, *this), GlyphSheet());
    m_list->onChanged = [this] { Sync(); };
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnAction(Qt::Horizontal, action); });
    Sync();
}

// Collects the numbers of the entries that have a text, then copies the list's scroll state to the
// bars. With texts "a", "" and "b", m_read becomes 0 and 2, so the reader's control 1 is entry 2.
void CCalcWnd::Sync() {
    std::vector<int> read;
    for (int i = 0; i < m_list->entryCount(); ++i) {
        if (!EntryText(m_list->entries()[static_cast<std::size_t>(i)]).empty())
            read.push_back(i);
    }
    // The reader is told of replaced controls only when this set of entries differs, not at each
    // change of the list.
    if (read != m_read) {
        m_read = std::move(read);
        platform::notifyDrawnControlsReplaced(this);
    }
    const auto set = [](QScrollBar* bar, CStepList::ScrollRange range, int position) {
        // The list already holds this position, so the bar takes it over without emitting
        // valueChanged or rangeChanged.
        const QSignalBlocker block(bar);
        // The range goes before the value because setValue clamps to the range in force: position
        // 80 under an old maximum of 50 would end at 50. A negative maximum counts as 0.
        bar->setRange(0, std::max(range.maximum, 0));
        bar->setPageStep(range.page);
        bar->setEnabled(range.enabled());
        bar->setValue(position);
    };
    set(verticalScrollBar(), m_list->VerticalRange(), m_list->scrollY());
    set(horizontalScrollBar(), m_list->HorizontalRange(), m_list->scrollX());
    viewport()->update();
}

// Both directions share the same requests, so LineUp on the horizontal bar means one step left. An
// action without a request leaves the list as it is.
void CCalcWnd::OnAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    ScrollRequest request;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        request = ScrollRequest::LineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = ScrollRequest::LineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = ScrollRequest::PageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = ScrollRequest::PageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        request = ScrollRequest::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        request = ScrollRequest::Bottom;
        break;
    case QAbstractSlider::SliderMove:
        request = ScrollRequest::Thumb;
        break;
    default:
        return;
    }
    // Qt emits actionTriggered after moving sliderPosition but before changing the value, so a
    // dragged thumb's new place is read from sliderPosition.
    m_list->Scroll(orientation, request, bar->sliderPosition());
    // Overwrites Qt's own step with the list's result; Qt makes this the bar's value once the
    // signal returns.
    bar->setSliderPosition(orientation == Qt::Vertical ? m_list->scrollY() : m_list->scrollX());
    viewport()->update();
}

// The index counts only the entries in m_read, and at() throws for one outside it.
platform::DrawnControl CCalcWnd::drawnControl(int index) const {
    const int entry = m_read.at(static_cast<std::size_t>(index));
    const ScrollData& e = m_list->entries()[static_cast<std::size_t>(entry)];
    platform::DrawnControl control;
    control.role = QAccessible::StaticText;
    control.name = QString::fromStdString(EntryText(e));
    control.hasText = true;
    control.text = control.name;
    control.pressable = false;
    // From list to window coordinates: an entry at y 100, scrolled by 40 in a viewport starting at
    // y 2, lands at 62.
    control.rect = e.rcEntry.Inside()
                       .translated(-m_list->scrollX(), -m_list->scrollY())
                       .translated(viewport()->geometry().topLeft());
    control.visible = control.rect.intersects(viewport()->geometry());
    // Built from the entry number and not from the index, so an earlier entry gaining or losing
    // its text does not shift it. The first entry gets 1, not 0.
    control.key = static_cast<quint64>(entry) + 1;
    return control;
}

void CCalcWnd::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    // An empty list paints the white alone; the picture is made for the
    // first entry and drawn again in its own memory after that.
    if (m_list->IsEmpty())
        return;
    if (m_picture.size() != m_list->client())
        m_picture = common::MakeScratchSurface(m_list->client().width(), m_list->client().height());
    m_list->Paint(m_picture);
    p.drawImage(0, 0, m_picture);
}

CHeadWnd::CHeadWnd(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    // Tab comes to the equation, for a reader to hear it.
    setFocusPolicy(Qt::TabFocus);
}

platform::DrawnControl CHeadWnd::drawnControl(int) const {
    platform::DrawnControl control;
    control.role = QAccessible::EditableText;
    control.name = accessibleName();
    control.rect = contentsRect();
    control.pressable = false;
    control.focusable = true;
    control.focused = true;
    control.hasText = true;
    control.text = m_text;
    return control;
}

// SetExp and Clear both end here after changing the picture, so picture and text are in step
// before the repaint and the notice to the reader.
void CHeadWnd::Shown(QString text) {
    m_text = std::move(text);
    update();
    platform::notifyDrawnControlChanged(this, 0);
}

// The picture is created only here, so SetExp and Clear draw into the one made by the latest
// resize.
void CHeadWnd::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_picture = common::MakeScratchSurface(contentsRect().width(), contentsRect().height());
    m_picture.fill(Qt::white);
}

void CHeadWnd::Clear() {
    m_picture.fill(Qt::white);
    Shown({});
}

void CHeadWnd::SetExp(const CExp& term) {
    m_picture.fill(Qt::white);
    DrawTerm(GlyphSheet(), m_picture, term, QPoint(5, 20));
    Shown(QString::fromStdString(ToText(term)));
}

void CHeadWnd::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_picture);
    // The ring is drawn over the widget and not into m_picture, so a repaint without focus shows
    // the equation alone.
    if (hasFocus())
        common::DrawKeyRing(painter, contentsRect().adjusted(3, 3, -3, -3));
}

} // namespace simulations::equations
