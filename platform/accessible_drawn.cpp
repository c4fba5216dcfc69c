/*
 * Gives screen readers an interface for controls that a widget paints itself and that are no
 * widgets of their own. Qt asks the factory for a widget's interface; a widget that also derives
 * from DrawnControls gets one that lists its drawn controls, each with an interface made on demand
 * and found by index. When the widget replaces its controls, existing interfaces are matched to
 * the new list by key and moved, or else deleted. The notify functions turn changes in the widget
 * into accessibility events. After a replacement, the replaced notice has to come before the other
 * notices, because the stored indices are out of date until then.
 */
#include "platform/accessible_drawn.h"

#include "platform/accessible_window.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace platform {
namespace {

// Declared ahead because the controls reach their parent and children through the widget's
// interface, whose class in turn creates the controls.
class AccessibleDrawnWidget;

AccessibleDrawnWidget* drawnFace(QWidget* widget);

// One drawn control, a child of its widget's interface or of the control
// that holds it; it holds no object of its own and reads the control's
// state from the widget at each call.
class AccessibleDrawnControl : public QAccessibleInterface,
                               public QAccessibleActionInterface,
                               public QAccessibleTextInterface {
public:
    // The key and name are stored, unlike the rest of the state, because a replacement has to
    // compare the old ones with the new list, and by then the source describes only the new one.
    AccessibleDrawnControl(QWidget* widget, DrawnControls* source, int index)
        : widget_(widget), source_(source), index_(index), key_(source->drawnControl(index).key),
          name_(source->drawnControl(index).name) {}

    int index() const { return index_; }
    quint64 key() const { return key_; }
    // The controls were replaced: this one is at another index now; true
    // when its name changed.
    bool moveTo(int index) {
        index_ = index;
        const QString name = source_->drawnControl(index).name;
        const bool renamed = name != name_;
        name_ = name;
        return renamed;
    }
    // Going: still valid for the reader's last look at it.
    void leave() { leaving_ = true; }

    // A leaving control may have an index past the end of the new list, yet it has to count as
    // valid while its destruction is announced. Without a widget it is invalid in any case.
    bool isValid() const override {
        return widget_ != nullptr && (leaving_ || index_ < source_->drawnControlCount());
    }
    QObject* object() const override { return nullptr; }
    // Climbs the parents until the widget's interface answers.
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!current())
            return {};
        const DrawnControl control = source_->drawnControl(index_);
        switch (t) {
        case QAccessible::Name:
            return control.name;
        case QAccessible::Description:
            return control.description;
        case QAccessible::Value:
            return control.value;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!current())
            return {};
        const QRect local = source_->drawnControl(index_).rect;
        // The control's rectangle is in widget coordinates, while accessibility works in screen
        // coordinates; only the corner needs mapping.
        return QRect(widget_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return current() ? source_->drawnControl(index_).role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!current()) {
            state.invalid = true;
            return state;
        }
        const DrawnControl control = source_->drawnControl(index_);
        // A control is no more visible or enabled than its widget: hiding or disabling the widget
        // does the same to each control in it.
        state.invisible = !control.visible || !widget_->isVisible();
        state.offscreen = state.invisible;
        state.disabled = !control.enabled || !widget_->isEnabled();
        state.checkable = control.checkable;
        state.checked = control.checked;
        state.checkStateMixed = control.mixed;
        state.pressed = control.pressed;
        state.focusable = control.focusable;
        // The widget may remember a focused control while the keyboard is elsewhere, so its own
        // focus counts too.
        state.focused = control.focused && widget_->hasFocus();
        state.selectable = control.selectable;
        state.selected = control.selected;
        state.readOnly = control.hasText;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The casts matter because the result is a void pointer: with several base classes each
        // base sits at its own address, and the caller casts back to exactly the interface it
        // asked for. The text interface is offered only for a control that has text, although the
        // class always derives from it.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TextInterface && current() &&
            source_->drawnControl(index_).hasText)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!current())
            return {};
        const DrawnControl control = source_->drawnControl(index_);
        if (!control.enabled || !control.pressable)
            return {};
        // A control has at most one action: toggle when it is checkable, press otherwise. doAction
        // checks against this list, so a disabled control ignores requests.
        return {control.checkable ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name))
            return;
        // After the reader's request is answered: a press may open a dialog.
        QTimer::singleShot(0, widget_.data(), [widget = widget_, source = source_, index = index_] {
            // The lambda holds copies instead of this object, which may be deleted before the
            // timer fires. The widget pointer turns null when the widget goes, and that covers
            // source as well, since both are the same object seen through different bases.
            if (widget)
                source->pressDrawnControl(index);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleTextInterface: the control's text, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shownText();
        const int size = static_cast<int>(all.size());
        // start is clamped first because it is the lower bound for end, and std::clamp needs its
        // bounds in order. A negative end means the end of the text: for "abcdef", (2, -1) gives
        // "cdef" and (4, 2) gives an empty string.
        start = std::clamp(start, 0, size);
        end = end < 0 ? size : std::clamp(end, start, size);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is reported as a single run without attributes, whatever the offset.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // Guards the reads through index_: the widget may be gone, or its list may have become shorter
    // than this index before the replacement was announced.
    bool current() const { return widget_ != nullptr && index_ < source_->drawnControlCount(); }
    QString shownText() const { return current() ? source_->drawnControl(index_).text : QString(); }

    // Turns null when the widget is destroyed. source_ is a plain pointer into the same object, so
    // widget_ has to be tested before source_ is used.
    QPointer<QWidget> widget_;
    DrawnControls* source_;
    int index_;
    quint64 key_;
    QString name_;
    bool leaving_ = false;
};

// The indices of the controls that `parent` holds (-1: the widget).
std::vector<int> heldBy(const DrawnControls& source, int parent) {
    std::vector<int> held;
    const int count = source.drawnControlCount();
    // In a flat list the widget holds every control and the parent fields are not read.
    if (!source.drawnControlsNest()) {
        if (parent < 0) {
            held.resize(static_cast<std::size_t>(count));
            for (int index = 0; index < count; ++index)
                held[static_cast<std::size_t>(index)] = index;
        }
        return held;
    }
    // Children come in index order. With the parents -1, 0, 0, -1 the widget holds 0 and 3, and
    // control 0 holds 1 and 2.
    for (int index = 0; index < count; ++index) {
        if (source.drawnControl(index).parent == parent)
            held.push_back(index);
    }
    return held;
}

// A widget's own interface with its drawn controls after its child widgets.
class AccessibleDrawnWidget : public QAccessibleWidget {
public:
    AccessibleDrawnWidget(QWidget* widget, DrawnControls* source)
        : QAccessibleWidget(widget, windowRole(*widget, source->drawnWidgetRole())),
          source_(source) {}
    ~AccessibleDrawnWidget() override {
        // The controls were registered with Qt, so they are deleted by their id, which also clears
        // Qt's own record of them; a plain delete would leave that record pointing at freed
        // memory.
        for (const auto& [index, control] : controls_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(control));
    }

    QString text(QAccessible::Text t) const override {
        // A name from the source wins; an empty one falls back to the name Qt finds for the
        // widget.
        if (t == QAccessible::Name) {
            const QString name = source_->drawnWidgetName();
            if (!name.isEmpty())
                return name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface* parent() const override {
        if (QObject* up = source_->drawnWidgetParent())
            return QAccessible::queryAccessibleInterface(up);
        return QAccessibleWidget::parent();
    }

    int childCount() const override {
        // A flat list is simply counted, which saves building the list of held indices.
        return widgetChildren() + (source_->drawnControlsNest()
                                       ? static_cast<int>(heldBy(*source_, -1).size())
                                       : source_->drawnControlCount());
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        const int widgets = widgetChildren();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        // Positions after the child widgets count drawn controls. With 2 child widgets, index 3 is
        // drawn position 1; if the widget holds controls 0 and 3, that is control 3.
        const int drawn = index - widgets;
        if (!source_->drawnControlsNest())
            return drawn < source_->drawnControlCount() ? control(drawn) : nullptr;
        const std::vector<int> held = heldBy(*source_, -1);
        return drawn < static_cast<int>(held.size())
                   ? control(held[static_cast<std::size_t>(drawn)])
                   : nullptr;
    }
    // The reverse of child(): a drawn control is found by its address, then its place among those
    // the widget holds directly is added to the number of child widgets. A control nested in
    // another one gives -1 here, since it is that control's child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, control] : controls_) {
            if (control != child)
                continue;
            const std::vector<int> held = heldBy(*source_, -1);
            const auto at = std::find(held.begin(), held.end(), index);
            return at == held.end() ? -1 : widgetChildren() + static_cast<int>(at - held.begin());
        }
        return source_->drawnControlsOnly() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Drawn controls are tried first, so they win over a child widget at the same point.
        if (QAccessibleInterface* drawn = controlAt(-1, x, y))
            return drawn;
        return source_->drawnControlsOnly() ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        if (widget()->hasFocus()) {
            // Goes through the whole list, so the focused control is found at any depth of
            // nesting.
            for (int index = 0; index < source_->drawnControlCount(); ++index) {
                if (source_->drawnControl(index).focused)
                    return control(index);
            }
        }
        return QAccessibleWidget::focusChild();
    }

    // The interface of drawn control `index`, made at the first question.
    AccessibleDrawnControl* control(int index) const {
        // A new index first gets a null entry, which is filled at once. Registering gives the
        // interface the id by which it is later deleted. The map is mutable because Qt's questions
        // arrive through const methods.
        auto& control = controls_[index];
        if (control == nullptr) {
            control = new AccessibleDrawnControl(widget(), source_, index);
            QAccessible::registerAccessibleInterface(control);
        }
        return control;
    }
    // The drawn control held by `parent` (-1: the widget) at x, y.
    QAccessibleInterface* controlAt(int parent, int x, int y) const {
        // x and y are screen coordinates, the drawn rectangles are the widget's. Where visible
        // controls overlap, the lowest index wins, and only direct children of parent are tried.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (const int index : heldBy(*source_, parent)) {
            const DrawnControl drawn = source_->drawnControl(index);
            if (drawn.visible && drawn.rect.contains(local))
                return control(index);
        }
        return nullptr;
    }

    void replaced() {
        // Matching and deleting happen with or without a listener; this only decides whether
        // events are sent.
        const bool tell = QAccessible::isActive();
        const int count = source_->drawnControlCount();
        std::map<quint64, int> keyed;
        // A key of 0 means the control cannot be followed. When a key occurs twice in the new
        // list, emplace keeps the first index. Without existing interfaces there is nothing to
        // match and the loop ends at once.
        for (int index = 0; index < count && !controls_.empty(); ++index) {
            if (const quint64 key = source_->drawnControl(index).key; key != 0)
                keyed.emplace(key, index);
        }
        std::map<int, AccessibleDrawnControl*> kept;
        std::vector<AccessibleDrawnControl*> renamed;
        // If the old keys are 7 and 9 and the new ones 9 and 5, the interface for 9 moves from
        // index 1 to 0, the one for 7 is deleted, and index 1 is announced as new.
        for (const auto& [index, control] : controls_) {
            const auto found = control->key() != 0 ? keyed.find(control->key()) : keyed.end();
            // A new index is given out once; a second old control with the same key is deleted.
            if (found != keyed.end() && !kept.contains(found->second)) {
                kept[found->second] = control;
                if (control->moveTo(found->second))
                    renamed.push_back(control);
                continue;
            }
            // Has to come before the event, so that a listener still finds the interface valid,
            // and the deletion has to come after it.
            control->leave();
            if (tell) {
                QAccessibleEvent gone(control, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(control));
        }
        // Remembers which indices were carried over. controls_ cannot answer that later, since
        // control() adds entries to it while the events below go out.
        const std::set<int> known = [&] {
            std::set<int> indices;
            for (const auto& [index, control] : kept)
                indices.insert(index);
            return indices;
        }();
        // Switched before the created and renamed events, so that questions asked in response to
        // them meet the new indices.
        controls_ = std::move(kept);
        if (!tell)
            return;
        for (int index = 0; index < count; ++index) {
            if (known.contains(index))
                continue;
            // Makes the interface if there is none yet, as the event needs one to refer to.
            QAccessibleEvent came(control(index), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&came);
        }
        for (AccessibleDrawnControl* control : renamed) {
            QAccessibleEvent name(control, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name);
        }
    }

    DrawnControls* source() const { return source_; }

private:
    // With drawn controls only, the child widgets are left out of the count and drawn positions
    // start at 0.
    int widgetChildren() const {
        return source_->drawnControlsOnly() ? 0 : QAccessibleWidget::childCount();
    }

    DrawnControls* source_;
    // Keyed by the control's current index, and filled only for controls that were asked for or
    // announced.
    mutable std::map<int, AccessibleDrawnControl*> controls_;
};

AccessibleDrawnWidget* drawnFace(QWidget* widget) {
    // The query makes the interface if the widget has none yet; the cast gives null when the
    // widget's interface is of another class.
    return dynamic_cast<AccessibleDrawnWidget*>(QAccessible::queryAccessibleInterface(widget));
}

QAccessibleInterface* AccessibleDrawnControl::parent() const {
    AccessibleDrawnWidget* face = widget_ ? drawnFace(widget_.data()) : nullptr;
    // In a flat list the widget itself is the parent, and so it is for a control that is no longer
    // current.
    if (face == nullptr || !current() || !source_->drawnControlsNest())
        return face;
    const int holder = source_->drawnControl(index_).parent;
    // A holder outside the list also falls back to the widget. The cast is needed because the two
    // branches are pointers to unrelated classes and must share a type.
    return holder >= 0 && holder < source_->drawnControlCount()
               ? static_cast<QAccessibleInterface*>(face->control(holder))
               : face;
}

int AccessibleDrawnControl::childCount() const {
    return current() && source_->drawnControlsNest()
               ? static_cast<int>(heldBy(*source_, index_).size())
               : 0;
}

QAccessibleInterface* AccessibleDrawnControl::child(int index) const {
    AccessibleDrawnWidget* face = widget_ ? drawnFace(widget_.data()) : nullptr;
    if (face == nullptr || index < 0 || !current() || !source_->drawnControlsNest())
        return nullptr;
    // With the parents -1, 0, 0, -1, child 1 of control 0 is the control at index 2.
    const std::vector<int> held = heldBy(*source_, index_);
    return index < static_cast<int>(held.size())
               ? face->control(held[static_cast<std::size_t>(index)])
               : nullptr;
}

int AccessibleDrawnControl::indexOfChild(const QAccessibleInterface* child) const {
    const auto* drawn = dynamic_cast<const AccessibleDrawnControl*>(child);
    // A control of another widget is refused, because its index counts in a different list.
    if (drawn == nullptr || drawn->widget_ != widget_ || !current() ||
        !source_->drawnControlsNest())
        return -1;
    const std::vector<int> held = heldBy(*source_, index_);
    const auto at = std::find(held.begin(), held.end(), drawn->index_);
    return at == held.end() ? -1 : static_cast<int>(at - held.begin());
}

// Looks one level down, among the controls this one holds; a deeper one is found by asking the
// result again.
QAccessibleInterface* AccessibleDrawnControl::childAt(int x, int y) const {
    AccessibleDrawnWidget* face = widget_ ? drawnFace(widget_.data()) : nullptr;
    return face != nullptr && current() && source_->drawnControlsNest()
               ? face->controlAt(index_, x, y)
               : nullptr;
}

QAccessibleInterface* drawnControlsFactory(const QString&, QObject* object) {
    // Null tells Qt that this factory does not handle the object, so it goes on to others. The
    // widget test is also what makes the static cast below valid.
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A cross cast: the widget class derives from DrawnControls beside QWidget.
    if (auto* source = dynamic_cast<DrawnControls*>(widget))
        return new AccessibleDrawnWidget(widget, source);
    return nullptr;
}

// The face of a widget a reader has asked for; null when none has.
AccessibleDrawnWidget* askedFace(QWidget* widget) {
    // The activity test comes first because asking for the face would create it.
    return widget != nullptr && QAccessible::isActive() ? drawnFace(widget) : nullptr;
}

} // namespace

DrawnControls::DrawnControls() {
    // The static runs its initialiser once, with the first object of this kind, so the factory is
    // installed a single time and before that widget can be asked for its interface.
    static const bool installed = [] {
        QAccessible::installFactory(drawnControlsFactory);
        return true;
    }();
    (void)installed;
}

void notifyDrawnControlChanged(QWidget* widget, int index) {
    AccessibleDrawnWidget* own = askedFace(widget);
    if (own == nullptr || index < 0 || index >= own->source()->drawnControlCount())
        return;
    QAccessibleInterface* control = own->control(index);
    // The flags say which states may have changed, not their new values, which a reader gets from
    // state(). The caller names only the control, so all the states that could have changed are
    // flagged and the name is announced too.
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    changed.disabled = true;
    changed.invisible = true;
    changed.selected = true;
    QAccessibleStateChangeEvent states(control, changed);
    QAccessible::updateAccessibility(&states);
    QAccessibleEvent name(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

void notifyDrawnControlsReplaced(QWidget* widget) {
    // Also unheard: the controls' faces follow their keys.
    if (AccessibleDrawnWidget* own = widget != nullptr ? drawnFace(widget) : nullptr)
        own->replaced();
}

// Nothing is sent unless the widget has the keyboard focus, which agrees with state(), where a
// control counts as focused only then.
void notifyDrawnControlFocused(QWidget* widget, int index) {
    AccessibleDrawnWidget* own = askedFace(widget);
    if (own == nullptr || index < 0 || index >= own->source()->drawnControlCount() ||
        !widget->hasFocus())
        return;
    QAccessibleEvent focus(own->control(index), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace platform
