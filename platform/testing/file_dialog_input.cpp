#include "platform/testing/file_dialog_input.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace platform::test_support {

bool typeIntoFileDialog(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        return false;
    }
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        return false;
    }
    name->setFocus(Qt::OtherFocusReason);
    if (path.isEmpty()) {
        QTest::keyClick(name, Qt::Key_Escape);
        return true;
    }
    // Pasted whole, as a user pastes a path: typed key by key, the dialog
    // selects every folder the typing passes and may keep one selected, and
    // its completer may offer a file already there.
    QGuiApplication::clipboard()->setText(path);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    if (name->text() != path) {
        return false;
    }
    QTest::keyClick(name, Qt::Key_Return);
    return true;
}

} // namespace platform::test_support
