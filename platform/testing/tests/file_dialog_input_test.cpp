// A path typed into Qt's file dialog while another window holds the focus.

#include "platform/testing/file_dialog_input.h"
#include "platform/testing/temp_dir.h"

#include <QFileDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::test_support {
namespace {

// The dialog must take the path without being the active window, so a second window is made active
// first and the test waits until it is.
TEST(TypeIntoFileDialog, TakesTheTypedFileAlsoWhenAnotherWindowIsActive) {
    const TempDir root;
    std::filesystem::create_directories(root.file("a/b"));
    const std::string wanted = root.file("a/b/picked.txt");
    // The unnamed stream closes at the end of this statement, so the file exists before the dialog
    // looks for it; ExistingFile accepts no other.
    std::ofstream(wanted) << "x";

    QFileDialog dialog(nullptr, QString(), QString::fromStdString(root.path()));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // open() returns at once, where exec() would block the test until the dialog closed.
    dialog.open();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    ASSERT_TRUE(typeIntoFileDialog(dialog, QString::fromStdString(wanted)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{QString::fromStdString(wanted)});
}

TEST(TypeIntoFileDialog, AnEmptyPathCancels) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.open();
    ASSERT_TRUE(typeIntoFileDialog(dialog, QString()));
    // Checked without waiting: the dialog must be closed by the time the call returns.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
} // namespace platform::test_support
