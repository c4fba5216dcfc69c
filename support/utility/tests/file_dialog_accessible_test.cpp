// The utility object's file dialog as a screen reader reads it through the
// AT-SPI bus: named by its title, each control named in Japanese, the name
// it was given read back, and answered by the reader's press.

#include "support/utility/file_dialogs.h"

#include "platform/testing/atspi_desktop.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace support::utility {
namespace {

using platform::test_support::AccessibleNode;

TEST(UtilityFileDialogForAScreenReader, TheSaveDialogIsNamedAndAnsweredByTheReader) {
    if (!platform::test_support::onAccessibilityDesktop(1024, 768))
        return;
    const qint64 self = QCoreApplication::applicationPid();
    std::optional<AccessibleNode> tree;
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        tree = platform::test_support::waitForAccessibleWindow(self, "名前を付けて保存");
        if (!tree)
            return;
        const AccessibleNode* cancel = tree->find("push button", "キャンセル");
        cancelled =
            cancel != nullptr && platform::test_support::doAccessibleAction(self, *cancel, "Press");
    });
    FileDialogRequest request;
    request.save = true;
    request.fileName = "成績.csv";
    request.defaultSuffix = "csv";
    request.filters = {"CSV ファイル(*.csv)"};
    const FileDialogAnswer answer = ShowQtFileDialog(request);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(platform::test_support::everyControlNamed(*tree));
    platform::test_support::expectAccessible(*tree,
                                             {
                                                 {"push button", "保存(S)"},
                                                 {"text", "ファイル名(N):", {}, {}, "成績.csv"},
                                                 {"combo box", "CSV ファイル(*.csv)"},
                                             });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(answer.outcome, FileDialogAnswer::Cancelled);
}

} // namespace
} // namespace support::utility
