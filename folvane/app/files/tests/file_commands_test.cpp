// The file commands on the computer, as a user gives them: the commands of
// the file bar and its menus, the file dialogs answered with keys, the
// questions and messages of the binder.

#include "folvane/app/tests/file_fixture.h"

#include "folvane/app/frame/main_frame.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/rules/command_ids.h"
#include "platform/file_replace.h"
#include "platform/testing/temp_dir.h"

#include <QMenu>

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace folvane::test {
namespace {

using platform::test_support::readFile;

class FileCommandsTest : public BinderAppTest {
protected:
    void Start() {
        binder.emplace(Probe());
        ASSERT_TRUE(binder->InitInstance(""));
        frame = binder->MainFrame();
        document = binder->Document();
    }
    void TearDown() override {
        if (binder) {
            binder->ExitInstance();
        }
    }
    // Runs the command with the file dialog that comes up answered.
    void RunWithFile(int command, const std::string& path) {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, path); });
        EXPECT_TRUE(frame->OnCommand(command));
        EXPECT_TRUE(dialog.ran) << command;
    }
    // Three pages, a shape on each, and one more shape on the last.
    void MakePages() {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                ASSERT_EQ(document->store().AppendBlankPage(), 0);
            }
            ASSERT_TRUE(document->page().AddShape({100 + 20 * i, 100, 80, 60}, 4));
        }
        document->SetModified(true);
    }
    int ShapesOnPage(int page) {
        EXPECT_EQ(document->GoToPage(page), 0);
        int count = 0;
        for (const auto& shape : document->page().Slots<PRIM_SHAPE>()) {
            count += shape.prim.inUse ? 1 : 0;
        }
        return count;
    }
    const SaveLocation& Location() { return binder->State().saveLocation; }

    std::optional<Ce_fovinaApp> binder;
    CMainFrame* frame = nullptr;
    CPageDocument* document = nullptr;
};

TEST_F(FileCommandsTest, SaveNewOpenAndOverwriteKeepTheBinder) {
    Start();
    MakePages();
    const std::string path = scratch.file("math1.qvx");
    RunWithFile(kCmdSaveLocal, path);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
    EXPECT_EQ(boxes.back().icon, platform::BoxIcon::Information);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Location().documentPath.Utf8(), path);
    EXPECT_FALSE(Location().documentPath.IsServerLocation());
    EXPECT_TRUE(Location().hasSaveLocation);
    EXPECT_FALSE(document->modified());

    // New: asked first; No keeps the pages, Yes empties and forgets the place.
    boxes.clear();
    answers = {platform::BoxNo, platform::BoxYes};
    frame->OnCommand(kCmdNew);
    EXPECT_EQ(document->pageCount(), 3);
    frame->OnCommand(kCmdNew);
    EXPECT_EQ(Texts(), (std::vector<std::string>(2, "新しく作りなおしますか？")));
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_FALSE(Location().hasSaveLocation);

    boxes.clear();
    frame->OnCommand(kCmdOverwrite);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"ほぞん場所が指定されていません。\n「データーをほぞんする」"
                                       "か「サーバーへほぞん」を使ってください。"});

    // Open: the pages and their objects are back, and the place is known.
    boxes.clear();
    RunWithFile(kCmdOpenLocal, path);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(ShapesOnPage(0), 1);
    EXPECT_EQ(ShapesOnPage(2), 1);
    EXPECT_TRUE(Location().hasSaveLocation);
    EXPECT_TRUE(frame->ThumbnailsPending());

    // Overwrite writes the change into the same file.
    ASSERT_TRUE(document->page().AddShape({300, 300, 50, 50}, 5));
    document->SetModified(true);
    frame->OnCommand(kCmdOverwrite);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
    EXPECT_FALSE(document->modified());
    answers = {platform::BoxYes};
    frame->OnCommand(kCmdNew);
    RunWithFile(kCmdOpenLocal, path);
    EXPECT_EQ(ShapesOnPage(2), 2);
}

// What a save killed half way leaves beside the binder: its hidden copy,
// which nobody holds any more. The copy of a save of our own is kept under
// its name once that save has let it go.
std::string LeaveKilledSaveOf(const std::string& binder) {
    std::string copy;
    const std::string kept = binder + ".kept";
    {
        platform::FileReplacement save(binder);
        EXPECT_FALSE(save.error());
        EXPECT_EQ(::write(save.fd(), "half", 4), 4);
        copy = save.path();
        EXPECT_EQ(::link(copy.c_str(), kept.c_str()), 0);
    }
    EXPECT_EQ(std::rename(kept.c_str(), copy.c_str()), 0);
    return std::filesystem::path(copy).filename().string();
}

// The hidden copy of a save killed before it was put in place (the binder
// itself whole) used to stay for good unless that binder was saved again:
// the next binder opened or saved in its folder takes it, never the copy of
// a save still running.
TEST_F(FileCommandsTest, AKilledSavesCopyGoesWithTheNextOpenOrSaveInItsFolder) {
    Start();
    MakePages();
    const std::string folder = scratch.path() + "/units";
    std::filesystem::create_directory(folder);
    const std::string unit1 = folder + "/単元1のまとめと練習問題.qvx";
    const std::string unit2 = folder + "/単元2.qvx";
    RunWithFile(kCmdSaveLocal, unit1);
    RunWithFile(kCmdSaveLocal, unit2);
    const auto hidden = [&folder] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') {
                names.push_back(name);
            }
        }
        return names;
    };
    const struct {
        int command;
        std::string path;
    } cases[] = {{kCmdOpenLocal, unit2}, {kCmdSaveLocal, folder + "/単元3.qvx"}};
    for (const auto& c : cases) {
        const std::string left = LeaveKilledSaveOf(unit1);
        ASSERT_EQ(hidden(), std::vector<std::string>{left}) << c.command;
        platform::FileReplacement running(unit2);
        ASSERT_FALSE(running.error());

        boxes.clear();
        answers = {platform::BoxYes};
        RunWithFile(c.command, c.path);
        EXPECT_EQ(
            hidden(),
            std::vector<std::string>{std::filesystem::path(running.path()).filename().string()})
            << c.command;
        EXPECT_EQ(document->pageCount(), 3) << c.command;
    }
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(unit1, PageStore::kDefaultListWidth), 0);
    EXPECT_EQ(reader.document->pageCount(), 3);
}

TEST_F(FileCommandsTest, AFileThatFailsToOpenIsNeverWrittenOver) {
    Start();
    MakePages();
    const std::string good = scratch.file("good.qvx");
    RunWithFile(kCmdSaveLocal, good);
    const std::string broken = scratch.file("broken.qvx");
    std::ofstream(broken, std::ios::binary) << "not a binder at all";
    const std::string text = scratch.file("notes.txt");
    std::ofstream(text) << "text";

    // A changed binder asks first; No opens nothing.
    document->SetModified(true);
    boxes.clear();
    answers = {platform::BoxNo};
    frame->OnCommand(kCmdOpenLocal);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"ひらくと、いまのデータがなくなります。よいですか？"});

    boxes.clear();
    answers = {platform::BoxYes};
    RunWithFile(kCmdOpenLocal, text);
    EXPECT_EQ(Texts().back(), "正しいフォルヴァンデータでないので開けません。");
    EXPECT_EQ(Location().documentPath.Utf8(), good);

    boxes.clear();
    answers = {platform::BoxYes};
    RunWithFile(kCmdOpenLocal, broken);
    // The reader's own messages, then the status of the open.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().icon, platform::BoxIcon::Warning);
    EXPECT_EQ(Texts().back(), "[B]正しいフォルヴァンデータでないので、\n表示できません");
    EXPECT_FALSE(Location().hasSaveLocation);

    boxes.clear();
    frame->OnCommand(kCmdOverwrite);
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("ほぞん場所が指定されていません。"), std::string::npos);
    EXPECT_EQ(readFile(broken), "not a binder at all");
}

TEST_F(FileCommandsTest, YesToTheCloseQuestionSavesBeforeTheWindowGoes) {
    Start();
    MakePages();
    // The file dialog given up: nothing saved, the binder stays.
    answers = {platform::BoxYes};
    {
        WhileModal<QFileDialog> dialog([](QFileDialog& d) { AnswerFileDialog(d, ""); });
        frame->close();
        EXPECT_TRUE(dialog.ran);
    }
    EXPECT_FALSE(frame->IsClosed());
    EXPECT_FALSE(frame->m_closeAfterSave);

    const std::string path = scratch.file("closing.qvx");
    boxes.clear();
    answers = {platform::BoxYes};
    {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, path); });
        frame->close();
        EXPECT_TRUE(dialog.ran);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更があります。保存して終了しますか？",
                                                 "ほぞんしました"}));
    EXPECT_TRUE(frame->IsClosed());
    // The next binder started on the file has its pages.
    binder->ExitInstance();
    binder.reset();
    Ce_fovinaApp next(Probe());
    ASSERT_TRUE(next.InitInstance(path));
    EXPECT_EQ(next.Document()->pageCount(), 3);
    next.ExitInstance();
}

TEST_F(FileCommandsTest, TheMenusOfferTheirEntriesAndAnOldBinderIsImported) {
    Start();
    // Stand-alone: the open button opens the computer's file at once, the
    // save menu has no server entries.
    {
        WhileModal<QFileDialog> dialog([](QFileDialog& d) { AnswerFileDialog(d, ""); });
        frame->OnCommand(kCmdOpenMenu);
        EXPECT_TRUE(dialog.ran);
    }
    QStringList entries;
    {
        WhileModal<QMenu> menu([&](QMenu& m) {
            for (const QAction* action : m.actions()) {
                entries << action->text();
            }
            m.close();
        });
        frame->OnCommand(kCmdSaveMenu);
    }
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("パソコンにほぞんする"),
                                    QString::fromUtf8("パソコンに絵としてほぞんする")}));

    // A wrong file, then an old binder's index.
    const std::string text = scratch.file("a.qvx");
    std::ofstream(text) << "x";
    RunWithFile(kCmdImportOld, text);
    EXPECT_EQ(Texts(), std::vector<std::string>{"htmlファイルでないので開けません。"});
    boxes.clear();
    // A page that fails: its status and why, the other pages imported.
    RunWithFile(kCmdImportOld, std::string(FOLVANE_IMPORT_TEST_DATA) + "/failing/index.html");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], platform::cp932ToUtf8(XFILE::GetStatusText(XFILE_STATUS_IMPORT_NG)) +
                              "\nテキスト要素：属性指定が不足したか、重複する(code 401)");
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_TRUE(document->modified());
    EXPECT_FALSE(Location().hasSaveLocation);
    EXPECT_TRUE(frame->ThumbnailsPending());
}

} // namespace
} // namespace folvane::test
