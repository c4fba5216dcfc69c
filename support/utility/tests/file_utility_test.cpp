// The utility object's files and boxes: the save and open dialogs (a
// stand-in, and once the real dialog driven by keys), the CSV boxes, and
// message boxes from flag names.

#include "support/utility/file_utility.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace support::utility {
namespace {

using platform::sjis;
using platform::com::E_POINTER;
using platform::com::S_FALSE;
using platform::com::S_OK;
using platform::test_support::readFile;
using platform::test_support::TempDir;

// A dialog stand-in that answers from a script and keeps what it was asked.
struct ScriptedDialog {
    // Read when the dialog is called, so a test can replace it between calls on the same utility;
    // it is given for each call until then.
    FileDialogAnswer answer;
    // Requests in call order, so back() is the latest one and an unchanged size means the dialog
    // was not opened.
    std::vector<FileDialogRequest> asked;

    // The returned function keeps a pointer to this object. The object must stay in place and
    // outlive the utility that calls the function.
    FileDialog AsDialog() {
        return [this](const FileDialogRequest& request) {
            asked.push_back(request);
            return answer;
        };
    }
};

class FileUtilityFiles : public ::testing::Test {
protected:
    platform::com::ComPtr<CFileUtility> Utility() {
        return platform::com::makeObject<CFileUtility>(dialog.AsDialog());
    }
    // Scripts a user who picks this path. The path goes to the utility unchecked, so a test may
    // name a folder that does not exist.
    void Choose(const std::string& path) { dialog.answer = {FileDialogAnswer::Chosen, path}; }

    TempDir dir;
    ScriptedDialog dialog;
    std::vector<platform::MessageBoxRequest> boxes;
    // Answers OK whatever buttons the box has, so a Yes/No box also returns BoxOk in these tests.
    // It is declared after boxes and therefore destroyed before the vector it writes to.
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return platform::BoxOk;
    }};
};

TEST_F(FileUtilityFiles, SavingWritesTheTextsAnsiBytesOnly) {
    const auto utility = Utility();
    // Starts at a value that is none of the result codes, so a call that leaves it unwritten is
    // noticed.
    std::int32_t result = -1;
    Choose(dir.file("out.txt"));
    // Two levels of result: the returned S_OK says the call itself worked, while the out value
    // tells what became of the save: 0 written, 1 cancelled, 2 failed.
    ASSERT_EQ(utility->SaveTextFile(u"名簿.txt", u"組\t名前\r\n1\t山田", &result), S_OK);
    EXPECT_EQ(result, 0);
    // The whole file is compared, so this also shows that no byte order mark is put in front and
    // that the CR LF pair is kept as it came.
    EXPECT_EQ(readFile(dir.file("out.txt")), sjis("組\t名前\r\n1\t山田"));
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_TRUE(dialog.asked[0].save);
    EXPECT_EQ(dialog.asked[0].fileName, "名簿.txt");
    EXPECT_EQ(dialog.asked[0].defaultSuffix, "txt");
    EXPECT_EQ(dialog.asked[0].filters, std::vector<std::string>{"タブ区切りファイル(*.txt)"});

    // CSV: its own suffix and filter; the text ends at its first zero.
    Choose(dir.file("out.csv"));
    // The length 5 is given because a plain literal would already stop at the zero; this way "c"
    // reaches the utility and must be dropped there. The empty suggested name does not prevent the
    // save.
    ASSERT_EQ(utility->SaveCSVFile(u"", std::u16string(u"a,b\0c", 5), &result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(dir.file("out.csv")), "a,b");
    EXPECT_EQ(dialog.asked[1].defaultSuffix, "csv");
    EXPECT_EQ(dialog.asked[1].filters, std::vector<std::string>{"CSV ファイル(*.csv)"});
}

// A page suggests a name, never where the file goes, and never a hidden
// file (a start-up file of the shell).
TEST_F(FileUtilityFiles, TheSaveDialogIsGivenTheSuggestedNameOnly) {
    const auto utility = Utility();
    // Both slash and backslash separate folders, and only the last part counts. If that part
    // begins with a dot, nothing is suggested: "C:\Users\kyoshi\.config" gives ".config" and then
    // "". A dot further in does no harm, so "a.profile" stays, and "folder/" has an empty last
    // part.
    const struct {
        std::u16string page;
        std::string asked;
    } cases[] = {
        {u"/home/pupil/.bashrc", ""},
        {u"/etc/x/.profile", ""},
        {u".bash_aliases", ""},
        {u"C:\\Users\\kyoshi\\.config", ""},
        {u"../.", ""},
        {u"a.profile", "a.profile"},
        {u"~/evil.desktop", "evil.desktop"},
        {u"C:\\Users\\kyoshi\\名簿.txt", "名簿.txt"},
        {u"../../.config/autostart/x.desktop", "x.desktop"},
        {u"folder/", ""},
        {u"..", ""},
        {u"成績.csv", "成績.csv"},
    };
    // Cancelling keeps the loop from writing files; only the request is of interest here.
    dialog.answer = {FileDialogAnswer::Cancelled, {}};
    for (const auto& c : cases) {
        std::int32_t result = -1;
        utility->SaveCSVFile(c.page, u"a,b", &result);
        EXPECT_EQ(result, 1);
        ASSERT_FALSE(dialog.asked.empty());
        EXPECT_EQ(dialog.asked.back().fileName, c.asked) << platform::utf16ToUtf8(c.page);
    }
}

TEST_F(FileUtilityFiles, CancelledRefusedAndUnwritableSaves) {
    const auto utility = Utility();
    std::int32_t result = -1;
    dialog.answer = {FileDialogAnswer::Cancelled, {}};
    utility->SaveTextFile(u"x.txt", u"x", &result);
    EXPECT_EQ(result, 1);
    // A dialog that could not be shown gives 2, so the page can tell it from a user who cancelled,
    // which gives 1.
    dialog.answer = {FileDialogAnswer::Failed, {}};
    utility->SaveTextFile(u"x.txt", u"x", &result);
    EXPECT_EQ(result, 2);
    // Here the dialog succeeds and the write fails, because the folder is missing. The page sees
    // the same code 2 as for a failed dialog.
    Choose(dir.file("no-such-folder/out.txt"));
    utility->SaveTextFile(u"x.txt", u"x", &result);
    EXPECT_EQ(result, 2);
    // A character code page 932 cannot hold: nothing asked, nothing written.
    const std::size_t asked = dialog.asked.size();
    // A usable path is scripted on purpose: if the utility asked before converting the text, the
    // file would be created and the checks below would fail.
    Choose(dir.file("emoji.txt"));
    utility->SaveTextFile(u"x.txt", u"smile \U0001F600", &result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(dialog.asked.size(), asked);
    EXPECT_FALSE(std::filesystem::exists(dir.file("emoji.txt")));
    EXPECT_EQ(utility->SaveTextFile(u"x.txt", u"x", nullptr), E_POINTER);
}

TEST_F(FileUtilityFiles, ReadingCsvGivesRowsOrACodeWithItsBox) {
    const auto utility = Utility();
    std::u16string result;
    // Holds a line starting with "#" and a last line without a line end. The first is left out of
    // the result, and the second still comes back as a full row with CR LF.
    std::ofstream(dir.file("good.csv"), std::ios::binary) << "a,b\r\n#note\r\nc,d";
    // The length 4 keeps the zero byte in the file; this content is refused as not being CSV.
    std::ofstream(dir.file("bad.csv"), std::ios::binary) << std::string("a\0b\n", 4);
    // The first character of the result is the code: 0 with the rows after it, 1 cancelled, 2 not
    // CSV, 3 unreadable. In the rows, tabs stand between fields and CR LF ends each one, so "a,b"
    // becomes "a\tb\r\n". An empty box text means that no box may appear.
    const struct {
        const char* name;
        FileDialogAnswer answer;
        std::u16string result;
        std::string box;
    } cases[] = {
        {"cancelled", {FileDialogAnswer::Cancelled, {}}, u"1", ""},
        {"rows", {FileDialogAnswer::Chosen, dir.file("good.csv")}, u"0a\tb\r\nc\td\r\n", ""},
        {"unreadable",
         {FileDialogAnswer::Chosen, dir.file("missing.csv")},
         u"3",
         sjis("このファイルを読み込めません。(errno=3)")},
        {"not CSV",
         {FileDialogAnswer::Chosen, dir.file("bad.csv")},
         u"2",
         sjis("このファイルは有効なCSVファイルではありません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler only appends, so boxes of the case before would spoil the count.
        boxes.clear();
        dialog.answer = c.answer;
        // An unreadable or invalid file is still S_OK; the page learns of it from the code in the
        // text.
        ASSERT_EQ(utility->ReadCSVFile(&result), S_OK);
        EXPECT_EQ(result, c.result);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].owner, nullptr);
            EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
            EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
        }
    }
    EXPECT_FALSE(dialog.asked.back().save);
    EXPECT_EQ(dialog.asked.back().filters,
              (std::vector<std::string>{"CSV ファイル(*.csv)", "全てのファイル(*.*)"}));
    // The script still chooses bad.csv and result still holds "2", so the empty text shows that
    // the call overwrites it.
    ASSERT_EQ(utility->ReadTextFile(&result), S_OK);
    EXPECT_EQ(result, u"");
}

TEST_F(FileUtilityFiles, MessageBoxesFromFlagNames) {
    const auto utility = Utility();
    std::int32_t result = -1;
    // The empty caption is replaced by a default one; the second box below shows that a caption
    // that was given is kept.
    ASSERT_EQ(utility->ShowMsgBox(u"保存しますか？", u"", u"MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2",
                                  &result),
              S_OK);
    EXPECT_EQ(result, platform::BoxOk); // what the handler answered
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, sjis("保存しますか？"));
    EXPECT_EQ(boxes[0].caption, sjis("ヴァルト カルミナ ソレイユ"));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Question);
    // MB_DEFBUTTON2 counts the buttons of this box from the left, so in a Yes/No box it means No.
    EXPECT_EQ(boxes[0].defaultButton, platform::BoxNo);
    EXPECT_EQ(boxes[0].owner, nullptr);

    utility->ShowMsgBox(u"m", u"題", u"MB_ABORTRETRYIGNORE|MB_ICONSTOP|MB_DEFBUTTON3", &result);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, sjis("題"));
    EXPECT_EQ(boxes[1].buttons, platform::BoxButtons::AbortRetryIgnore);
    EXPECT_EQ(boxes[1].icon, platform::BoxIcon::Error);
    EXPECT_EQ(boxes[1].defaultButton, platform::BoxIgnore);

    // Names with blanks match nothing: a plain OK box.
    utility->ShowMsgBox(u"m", u"", u"MB_YESNO | MB_ICONQUESTION", &result);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].buttons, platform::BoxButtons::Ok);
    EXPECT_EQ(boxes[2].icon, platform::BoxIcon::None);

    // Buttons that make no box: none is shown.
    utility->ShowMsgBox(u"m", u"", u"MB_YESNOCANCEL|MB_YESNO", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(FileUtilityFiles, MethodsByName) {
    const auto utility = Utility();
    platform::com::DispId id = 0;
    // Callers reach the methods through these numbers, so they must not change. The lower-case
    // "showmsgbox" shows that the lookup ignores case.
    const std::pair<std::u16string, int> names[] = {
        {u"SaveTextFile", 1},      {u"ReadTextFile", 2},     {u"SaveCSVFile", 3},
        {u"ReadCSVFile", 4},       {u"GetClientVersion", 5}, {u"DownloadInstaller", 6},
        {u"KickInstaller", 7},     {u"GetPatchFile", 8},     {u"showmsgbox", 9},
        {u"GetModuleVersion", 10}, {u"PostSetupReport", 11},
    };
    for (const auto& [name, expected] : names) {
        ASSERT_EQ(utility->GetIDsOfNames(name, &id), S_OK);
        EXPECT_EQ(id, expected);
    }
    platform::com::Variant result;
    dialog.answer = {FileDialogAnswer::Cancelled, {}};
    // The out parameter of the direct call is not among the arguments here; its value comes back
    // in the Variant, as a number for saving and as a text for reading.
    ASSERT_EQ(utility->Invoke(3, {u"a.csv", platform::com::Variant{}}, &result), S_OK);
    EXPECT_EQ(std::get<std::int32_t>(result), 1);
    ASSERT_EQ(utility->Invoke(4, {}, &result), S_OK);
    EXPECT_EQ(std::get<std::u16string>(result), u"1");
    // ShowMsgBox needs three arguments through Invoke. Two are refused rather than filled up with
    // a default.
    EXPECT_EQ(utility->Invoke(9, {u"m", u"c"}, &result), platform::com::DISP_E_BADPARAMCOUNT);
    // One past the last number in the table above.
    EXPECT_EQ(utility->Invoke(12, {}, &result), platform::com::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(utility->InterfaceSupportsErrorInfo(IFileUtility::iid), S_OK);
    EXPECT_EQ(utility->InterfaceSupportsErrorInfo(platform::com::IDispatch::iid), S_FALSE);
}

// The real save dialog, driven by keys as a user would: Enter saves under
// the name the page suggested in the user's documents folder, wherever the
// page's name pointed; a hidden name is not filled in, so Enter saves
// nothing; Escape cancels.
TEST(FileUtilityDialog, TheSaveDialogSavesUnderTheSuggestedName) {
    const TempDir dir;
    // Both variables point into the test's folder, so the documents folder is found there and no
    // setting of the real user is read. Declared after dir, they are undone before the folder
    // goes.
    const platform::test_support::ScopedEnv home("HOME", dir.path());
    const platform::test_support::ScopedEnv config("XDG_CONFIG_HOME", dir.file(".config"));
    std::filesystem::create_directories(dir.file("Documents"));
    const auto utility = platform::com::makeObject<CFileUtility>(&ShowQtFileDialog);
    // Acts in the dialog as soon as it is up.
    const auto inDialog = [](std::function<void(QFileDialog&, QWidget&)> act) {
        // The save call blocks in the dialog's own event loop, so the action has to be queued
        // before the call. The timer ticks every 10 ms in that loop until the dialog is visible.
        // It captures the action by value, since this function has returned by then.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            // Stopped before acting, because the action may run events and a further tick would
            // act twice. The timer is in the middle of its own signal, so it is deleted later.
            timer->stop();
            timer->deleteLater();
            act(*dialog, QApplication::focusWidget() ? *QApplication::focusWidget() : *dialog);
        });
        timer->start(10);
    };
    const auto press = [&](Qt::Key key) {
        inDialog([key](QFileDialog&, QWidget& target) { QTest::keyClick(&target, key); });
    };
    std::int32_t result = -1;
    press(Qt::Key_Return);
    // Points into a start-up folder below the same home, so a save that followed the page's path
    // would be seen.
    const std::u16string page = platform::utf8ToUtf16(dir.file(".config/autostart/suggested.csv"));
    ASSERT_EQ(utility->SaveCSVFile(page, u"1,2", &result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(dir.file("Documents/suggested.csv")), "1,2");
    EXPECT_FALSE(std::filesystem::exists(dir.file(".config/autostart")));

    // Neither start value is what the test expects, so an action that never ran makes it fail.
    QString filledIn = QStringLiteral("?");
    bool stayedUp = false;
    // Capturing by reference works because SaveTextFile returns only after the dialog has closed,
    // while these variables still live.
    inDialog([&](QFileDialog& dialog, QWidget& target) {
        // The field is found by the object name Qt gives it. A missing field yields a text of its
        // own, so it cannot pass for an empty one.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        filledIn = name != nullptr ? name->text() : QStringLiteral("no name field");
        QTest::keyClick(&target, Qt::Key_Return);
        stayedUp = dialog.isVisible();
        // Escape is needed to end the modal call, which would otherwise block the test for good;
        // it is also why the result below is 1.
        if (stayedUp) {
            QTest::keyClick(&target, Qt::Key_Escape);
        }
    });
    ASSERT_EQ(utility->SaveTextFile(u"/etc/x/.profile", u"echo planted", &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(filledIn, QString());
    EXPECT_TRUE(stayedUp);
    EXPECT_FALSE(std::filesystem::exists(dir.file(".profile")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Documents/.profile")));

    press(Qt::Key_Escape);
    ASSERT_EQ(utility->SaveTextFile(u"other.txt", u"x", &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Documents/other.txt")));
}

} // namespace
} // namespace support::utility
