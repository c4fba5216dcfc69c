// Qt's own dialogs as the programs show them, read by a screen reader
// through the AT-SPI bus: a message box and the file dialog, each control
// named in Japanese, and the scroll bars Qt makes for a view.

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/testing/atspi_desktop.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace platform {
namespace {

using test_support::AccessibleNode;

const qint64 kThisProcess = QCoreApplication::applicationPid();

TEST(QtDialogsForAScreenReader, AMessageBoxIsNamedByItsCaptionAndAnsweredByItsButton) {
    // On false the test ends here without checking anything.
    if (!test_support::onAccessibilityDesktop(800, 600))
        return;
    std::optional<AccessibleNode> tree;
    bool pressed = false;
    // showMessageBox returns only with an answer, so the reading and pressing are queued
    // beforehand and run from the box's own event loop. The results go into locals that outlive
    // the call.
    QTimer::singleShot(0, [&] {
        tree = test_support::waitForAccessibleWindow(kThisProcess, "確認");
        if (!tree)
            return;
        const AccessibleNode* no = tree->find("push button", "いいえ(N)");
        pressed = no != nullptr && test_support::doAccessibleAction(kThisProcess, *no, "Press");
    });
    MessageBoxRequest request;
    // The request takes Shift-JIS text, while the accessible tree is compared with the UTF-8
    // literals themselves.
    request.caption = sjis("確認");
    request.text = sjis("保存しますか");
    request.buttons = BoxButtons::YesNo;
    request.icon = BoxIcon::Question;
    const int answer = showMessageBox(request);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(test_support::everyControlNamed(*tree));
    test_support::expectAccessible(*tree, {
                                              {"alert", "確認"},
                                              {"push button", "はい(Y)"},
                                              {"push button", "いいえ(N)"},
                                          });
    // The message may be exposed as a node's name or as its text; either will do.
    EXPECT_NE(tree->find([](const AccessibleNode& node) {
        return node.name == "保存しますか" || node.text == "保存しますか";
    }),
              nullptr)
        << tree->outline();
    // Checked apart from the answer, to show that the No came from the accessible action.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(answer, BoxNo);
}

TEST(QtDialogsForAScreenReader, TheFileDialogNamesEachControl) {
    if (!test_support::onAccessibilityDesktop(1024, 768))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/qt-dialogs-accessible");
    QDir().mkpath(folder);
    for (int i = 0; i < 40; ++i) {
        // Each file is closed at the end of its turn and stays empty, so its size is zero and its
        // modification date is that of the run.
        QFile file(folder + QStringLiteral("/ぶんしょ%1.txt").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QStringLiteral("ファイルを開く"), folder);
    // Keeps to Qt's own widgets, whose controls are the ones this test names; a native dialog
    // would have others.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    fitFileDialog(dialog);
    // Unlike the message box, show() returns at once, so the tree can be read straight from here
    // without a timer.
    dialog.show();
    const auto tree = test_support::waitForAccessibleWindow(kThisProcess, "ファイルを開く");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(test_support::everyControlNamed(*tree));
    // A button's name keeps its shortcut letter in brackets, as in 開く(O), and the text field goes
    // by its label.
    test_support::expectAccessible(*tree, {{"push button", "開く(O)"},
                                           {"push button", "キャンセル"},
                                           {"text", "ファイル名(N):"},
                                           {"list", "サイドバー"}});
    // The detail view's cells read as it draws them, in Japanese.
    const QString today = QLocale(QLocale::Japanese, QLocale::Japan)
                              .toString(QDate::currentDate(), QStringLiteral("yyyy/MM/dd"));
    const auto cells =
        tree->findAll([](const AccessibleNode& node) { return node.role == "table cell"; });
    // Without this, a tree with no cells would pass the loop below unchecked.
    ASSERT_FALSE(cells.empty()) << tree->outline();
    // Qt's untranslated size for an empty file reads "0 bytes", so that word in a cell means the
    // size column is still in English.
    for (const AccessibleNode* cell : cells)
        EXPECT_EQ(cell->name.find("bytes"), std::string::npos) << cell->describe();
    // rfind with position 0 matches only at the start: with today as 2031/04/05, a cell
    // "2031/04/05 9:30" counts, whatever time follows the date.
    EXPECT_NE(tree->find([&](const AccessibleNode& node) {
        return node.role == "table cell" && node.name.rfind(today.toStdString(), 0) == 0;
    }),
              nullptr)
        << tree->outline();
    dialog.close();
    QDir(folder).removeRecursively();
}

TEST(QtDialogsForAScreenReader, AViewsScrollBarsAreNamedByTheirDirection) {
    if (!test_support::onAccessibilityDesktop(640, 480))
        return;
    QWidget window;
    window.setWindowTitle(QStringLiteral("一覧"));
    auto* area = new QScrollArea(&window);
    auto* page = new QLabel(QStringLiteral("ひろい紙"));
    // At 1000 by 1000 in an area of 200 by 150 the page overflows both ways, so Qt shows both
    // scroll bars; a page that fitted would leave none to find.
    page->setFixedSize(1000, 1000);
    // The area takes ownership of the page, and the window owns the area, so both go with the
    // window.
    area->setWidget(page);
    area->setGeometry(0, 0, 200, 150);
    window.resize(200, 150);
    window.show();
    const auto tree = test_support::waitForAccessibleWindow(kThisProcess, "一覧");
    ASSERT_TRUE(tree);
    // The vertical bar is expected first, then the horizontal one, each named in Japanese.
    test_support::expectAccessible(
        *tree, {{"scroll bar", "縦スクロールバー"}, {"scroll bar", "横スクロールバー"}});
    EXPECT_TRUE(test_support::everyControlNamed(*tree));
}

} // namespace
} // namespace platform
