#pragma once
// Driving the binder's modal dialogs from a test as a user does: the steps
// run once the next modal window is up (a modal run blocks the test until
// the window closes), with the window found by its type.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace folvane::test {

// Runs steps with the next modal window other than `after` once it is shown;
// fails the test (and closes nothing) when none comes within five seconds.
inline void WhenModal(std::function<void(QWidget&)> steps, QWidget* after = nullptr) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    // Followed: a window made where `after` was, once it is gone, is another.
    const QPointer<QWidget> before(after);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, steps = std::move(steps), before] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != before.data() && modal->isVisible()) {
            timer->stop();
            // The steps' own copy: a wait in them (QTest::qWait) deletes the
            // timer, and with it this lambda, while they run.
            const std::function<void(QWidget&)> run = steps;
            timer->deleteLater();
            // Keys and focus changes go to the active window only.
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            run(*modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window came up";
        }
    });
    timer->start(10);
}

// Runs act once the dialog is up, from its own modal loop; the dialog's
// result.
template <typename Dialog> int RunWith(Dialog& dialog, std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    return dialog.DoModal();
}

// Clicks the push button of a window by its object name (a control id).
inline void ClickButton(QWidget& window, const QString& name) {
    auto* button = window.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks push button id of a dialog ("button<id>").
inline void ClickButton(QWidget& window, int id) {
    ClickButton(window, QString("button%1").arg(id));
}

// In Qt's colour dialog: types the colour's "#rrggbb" into its HTML field
// and presses Enter, which takes OK.
inline void ChooseInColorDialog(QWidget& window, const QColor& color) {
    auto* dialog = qobject_cast<QColorDialog*>(&window);
    ASSERT_NE(dialog, nullptr) << window.metaObject()->className();
    QLineEdit* html = nullptr;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->text().startsWith('#')) {
            html = edit;
        }
    }
    ASSERT_NE(html, nullptr);
    html->selectAll();
    QTest::keyClicks(html, color.name());
    QTest::keyClick(html, Qt::Key_Return);
}

} // namespace folvane::test
