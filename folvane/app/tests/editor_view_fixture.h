#pragma once
// The editor's child view in a frame of the test's own, as the main frame
// builds it: the fifteen tool bars in their places, the page windows, the
// page edit window as the document's main window.

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/document/document_context.h"
#include "folvane/editor/page_edit_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace folvane {

// The view made, laid out and not yet shown.
inline CChildView* MakeEditorView(QWidget& frame, CPageDocument& document,
                                  const ApplicationState& app, DocumentContext& context) {
    frame.resize(1016, 740);
    auto* view = new CChildView(&frame, document, app);
    view->setGeometry(frame.rect());
    for (int i = 0; i < kToolBarCount; ++i) {
        view->CreateToolBar(static_cast<ToolBarIndex>(i), kToolBarPlaces[i]);
    }
    view->CreatePageWindows();
    context.mainWindow = view->PageEdit();
    view->LayoutChildren(view->width(), view->height(), false);
    view->RefreshAll();
    return view;
}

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
