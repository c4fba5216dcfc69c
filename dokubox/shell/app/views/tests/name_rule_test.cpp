// A name is the same file only as the school's server holds it: exactly,
// or equal but for ASCII letter case. Names that the sorting order puts
// level (voiced and unvoiced kana, hiragana and katakana, half and full
// width, blanks and symbols, full-width letters of another case) are other
// files. A table of such pairs, each
// way, through the running window on the real Apache: a paste, a rename
// and an upload of the one beside the other ask nothing, overwrite nothing
// and keep both files.

#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/dialogs/overwrite_dialog.h"
#include "platform/collate.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace dokubox::test {
namespace {

// The pairs (UTF-8), each taken both ways: the name given, and the file of
// the other name the folder holds.
const std::vector<std::pair<std::string, std::string>>& Pairs() {
    static const auto pairs = [] {
        std::vector<std::pair<std::string, std::string>> level = {
            {"ガッコウ.txt", "かっこう.txt"},
            {"がっこう.txt", "かっこう.txt"},
            {"ばん2.txt", "ﾊﾟﾝ2.txt"},
            {"報告書・.txt", "報告書.txt"},
            // Case beyond ASCII: full-width letters.
            {"ＡＢ.txt", "ａｂ.txt"},
        };
        const char* const symbols[] = {"a-b", "a_b", "a b", "(ab)", "ab"};
        for (std::size_t i = 0; i < std::size(symbols); ++i) {
            for (std::size_t j = i + 1; j < std::size(symbols); ++j) {
                level.emplace_back(std::string(symbols[i]) + ".txt",
                                   std::string(symbols[j]) + ".txt");
            }
        }
        std::vector<std::pair<std::string, std::string>> ways;
        for (const auto& [a, b] : level) {
            ways.emplace_back(a, b);
            ways.emplace_back(b, a);
        }
        return ways;
    }();
    return pairs;
}

class NameRuleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Server().Reset();
        ReadyForPaste();
    }

    // The folder of pair i below the operation's folder: "01", "02", ...
    static std::string Row(std::size_t i) {
        const std::string number = std::to_string(i + 1);
        return number.size() < 2 ? "0" + number : number;
    }
    static std::string SchoolPath(const std::string& path) { return "dx/1/typ/school/" + path; }
    // Content that tells each file of each row apart.
    static std::string Content(const std::string& name, std::size_t i) {
        return name + " of " + Row(i);
    }

    // Each row's folder of the area with the file of the pair's other name.
    void PutHeldNames(const std::string& area) {
        for (std::size_t i = 0; i < Pairs().size(); ++i) {
            const std::string& held = Pairs()[i].second;
            Server().PutFile(SchoolPath(area + "/" + Row(i) + "/" + held), Content(held, i));
        }
    }
    // A window on the school folder, the table's folders in it.
    std::unique_ptr<CFolderFrame> OpenOnSchool() {
        auto frame = Open(TeacherValues());
        EXPECT_TRUE(created);
        school = ClickSchoolFolder(*frame);
        EXPECT_NE(school, kNoTreeItem);
        return frame;
    }
    // Shows school/<area>/<row> by clicks in the tree, as the user goes there.
    void GoTo(CFolderTreeView& tree, const std::string& area, const std::string& row) {
        tree.scrollToItem(tree.ItemOf(school));
        ASSERT_EQ(ClickTreeItem(tree, school), school);
        TreeItem at = school;
        for (const std::string& name : {area, row}) {
            tree.ItemOf(at)->setExpanded(true);
            const TreeItem child = FindChild(tree, at, name);
            ASSERT_NE(child, kNoTreeItem) << name;
            tree.scrollToItem(tree.ItemOf(child));
            ASSERT_EQ(ClickTreeItem(tree, child), child) << name;
            at = child;
        }
    }
    // Runs the step; the overwrite question, if it comes, is a failure,
    // answered with Escape (nothing is overwritten).
    static void NoQuestion(const std::function<void()>& step) {
        std::vector<QString> questions;
        WhileModal(step, [&](QWidget* modal) {
            if (qobject_cast<COverwriteDialog*>(modal) == nullptr) {
                return false;
            }
            questions.push_back(modal->findChild<QLabel*>("question")->text());
            QTest::keyClick(modal, Qt::Key_Escape);
            return false;
        });
        EXPECT_TRUE(questions.empty()) << questions.front().toStdString();
    }
    // F2 on the list's file and the new name typed into its editor.
    static void Rename(const QWidget& frame, CFileListView& list, const std::string& from,
                       const std::string& to) {
        const std::string name = S(from.c_str());
        ASSERT_GE(ListRow(list, name), 0) << from;
        Click(ListItem(list, name.c_str()));
        QTest::keyClick(list.CurrentView(), Qt::Key_F2);
        QApplication::processEvents();
        QLineEdit* editor = OpenEditor(frame);
        ASSERT_NE(editor, nullptr) << from;
        editor->setText(QString::fromStdString(to));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Local files (path, content) written and copied in the desktop's file
    // manager.
    static void CopyLocalFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        QList<QUrl> urls;
        for (const auto& [path, content] : files) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << content;
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        auto* data = new QMimeData;
        data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Ctrl+V on the list's blank: no question.
    static void PasteHere(CFileListView& list) {
        Click(ListBlank(list));
        NoQuestion([&] { QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier); });
    }
    // Ctrl+V in the row's folder of the area, which holds the pair's other
    // name: no question, both files there with their own contents.
    void PasteBeside(CFolderTreeView& tree, CFileListView& list, const std::string& area,
                     std::size_t i) {
        const auto& [given, held] = Pairs()[i];
        GoTo(tree, area, Row(i));
        PasteHere(list);
        const std::string folder = SchoolPath(area + "/" + Row(i) + "/");
        EXPECT_EQ(Server().ReadFile(folder + given), Content(given, i));
        EXPECT_EQ(Server().ReadFile(folder + held), Content(held, i));
        EXPECT_EQ(ListNames(list).size(), 2u);
    }

    TreeItem school = kNoTreeItem;
};

TEST_F(NameRuleTest, TheTablesPairsSortLevel) {
    for (const auto& [given, held] : Pairs()) {
        EXPECT_EQ(platform::compareForSort(S(given.c_str()), S(held.c_str())), 0)
            << given << " " << held;
    }
}

TEST_F(NameRuleTest, APasteBesideALevelNameMakesAFileOfItsOwn) {
    const auto& pairs = Pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        Server().PutFile(SchoolPath("src/" + Row(i) + "/" + pairs[i].first),
                         Content(pairs[i].first, i));
    }
    PutHeldNames("paste");
    const auto frame = OpenOnSchool();
    CFolderTreeView& tree = *frame->TreeView();
    CFileListView& list = *frame->ListView();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [given, held] = pairs[i];
        SCOPED_TRACE(given + " beside " + held);
        GoTo(tree, "src", Row(i));
        Click(ListItem(list, S(given.c_str()).c_str()));
        QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
        PasteBeside(tree, list, "paste", i);
    }
    EXPECT_TRUE(boxes.empty());
}

// A file renamed to a level name of its own, then another file to the
// name it had.
TEST_F(NameRuleTest, ARenameToALevelNameIsDoneAndKeepsTheOtherFile) {
    const auto& pairs = Pairs();
    PutHeldNames("rename");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        Server().PutFile(SchoolPath("rename/" + Row(i) + "/other.txt"), Content("other", i));
    }
    const auto frame = OpenOnSchool();
    CFolderTreeView& tree = *frame->TreeView();
    CFileListView& list = *frame->ListView();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [given, held] = pairs[i];
        SCOPED_TRACE(held + " to " + given + ", other.txt to " + held);
        GoTo(tree, "rename", Row(i));
        const std::string folder = SchoolPath("rename/" + Row(i) + "/");
        Rename(*frame, list, held, given);
        EXPECT_EQ(Server().ReadFile(folder + given), Content(held, i));
        EXPECT_FALSE(Server().Exists(folder + held));
        Rename(*frame, list, "other.txt", held);
        EXPECT_EQ(Server().ReadFile(folder + held), Content("other", i));
        EXPECT_EQ(Server().ReadFile(folder + given), Content(held, i));
        EXPECT_FALSE(Server().Exists(folder + "other.txt"));
        EXPECT_EQ(ListNames(list).size(), 2u);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NameRuleTest, AnUploadBesideALevelNameMakesAFileOfItsOwn) {
    const auto& pairs = Pairs();
    PutHeldNames("upload");
    const auto frame = OpenOnSchool();
    CFolderTreeView& tree = *frame->TreeView();
    CFileListView& list = *frame->ListView();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [given, held] = pairs[i];
        SCOPED_TRACE(given + " beside " + held);
        CopyLocalFiles({{root + "/local/" + Row(i) + "/" + given, Content(given, i)}});
        PasteBeside(tree, list, "upload", i);
    }
    EXPECT_TRUE(boxes.empty());
}

// Names that code page 932 cannot hold, as a Mac or a Linux desktop writes
// them (が decomposed, the wave dash U+301C), are left out of the listing
// and told of; the twin that looks the same is another file beside them.
TEST_F(NameRuleTest, ANameOutOfCodePage932IsLeftOutAndItsTwinMadeBeside) {
    const std::string folder = SchoolPath("apart/01/");
    const std::pair<const char*, const char*> twins[] = {{"が.txt", "\u304B\u3099.txt"},
                                                         {"～.txt", "\u301C.txt"}};
    for (const auto& [shown, apart] : twins) {
        Server().PutFile(folder + apart, Content(apart, 0));
    }
    const auto frame = OpenOnSchool();
    CFolderTreeView& tree = *frame->TreeView();
    CFileListView& list = *frame->ListView();
    std::vector<std::pair<std::string, std::string>> local;
    for (const auto& [shown, apart] : twins) {
        local.emplace_back(root + "/apart/" + shown, Content(shown, 0));
    }
    CopyLocalFiles(local);
    GoTo(tree, "apart", "01");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(S("表示できない文字を含む項目が 2 個")), std::string::npos);
    EXPECT_TRUE(ListNames(list).empty());
    PasteHere(list);
    for (const auto& [shown, apart] : twins) {
        EXPECT_EQ(Server().ReadFile(folder + shown), Content(shown, 0));
        EXPECT_EQ(Server().ReadFile(folder + apart), Content(apart, 0));
    }
    EXPECT_EQ(ListNames(list).size(), 2u);
}

// Renamed with the wave dash and the minus a Linux input method types
// (U+301C, U+2212), or uploaded with them in its name: the file gets the
// name the same keys give on Windows, not "?" for them nor a refusal.
TEST_F(NameRuleTest, ANameWithLinuxsWaveDashIsTheCodePagesOwn) {
    const std::string folder = SchoolPath("typed/01/");
    Server().PutFile(folder + "a.txt", "a");
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    GoTo(*frame->TreeView(), "typed", "01");
    Rename(*frame, list, "a.txt", "10月\u301C11月\u2212A.txt");
    EXPECT_EQ(Server().ReadFile(folder + "10月～11月－A.txt"), "a");
    EXPECT_EQ(ListNames(list), Names{S("10月～11月－A.txt")});
    // A file of the desktop's of such a name is uploaded by the same rule.
    CopyLocalFiles({{root + "/typed/締切\u301C金.txt", "b"}});
    PasteHere(list);
    EXPECT_EQ(Server().ReadFile(folder + "締切～金.txt"), "b");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace dokubox::test
