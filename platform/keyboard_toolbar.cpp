/*
 * Makes a tool bar a single stop of the Tab chain, with arrow keys, Home and End moving among its
 * buttons and Return or Enter pressing one. One event filter, a child of the bar, watches both the
 * bar and its buttons. Changes of the bar and moves of the focus lead to refresh(), which chooses
 * the stop again if need be, sets every button's focus policy and puts the stop in its place in
 * the chain.
 */
#include "platform/keyboard_toolbar.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Holds which button is the bar's stop of the Tab chain: that one takes
// focus by Tab, the others by no means, none by a click.
class ToolBarKeys : public QObject {
public:
    // The object's name, by which a second call for the same bar finds the filter already there.
    static constexpr const char* kName = "valto-toolbar-keys";

    explicit ToolBarKeys(QToolBar& bar) : QObject(&bar), bar_(bar) {
        setObjectName(QLatin1String(kName));
        bar.installEventFilter(this);
        refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_) {
            switch (event->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionChanged:
            case QEvent::ActionRemoved:
            // A filter runs before the bar handles the event itself, so the button of an action
            // just added may not exist yet. The later events give refresh() another chance to find
            // it.
            case QEvent::ChildAdded:
            case QEvent::Show:
                refresh();
                break;
            default:
                break;
            }
            return false;
        }
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button == nullptr)
            return false;
        // Focus may also come from elsewhere than moveTo(); the button that has it becomes the
        // stop, so Tab later returns there.
        if (event->type() == QEvent::FocusIn) {
            current_ = button;
            refresh();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with these modifiers are left to shortcuts; Shift is let through.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool vertical = bar_.orientation() == Qt::Vertical;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Only the arrows along the bar count. On a horizontal bar Up gives true != false and
            // is passed on, while Left gives false != false and moves.
            if ((key->key() == Qt::Key_Up) != vertical)
                return false;
            return moveFrom(button, -1);
        case Qt::Key_Right:
        case Qt::Key_Down:
            if ((key->key() == Qt::Key_Down) != vertical)
                return false;
            return moveFrom(button, +1);
        case Qt::Key_Home:
            return moveTo(first(+1));
        case Qt::Key_End:
            return moveTo(first(-1));
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button->animateClick();
            return true;
        default:
            return false;
        }
    }

private:
    // In the order of the bar's actions. Separators and other widgets drop out at the cast.
    std::vector<QToolButton*> toolButtons() const {
        std::vector<QToolButton*> buttons;
        for (QAction* action : bar_.actions()) {
            if (auto* button = qobject_cast<QToolButton*>(bar_.widgetForAction(action)))
                buttons.push_back(button);
        }
        return buttons;
    }
    // From the action: the bar hears of its change before its button does.
    static bool usable(const QToolButton* button) {
        // A button without a default action is never usable, so the arrows pass over it and Tab
        // does not reach it.
        const QAction* action = button->defaultAction();
        return action != nullptr && action->isEnabled() && action->isVisible();
    }
    // The first usable button from the start (+1) or the end (-1).
    QToolButton* first(int direction) const {
        const std::vector<QToolButton*> buttons = toolButtons();
        if (direction > 0) {
            for (QToolButton* button : buttons) {
                if (usable(button))
                    return button;
            }
        } else {
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
                if (usable(*it))
                    return *it;
            }
        }
        return nullptr;
    }
    bool moveFrom(QToolButton* from, int direction) {
        const std::vector<QToolButton*> buttons = toolButtons();
        const auto at = std::find(buttons.begin(), buttons.end(), from);
        if (at == buttons.end())
            return false;
        // Unusable buttons are skipped: with button 1 disabled, Right on button 0 goes to 2. There
        // is no wrapping round, and the index is signed so that going below 0 ends the loop.
        for (auto index = (at - buttons.begin()) + direction;
             index >= 0 && index < static_cast<std::ptrdiff_t>(buttons.size());
             index += direction) {
            if (usable(buttons[static_cast<std::size_t>(index)]))
                return moveTo(buttons[static_cast<std::size_t>(index)]);
        }
        return true; // at the end of the bar: the focus stays
    }
    bool moveTo(QToolButton* button) {
        // With no usable button the key still counts as handled.
        if (button == nullptr)
            return true;
        // The button becomes the stop before it takes the focus, so its FocusIn finds the policies
        // already set.
        current_ = button;
        refresh();
        button->setFocus(Qt::TabFocusReason);
        return true;
    }
    void refresh() {
        const std::vector<QToolButton*> buttons = toolButtons();
        // The stop stays where it was unless its button was deleted, disabled, hidden or taken off
        // the bar; then the first usable one takes over, or none.
        if (current_ == nullptr || !usable(current_) ||
            std::find(buttons.begin(), buttons.end(), current_.data()) == buttons.end())
            current_ = first(+1);
        for (QToolButton* button : buttons) {
            // Each button gets the filter once. Entries of deleted buttons turn null, so a new
            // button at an old address is not mistaken for a watched one.
            if (std::find(watched_.begin(), watched_.end(), button) == watched_.end()) {
                button->installEventFilter(this);
                watched_.push_back(button);
            }
            button->setFocusPolicy(button == current_ ? Qt::TabFocus : Qt::NoFocus);
        }
        // The stop stands where the bar does in the Tab chain, however late
        // its buttons were made (Qt orders only widgets that take focus).
        if (current_ != nullptr) {
            // setTabOrder() ignores a widget whose policy is NoFocus, so the bar takes focus by
            // Tab just for the call. The button received its policy in the loop above, which must
            // therefore run first.
            const Qt::FocusPolicy own = bar_.focusPolicy();
            bar_.setFocusPolicy(Qt::TabFocus);
            QWidget::setTabOrder(&bar_, current_);
            bar_.setFocusPolicy(own);
        }
    }

    QToolBar& bar_;
    QPointer<QToolButton> current_;
    std::vector<QPointer<QToolButton>> watched_;
};

} // namespace

// The bar owns the filter and deletes it, so no pointer is kept.
void makeToolBarKeyboardReachable(QToolBar& bar) {
    if (bar.findChild<QObject*>(QLatin1String(ToolBarKeys::kName), Qt::FindDirectChildrenOnly) ==
        nullptr)
        new ToolBarKeys(bar);
}

} // namespace platform
