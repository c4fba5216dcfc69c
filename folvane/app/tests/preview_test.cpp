// The editor's preview from the main window's tool bar, as a teacher tries a
// binder with questions: the viewer plays it while the editor shows no
// page, the score dialog follows, and the editor comes back on its page
// with every answer of the preview forgotten, in the pages it saves too.

#include "file_fixture.h"

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/study/mondai_result_dialog.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/tool_bar.h"
#include "platform/qt_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace folvane::test {
namespace {

// Whether the picture holds nothing but white.
bool AllWhite(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & 0xffffff) != 0xffffff) {
                return false;
            }
        }
    }
    return true;
}

// What a viewer leaves in a binder's pages, as a second document reads the
// file: per page the question panel's choice and judgement and each peel
// seal's opening.
struct PlayedPage {
    int32_t chosen = 0;
    int judged = 0;
    std::vector<int> opened;
    friend bool operator==(const PlayedPage&, const PlayedPage&) = default;
    friend void PrintTo(const PlayedPage& page, std::ostream* out) {
        *out << "{chosen " << page.chosen << ", judged " << page.judged << ", opened "
             << ::testing::PrintToString(page.opened) << "}";
    }
};
std::vector<PlayedPage> ReadPlayed(const std::string& path) {
    DocumentFixture reader;
    CPageDocument& doc = *reader.document;
    EXPECT_EQ(doc.Open(path, PageStore::kDefaultListWidth), 0) << path;
    std::vector<PlayedPage> pages;
    for (int n = 0; n < doc.pageCount(); ++n) {
        EXPECT_EQ(doc.GoToPage(n), 0);
        const CPageData& page = doc.page();
        PlayedPage played{
            page.Slot<PRIM_QUESTION>(0).chosen, page.Slot<PRIM_QUESTION>(0).judged, {}};
        for (const PRIM_LABEL& seal : page.Slots<PRIM_LABEL>()) {
            if (seal.prim.inUse) {
                played.opened.push_back(seal.opened);
            }
        }
        pages.push_back(played);
    }
    return pages;
}

class PreviewTest : public BinderAppTest {
protected:
    // The preview button of the file bar, clicked.
    static void ClickPreview(CChildView& view) {
        CabsToolBar& files = *view.ToolBar(kFileBar);
        int preview = -1;
        for (int i = 0; i < files.buttons().count(); ++i) {
            preview = files.buttons()[i].command == kCmdPreview ? i : preview;
        }
        ASSERT_GE(preview, 0);
        QTest::mouseClick(
            &files, Qt::LeftButton, {},
            files.buttons().ButtonRect(preview, files.width(), files.ButtonSize()).center());
    }
};

TEST_F(PreviewTest, AQuestionAnsweredInThePreviewIsScoredAndThenForgotten) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(WriteQuestionBinder(scratch.file("questions.qvx"))));
    CMainFrame& frame = *binder.MainFrame();
    ASSERT_TRUE(ThumbnailsDrawn(frame));
    CPageDocument& document = *binder.Document();
    CChildView& view = frame.View();

    // The teacher is on the last page, picked in the page list.
    CPageListWindow& list = *view.PageList();
    QTest::mouseClick(
        list.viewport(), Qt::LeftButton, {},
        QPoint(108, list.EntryTop(2) + document.store().entry(2).thumbnailHeight / 2));
    ASSERT_EQ(document.currentPage(), 2);
    const QImage firstQuestion = document.thumbnails().Image(1);

    bool editorBlank = false;
    std::array<int, 3> scores{};
    bool scored = false;
    WhenModal([&](QWidget& window) {
        auto* viewer = dynamic_cast<CFovinaViewerDialog*>(&window);
        ASSERT_NE(viewer, nullptr) << window.metaObject()->className();
        editorBlank = AllWhite(view.PageEdit()->grab().toImage());
        const auto click = [viewer](int id) {
            QTest::mouseClick(static_cast<QAbstractButton*>(viewer->ControlById(id)),
                              Qt::LeftButton);
        };
        // The first question answered right and judged; the second one
        // left open, which closing judges after asking.
        click(CFovinaViewerDialog::kNext);
        ASSERT_TRUE(viewer->QuestionPage());
        CFovinaViewerStatic& canvas = viewer->Canvas();
        const double scale = canvas.width() / double(viewer->Scroll().pageWidth);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(int(160 * scale), int(200 * scale)));
        click(CFovinaViewerDialog::kJudge);
        answers.push_back(platform::BoxYes);
        // Once the viewer has gone (the score dialog may take its place in
        // memory too).
        WhenModal([&](QWidget& next) {
            auto* score = dynamic_cast<CMondaiResultDialog*>(&next);
            ASSERT_NE(score, nullptr) << next.metaObject()->className();
            EXPECT_EQ(score->windowTitle(), platform::qsjis("問題成績"));
            const QImage shown = score->grab().toImage();
            QDir().mkpath(FOLVANE_SCREENSHOT_DIR);
            shown.save(QString(FOLVANE_SCREENSHOT_DIR) + "/folvane_score_dialog.png");
            scores = score->Panel().Values();
            scored = true;
            ClickButton(*score, 2); // "とじる"
        });
        click(CFovinaViewerDialog::kClose);
    });
    ClickPreview(view);

    EXPECT_TRUE(editorBlank);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "こたえていない問題があります。採点し記録してもよいですか？"});
    // Two question pages, one right: half of them.
    ASSERT_TRUE(scored);
    EXPECT_EQ(scores, (std::array<int, 3>{2, 1, 50}));

    // Nothing of the preview stays: no page holds an answer or a judgement,
    // its thumbnail shows none, and the editor is back on its page.
    for (int n = 0; n < document.pageCount(); ++n) {
        for (int k = 0; k < CPageDocument::kAnswersPerPage; ++k) {
            EXPECT_EQ(document.judging().answer(n, k).state, 0) << n << " " << k;
        }
    }
    EXPECT_EQ(document.judging().CountCorrectPages() + document.judging().CountWrongPages(), 0);
    EXPECT_EQ(document.thumbnails().Image(1), firstQuestion);
    EXPECT_EQ(document.currentPage(), 2);
    EXPECT_EQ(document.context().outputFlag, 0);
    EXPECT_FALSE(view.PageEdit()->Preview());
    EXPECT_FALSE(AllWhite(view.PageEdit()->grab().toImage()));
    binder.ExitInstance();
}

// Two pages with a question panel of four boxes (the first one right), the
// first page with a peel seal above its panel.
std::string WritePanelBinder(const std::string& path) {
    DocumentFixture writer;
    CPageDocument& doc = *writer.document;
    for (int n = 0; n < 2; ++n) {
        if (n > 0) {
            EXPECT_EQ(doc.store().AppendBlankPage(), 0);
        }
        EXPECT_TRUE(doc.page().AddQuestionPanel({360, 400, 600, 80}));
    }
    EXPECT_EQ(doc.GoToPage(0), 0);
    EXPECT_TRUE(doc.page().AddPeelSeal({360, 150, 200, 100}));
    EXPECT_EQ(doc.Save(path), 0);
    return path;
}

// The teacher tries the binder in the preview, answering one panel right
// and one wrong and peeling the seal, and saves it afterwards: the file is
// the one a save before the preview wrote, with nothing answered, judged
// or peeled in it.
TEST_F(PreviewTest, ASaveAfterThePreviewWritesWhatASaveBeforeItWrote) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(WritePanelBinder(scratch.file("panels.qvx"))));
    CMainFrame& frame = *binder.MainFrame();
    CPageDocument& document = *binder.Document();
    const auto save = [&](const std::string& path) {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, path); });
        EXPECT_TRUE(frame.OnCommand(kCmdSaveLocal));
        EXPECT_TRUE(dialog.ran);
    };
    const std::string before = scratch.file("before.qvx");
    save(before);
    const std::vector<PlayedPage> untouched{{-1, 0, {0}}, {-1, 0, {}}};
    ASSERT_EQ(ReadPlayed(before), untouched);

    std::vector<PlayedPage> played;
    WhenModal([&](QWidget& window) {
        auto* viewer = dynamic_cast<CFovinaViewerDialog*>(&window);
        ASSERT_NE(viewer, nullptr) << window.metaObject()->className();
        CFovinaViewerStatic& canvas = viewer->Canvas();
        const auto at = [&](int x, int y) {
            const double scale = canvas.width() / double(viewer->Scroll().pageWidth);
            QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(int(x * scale), int(y * scale)));
        };
        // The seal peeled and the first (right) box on the first page, the
        // second (wrong) box on the second.
        at(360, 150);
        at(135, 400);
        const CPageData& first = document.page();
        played.push_back({first.Slot<PRIM_QUESTION>(0).chosen,
                          first.Slot<PRIM_QUESTION>(0).judged,
                          {first.Slot<PRIM_LABEL>(0).opened}});
        const auto click = [viewer](int id) {
            QTest::mouseClick(static_cast<QAbstractButton*>(viewer->ControlById(id)),
                              Qt::LeftButton);
        };
        click(CFovinaViewerDialog::kNext);
        at(285, 400);
        played.push_back({document.page().Slot<PRIM_QUESTION>(0).chosen, 0, {}});
        WhenModal([](QWidget& score) { ClickButton(score, 2); }); // "とじる"
        click(CFovinaViewerDialog::kClose);
    });
    ClickPreview(frame.View());
    // The preview did answer and peel.
    ASSERT_EQ(played, (std::vector<PlayedPage>{{0, 0, {1}}, {1, 0, {}}}));

    const std::string after = scratch.file("after.qvx");
    save(after);
    EXPECT_EQ(ReadPlayed(after), untouched);
    EXPECT_TRUE(platform::test_support::readFile(after) == platform::test_support::readFile(before))
        << "the files differ";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ほぞんしました", "ほぞんしました"}));
    binder.ExitInstance();
}

} // namespace
} // namespace folvane::test
