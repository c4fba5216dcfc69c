// The registration settings dialog run modally as the frame runs it, its
// pages driven with mouse and key events; every box is recorded.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_kinds.h"
#include "dokubox/shell/app/frame/folder_frame.h"
#include "dokubox/shell/register/register_controls.h"
#include "dokubox/shell/register/register_flow_dialog.h"
#include "dokubox/shell/register/register_pages.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace dokubox {
namespace {

// Code page 932 bytes, the form the tests use on the model side: profile names, binder titles,
// records and box texts. Plain ASCII texts are the same bytes in that code page, so they are
// written without it.
std::string S(const char* utf8) {
    return platform::sjis(utf8);
}
// The widget-side partner of S: what is typed into the pages and what they are expected to show.
QString Q(const char* utf8) {
    return platform::qsjis(utf8);
}

// One message box as the recorder saw it, copied out so that a test can look at it after the box
// has been answered.
struct Box {
    // Compare this pointer while the dialog still exists. The page it may point to is gone once
    // Run returns, whereas the text and the icon stay usable.
    QWidget* owner;
    std::string text;
    platform::BoxIcon icon;
};

class RegisterFlowTest : public ::testing::Test {
protected:
    // The fourth argument is the user's name. It is why the author edits of both entry pages open
    // with 山田 in the tests below.
    void SetUp() override {
        ASSERT_TRUE(controller.SetUserProfile("1", "t1", "pw", S("山田"), "1", "1"));
    }

    // A local file (or folder) in the test's folder: its path as an item.
    IdNameRecord LocalFile(const std::string& name) {
        // Files and folders both come as NODE_NONE with a path, so the record doesn't tell them
        // apart; the entry made on the disk does. The stream is a temporary, so the file is
        // written and closed before the record is returned.
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path) << "x";
        return {NODE_NONE, path};
    }
    // The path carries no trailing slash, unlike the server folder's URL used in the folder test,
    // so the name gives no hint of a folder either.
    IdNameRecord LocalFolder(const std::string& name) {
        const std::string path = dir.path() + "/" + name;
        std::filesystem::create_directories(path);
        return {NODE_NONE, path};
    }
    // Nothing is created or contacted for a server item: its kind and its URL are all that the
    // dialog gets, which is why the tests can use host names such as "h".
    static IdNameRecord ServerItem(int kind, const std::string& url) { return {kind, url}; }

    // Runs the dialog modally; `drive` acts on it once it is up. A dialog
    // the drive leaves open is closed and noted.
    int Run(const std::vector<IdNameRecord>& items, const std::vector<std::string>& titles,
            const std::function<void(CRegisterFlowDialog&)>& drive) {
        // The results live in the fixture, so a test that calls Run several times has to start
        // each run clean. What it checks afterwards belongs to the latest run.
        records.clear();
        keywordTexts.clear();
        boxes.clear();
        leftOpen = false;
        CRegisterFlowDialog dialog(items, records, keywordTexts, titles, controller);
        // DoModal blocks, so the drive is queued first and runs from the modal event loop. With
        // the dialog as context the call is dropped if the dialog is destroyed before the timer
        // fires. A dialog that refuses its items without showing therefore never calls the drive,
        // and tests count on that with their `shown` flag.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            drive(dialog);
            // A failed ASSERT inside the drive returns from that lambda alone, with the dialog
            // still up. Closing it here keeps the test from hanging, and the result 0 differs from
            // the 1 of a finished registration and the 2 of a cancelled or refused one.
            if (dialog.isVisible()) {
                leftOpen = true;
                dialog.done(0);
            }
        });
        const int result = dialog.DoModal();
        // Has to be asked before the dialog goes out of scope; the answer is kept in the fixture
        // for the checks after the run.
        perFile = dialog.IsPerFileRegistration();
        return result;
    }

    static CRegisterPage* Page(CRegisterFlowDialog& dialog, int index) {
        return static_cast<CRegisterPage*>(dialog.PageWindow(index));
    }
    // Works for a page that is not showing as well: the pages exist side by side in the dialog,
    // and the tip of page 2 is read this way while page 0 is up.
    static QWidget* Item(CRegisterFlowDialog& dialog, int page, int id) {
        QWidget* item = Page(dialog, page)->Item(id);
        EXPECT_NE(item, nullptr) << "page " << page << " item " << id;
        return item;
    }
    // The cast is unchecked, so the id must be that of an edit. The keyword edits have consecutive
    // ids: kIdFirstKeywordEdit + 0 to + 4.
    static QLineEdit* Edit(CRegisterFlowDialog& dialog, int page, int id) {
        return static_cast<QLineEdit*>(Item(dialog, page, id));
    }
    // Lets a test compare what the user reads without knowing the widget's class. An item that is
    // no edit, label or button is taken for a combo box without a check, so a new sort of control
    // needs its own branch before the last line.
    static QString Text(CRegisterFlowDialog& dialog, int page, int id) {
        QWidget* item = Item(dialog, page, id);
        if (auto* edit = qobject_cast<QLineEdit*>(item)) {
            return edit->text();
        }
        if (auto* label = qobject_cast<QLabel*>(item)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(item)) {
            return button->text();
        }
        return static_cast<QComboBox*>(item)->currentText();
    }
    // The click lands in the middle of the control and goes through its normal mouse handling, so
    // the page has to be showing.
    static void Click(CRegisterFlowDialog& dialog, int page, int id) {
        QTest::mouseClick(Item(dialog, page, id), Qt::LeftButton);
    }
    // Replaces the edit's text as the user does: click, select all, erase,
    // type; Japanese text comes as the input method commits it.
    static void Type(CRegisterFlowDialog& dialog, int page, int id, const QString& text) {
        QLineEdit* edit = Edit(dialog, page, id);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Erasing is a step of its own so that an empty text works too: all_of is true for no
        // characters, keyClicks then types nothing, and the edit is left empty.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // One character outside ASCII sends the whole text through the input method branch,
        // because QTest's key clicks can't stand for Japanese characters.
        const bool latin =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (latin) {
            QTest::keyClicks(edit, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
        }
    }
    // Asks for both, since the dialog's page number could change without the window following it,
    // or the other way round.
    static bool Shows(CRegisterFlowDialog& dialog, int page) {
        return dialog.CurrentPage() == page && dialog.PageWindow(page)->isVisible();
    }
    // The texts in the order the boxes came up, so a comparison also fixes how many there were and
    // which check spoke first.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const Box& box : boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
    // Sets the three fields that the pages fill in; the others keep their defaults.
    static ResourceRoomItem Record(const std::string& file, const std::string& title,
                                   const std::string& author) {
        ResourceRoomItem record;
        record.file = file;
        record.title = title;
        record.author = author;
        return record;
    }

    platform::test_support::TempDir dir{"dokubox-register-test"};
    CFolderController controller;
    std::vector<ResourceRoomItem> records;
    std::vector<std::string> keywordTexts;
    std::vector<Box> boxes;
    // Answers each box with its default at once, so no real box blocks the modal loop. It is
    // declared after `boxes` because members are destroyed in reverse order: the handler goes
    // before the vector it writes to.
    platform::ScopedMessageBoxHandler recorder{[this](const platform::MessageBoxRequest& box) {
        boxes.push_back({box.owner, box.text, box.icon});
        return platform::defaultResult(box);
    }};
    bool perFile = false;
    bool leftOpen = false;
};

TEST_F(RegisterFlowTest, OneLocalFileGoesStraightToItsEntriesAndRegisters) {
    // A local name is UTF-8 on the disk and code page 932 in the record.
    const int result = Run({LocalFile("単元1.txt")}, {}, [&](CRegisterFlowDialog& d) {
        // A single file leaves no method to choose, so page 0 is skipped, and as the last file its
        // button already says "登録".
        ASSERT_TRUE(Shows(d, 1));
        EXPECT_EQ(Text(d, 1, kIdOk), Q("登録"));
        EXPECT_EQ(Text(d, 1, kIdFileName), Q("単元1.txt"));
        EXPECT_EQ(Text(d, 1, kIdTitleEdit), Q("単元1.txt"));
        EXPECT_EQ(Text(d, 1, kIdAuthorEdit), Q("山田"));
        Type(d, 1, kIdTitleEdit, Q("かけ算の練習"));
        // Of the five keywords the second and the fifth stay empty. "  abc " loses its blanks,
        // "def" stays as it is, and the two full-width spaces are no single-byte blanks, so they
        // remain a keyword. Three texts are joined with two carriage returns.
        Type(d, 1, kIdFirstKeywordEdit, QStringLiteral("  abc "));
        Type(d, 1, kIdFirstKeywordEdit + 2, QStringLiteral("def"));
        Type(d, 1, kIdFirstKeywordEdit + 3, Q("　　"));
        Click(d, 1, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(perFile);
    EXPECT_EQ(records, (std::vector{Record(S("単元1.txt"), S("かけ算の練習"), S("山田"))}));
    // Blanks trimmed, the empty keywords left out; full-width spaces count.
    EXPECT_EQ(keywordTexts, (std::vector<std::string>{"abc\rdef\r" + S("　　")}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RegisterFlowTest, ThreeFilesOneByOneCarryTheirKeywordsOver) {
    const std::vector<IdNameRecord> items = {LocalFile("a.txt"), LocalFile("b.txt"),
                                             LocalFile("c.txt")};
    std::vector<QString> buttons;
    std::vector<QString> secondKeywords;
    const int result = Run(items, {}, [&](CRegisterFlowDialog& d) {
        ASSERT_TRUE(Shows(d, 0));
        Click(d, 0, kIdPerFile);
        ASSERT_TRUE(Shows(d, 1));
        // Read before each confirmation, because the caption depends on the files still to come:
        // "次へ" for the first two of three, "登録" for the last.
        buttons.push_back(Text(d, 1, kIdOk));
        Type(d, 1, kIdFirstKeywordEdit, QStringLiteral(" abc "));
        Type(d, 1, kIdFirstKeywordEdit + 2, QStringLiteral("def"));
        Click(d, 1, kIdOk);
        ASSERT_TRUE(Shows(d, 1));
        buttons.push_back(Text(d, 1, kIdOk));
        EXPECT_EQ(Text(d, 1, kIdFileName), QStringLiteral("b.txt"));
        EXPECT_EQ(Text(d, 1, kIdTitleEdit), QStringLiteral("b.txt"));
        // The page isn't emptied between files. The first keyword comes back as "abc" although "
        // abc " was typed, because JoinKeywordText trims the page's own copies in place.
        for (int i = 0; i < kKeywordCount; ++i) {
            secondKeywords.push_back(Text(d, 1, kIdFirstKeywordEdit + i));
        }
        // Changes the author of the second file alone, to show below that it doesn't reach the
        // third, whereas the keywords do.
        Type(d, 1, kIdAuthorEdit, Q("佐藤"));
        Click(d, 1, kIdOk);
        ASSERT_TRUE(Shows(d, 1));
        buttons.push_back(Text(d, 1, kIdOk));
        // The author is set anew for every file.
        EXPECT_EQ(Text(d, 1, kIdAuthorEdit), Q("山田"));
        Click(d, 1, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(perFile);
    EXPECT_EQ(buttons, (std::vector{Q("次へ"), Q("次へ"), Q("登録")}));
    // The first file's keywords, as the page trimmed them, are still there.
    EXPECT_EQ(secondKeywords, (std::vector<QString>{"abc", "", "def", "", ""}));
    EXPECT_EQ(records,
              (std::vector{Record("a.txt", "a.txt", S("山田")), Record("b.txt", "b.txt", S("佐藤")),
                           Record("c.txt", "c.txt", S("山田"))}));
    // The second and third files had no keyword typed, yet they get the same text, since the
    // carried-over keywords are joined again for each file.
    EXPECT_EQ(keywordTexts, (std::vector<std::string>(3, "abc\rdef")));
}

TEST_F(RegisterFlowTest, TheRestTakeTheFirstFilesAuthorAndKeywords) {
    const std::vector<IdNameRecord> items = {LocalFile("a.txt"), LocalFile("b.txt"),
                                             LocalFile("c.txt")};
    const int result = Run(items, {}, [&](CRegisterFlowDialog& d) {
        Click(d, 0, kIdPerFile);
        ASSERT_TRUE(Shows(d, 1));
        Type(d, 1, kIdTitleEdit, Q("最初"));
        Type(d, 1, kIdAuthorEdit, Q("佐藤"));
        Type(d, 1, kIdFirstKeywordEdit + 1, QStringLiteral("kw"));
        // Confirms the first file as entered and finishes the others without showing them. They
        // take their own names as titles, so "最初" stays with a.txt, but share the author 佐藤 and
        // the keywords. The lone second keyword gives "kw" with no separator before it.
        Click(d, 1, kIdRestDefault);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(perFile);
    EXPECT_EQ(records, (std::vector{Record("a.txt", S("最初"), S("佐藤")),
                                    Record("b.txt", "b.txt", S("佐藤")),
                                    Record("c.txt", "c.txt", S("佐藤"))}));
    EXPECT_EQ(keywordTexts, (std::vector<std::string>(3, "kw")));
}

TEST_F(RegisterFlowTest, AGroupTakesItsIndexPageAsRepresentativeAndTitle) {
    const std::vector<IdNameRecord> items = {
        LocalFile("Index.HTM"), LocalFile("a.html"),
        ServerItem(NODE_DAV_FILE, "http://127.0.0.1/dav/school/index.html")};
    QStringList entries;
    const int result = Run(items, {}, [&](CRegisterFlowDialog& d) {
        ASSERT_TRUE(Shows(d, 0));
        Click(d, 0, kIdGroup);
        ASSERT_TRUE(Shows(d, 2));
        // The entries are copied out here because the combo box is destroyed with the dialog.
        auto* combo = static_cast<QComboBox*>(Item(d, 2, kIdRepresentative));
        for (int i = 0; i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        EXPECT_EQ(combo->currentText(), QStringLiteral("Index.HTM"));
        EXPECT_EQ(Text(d, 2, kIdTitleEdit), QStringLiteral("Index.HTM"));
        EXPECT_EQ(Text(d, 2, kIdAuthorEdit), Q("山田"));
        Type(d, 2, kIdFirstKeywordEdit + 4, QStringLiteral(" z "));
        Click(d, 2, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(perFile);
    // Letter case is ignored in the sorting: by plain character codes "Index.HTM" would come
    // before "a.html". It precedes "index.html" because, with case ignored, it is the beginning of
    // that longer name.
    EXPECT_EQ(entries, (QStringList{"a.html", "Index.HTM", "index.html"})); // sorted
    // Three files make one record and one keyword text, the record naming the representative.
    // "Index.HTM" is chosen as the first index page in the list, case ignored, although "a.html"
    // stands before it.
    EXPECT_EQ(records, (std::vector{Record("Index.HTM", "Index.HTM", S("山田"))}));
    EXPECT_EQ(keywordTexts, (std::vector<std::string>{"z"}));
}

TEST_F(RegisterFlowTest, AGroupWithoutAPageWaitsForTheUserToPickOne) {
    const std::vector<IdNameRecord> items = {LocalFile("b.png"), LocalFile("a.txt")};
    const int result = Run(items, {}, [&](CRegisterFlowDialog& d) {
        Click(d, 0, kIdGroup);
        ASSERT_TRUE(Shows(d, 2));
        auto* combo = static_cast<QComboBox*>(Item(d, 2, kIdRepresentative));
        // Neither name ends in .html or .htm, so ChooseRepresentative gives -1: nothing is
        // selected, and there is no name to offer as a title.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(Text(d, 2, kIdTitleEdit), QString());
        // Title and representative are both missing here, but one box appears, for the title. The
        // title is checked first and the check stops there.
        Click(d, 2, kIdOk); // no title yet
        EXPECT_TRUE(Shows(d, 2));
        Type(d, 2, kIdTitleEdit, QStringLiteral("T"));
        Click(d, 2, kIdOk); // no representative yet
        EXPECT_TRUE(Shows(d, 2));
        // The "T" typed for the second check has to go again, because a pick fills the title only
        // when it is empty.
        Type(d, 2, kIdTitleEdit, QString());
        // Picking an entry with the title empty fills the title.
        combo->setFocus();
        // From no selection, Down goes to the first entry. The list is sorted, so that is "a.txt"
        // although "b.png" was passed first.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), QStringLiteral("a.txt"));
        EXPECT_EQ(Text(d, 2, kIdTitleEdit), QStringLiteral("a.txt"));
        // With a title, another pick leaves it.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), QStringLiteral("b.png"));
        EXPECT_EQ(Text(d, 2, kIdTitleEdit), QStringLiteral("a.txt"));
        Click(d, 2, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(BoxTexts(), (std::vector{S("タイトルが入力されていません。"),
                                       S("代表ファイルが選択されていません。")}));
    // The title came from the first pick and the file from the second: once filled, the title no
    // longer follows the combo box.
    EXPECT_EQ(records, (std::vector{Record("b.png", "a.txt", S("山田"))}));
}

TEST_F(RegisterFlowTest, FoldersAloneAreRefusedAndWithFilesOnlyGoAsAGroup) {
    // A local folder, and a server folder known by its kind.
    for (const IdNameRecord& folder :
         {LocalFolder("pictures"), ServerItem(NODE_DAV_SUBFOLDER, "http://h/dav/s/pictures/")}) {
        bool shown = false;
        // The refusal comes before the window is shown: one warning, then the same result 2 as a
        // cancel, and the drive is never called.
        EXPECT_EQ(Run({folder}, {}, [&](CRegisterFlowDialog&) { shown = true; }), 2);
        EXPECT_FALSE(shown);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, S("フォルダのみのデータは登録できません。"));
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
        EXPECT_TRUE(records.empty());
    }

    // One folder among the items is enough to rule out registering file by file, so page 0 is
    // skipped. The single box is the notice about this; confirming the page adds no other.
    const std::vector<IdNameRecord> mixed = {LocalFolder("pictures"), LocalFile("index.html")};
    const int result = Run(mixed, {}, [&](CRegisterFlowDialog& d) {
        ASSERT_TRUE(Shows(d, 2)); // no choice of method
        EXPECT_EQ(Text(d, 2, kIdRepresentative), QStringLiteral("index.html"));
        Click(d, 2, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(perFile);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              S("登録するデータにはフォルダが含まれています。この場合はグループ登録しかできません。"
                "\nＯＫボタンを押すとグループ登録画面に移動します。"));
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_EQ(records, (std::vector{Record("index.html", "index.html", S("山田"))}));
}

TEST_F(RegisterFlowTest, NothingToRegisterEndsWithoutAWord) {
    // A binder handed over with no list of titles at all leaves nothing to register. An empty
    // title inside a list is another case: the next test registers such a binder under its file
    // name.
    const IdNameRecord binder = ServerItem(NODE_BINDER_DOCUMENT, "http://h/dav/b/x.qvx");
    const struct {
        std::vector<IdNameRecord> items;
        std::vector<std::string> titles;
    } cases[] = {{{}, {}}, {{binder}, {}}};
    for (const auto& c : cases) {
        bool shown = false;
        EXPECT_EQ(Run(c.items, c.titles, [&](CRegisterFlowDialog&) { shown = true; }), 2);
        EXPECT_FALSE(shown);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(RegisterFlowTest, BindersShowTheirTitles) {
    const std::vector<IdNameRecord> items = {
        ServerItem(NODE_BINDER_DOCUMENT, "http://h/dav/b/x.qvx"),
        LocalFile("notes.txt"),
        ServerItem(NODE_BINDER_DOCUMENT, "http://h/dav/b/y.qvx"),
    };
    // The third binder's title did not come with the paste.
    const std::vector<std::string> titles = {S("たし算"), ""};
    std::vector<QString> shown;
    const int result = Run(items, titles, [&](CRegisterFlowDialog& d) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Shows(d, 1)) << i; // a binder first: file by file at once
            shown.push_back(Text(d, 1, kIdFileName));
            shown.push_back(Text(d, 1, kIdTitleEdit));
            Click(d, 1, kIdOk);
        }
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, (std::vector{Q("たし算"), Q("たし算"), QStringLiteral("notes.txt"),
                                  QStringLiteral("notes.txt"), QStringLiteral("y.qvx"),
                                  QStringLiteral("y.qvx")}));
    // For a binder the page shows the title even where the file name stands, but the record keeps
    // "x.qvx" from the URL as its file.
    EXPECT_EQ(records, (std::vector{Record("x.qvx", S("たし算"), S("山田")),
                                    Record("notes.txt", "notes.txt", S("山田")),
                                    Record("y.qvx", "y.qvx", S("山田"))}));
}

TEST_F(RegisterFlowTest, AnEmptyTitleKeepsThePageAndBlanksAreATitle) {
    const int result = Run({LocalFile("a.txt")}, {}, [&](CRegisterFlowDialog& d) {
        Type(d, 1, kIdTitleEdit, QString());
        Click(d, 1, kIdOk);
        EXPECT_TRUE(Shows(d, 1));
        ASSERT_FALSE(boxes.empty());
        // Checked inside the drive, while the page the box points to still exists.
        EXPECT_EQ(boxes.back().owner, d.PageWindow(1)); // over the page
        Click(d, 1, kIdRestDefault);                    // the same check
        EXPECT_TRUE(Shows(d, 1));
        // The title is tested for being empty without trimming, unlike the keywords. Two blanks
        // pass and reach the record unchanged.
        Type(d, 1, kIdTitleEdit, QStringLiteral("  "));
        Click(d, 1, kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>(2, S("タイトルが入力されていません。"))));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_EQ(records, (std::vector{Record("a.txt", "  ", S("山田"))}));
}

TEST_F(RegisterFlowTest, EnterAndEscapeDoNothingAndTheCloseBoxCancels) {
    const std::vector<IdNameRecord> two = {LocalFile("a.txt"), LocalFile("b.txt")};
    const int result = Run(two, {}, [&](CRegisterFlowDialog& d) {
        // Page 0, the focus on its first button.
        ASSERT_TRUE(Shows(d, 0));
        // A Qt dialog by default presses a button on Enter and closes on Escape, so the pages have
        // to swallow these keys. Each goes to the focused button, where a stray press would have
        // changed the page.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }
        ASSERT_TRUE(Shows(d, 0));
        Click(d, 0, kIdPerFile);
        // Page 1: in an edit, and on the focused "次へ".
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(Edit(d, 1, kIdTitleEdit), Qt::Key(key));
            QTest::keyClick(Item(d, 1, kIdOk), Qt::Key(key));
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Shows(d, 1));
        // Page 1 serves both files, so its being shown proves little. Had a key confirmed the
        // entries, the name would now be b.txt.
        EXPECT_EQ(Text(d, 1, kIdFileName), QStringLiteral("a.txt"));
        // Closes through the native window, the way the title bar does, and not through the
        // dialog's own Cancel.
        d.windowHandle()->close();
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(records.empty());
}

TEST_F(RegisterFlowTest, CancelEndsEveryPage) {
    const std::vector<IdNameRecord> two = {LocalFile("a.txt"), LocalFile("b.txt")};
    for (const int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        const int result = Run(two, {}, [&](CRegisterFlowDialog& d) {
            if (page == 1) {
                Click(d, 0, kIdPerFile);
                // With two files this brings up the same page for b.txt, so the cancel comes
                // halfway through. The result is still 2, and that is what a caller has to go by:
                // a record may have been confirmed already.
                Click(d, 1, kIdOk); // a record confirmed before the cancel
            } else if (page == 2) {
                Click(d, 0, kIdGroup);
            }
            ASSERT_TRUE(Shows(d, page));
            Click(d, page, kIdCancel);
        });
        EXPECT_EQ(result, 2);
        EXPECT_FALSE(leftOpen);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(RegisterFlowTest, EveryPageShowsItsTexts) {
    // "index.html" is there for the combo box of page 2, which preselects it though "a.txt" is the
    // first entry. Having a second file also makes page 1 say "次へ".
    const std::vector<IdNameRecord> two = {LocalFile("a.txt"), LocalFile("index.html")};
    // The environment variable redirects the pictures; otherwise they go to the folder set at
    // build time.
    const char* const shots = std::getenv("DOKUBOX_REGISTER_SHOTS");
    const std::string folder = shots != nullptr ? shots : DOKUBOX_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    // The labels of a page, top down.
    const auto labels = [](QWidget* page) {
        QStringList texts;
        // Direct children only, so labels inside other controls don't count, and those with an
        // object name are passed over. Children come in the order they were made, so the lists
        // below fix that order too.
        for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->objectName().isEmpty()) {
                texts << label->text();
            }
        }
        return texts;
    };
    const QStringList entryLabels = {Q("タイトル名："),        Q("作成者名："),
                                     Q("検索キーワード １："), Q("検索キーワード ２："),
                                     Q("検索キーワード ３："), Q("検索キーワード ４："),
                                     Q("検索キーワード ５：")};
    const struct {
        int page;
        int method; // the button of page 0 that leads there
        const char* heading;
        QStringList labels;
        std::vector<std::pair<int, const char*>> controls;
    } cases[] = {
        {0,
         0,
         "資料室への登録方法を選択します",
         {},
         {{kIdPerFile, "ファイルを個別に登録"},
          {kIdGroup, "ファイルをグループで登録"},
          {kIdCancel, "キャンセル"}}},
        {1,
         kIdPerFile,
         "個別のファイル登録情報を入力します",
         QStringList{Q("登録ファイル名：")} + entryLabels,
         {{kIdRestDefault, "以降のファイルはデフォルト設定"},
          {kIdOk, "次へ"},
          {kIdCancel, "キャンセル"}}},
        {2,
         kIdGroup,
         "グループでの登録情報を入力します",
         QStringList{Q("代表ファイル名：")} + entryLabels,
         {{kIdOk, "登録"}, {kIdCancel, "キャンセル"}, {kIdRepresentative, "index.html"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Run(two, {}, [&](CRegisterFlowDialog& d) {
            EXPECT_EQ(d.windowTitle(), Q("資料室の登録設定"));
            // 0 stands for no button: page 0 is where the dialog starts.
            if (c.method != 0) {
                Click(d, 0, c.method);
            }
            ASSERT_TRUE(Shows(d, c.page));
            EXPECT_EQ(Text(d, c.page, kIdHeading), Q(c.heading));
            EXPECT_EQ(labels(d.PageWindow(c.page)), c.labels);
            for (const auto& [id, text] : c.controls) {
                EXPECT_EQ(Text(d, c.page, id), Q(text)) << id;
            }
            // One page at a time, white, over the whole dialog.
            for (const int other : {0, 1, 2}) {
                EXPECT_EQ(d.PageWindow(other)->isVisible(), other == c.page);
            }
            EXPECT_EQ(d.PageWindow(c.page)->geometry(), d.rect());
            const QImage shot = d.grab().toImage();
            // The alpha bits are forced on because a grabbed picture need not carry them; the
            // comparison is about white alone. The saved picture is for looking at and isn't
            // compared with anything.
            EXPECT_EQ(shot.pixel(2, 2) | 0xFF000000, 0xFFFFFFFF);
            EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/register-page" +
                                                         std::to_string(c.page) + ".png")));
            Click(d, c.page, kIdCancel);
        });
    }
    // What page 0's buttons say below their captions, and the combo's tip.
    Run(two, {}, [&](CRegisterFlowDialog& d) {
        EXPECT_EQ(static_cast<CImageTextButton*>(Item(d, 0, kIdPerFile))->Description(),
                  Q("コピーしたファイルを別々に登録します\r\n"
                    "登録したファイルは別々に開くことができます"));
        EXPECT_EQ(static_cast<CImageTextButton*>(Item(d, 0, kIdGroup))->Description(),
                  Q("コピーしたファイルを１つのグループとして登録します\r\n"
                    "ＨＴＭＬファイルのような、まとまったデータを登録するときに使います"));
        // Wrapped in rows, which may take the blank between its sentences.
        const auto spaceless = [](QString text) {
            return text.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
        };
        EXPECT_EQ(spaceless(Item(d, 2, kIdRepresentative)->toolTip()),
                  spaceless(Q("グループの中から代表して開くファイルを選択します "
                              "ＨＴＭＬファイルの場合は最初に開く「index.html」等を指定します")));
        Click(d, 0, kIdCancel);
    });
}

TEST_F(RegisterFlowTest, TheFrameRunsTheSettingsOverItself) {
    auto owned = std::make_unique<CFolderController>();
    // A name other than the fixture's 山田, so that 鈴木 in the record proves the author came from the
    // frame's own controller.
    ASSERT_TRUE(owned->SetUserProfile("1", "t1", "pw", S("鈴木"), "1", "1"));
    CFolderFrame frame(std::move(owned));
    const std::vector<IdNameRecord> items = {LocalFile("a.txt"), LocalFile("b.txt")};
    for (const bool cancel : {false, true}) {
        QWidget* parent = nullptr;
        QTimer poll;
        poll.setInterval(10);
        // The frame makes the dialog inside RunRegisterFlow, which blocks, so the test can't reach
        // it beforehand. The timer looks for it every 10 ms from within the modal loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = dynamic_cast<CRegisterFlowDialog*>(QApplication::activeModalWidget());
            if (d == nullptr || !d->isVisible()) {
                return;
            }
            // Stopped before the first click, since driving the dialog may process events and a
            // further tick would start the drive a second time.
            poll.stop();
            parent = d->parentWidget();
            if (cancel) {
                Click(*d, 0, kIdCancel);
                return;
            }
            Click(*d, 0, kIdGroup);
            QWidget* combo = Item(*d, 2, kIdRepresentative);
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
            Click(*d, 2, kIdOk);
            // Without this a dialog that refused the entries would keep RunRegisterFlow from
            // returning, and the test would hang where it should fail.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog stayed";
                d->Cancel();
            }
        });
        poll.start();
        std::vector<ResourceRoomItem> got;
        std::vector<std::string> keywords;
        // Starts as true for the confirmed round, so the false expected after a group registration
        // shows that the frame really wrote the answer.
        bool perFileAnswer = !cancel;
        const int result = frame.RunRegisterFlow(items, {}, got, keywords, perFileAnswer);
        poll.stop();
        EXPECT_EQ(parent, &frame);
        if (cancel) {
            EXPECT_EQ(result, 2);
            EXPECT_FALSE(perFileAnswer); // untouched
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(perFileAnswer);
            EXPECT_EQ(got, (std::vector{Record("a.txt", "a.txt", S("鈴木"))}));
            // Five empty keywords still give one text, an empty one, so the keyword texts keep
            // step with the records.
            EXPECT_EQ(keywords, (std::vector<std::string>{""}));
        }
    }
}

} // namespace
} // namespace dokubox
