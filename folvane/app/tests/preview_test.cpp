// The editor's preview from the main window's tool bar, as a teacher tries a
// binder with questions: the viewer plays it while the editor shows no
// page, the score dialog follows, and the editor comes back on its page
// with every answer of the preview forgotten.

#include "app_fixture.h"

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/frame/child_view.h"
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
#include <string>
#include <vector>

namespace folvane::test {
namespace {

// One question of two choices, the left and the right half of the page; the
// left one is right.
const std::string kHalves = R"(ansStyle=1; aCNT=1; scrHeight=400; aSEC[0]=2; aCorrect[0]="1";
aLEFT[0]=0; aTOP[0]=0; aWIDTH[0]=325; aHEIGHT[0]=400; aCHOICE[0]="A";
aLEFT[1]=325; aTOP[1]=0; aWIDTH[1]=325; aHEIGHT[1]=400; aCHOICE[1]="B";)";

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

class PreviewTest : public BinderAppTest {
protected:
    // A cover page with a shape, then two question pages.
    std::string WriteQuestionBinder() {
        DocumentFixture writer;
        CPageDocument& doc = *writer.document;
        EXPECT_TRUE(doc.page().AddShape({200, 200, 240, 160}, 4));
        for (int i = 0; i < 2; ++i) {
            const std::u16string id = u"kq65432" + std::u16string(1, char16_t(u'1' + i));
            writer.AddMaterial(id, kHalves);
            EXPECT_EQ(doc.GoToPage(i), 0);
            EXPECT_EQ(doc.InsertQuestionPage(id, 1), 0);
        }
        EXPECT_EQ(doc.pageCount(), 3);
        const std::string path = scratch.file("questions.qvx");
        EXPECT_EQ(doc.Save(path), 0);
        return path;
    }
};

TEST_F(PreviewTest, AQuestionAnsweredInThePreviewIsScoredAndThenForgotten) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(WriteQuestionBinder()));
    CMainFrame& frame = *binder.MainFrame();
    for (int i = 0; i < 300 && frame.ThumbnailsPending(); ++i) {
        QTest::qWait(20);
    }
    ASSERT_FALSE(frame.ThumbnailsPending());
    CPageDocument& document = *binder.Document();
    CChildView& view = frame.View();

    // The teacher is on the last page, picked in the page list.
    CPageListWindow& list = *view.PageList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(108, list.EntryTop(2) + document.entry(2).thumbnailHeight / 2));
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
    CabsToolBar& files = *view.ToolBar(kFileBar);
    int preview = -1;
    for (int i = 0; i < files.buttons().count(); ++i) {
        preview = files.buttons()[i].command == kCmdPreview ? i : preview;
    }
    ASSERT_GE(preview, 0);
    QTest::mouseClick(
        &files, Qt::LeftButton, {},
        files.buttons().ButtonRect(preview, files.width(), files.ButtonSize()).center());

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
            EXPECT_EQ(document.answer(n, k).state, 0) << n << " " << k;
        }
    }
    EXPECT_EQ(document.CountCorrectPages() + document.CountWrongPages(), 0);
    EXPECT_EQ(document.thumbnails().Image(1), firstQuestion);
    EXPECT_EQ(document.currentPage(), 2);
    EXPECT_EQ(document.context().outputFlag, 0);
    EXPECT_FALSE(view.PageEdit()->Preview());
    EXPECT_FALSE(AllWhite(view.PageEdit()->grab().toImage()));
    binder.ExitInstance();
}

} // namespace
} // namespace folvane::test
