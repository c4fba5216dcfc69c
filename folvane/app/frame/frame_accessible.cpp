/*
 * Describes the main window, its panes and the viewer to Qt's accessibility layer.
 * InstallBinderAccessibility registers one factory, which recognises these windows by their C++
 * type and leaves other objects to Qt. The main pane and the viewer share a class that filters
 * layout widgets out of the child list with a predicate, while the edit pane presents just its
 * page. Nothing is cached here: child counts and indexes are worked out from the live widgets at
 * each question.
 */
#include "folvane/app/frame/frame_accessible.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/tool_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>

#include <vector>

namespace folvane {

namespace {

// A widget whose children a reader meets are its child widgets but the
// windows and those that are mere layout.
class WithoutLayout : public QAccessibleWidget {
public:
    using Layout = bool (*)(const QWidget*);
    // The predicate returns true for a child to leave out. Role and name go straight to
    // QAccessibleWidget.
    WithoutLayout(QWidget* widget, QAccessible::Role role, const QString& name, Layout layout)
        : QAccessibleWidget(widget, role, name), layout_(layout) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto children = Children();
        // An index out of range gives null, which can happen when a child has gone since the
        // reader asked for the count.
        return index >= 0 && index < static_cast<int>(children.size())
                   ? QAccessible::queryAccessibleInterface(
                         children[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto children = Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Children are matched by their QObject, not by interface pointer, and a null or
            // filtered child ends at -1.
            if (child != nullptr && child->object() == children[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    // Builds the list that childCount, child and indexOfChild all work from, so their numbering
    // agrees. With children A, layout B and C, C has index 1.
    std::vector<QWidget*> Children() const {
        std::vector<QWidget*> children;
        for (QObject* child : widget()->children()) {
            auto* shown = qobject_cast<QWidget*>(child);
            // The cast drops children that are not widgets, such as layouts and timers, before the
            // predicate sees them.
            if (shown != nullptr && !shown->isWindow() && !layout_(shown)) {
                children.push_back(shown);
            }
        }
        return children;
    }

    Layout layout_;
};

// The main pane's bars without buttons are layout: a reader meets the bars
// with buttons, the page list and the edit pane.
bool EmptyBar(const QWidget* widget) {
    // Other widgets fail the cast and so are kept. A bar that gains its first button appears in
    // the tree at the next question.
    const auto* bar = dynamic_cast<const CabsToolBar*>(widget);
    return bar != nullptr && bar->buttons().count() == 0;
}

// The viewer's untitled boxes are lines drawn round its buttons.
bool DrawnBox(const QWidget* widget) {
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // A box holding any child object is kept even without a title, since leaving it out would hide
    // what is inside.
    return box != nullptr && box->title().isEmpty() && box->children().isEmpty();
}

class ChildViewAccessible final : public WithoutLayout {
public:
    explicit ChildViewAccessible(CChildView* view)
        : WithoutLayout(view, QAccessible::Pane, QString::fromUtf8("メインウィンドウ"), EmptyBar) {}

    QAccessibleInterface* focusChild() const override {
        // The view's keys are the page's.
        const auto* view = static_cast<const CChildView*>(widget());
        // When the view itself has the focus, the answer is the focused item within the page, or
        // else the page itself. When a child has it, QAccessibleWidget finds the child.
        if (view->hasFocus() && view->PageEdit() != nullptr) {
            QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view->PageEdit());
            if (QAccessibleInterface* item = page->focusChild()) {
                return item;
            }
            return page;
        }
        return QAccessibleWidget::focusChild();
    }
};

// The edit pane: the page it shows, without the scroll area's inner
// widgets.
class PagePadAccessible final : public QAccessibleWidget {
public:
    explicit PagePadAccessible(CPagePadWindow* pad)
        : QAccessibleWidget(pad, QAccessible::Pane, QString::fromUtf8("編集ウィンドウ")),
          pad_(pad) {}

    // The pad has one child at index 0 while it has an edit window, and none otherwise; child and
    // indexOfChild follow the same rule.
    int childCount() const override { return pad_->EditWindow() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && pad_->EditWindow() != nullptr
                   ? QAccessible::queryAccessibleInterface(pad_->EditWindow())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && pad_->EditWindow() != nullptr &&
                       child->object() == pad_->EditWindow()
                   ? 0
                   : -1;
    }

private:
    CPagePadWindow* pad_;
};

// Qt asks with the names of an object's class and its base classes in turn, so "QWidget" also
// arrives for ordinary buttons. The dynamic_cast picks out the binder's own windows, and null lets
// Qt go on looking.
QAccessibleInterface* BinderFactory(const QString& className, QObject* object) {
    // The binder's windows have no meta object of their own: Qt names the
    // class they derive from.
    if (className == QLatin1String("QWidget")) {
        if (auto* frame = dynamic_cast<CMainFrame*>(object)) {
            return new QAccessibleWidget(frame, QAccessible::Window);
        }
        if (auto* view = dynamic_cast<CChildView*>(object)) {
            return new ChildViewAccessible(view);
        }
    } else if (className == QLatin1String("QDialog")) {
        if (auto* viewer = dynamic_cast<CFovinaViewerDialog*>(object)) {
            return new WithoutLayout(viewer, QAccessible::Dialog, {}, DrawnBox);
        }
    } else if (className == QLatin1String("QAbstractScrollArea")) {
        if (auto* pad = dynamic_cast<CPagePadWindow*>(object)) {
            return new PagePadAccessible(pad);
        }
    }
    return nullptr;
}

} // namespace

void InstallBinderAccessibility() {
    // The initialiser of a local static runs at the first call only, which keeps the factory from
    // being registered again.
    static const bool installed = [] {
        QAccessible::installFactory(&BinderFactory);
        return true;
    }();
    (void)installed;
}

} // namespace folvane
