// The viewer dialog and its canvas as a pupil meets them: the buttons of a
// preview, page turns by button and wheel, answering and judging with the
// marks and the score, closing with unanswered questions, the pen, the
// peel seals put back from the context menu, and full screen; the viewer
// in the window directory, closed and restarted by window messages.

#include "folvane/app/viewer/viewer_dialog.h"

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/util/attachment_opener.h"
#include "folvane/document/objects/peel_seal.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/sound/mci_sound.h"
#include "platform/qt_text.h"
#include "platform/testing/posted_events.h"
#include "platform/testing/posted_messages.h"
#include "platform/testing/recorded_message_boxes.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "platform/window_directory/window_messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// One question of two buttons in a row, the first one right.
const std::string kButtons = R"(ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=50; aHEIGHT[0]=40; aCHOICE[0]="A";
aLEFT[1]=200; aTOP[1]=100; aWIDTH[1]=50; aHEIGHT[1]=40; aCHOICE[1]="B";)";

class ViewerDialogTest : public ::testing::Test {
protected:
    // Adds `pages` - 1 blank pages after the first.
    void AddPages(int pages) {
        for (int i = 1; i < pages; ++i) {
            ASSERT_EQ(doc.store().AppendBlankPage(), 0);
        }
        ASSERT_EQ(doc.GoToPage(0), 0);
    }
    // A question page after the current one.
    void AddQuestionPage(const char16_t* id, const std::string& parameters = kButtons) {
        f.AddMaterial(id, parameters);
        ASSERT_EQ(doc.store().InsertQuestionPage(id, 1), 0);
    }
    // The dialog up in preview mode, as the editor shows it.
    CFovinaViewerDialog& Show(int mode = 1) {
        viewer = std::make_unique<CFovinaViewerDialog>(doc, state, sound, ViewerServices{});
        viewer->SetMode(mode);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        return *viewer;
    }
    QAbstractButton* Button(int id) const {
        return static_cast<QAbstractButton*>(viewer->ControlById(id));
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // A page point (page pixels of the drawn width) on the canvas.
    QPoint CanvasPoint(double x, double y) const {
        const double scale = viewer->Canvas().width() / double(viewer->Scroll().pageWidth);
        return QPoint(int(x * scale), int(y * scale));
    }
    std::vector<std::string> Texts() const { return messages.texts(); }
    std::string Label(int id) const {
        return static_cast<QLabel*>(viewer->ControlById(id))->text().toStdString();
    }
    void Wheel(int delta) {
        QWidget* over = &viewer->Canvas();
        const QPoint at(over->width() / 2, over->height() / 2);
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }

    // A window directory of the test's own: no restart elsewhere closes
    // these viewers.
    platform::test_support::TempDir windows;
    platform::test_support::ScopedEnv ownWindows{"VALTO_WINDOW_DIR", windows.path() + "/w"};
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    ApplicationState state;
    MciSound sound;
    std::unique_ptr<CFovinaViewerDialog> viewer;
    platform::test_support::RecordedMessageBoxes messages;
    std::vector<platform::MessageBoxRequest>& boxes = messages.boxes;
    std::deque<int>& answers = messages.answers;
};

TEST_F(ViewerDialogTest, AOnePagePreviewHasOnlyItsButtonsAndClosesWithTheFinalReport) {
    CFovinaViewerDialog& dialog = Show();
    EXPECT_EQ(dialog.windowTitle(), platform::qsjis("プレビュー"));
    for (const int id : {1080, 1051, 1052, 1084, 1061}) {
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Button(1100)->isVisible());
    EXPECT_FALSE(Button(1107)->isVisible());
    EXPECT_EQ(Button(2)->geometry(), QRect(810, 15, 60, 60));
    EXPECT_EQ(Label(1056), "1 / 1 ページ");
    EXPECT_EQ(Label(1055), "");
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{-2});

    Click(2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f.host.submittedStatuses, (std::vector<int>{-2, 1}));
}

TEST_F(ViewerDialogTest, TheViewerModeShowsSaveAndEditWhereItMay) {
    state.standAlone = true;
    CFovinaViewerDialog& dialog = Show(0);
    EXPECT_EQ(dialog.windowTitle().toStdString(),
              "ヴァルト カルミナ ソレイユ フォルヴァン ビュアー　Version 4.21-");
    EXPECT_TRUE(Button(1100)->isVisible());
    EXPECT_TRUE(Button(1107)->isVisible());
    EXPECT_EQ(Button(2)->x(), 935);
}

TEST_F(ViewerDialogTest, ButtonsAndTheWheelTurnThePages) {
    AddPages(3);
    Show();
    Click(1052);
    EXPECT_EQ(viewer->CurrentPage(), 1);
    EXPECT_EQ(doc.currentPage(), 1);
    EXPECT_EQ(Label(1056), "2 / 3 ページ");
    EXPECT_TRUE(Button(1051)->isEnabled());
    Wheel(-120); // down: the next page
    EXPECT_EQ(viewer->CurrentPage(), 2);
    EXPECT_FALSE(Button(1052)->isEnabled());
    Wheel(-120); // nothing after the last page
    EXPECT_EQ(viewer->CurrentPage(), 2);
    Wheel(120);
    EXPECT_EQ(viewer->CurrentPage(), 1);
    Click(1080);
    EXPECT_EQ(viewer->CurrentPage(), 0);
    EXPECT_FALSE(Button(1080)->isEnabled());
}

TEST_F(ViewerDialogTest, AnsweringJudgingAndClosingWithUnansweredQuestions) {
    AddQuestionPage(u"10000001"); // page 1
    ASSERT_EQ(doc.GoToPage(0), 0);
    Show();
    EXPECT_EQ(Label(1055), "問題ページ=1 正解=0 不正解=0");
    EXPECT_FALSE(Button(1084)->isEnabled());

    // Closing with the question unanswered asks; No keeps the dialog.
    answers.push_back(platform::BoxNo);
    Click(2);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "こたえていない問題があります。採点し記録してもよいですか？");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{-2});

    Click(1052);
    ASSERT_TRUE(viewer->QuestionPage());
    ASSERT_TRUE(Button(1084)->isEnabled());
    // Judging before answering only says so.
    Click(1084);
    EXPECT_EQ(Texts().back(), "こたえていない問題があります");
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{-2});

    // The right button, then judging: the page is right, reported, marked.
    QTest::mouseClick(&viewer->Canvas(), Qt::LeftButton, Qt::NoModifier, CanvasPoint(125, 120));
    EXPECT_TRUE(doc.judging().IsCurrentPageAnswered());
    Click(1084);
    EXPECT_EQ(f.host.submittedStatuses, (std::vector<int>{-2, 0}));
    EXPECT_FALSE(Button(1084)->isEnabled());
    EXPECT_EQ(Label(1055), "問題ページ=1 正解=1 不正解=0");
    // The red circle lies over the middle of the page.
    const QImage shown = viewer->Canvas().grab().toImage();
    bool red = false;
    for (int x = shown.width() / 4; x < shown.width() * 3 / 4 && !red; ++x) {
        const QColor c = shown.pixelColor(x, shown.height() / 2);
        red = c.red() > 200 && c.green() < 200 && c.blue() < 200;
    }
    EXPECT_TRUE(red);

    Click(2);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(f.host.submittedStatuses, (std::vector<int>{-2, 0, 1}));
}

TEST_F(ViewerDialogTest, ThePenRecordsAfterThePaintAndGrowsWithoutALimit) {
    Show();
    CFovinaViewerStatic& canvas = viewer->Canvas();
    Click(1062);
    ASSERT_TRUE(canvas.PenMode());
    EXPECT_TRUE(Button(1061)->isEnabled());

    // Pressed and moved before the next paint: only the first point.
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(&canvas, QPoint(60, 60));
    ASSERT_EQ(canvas.Strokes().size(), 1u);
    EXPECT_EQ(canvas.Strokes()[0].points.size(), 1u);
    canvas.repaint();
    QTest::mouseMove(&canvas, QPoint(70, 70));
    EXPECT_EQ(canvas.Strokes()[0].points.size(), 2u);
    // Near the edge recording stops until the next press.
    QTest::mouseMove(&canvas, QPoint(1, 70));
    QTest::mouseMove(&canvas, QPoint(80, 80));
    EXPECT_EQ(canvas.Strokes()[0].points.size(), 2u);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    EXPECT_EQ(canvas.Strokes()[0].color, 0x1E1EFFu);

    // Ten thousand and one strokes: no table to run past, no box.
    for (int i = 0; i < 10001; ++i) {
        QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20 + i % 50, 30));
        QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20 + i % 50, 30));
    }
    canvas.repaint();
    EXPECT_EQ(canvas.Strokes().size(), 10002u);
    EXPECT_TRUE(boxes.empty());

    // Erase keeps the pen; the pen button ends it.
    Click(1061);
    EXPECT_TRUE(canvas.Strokes().empty());
    EXPECT_TRUE(canvas.PenMode());
    Click(1062);
    EXPECT_FALSE(canvas.PenMode());
    EXPECT_FALSE(Button(1061)->isEnabled());
}

// Picks the item of the context menu that opens next.
void PickInNextMenu(const char* text) {
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == platform::qsjis(text)) {
                ASSERT_TRUE(action->isEnabled()) << text;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
        FAIL() << text;
    });
}

TEST_F(ViewerDialogTest, PeelSealsOpenOnAClickAndTheMenuPutsThemBack) {
    ASSERT_TRUE(doc.page().AddPeelSeal({200, 200, 200, 100}));
    doc.page().selection().DeselectAll();
    Show();
    CFovinaViewerStatic& canvas = viewer->Canvas();
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, CanvasPoint(200, 200));
    ASSERT_TRUE(doc.page().AnyPeelSealOpen());

    PickInNextMenu("めくりシールを元に戻す");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, CanvasPoint(100, 100));
    EXPECT_FALSE(doc.page().AnyPeelSealOpen());

    // The menu's colours are for the pen.
    PickInNextMenu("かく（描く）");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, CanvasPoint(100, 100));
    EXPECT_TRUE(canvas.PenMode());
    EXPECT_TRUE(Button(1062)->isChecked());
    PickInNextMenu("みどり（緑）");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, CanvasPoint(100, 100));
    EXPECT_EQ(canvas.PenColor(), 0x78EB28u);
}

// A binder from the server carries a shell script and a link: a click never
// runs the script, and the link opens only after the pupil agreed.
TEST_F(ViewerDialogTest, AttachedFilesAndLinksOpenOnlyThroughTheGuardedOpener) {
    std::vector<QUrl> opened;
    const DesktopOpener previous = SetDesktopOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const std::string script = f.base.path() + "/notes.txt";
    std::ofstream(script) << "#!/bin/sh\necho run\n";
    fs::permissions(script, fs::perms::owner_all);
    ASSERT_FALSE(doc.files().ImportFile(0, f.folders.workFolder, script));
    PlaceLinkUnit(doc.page(), 0, {150, 150, 100, 100, 1}).prim.fileIndex = 0;
    PlaceLinkUnit(doc.page(), 1, {450, 150, 100, 100, 2}).prim.SetLink(u"https://example.org/a");
    doc.page().selection().DeselectAll();
    Show();
    CFovinaViewerStatic& canvas = viewer->Canvas();

    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, CanvasPoint(150, 150));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].icon, platform::BoxIcon::Question); // refused, not asked

    answers = {platform::BoxNo};
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, CanvasPoint(450, 150));
    EXPECT_TRUE(opened.empty());
    answers = {platform::BoxYes};
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, CanvasPoint(450, 150));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://example.org/a")});
    SetDesktopOpener(previous);
}

// A typed answer: the answer box opens below its field, Esc leaves the
// answer as it was, the keys typed and Enter give the answer that judging
// then sees.
TEST_F(ViewerDialogTest, TypedAnswersAreTypedInTheAnswerBoxBelowTheirField) {
    AddQuestionPage(u"10000002", R"(ansStyle=3; aCNT=1; scrHeight=300; aCorrect[0]="Abc";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=10; aHEIGHT[0]=2;)");
    Show();
    Click(1052);
    ASSERT_TRUE(viewer->QuestionPage());
    CFovinaViewerStatic& canvas = viewer->Canvas();
    // The field is 120 by 40 at (100, 100); the box opens at its
    // bottom-left corner.
    const QPoint field = CanvasPoint(150, 120);
    const QPoint expected = canvas.mapToGlobal(CanvasPoint(100, 140));
    const auto answer = [&](std::function<void(QWidget&)> keys) {
        QPoint at;
        test::WhenModal([&at, keys](QWidget& box) {
            at = box.geometry().topLeft();
            keys(box);
        });
        QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, field);
        return at;
    };

    EXPECT_EQ(answer([](QWidget& box) {
                  QTest::keyClicks(box.focusWidget(), "Abc");
                  QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
              }),
              expected);
    EXPECT_FALSE(doc.judging().IsCurrentPageAnswered());

    answer([](QWidget& box) {
        QTest::keyClicks(box.focusWidget(), "Abc");
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(doc.judging().IsCurrentPageAnswered());
    // Esc after a wrong text keeps the right answer.
    answer([](QWidget& box) {
        QTest::keyClicks(box.focusWidget(), "abc");
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
    });
    Click(1084);
    EXPECT_EQ(doc.judging().GetPageResult(-1), 2);
    EXPECT_EQ(Label(1055), "問題ページ=1 正解=1 不正解=0");
}

TEST_F(ViewerDialogTest, PageTurnsStopAPlayingSound) {
    AddPages(2);
    Show();
    doc.soundStarted = 1;
    Click(1052);
    EXPECT_EQ(doc.soundStarted, 0);
}

TEST_F(ViewerDialogTest, FullScreenFromTheMenuCoversTheScreenAndComesBackAsItWas) {
    AddPages(2);
    CFovinaViewerDialog& dialog = Show();
    CFovinaViewerStatic& canvas = viewer->Canvas();
    const QRect window = dialog.geometry();
    const QRect canvasBefore = canvas.geometry();
    std::vector<int> shownBefore;
    for (const int id : {1101, 1102, 1103, 1104, 1105, 1106, 1108, 1100, 1107, 1080, 1051, 1052,
                         1062, 1061, 1084, 1056, 1055, 2}) {
        if (dialog.ControlById(id)->isVisible()) {
            shownBefore.push_back(id);
        }
    }
    ASSERT_FALSE(shownBefore.empty());
    // A stroke of the pen follows the canvas there and back.
    Click(1062);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    canvas.repaint();
    QTest::mouseMove(&canvas, QPoint(80, 60));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(80, 60));
    ASSERT_EQ(canvas.Strokes().at(0).points.size(), 2u);

    PickInNextMenu("全画面表示");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    const QSize screen = dialog.screen()->geometry().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.geometry().size() == screen; }, 30000));
    EXPECT_TRUE(dialog.FullScreen());
    for (const int id : shownBefore) {
        EXPECT_FALSE(dialog.ControlById(id)->isVisible()) << id;
    }
    const QRect full = FullScreenCanvas(screen, doc.pageWidth(), doc.pageHeight());
    EXPECT_EQ(canvas.geometry(), full);
    const double grown = double(full.width()) / canvasBefore.width();
    const QPoint drawn = canvas.Strokes().at(0).points.at(1);
    EXPECT_NEAR(drawn.x(), 80 * grown, 2);
    // Pages turn from the menu; the page fills the canvas.
    PickInNextMenu("すすむ（次のページ）");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(viewer->CurrentPage(), 1);
    EXPECT_EQ(canvas.geometry(), full);
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.size(), full.size());

    // The menu shows it checked and takes it back.
    std::unique_ptr<QMenu> menu(canvas.BuildContextMenu());
    EXPECT_TRUE(menu->actions().back()->isChecked());
    menu.reset();
    PickInNextMenu("全画面表示");
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.geometry() == window; }, 30000));
    EXPECT_FALSE(dialog.FullScreen());
    EXPECT_FALSE(dialog.isFullScreen());
    for (const int id : shownBefore) {
        EXPECT_TRUE(dialog.ControlById(id)->isVisible()) << id;
    }
    EXPECT_EQ(canvas.geometry(), canvasBefore);
    EXPECT_TRUE(canvas.Strokes().empty()); // the page turned
    EXPECT_EQ(Label(1056), "2 / 2 ページ");
    EXPECT_TRUE(boxes.empty());
}

// The viewer as other programs reach it through the window directory.
class ViewerWindowTest : public ViewerDialogTest {
protected:
    std::optional<platform::WindowInfo> Listed() const {
        return platform::findWindow(viewer->WindowHandle());
    }
    void Post(std::uint32_t message) {
        platform::WindowMessage m;
        m.message = message;
        ASSERT_EQ(platform::postWindowMessage(viewer->WindowHandle(), m),
                  platform::MessageStatus::Delivered);
    }
};

TEST_F(ViewerWindowTest, AViewerIsListedUnderItsTitleAndWmCloseActsAsItsCloseBox) {
    AddQuestionPage(u"10000003");
    ASSERT_EQ(doc.GoToPage(0), 0);
    Show(0);
    const auto listed = Listed();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->title, ViewerWindowTitle());
    EXPECT_EQ(listed->pid, ::getpid());

    // Unanswered: asked, and No keeps it open and listed.
    answers.push_back(platform::BoxNo);
    Post(platform::kWmClose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 30000));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "こたえていない問題があります。採点し記録してもよいですか？"});
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(Listed());

    answers.push_back(platform::BoxYes);
    const platform::WindowHandle handle = viewer->WindowHandle();
    Post(platform::kWmClose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->isVisible(); }, 30000));
    EXPECT_EQ(f.host.submittedStatuses.back(), 1);
    EXPECT_FALSE(platform::findWindow(handle));

    // A preview is listed under its own title, which no restart closes.
    Show(1);
    ASSERT_TRUE(Listed());
    EXPECT_EQ(Listed()->title, platform::sjis("プレビュー"));
}

TEST_F(ViewerWindowTest, RestartMessagesPlayThePendingStartOnceFromItsFirstPage) {
    AddPages(3);
    std::vector<std::string> restarts;
    Show(0);
    viewer->SetWritableState(&state);
    viewer->SetRestart([&] {
        restarts.push_back(state.pendingViewerPath);
        // The first start opened a binder of two pages; meanwhile the
        // request came once more.
        if (restarts.size() == 1) {
            ASSERT_EQ(doc.GoToPage(2), 0);
            ASSERT_EQ(doc.store().DeleteCurrentPage(), 0);
            Post(kWmViewerRestart);
        }
    });
    Click(1052);
    Click(1052);
    Click(1062);
    QTest::mousePress(&viewer->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(&viewer->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    ASSERT_EQ(viewer->CurrentPage(), 2);
    ASSERT_EQ(viewer->Canvas().Strokes().size(), 1u);

    // A second start hands its path over, then asks twice in a row, and
    // once more while the restart runs: one restart.
    const platform::SendResult taken = platform::sendWindowMessage(
        viewer->WindowHandle(), platform::copyDataText("/tmp/b.ksrfvw", kViewerStartPathData));
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(taken.answer, 1);
    EXPECT_EQ(state.pendingViewerPath, "/tmp/b.ksrfvw");
    Post(kWmViewerRestart);
    Post(kWmViewerRestart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !restarts.empty(); }, 30000));
    // The requests so far, the one the restart posted too, have been
    // handled, and a restart one of them asked for has run.
    ASSERT_TRUE(platform::test_support::servePostedMessages(viewer->WindowHandle()));
    EXPECT_EQ(restarts, std::vector<std::string>{"/tmp/b.ksrfvw"});
    EXPECT_EQ(viewer->CurrentPage(), 0);
    EXPECT_EQ(doc.currentPage(), 0);
    EXPECT_EQ(Label(1056), "1 / 2 ページ");
    EXPECT_FALSE(Button(1051)->isEnabled());
    EXPECT_TRUE(Button(1052)->isEnabled());
    EXPECT_TRUE(viewer->Canvas().Strokes().empty());
    EXPECT_EQ(f.host.submittedStatuses, (std::vector<int>{-2, -2}));

    // Another copy of data is not a start.
    const platform::SendResult other =
        platform::sendWindowMessage(viewer->WindowHandle(), platform::copyDataText("x", 1));
    EXPECT_EQ(other.answer, 0);
    EXPECT_EQ(state.pendingViewerPath, "/tmp/b.ksrfvw");
    // Later, once the quiet time after a restart (100 ms) has passed, the
    // viewer restarts again.
    ASSERT_TRUE(platform::test_support::serveTimersDueWithin(300));
    Post(kWmViewerRestart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return restarts.size() == 2; }, 30000));
}

} // namespace
} // namespace folvane
