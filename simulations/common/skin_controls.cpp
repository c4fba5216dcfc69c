/*
 * Lets the keyboard and a screen reader work controls that a view merely draws. SkinControls keeps
 * the list of controls and their groups and answers questions about them by index, while its Keys
 * object filters the view's events and remembers which control the keys are on. Tab moves between
 * groups and the arrows within one; each move repaints the ring, sends the view a mouse move and
 * tells the reader. A press runs the control's own function or, without one, a made-up click at
 * its centre. The callbacks of a control are asked afresh each time, so its state and place may
 * change between two calls.
 */
#include "simulations/common/skin_controls.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace simulations::common {

namespace {

// The moves inside one group; going from group to group is left to Tab().
enum class Step { Previous, Next, Up, Down, First, Last };

// The ring around a control the keys are on, and what it covers.
QRect RingArea(const QRect& control) {
    // The outer ring lies two pixels outside the control, so three on each side cover it with one
    // to spare.
    return control.adjusted(-3, -3, 3, 3);
}

} // namespace

void DrawKeyRing(QPainter& painter, const QRect& control) {
    // Black dots on white, and white on black around them.
    const auto ring = [&painter](const QRect& around, Qt::GlobalColor under, Qt::GlobalColor dots) {
        // A pen of width 0 is one pixel wide at any scale. The solid line goes first and the dots
        // over it, so the ring shows on light and dark skins alike.
        painter.setPen(QPen(under, 0));
        painter.drawRect(around);
        QPen dotted(dots, 0);
        dotted.setDashPattern({1, 1});
        painter.setPen(dotted);
        painter.drawRect(around);
    };
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel past the rectangle's width, which is why the right and bottom are
    // moved less. For a control on pixels 20 to 29, this ring runs through 19 and 30 and the next
    // through 18 and 31.
    ring(control.adjusted(-1, -1, 0, 0), Qt::white, Qt::black);
    ring(control.adjusted(-2, -2, 1, 1), Qt::black, Qt::white);
}

namespace {

// The view reacts as if the mouse were there, but the real pointer stays where it is.
void PointAt(QWidget& widget, QPoint at) {
    const QPointF local(at);
    QMouseEvent move(QEvent::MouseMove, local, local, QPointF(widget.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

} // namespace

// The keys of a view: a filter of its events, its child.
class SkinControls::Keys : public QObject {
public:
    Keys(QWidget& view, SkinControls& owner) : QObject(&view), m_view(view), m_owner(owner) {
        view.installEventFilter(this);
    }

    // -1 while the ring is hidden or the control cannot be used at the moment. m_current itself is
    // kept, so the keys can come back to it.
    int Current() const { return m_shown && m_owner.Usable(m_current) ? m_current : -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An event sent on by Pass comes through here a second time; it is known by its address
        // and let through to the view.
        if (watched != &m_view || event == m_passing)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return OnKey(*static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            OnFocusIn(static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::FocusOut:
            OnFocusOut(static_cast<QFocusEvent*>(event)->reason());
            return false;
        // Events sent with sendEvent are not spontaneous, so the clicks of ClickAt leave the ring
        // on.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The hand's own click, not a press of the keys.
            if (event->spontaneous())
                Hide();
            return false;
        case QEvent::Paint:
            // The view paints as it does, then the ring goes over it.
            Pass(*event);
            PaintRing();
            // The view has had the event from Pass; returning false would make it paint again,
            // over the ring.
            return true;
        default:
            return false;
        }
    }

private:
    int Count() const { return m_owner.Count(); }

    // The event to the view itself, past this filter.
    void Pass(QEvent& event) {
        // Cleared right after the call, since a later event could have the same address.
        m_passing = &event;
        QCoreApplication::sendEvent(&m_view, &event);
        m_passing = nullptr;
    }

    // True means the key is used up; false lets the view handle it as usual.
    bool OnKey(QKeyEvent& key) {
        // A key a child control left (an arrow in a one-line edit) comes up
        // to the view too: only the view's own keys are the controls'.
        if (Count() == 0 || !m_view.hasFocus() || m_owner.SkinKeyForProgram(key))
            return false;
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool shift = modifiers & Qt::ShiftModifier;
        // With Shift held, the arrows, Home, End and the press keys are left to the view.
        // Shift+F10 and the Menu key stand for a right click.
        switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return Tab(key, shift || key.key() == Qt::Key_Backtab);
        case Qt::Key_Left:
            return !shift && Go(Step::Previous);
        case Qt::Key_Right:
            return !shift && Go(Step::Next);
        case Qt::Key_Up:
            return !shift && Go(Step::Up);
        case Qt::Key_Down:
            return !shift && Go(Step::Down);
        case Qt::Key_Home:
            return !shift && Go(Step::First);
        case Qt::Key_End:
            return !shift && Go(Step::Last);
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return !shift && Press(Qt::LeftButton, key.isAutoRepeat());
        case Qt::Key_F10:
            return shift && Press(Qt::RightButton, key.isAutoRepeat());
        case Qt::Key_Menu:
            return Press(Qt::RightButton, key.isAutoRepeat());
        default:
            return false;
        }
    }

    // Tab and Shift+Tab: the next group, or past the last one out of the
    // view (round again where nothing else takes the keys).
    bool Tab(QKeyEvent& key, bool backward) {
        const int direction = backward ? -1 : 1;
        const int groups = m_owner.GroupCount();
        // With three groups and the ring in group 1, Tab starts looking at group 2 and Shift+Tab
        // at group 0. With the ring hidden, they start at the first and the last. Groups in which
        // nothing can be used are passed over.
        int group = m_shown && m_current >= 0 ? m_owner.GroupOf(m_current) + direction
                    : backward                ? groups - 1
                                              : 0;
        for (; group >= 0 && group < groups; group += direction) {
            if (EnterGroup(group))
                return true;
        }
        // No further group would take the keys, so the view gets the Tab itself, and its normal
        // handling may move the focus to another widget.
        Hide();
        Pass(key);
        // The focus is still here, so the search starts over from the other end.
        if (m_view.hasFocus()) {
            for (group = backward ? groups - 1 : 0; group >= 0 && group < groups;
                 group += direction) {
                if (EnterGroup(group))
                    break;
            }
        }
        // True in every case: the view may already have had this key through Pass and must not get
        // it twice.
        return true;
    }

    // The arrows, Home and End.
    bool Go(Step step) {
        // The first arrow after the ring was hidden just brings it back and does not move it.
        if (!m_shown || !m_owner.Usable(m_current))
            return ShowKeys();
        if (const int to = Neighbour(m_current, step); to >= 0)
            MoveTo(to);
        // At the end of a group the arrow does nothing, but it is still used up.
        return true;
    }

    bool Press(Qt::MouseButton button, bool repeated) {
        if (!m_shown || !m_owner.Usable(m_current))
            return ShowKeys();
        // A key held down presses once; its repeats are swallowed.
        if (repeated)
            return true;
        // The press runs the program's code, which may delete the view and, with it, this child
        // object. No member may be touched after it until the guard has been read.
        const QPointer<Keys> alive(this);
        // Remembered because the press may move m_current, while the notice below concerns the
        // control that was pressed.
        const int pressed = m_current;
        if (button == Qt::LeftButton)
            m_owner.pressDrawnControl(pressed);
        else
            ClickAt(m_view, m_owner.Place(pressed).center(), button);
        if (!alive)
            return true; // the press closed the view
        platform::notifyDrawnControlChanged(&m_view, pressed);
        if (!m_owner.Usable(m_current)) {
            // Gone with the press (a row of a list that closed): the keys
            // go to its neighbour.
            int to = Neighbour(m_current, Step::Next);
            // If control 5 of a group 4 to 6 has gone, 6 is tried first, then 4; with neither
            // usable, ShowKeys looks through all the groups.
            if (to < 0)
                to = Neighbour(m_current, Step::Previous);
            if (to >= 0)
                MoveTo(to);
            else
                ShowKeys();
        }
        return true;
    }

    // The keys shown where they were, or at the first control that can be
    // pressed.
    bool ShowKeys() {
        // After Hide, Current() is -1, so MoveTo treats even the same control as a new stop and
        // tells the reader of it again.
        if (m_owner.Usable(m_current)) {
            MoveTo(m_current);
            return true;
        }
        for (int group = 0; group < m_owner.GroupCount(); ++group) {
            if (EnterGroup(group))
                return true;
        }
        // True although nothing can be used: the callers return this as "key used up".
        return true;
    }

    // Goes back to the control the keys were on last in this group, or else to its first usable
    // one; false when it has none. The group number must be below GroupCount().
    bool EnterGroup(int group) {
        // Groups may have been added since the last call; they start at -1, and the earlier
        // entries keep their values.
        m_lastOf.resize(static_cast<std::size_t>(m_owner.GroupCount()), -1);
        const int last = m_lastOf[static_cast<std::size_t>(group)];
        if (last >= 0 && last < Count() && m_owner.Usable(last)) {
            MoveTo(last);
            return true;
        }
        for (int index = 0; index < Count(); ++index) {
            if (m_owner.GroupOf(index) == group && m_owner.Usable(index)) {
                MoveTo(index);
                return true;
            }
        }
        return false;
    }

    // The usable control of `from`'s group one step away; -1 for none.
    int Neighbour(int from, Step step) const {
        // Just the group and place of `from` are needed, so the search also works from a control
        // that can no longer be used.
        const int group = m_owner.GroupOf(from);
        const auto usable = [&](int index) {
            return index != from && m_owner.GroupOf(index) == group && m_owner.Usable(index);
        };
        switch (step) {
        case Step::First:
            // Looking only before `from` gives -1 when it is already the first usable one, and the
            // ring stays put.
            for (int index = 0; index < from; ++index) {
                if (usable(index))
                    return index;
            }
            return -1;
        case Step::Last:
            for (int index = Count() - 1; index > from; --index) {
                if (usable(index))
                    return index;
            }
            return -1;
        case Step::Previous:
        case Step::Next: {
            const int direction = step == Step::Next ? 1 : -1;
            // The search stops at either end of the list and does not wrap round.
            for (int index = from + direction; index >= 0 && index < Count(); index += direction) {
                if (usable(index))
                    return index;
            }
            return -1;
        }
        case Step::Up:
        case Step::Down: {
            // The nearest control above or below that shares some of the
            // width; else the previous or next in order.
            const QRect at = m_owner.Place(from);
            const int direction = step == Step::Down ? 1 : -1;
            int best = -1;
            long bestDistance = 0;
            for (int index = 0; index < Count(); ++index) {
                const QRect r = m_owner.Place(index);
                // Multiplying by the direction makes dy positive on the side wanted, so one test
                // serves Up and Down and also drops controls at the same height.
                const int dy = (r.center().y() - at.center().y()) * direction;
                if (!usable(index) || dy <= 0 || r.right() < at.left() || r.left() > at.right())
                    continue;
                // Height counts first and sideways distance breaks ties: 20 down and 5 across
                // gives 81925, less than 86016 for 21 down and 0 across. Where two are equal, the
                // earlier index is kept.
                const long distance = 4096L * dy + std::abs(r.center().x() - at.center().x());
                if (best < 0 || distance < bestDistance) {
                    best = index;
                    bestDistance = distance;
                }
            }
            // In a single row of buttons, Down therefore acts as Right and Up as Left. The second
            // call cannot come back here, as Next and Previous do not call on.
            return best >= 0 ? best : Neighbour(from, direction > 0 ? Step::Next : Step::Previous);
        }
        }
        return -1;
    }

    // The one place where the ring is put on a control. The callers check that the index is
    // usable.
    void MoveTo(int index) {
        // Read before m_current changes, because the old ring's area must be repainted too.
        const int before = Current();
        m_current = index;
        m_shown = true;
        m_lastOf.resize(static_cast<std::size_t>(m_owner.GroupCount()), -1);
        // EnterGroup returns to this control when Tab comes back to the group.
        m_lastOf[static_cast<std::size_t>(m_owner.GroupOf(index))] = index;
        if (before >= 0)
            m_view.update(RingArea(m_owner.Place(before)));
        m_view.update(RingArea(m_owner.Place(index)));
        // The ring was already here, so neither the view nor the reader is told again.
        if (before == index)
            return;
        // The program's help line follows the pointer.
        PointAt(m_view, m_owner.Place(index).center());
        // m_current and m_shown are set by now, so a reader that asks drawnControl() finds this
        // control focused.
        platform::notifyDrawnControlFocused(&m_view, index);
    }

    void Hide() {
        // The area is taken while Current() still gives the control; once m_shown is false it
        // would be -1.
        if (const int shown = Current(); shown >= 0)
            m_view.update(RingArea(m_owner.Place(shown)));
        m_shown = false;
    }

    // Tab enters at the first group and Shift+Tab at the last, while a mouse click hides the ring.
    // For other reasons, such as the window becoming active again, the ring returns as it was.
    void OnFocusIn(Qt::FocusReason reason) {
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            const bool backward = reason == Qt::BacktabFocusReason;
            const int groups = m_owner.GroupCount();
            // Hidden first, so that MoveTo sees a new arrival even on the control used last.
            m_shown = false;
            for (int group = backward ? groups - 1 : 0; group >= 0 && group < groups;
                 group += backward ? -1 : 1) {
                if (EnterGroup(group))
                    break;
            }
        } else if (reason == Qt::MouseFocusReason) {
            m_shown = false;
        }
        if (const int shown = Current(); shown >= 0) {
            m_view.update(RingArea(m_owner.Place(shown)));
            // After the view's own focus event, which readers hear first.
            QTimer::singleShot(0, this, [this] {
                // Asked again because the ring may have moved or gone before the timer runs. With
                // this object as its context, the call is dropped if the object is deleted first.
                if (const int now = Current(); now >= 0)
                    platform::notifyDrawnControlFocused(&m_view, now);
            });
        }
    }

    void OnFocusOut(Qt::FocusReason reason) {
        // Without the focus the ring is not painted, so its area needs a repaint even where
        // m_shown stays set.
        if (const int shown = Current(); shown >= 0)
            m_view.update(RingArea(m_owner.Place(shown)));
        // A dialog or a menu of the program's own gives the keys back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_shown = false;
    }

    void PaintRing() {
        const int shown = Current();
        if (shown < 0 || !m_view.hasFocus())
            return;
        // Qt allows one active painter on a widget; the view's own has ended by the time Pass
        // returns.
        QPainter painter(&m_view);
        DrawKeyRing(painter, m_owner.Place(shown));
    }

    QWidget& m_view;
    SkinControls& m_owner;
    // An index into the owner's controls, -1 until the keys have first been on one. It outlives
    // the ring, whose state is m_shown.
    int m_current = -1;
    bool m_shown = false;
    const QEvent* m_passing = nullptr; // sent on to the view
    std::vector<int> m_lastOf;         // each group's control the keys were on last
};

// Keys is handed an object still being built, so its constructor may do no more than store the
// reference.
SkinControls::SkinControls(QWidget& view) : m_view(view), m_keys(new Keys(view, *this)) {}

SkinControls::~SkinControls() {
    // Deleted while the view still exists, the filter leaves the view's children, and no further
    // event reaches an owner that is gone.
    delete m_keys;
}

void SkinControls::AddSkinControl(SkinControl control) {
    // The view is a stop of the Tab key (a window too, between its last
    // control and its first), whatever else it takes the focus by.
    if (!(m_view.focusPolicy() & Qt::TabFocus))
        m_view.setFocusPolicy(static_cast<Qt::FocusPolicy>(m_view.focusPolicy() | Qt::TabFocus));
    if (!control.group.isEmpty())
        m_nextGroup = control.group;
    // The first control starts a group even without a name; later, only a name starts one.
    // Controls added with the groups "", "A", "", "B" fall into groups 0, 1, 1 and 2, and
    // m_namedGroups holds 1 and 2.
    if (m_groupNames.empty() || !m_nextGroup.isEmpty()) {
        if (!m_nextGroup.isEmpty())
            m_namedGroups.push_back(GroupCount());
        m_groupNames.push_back(std::move(m_nextGroup));
    }
    // A moved-from string has no certain content, and a name left here would start another group
    // at the next control.
    m_nextGroup.clear();
    m_groupOf.push_back(GroupCount() - 1);
    m_controls.push_back(std::move(control));
}

int SkinControls::drawnControlCount() const {
    // Named groups are numbered after the controls: with 10 controls and 2 named groups, 10 and 11
    // are the groups. Adding a control therefore shifts the groups' numbers.
    return Count() + static_cast<int>(m_namedGroups.size());
}

int SkinControls::KeyControl() const {
    return m_keys->Current();
}

// Any index may be passed, -1 included. A control without an `enabled` or `shown` function counts
// as enabled or shown.
bool SkinControls::Usable(int index) const {
    if (index < 0 || index >= Count())
        return false;
    const SkinControl& skin = m_controls[static_cast<std::size_t>(index)];
    return (!skin.enabled || skin.enabled()) && (!skin.shown || skin.shown());
}

platform::DrawnControl SkinControls::drawnControl(int index) const {
    platform::DrawnControl control;
    if (index >= Count()) {
        // A group: the panel around its controls.
        const int group = m_namedGroups.at(static_cast<std::size_t>(index - Count()));
        control.role = QAccessible::Grouping;
        control.name = m_groupNames.at(static_cast<std::size_t>(group));
        control.pressable = false;
        // The panel shows once one member does, and its rectangle is the union of the members
        // shown, disabled ones included.
        control.visible = false;
        for (int member = 0; member < Count(); ++member) {
            if (GroupOf(member) != group)
                continue;
            const SkinControl& skin = m_controls[static_cast<std::size_t>(member)];
            if (!skin.shown || skin.shown()) {
                control.visible = true;
                control.rect |= Place(member);
            }
        }
        return control;
    }
    const SkinControl& skin = m_controls.at(static_cast<std::size_t>(index));
    control.role = skin.role;
    control.name = skin.shownName ? skin.shownName() : skin.name;
    control.description = skin.description;
    control.rect = Place(index);
    control.enabled = !skin.enabled || skin.enabled();
    control.visible = !skin.shown || skin.shown();
    // Having a `checked` function is what makes a control a box; its result is the present state.
    control.checkable = static_cast<bool>(skin.checked);
    control.checked = skin.checked && skin.checked();
    if (skin.value)
        control.value = skin.value();
    control.focusable = true;
    control.focused = KeyControl() == index;
    // A group without a name holds nothing: its controls are the view's.
    const auto named = std::find(m_namedGroups.begin(), m_namedGroups.end(), GroupOf(index));
    // The parent is the panel's own index. With 10 controls and named groups 1 and 2, a control of
    // group 2 has parent 11.
    control.parent = named == m_namedGroups.end()
                         ? -1
                         : Count() + static_cast<int>(named - m_namedGroups.begin());
    return control;
}

bool SkinControls::pressDrawnControl(int index) {
    // The control may have been switched off or hidden since the caller learned its index, so this
    // is asked at the press.
    if (!Usable(index))
        return false;
    const SkinControl& skin = m_controls.at(static_cast<std::size_t>(index));
    // Nothing of this object is read after the press, which may close the view.
    if (skin.press)
        skin.press();
    else
        ClickAt(m_view, Place(index).center());
    return true;
}

QRect SkinControls::Place(int index) const {
    const SkinControl& skin = m_controls.at(static_cast<std::size_t>(index));
    return skin.shownRect ? skin.shownRect() : skin.rect;
}

// Sends the move, press and release of one click, each handled before the next is sent. The move
// comes first so that the view knows the pointer's place when the button goes down.
void ClickAt(QWidget& widget, QPoint at, Qt::MouseButton button) {
    // Becomes null when one of the handlers deletes the widget, and the rest of the click is then
    // dropped.
    const QPointer<QWidget> target(&widget);
    const QPointF local(at);
    // Worked out beforehand, as the widget may be gone by the time the release is built.
    const QPointF global(widget.mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, button,
                      Qt::NoModifier);
    if (target)
        QCoreApplication::sendEvent(target, &press);
    // The press may have opened a modal box that is answered by now, or
    // closed the window.
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    if (target)
        QCoreApplication::sendEvent(target, &release);
}

} // namespace simulations::common
