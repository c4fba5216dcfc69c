#pragma once
// The child view with its tool bars and page windows in a window of its
// own, over a document of the test's own, driven by real mouse events on
// the tool bars and the page edit window. Every message box is recorded and
// answered (Yes unless the test says otherwise).

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/tool_bar.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace folvane {

// The view made, laid out and not yet shown.
inline CChildView* MakeEditorView(QWidget& frame, CPageDocument& document,
                                  const ApplicationState& app) {
    frame.resize(1016, 740);
    auto* view = new CChildView(&frame, document, app);
    view->setGeometry(frame.rect());
    view->CreateToolBars();
    view->CreatePageWindows();
    view->LayoutChildren(view->width(), view->height(), false);
    view->RefreshAll();
    return view;
}

} // namespace folvane

namespace folvane::test {

// The child view filling frame (1016 x 740) with its fifteen bars and page
// windows, shown and given the focus, as the main frame makes it.
inline CChildView* OpenChildView(QWidget& frame, CPageDocument& document,
                                 const ApplicationState& app) {
    CChildView* view = MakeEditorView(frame, document, app);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    view->setFocus();
    QApplication::processEvents();
    return view;
}

class EditorViewTest : public ::testing::Test {
protected:
    DocumentFixture f;
    ApplicationState app;
    QWidget frame;
    CChildView* view = nullptr;
    std::vector<std::string> boxes;
    int answer = platform::BoxYes;
    platform::ScopedMessageBoxHandler recorder{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(platform::cp932ToUtf8(r.text));
        return r.buttons == platform::BoxButtons::Ok ? static_cast<int>(platform::BoxOk) : answer;
    }};

    CPageData& page() { return f.document->page(); }
    DocumentContext& context() { return f.context; }
    CPageEditWindow& edit() { return *view->PageEdit(); }

    void Open() { view = OpenChildView(frame, *f.document, app); }

    // A click on the button of command in bar (the bar sends it while it
    // handles the press).
    void ClickButton(ToolBarIndex index, int command) { ClickButtonOf(*view, index, command); }
    static void ClickButtonOf(CChildView& view, ToolBarIndex index, int command) {
        CabsToolBar& bar = *view.ToolBar(index);
        ASSERT_TRUE(bar.isVisible()) << command;
        int found = -1;
        for (int i = 0; i < bar.buttons().count(); ++i) {
            if (bar.buttons()[i].command == command) {
                found = i;
            }
        }
        ASSERT_GE(found, 0) << command;
        const QRect rect = bar.buttons().ButtonRect(found, bar.width(), bar.ButtonSize());
        QTest::mouseClick(&bar, Qt::LeftButton, {}, rect.center());
    }

    // Page points in the page edit window.
    static QPoint At(int x, int y) {
        return {x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin};
    }
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&edit(), Qt::LeftButton, modifiers, At(x, y));
    }
    // A move with the left button held.
    void MoveTo(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent move(QEvent::MouseMove, At(x, y), edit().mapToGlobal(At(x, y)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(&edit(), &move);
    }
    void Release(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(&edit(), Qt::LeftButton, modifiers, At(x, y));
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        Press(from.x(), from.y(), modifiers);
        MoveTo((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, modifiers);
        MoveTo(to.x(), to.y(), modifiers);
        Release(to.x(), to.y(), modifiers);
    }
};

} // namespace folvane::test

namespace folvane {

// A window's picture in the build's screenshot folder.
inline void SaveScreenshot(QWidget& window, const char* name) {
    const std::string folder = FOLVANE_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window.grab().save(QString::fromStdString(folder + "/" + name)));
}

// Calls act once a visible top-level window of type T is up (a modal
// dialog or a menu running its own loop), looking whenever the loop turns.
template <typename T> void WhenShown(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<T*>(widget); window != nullptr && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*window);
                return;
            }
        }
    });
    timer->start();
}

// A click on the button of command in the bar of view, as the mouse gives
// it; the button is there and may be pressed.
inline void ClickBarButton(CChildView& view, ToolBarIndex index, int command) {
    CabsToolBar& bar = *view.ToolBar(index);
    ASSERT_TRUE(bar.isVisible()) << command;
    const ToolButtonSet& buttons = bar.buttons();
    for (int i = 0; i < buttons.count(); ++i) {
        if (buttons[i].command == command) {
            ASSERT_FALSE(buttons.IsDisabled(i)) << command;
            const QRect rect = buttons.ButtonRect(i, bar.width(), bar.ButtonSize());
            QTest::mouseClick(&bar, Qt::LeftButton, {}, rect.center());
            return;
        }
    }
    FAIL() << "no button " << command;
}

// Types a path into the program's file dialog once it is up, and opens it.
inline void ChooseInFileDialog(const std::string& path) {
    WhenShown<QFileDialog>([path](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    });
}

} // namespace folvane
