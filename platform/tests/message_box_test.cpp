/*
 * Checks the ways a message box gets its answer without a user: from an installed handler, from
 * the default button rule, and from a script given in environment variables. The last test looks
 * at the button texts of a real Qt box. The scripted run and the Qt application each live in a
 * forked child, so neither the environment nor the application object stays behind in the test
 * process. A child reports through its exit status, because a failed expectation in it would not
 * reach the parent's results.
 */
#include "platform/japanese_ui.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

TEST(MessageBox, HandlerSeesEveryBoxAndAnswersIt) {
    std::vector<MessageBoxRequest> seen;
    // While this object lives, showMessageBox hands it the request and returns its answer. No
    // differs from the default of a Yes/No box, so the result must have come from here.
    ScopedMessageBoxHandler handler([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return BoxNo;
    });
    MessageBoxRequest r;
    r.caption = sjis("ヴァルトドクボックス");
    r.text = sjis("削除しますか？");
    r.buttons = BoxButtons::YesNo;
    r.icon = BoxIcon::Question;
    EXPECT_EQ(showMessageBox(r), BoxNo);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, sjis("削除しますか？"));
    EXPECT_EQ(seen[0].icon, BoxIcon::Question);
}

// With no valid choice the default is the box's first button, here Yes; defaultButton counts only
// if the box has that button.
TEST(MessageBox, DefaultButtonRules) {
    MessageBoxRequest r;
    r.buttons = BoxButtons::YesNo;
    EXPECT_EQ(defaultResult(r), BoxYes);
    r.defaultButton = BoxNo;
    EXPECT_EQ(defaultResult(r), BoxNo);
    r.defaultButton = BoxCancel; // not a button of this box
    EXPECT_EQ(defaultResult(r), BoxYes);
}

// A whole program run from a script: boxes go to a JSON-lines file and are
// answered from the queue, then from their default buttons; nothing blocks.
TEST(MessageBox, ScriptedRunRecordsAndAnswersWithoutBlocking) {
    // The process id keeps test runs at the same time apart; an old file of that name is removed
    // first, as its lines would upset the count below.
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("boxes-" + std::to_string(::getpid()) + ".jsonl"))
                                .string();
    std::filesystem::remove(log);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("VALTO_MSGBOX_LOG", log.c_str(), 1);
        ::setenv("VALTO_MSGBOX_ANSWERS", "no,6", 1);
        // Built after the variables are set. The queue "no,6" mixes a word and a number: the first
        // box gets No, the second 6, which is Yes.
        MessageBoxRequest r;
        r.caption = sjis("確認");
        r.text = sjis("上書きしますか？\n\"a\"");
        r.buttons = BoxButtons::YesNo;
        const int a = showMessageBox(r);
        const int b = showMessageBox(r);
        const int c = showMessageBox(r); // queue empty: the default, Yes
        ::_exit(a == BoxNo && b == BoxYes && c == BoxYes ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // One line for each box, which also shows that the line break inside the text did not split a
    // record.
    ASSERT_EQ(lines.size(), 3u);
    // The request is in code page 932 but the log is in UTF-8, with the line break and the quotes
    // escaped. The queued "no" appears as its number, 7.
    EXPECT_EQ(lines[0],
              "{\"owner\":\"\",\"caption\":\"確認\",\"text\":\"上書きしますか？\\n\\\"a\\\"\","
              "\"buttons\":\"yesno\",\"icon\":\"none\",\"answer\":7}");
    std::filesystem::remove(log);
}

// The boxes' buttons speak Japanese once Qt's translations are in.
TEST(MessageBox, QtsOwnButtonsSpeakJapanese) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // QApplication keeps references to argc and argv, so they have to outlive it; the name is
        // an array because argv holds pointers to writable characters.
        int argc = 1;
        char name[] = "message_box_test";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        // Comes before the box is made, as a button takes its text when it is created.
        const bool installed = loadQtJapanese();
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Compares beginnings only, which leaves room for a mnemonic such as "(&Y)" after the
        // word.
        const bool japanese =
            box.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("はい")) &&
            box.button(QMessageBox::No)->text().startsWith(QString::fromUtf8("いいえ")) &&
            box.button(QMessageBox::Cancel)->text().startsWith(QString::fromUtf8("キャンセル"));
        ::_exit(installed && japanese ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace platform
