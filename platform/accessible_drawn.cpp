#include "platform/accessible_drawn.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>

namespace platform {
namespace {

class AccessibleDrawnWidget;

// One drawn control, a child of its widget's interface; it holds no object
// of its own and reads the control's state from the widget at each call.
class AccessibleDrawnControl : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleDrawnControl(QWidget* widget, DrawnControls* source, int index)
        : widget_(widget), source_(source), index_(index) {}

    bool isValid() const override {
        return widget_ != nullptr && index_ < source_->drawnControlCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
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
        if (!isValid())
            return {};
        const QRect local = source_->drawnControl(index_).rect;
        return QRect(widget_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return isValid() ? source_->drawnControl(index_).role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const DrawnControl control = source_->drawnControl(index_);
        state.invisible = !control.visible || !widget_->isVisible();
        state.offscreen = state.invisible;
        state.disabled = !control.enabled || !widget_->isEnabled();
        state.checkable = control.checkable;
        state.checked = control.checked;
        state.pressed = control.pressed;
        state.focusable = control.focusable;
        state.focused = control.focused && widget_->hasFocus();
        state.selectable = control.selectable;
        state.selected = control.selected;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid())
            return {};
        const DrawnControl control = source_->drawnControl(index_);
        if (!control.enabled)
            return {};
        return {control.checkable ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name))
            return;
        // After the reader's request is answered: a press may open a dialog.
        QTimer::singleShot(0, widget_.data(), [widget = widget_, source = source_, index = index_] {
            if (widget)
                source->pressDrawnControl(index);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> widget_;
    DrawnControls* source_;
    int index_;
};

// A widget's own interface with its drawn controls after its child widgets.
class AccessibleDrawnWidget : public QAccessibleWidget {
public:
    AccessibleDrawnWidget(QWidget* widget, DrawnControls* source)
        : QAccessibleWidget(widget, source->drawnWidgetRole()), source_(source) {}
    ~AccessibleDrawnWidget() override {
        for (const auto& [index, control] : controls_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(control));
    }

    int childCount() const override { return widgetChildren() + source_->drawnControlCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        const int widgets = widgetChildren();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int drawn = index - widgets;
        if (drawn >= source_->drawnControlCount())
            return nullptr;
        auto& control = controls_[drawn];
        if (control == nullptr) {
            control = new AccessibleDrawnControl(widget(), source_, drawn);
            QAccessible::registerAccessibleInterface(control);
        }
        return control;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, control] : controls_) {
            if (control == child)
                return widgetChildren() + index;
        }
        return source_->drawnControlsOnly() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int index = 0; index < source_->drawnControlCount(); ++index) {
            const DrawnControl control = source_->drawnControl(index);
            if (control.visible && control.rect.contains(local))
                return child(widgetChildren() + index);
        }
        return source_->drawnControlsOnly() ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        for (int index = 0; index < source_->drawnControlCount(); ++index) {
            if (source_->drawnControl(index).focused && widget()->hasFocus())
                return child(widgetChildren() + index);
        }
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* drawnChild(int index) const { return child(widgetChildren() + index); }

private:
    int widgetChildren() const {
        return source_->drawnControlsOnly() ? 0 : QAccessibleWidget::childCount();
    }

    DrawnControls* source_;
    mutable std::map<int, AccessibleDrawnControl*> controls_;
};

QAccessibleInterface* drawnControlsFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A cross cast: the widget class derives from DrawnControls beside QWidget.
    if (auto* source = dynamic_cast<DrawnControls*>(widget))
        return new AccessibleDrawnWidget(widget, source);
    return nullptr;
}

} // namespace

DrawnControls::DrawnControls() {
    static const bool installed = [] {
        QAccessible::installFactory(drawnControlsFactory);
        return true;
    }();
    (void)installed;
}

void notifyDrawnControlChanged(QWidget* widget, int index) {
    if (widget == nullptr || !QAccessible::isActive())
        return;
    auto* own = dynamic_cast<AccessibleDrawnWidget*>(QAccessible::queryAccessibleInterface(widget));
    QAccessibleInterface* control = own ? own->drawnChild(index) : nullptr;
    if (control == nullptr)
        return;
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    changed.disabled = true;
    changed.invisible = true;
    QAccessibleStateChangeEvent states(control, changed);
    QAccessible::updateAccessibility(&states);
    QAccessibleEvent name(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

} // namespace platform
