#include "simulations/geometry/tangram/tests/tangram_fixture.h"

#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace simulations::tangram::test_support {

TangramAppTest::~TangramAppTest() {
    if (app) {
        if (CTangramDlg* d = app->mainDialog()) {
            d->m_bCloseRequested = 1; // no question while the test ends
            d->close();
        }
        app->ExitInstance();
    }
    app.reset();
}

bool TangramAppTest::Start(const char* ini, common::ResourceModule module) {
    if (ini)
        std::ofstream(work.file("Tangram.ini"), std::ios::binary) << ini;
    app = std::make_unique<CTangramApp>();
    // A repeatable source in place of the C library's.
    auto random = [this] {
        m_seed = m_seed * 1103515245u + 12345u;
        return static_cast<int>((m_seed >> 16) & 0x7FFF);
    };
    if (!app->InitInstance(std::move(module), random))
        return false;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    return true;
}

void TangramAppTest::Move(QPoint client) {
    // QTest's moves carry the buttons its own presses hold.
    QTest::mouseMove(dialog(), client);
}

void TangramAppTest::Press(QPoint client, Qt::MouseButton button) {
    QTest::mouseMove(dialog(), client);
    QTest::mousePress(dialog(), button, Qt::NoModifier, client);
}

void TangramAppTest::Release(QPoint client, Qt::MouseButton button) {
    QTest::mouseRelease(dialog(), button, Qt::NoModifier, client);
}

void TangramAppTest::Click(QPoint client, Qt::MouseButton button) {
    Press(client, button);
    Release(client, button);
}

void TangramAppTest::Drag(QPoint from, const std::vector<QPoint>& steps, Qt::MouseButton button) {
    Press(from, button);
    for (const QPoint& p : steps)
        QTest::mouseMove(dialog(), p);
    Release(steps.empty() ? from : steps.back(), button);
}

void TangramAppTest::ClickButton(int controlId) {
    CFaceButton* b = dialog()->button(controlId);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

namespace {

// Answers the file dialog once it is open; a dialog that stays open is
// cancelled, so a failing test ends. Each poll reschedules a copy of itself.
struct FileDialogAnswer {
    QString name;
    bool cancel = false;
    QString* preset = nullptr;
    int tries = 0;

    void operator()() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // A slow machine (a sanitized build under load) may take a while
            // to show the first dialog.
            if (++tries < 400)
                QTimer::singleShot(50, *this);
            else
                ADD_FAILURE() << "no file dialog came up";
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        if (preset)
            *preset = edit->text();
        if (cancel) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // The name goes in whole: typed key by key, the dialog's completer
        // may offer a file already there ("a.bmp" for "a.") and take it.
        edit->setFocus();
        edit->setText(name);
        // Set first: a box the dialog raises (an overwrite question) runs
        // inside the key press below.
        QTimer::singleShot(30000, dialog, [dialog] {
            ADD_FAILURE() << "the file dialog did not take the name";
            for (QDialog* box : dialog->findChildren<QDialog*>())
                if (box->isVisible())
                    box->reject();
            dialog->reject();
        });
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

void TangramAppTest::AnswerFileDialog(const QString& name, QString* preset) {
    QTimer::singleShot(50, FileDialogAnswer{name, name.isNull(), preset});
}

void TangramAppTest::SaveAs(const QString& name, QString* preset) {
    AnswerFileDialog(name, preset);
    ClickButton(IDC_SAVE);
}

void TangramAppTest::OpenFile(const QString& name) {
    answers.push_back(platform::BoxYes);
    AnswerFileDialog(name);
    ClickButton(IDC_OPEN);
}

void TangramAppTest::SetFields(const QString& title, const QString& name) {
    for (auto [field, text] :
         {std::pair(dialog()->titleField(), title), std::pair(dialog()->nameField(), name)}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Kana come through an input method, not as key presses.
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }
}

} // namespace simulations::tangram::test_support
