#pragma once
// What the file commands' tests share: a binder started as the program
// starts it (app_fixture.h), the dialogs that come up answered as a user
// answers them, and the folder client the registry names for ".ksrkdb".

#include "app_fixture.h"
#include "folvane/app/files/file_commands.h"
#include "folvane/app/files/rules/file_rules.h"
#include "folvane/app/frame/child_view.h"
#include "platform/registry.h"
#include "platform/testing/file_dialog_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace folvane::test {

// Acts on the next modal dialog (or pop-up menu) of type T that comes up, again every half
// second while it stays (a file dialog that is still loading its folder
// can drop the first keys).
template <typename T> class WhileModal {
public:
    explicit WhileModal(std::function<void(T&)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* up = QApplication::activePopupWidget();
            if (up == nullptr) {
                up = QApplication::activeModalWidget();
            }
            auto* dialog = dynamic_cast<T*>(up);
            // Another window may hold the focus while the dialog is up.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (dialog == nullptr && widget->isVisible()) {
                    dialog = dynamic_cast<T*>(widget);
                }
            }
            if (dialog == nullptr || !dialog->isVisible()) {
                if (ran) {
                    timer_.stop();
                }
                return;
            }
            if (ran && since_.elapsed() < 500) {
                return;
            }
            // A dialog that does not take the answer fails the test, not
            // hangs it.
            if (++acts_ > kMaxActs) {
                ADD_FAILURE() << "the dialog stayed up after " << kMaxActs << " answers";
                if (auto* box = dynamic_cast<QDialog*>(dialog)) {
                    box->reject();
                } else {
                    dialog->close();
                }
                return;
            }
            ran = true;
            since_.start();
            act_(*dialog);
        });
        timer_.start();
    }
    bool ran = false;

private:
    static constexpr int kMaxActs = 20;
    std::function<void(T&)> act_;
    int acts_ = 0;
    QTimer timer_;
    QElapsedTimer since_;
};

// Types the path into a file dialog's name box and presses Enter; an empty
// path presses Esc. A dialog that cannot be made active yet (a loaded
// machine) is left as it is: WhileModal answers it again in half a second,
// and fails the test when it never takes the answer.
inline void AnswerFileDialog(QFileDialog& dialog, const std::string& path) {
    platform::test_support::typeIntoFileDialog(dialog, QString::fromStdString(path));
}

inline void ClickButton(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// ".ksrkdb" opened by this program, as an installer registers it.
inline void AssociateFolderClient(const std::string& program) {
    auto ext =
        platform::RegistryKey::create(platform::Hive::LocalMachine, "Software\\Classes\\.ksrkdb");
    auto command = platform::RegistryKey::create(
        platform::Hive::LocalMachine, "Software\\Classes\\Valto.kSRkdb\\shell\\open\\command");
    ASSERT_TRUE(ext && command);
    ASSERT_TRUE(ext->writeText("", "Valto.kSRkdb"));
    ASSERT_TRUE(command->writeText("", program + " \"%1\""));
}

template <typename Condition> bool WaitUntil(Condition condition, int milliseconds = 30000) {
    return QTest::qWaitFor(condition, milliseconds);
}

} // namespace folvane::test
