// The editor as a screen reader and a keyboard meet it, in the whole
// program: every control of the main window named, the page read aloud,
// and the panes, the tool bars and the pages reached by keys alone.

#include "app_fixture.h"
#include "unnamed_controls.h"

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/study/mondai_result_dialog.h"
#include "folvane/app/viewer/viewer_dialog.h"

#include "folvane/app/dialogs/page_name_dialog.h"
#include "folvane/app/dialogs/picture_export_dialog.h"
#include "folvane/app/files/file_commands.h"
#include "folvane/app/files/page_output.h"
#include "folvane/app/format/dialogs/text_background_property_dialog.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "platform/testing/atspi_desktop.h"
#include "platform/testing/keyboard_user.h"

#include <QAccessible>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <X11/keysym.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <string>
#include <vector>

namespace folvane::test {
namespace {

namespace ts = platform::test_support;
using ts::AccessibleNode;

std::string U8(const QString& text) {
    return text.toStdString();
}

// A guard that closes the viewer when the test fails within its scope, so
// that no viewer is left waiting for keys.
auto ClosedOnFailure(CFovinaViewerDialog& viewer) {
    return qScopeGuard([&viewer] {
        if (::testing::Test::HasFatalFailure() && viewer.isVisible()) {
            viewer.done(0);
        }
    });
}

std::vector<std::string> Names(QAccessibleInterface* node) {
    std::vector<std::string> names;
    for (int i = 0; i < node->childCount(); ++i) {
        names.push_back(U8(node->child(i)->text(QAccessible::Name)));
    }
    return names;
}

class ReaderKeyboardTest : public BinderAppTest {
protected:
    // Two pages: a text frame above a circle, then a blank page.
    std::string WriteReadBinder() {
        DocumentFixture writer;
        CPageDocument& doc = *writer.document;
        doc.page().SetName(u"しょくぶつ");
        PlaceText(doc.page(), 0, {300, 100, 300, 60, 1}, sjis("はなが さいた"));
        PlaceShape(doc.page(), 0, {200, 300, 120, 80, 2}, SHAPE_ELLIPSE);
        EXPECT_EQ(doc.store().AppendBlankPage(), 0);
        doc.page().SetName(u"まとめ");
        const std::string path = scratch.file("reader.qvx");
        EXPECT_EQ(doc.Save(path), 0);
        return path;
    }
    // The binder of that file, its window active.
    void Open(const std::string& path) {
        ASSERT_TRUE(binder.InitInstance(path));
        frame = binder.MainFrame();
        view = &frame->View();
        ASSERT_TRUE(ThumbnailsDrawn(*frame));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(view->hasFocus());
    }
    void Open() { Open(WriteReadBinder()); }
    QAccessibleInterface* Face(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    }
    // A key to whatever has the keys.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }

    const qint64 self = QCoreApplication::applicationPid();
    Ce_fovinaApp binder{Probe()};
    CMainFrame* frame = nullptr;
    CChildView* view = nullptr;
};

TEST_F(ReaderKeyboardTest, TheMainWindowNamesEveryControlAndReadsThePage) {
    Open();
    QAccessibleInterface* window = Face(frame);
    ASSERT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), CMainFrame::MainTitle());
    std::vector<std::string> unnamed;
    UnnamedControls(window, "", unnamed);
    EXPECT_TRUE(unnamed.empty()) << unnamed.front();

    // The main pane: the bars with buttons, the page list, the edit pane.
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface* pane = window->child(0);
    EXPECT_EQ(Names(pane),
              (std::vector<std::string>{"ファイル", "つくる", "ページ", "文字", "文字",
                                        "めくりシール", "図形", "ふせんシール", "問題", "絵",
                                        "回転・ならべかえ", "ページリスト", "編集ウィンドウ"}));
    EXPECT_EQ(Names(Face(view->ToolBar(kFileBar))),
              (std::vector<std::string>{"あたらしく", "ひらく", "ほぞん", "いんさつ", "かくにん"}));

    // The pages by their captions, the current one selected.
    QAccessibleInterface* list = Face(view->PageList());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"ページ1 - しょくぶつ", "ページ2 - まとめ"}));
    EXPECT_TRUE(list->child(0)->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);

    // The page: its objects from the top, the text frame's text read back.
    QAccessibleInterface* page = Face(view->PageEdit());
    EXPECT_EQ(page->role(), QAccessible::Document);
    EXPECT_EQ(U8(page->text(QAccessible::Name)), "ページ1 - しょくぶつ");
    EXPECT_EQ(page->parent(), Face(view->PagePad()));
    ASSERT_EQ(page->childCount(), 2);
    QAccessibleInterface* text = page->child(0);
    EXPECT_EQ(text->role(), QAccessible::Paragraph);
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(U8(text->textInterface()->text(0, text->textInterface()->characterCount())),
              "はなが さいた");
    EXPECT_EQ(page->child(1)->role(), QAccessible::Graphic);
    EXPECT_EQ(U8(page->child(1)->text(QAccessible::Name)), "円");
    // Where the reader finds it: on the page as it is shown.
    const QRect circle = page->child(1)->rect();
    EXPECT_EQ(circle.topLeft(), view->PageEdit()->mapToGlobal(QPoint(140 + 20, 260 + 20)));

    // A reader's press on a page's entry shows that page.
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return binder.Document()->currentPage() == 1; }, 5000));
    EXPECT_EQ(U8(page->text(QAccessible::Name)), "ページ2 - まとめ");
    EXPECT_EQ(page->childCount(), 0);
    binder.ExitInstance();
}

TEST_F(ReaderKeyboardTest, TheKeysGoFromPaneToPanePressButtonsAndTurnThePages) {
    Open();
    // F6 goes round the panes: the bars shown with buttons, the page list,
    // the page; Shift+F6 back.
    const std::vector<QWidget*> panes = {view->ToolBar(kFileBar), view->ToolBar(kObjectBar),
                                         view->ToolBar(kPageBar), view->PageList(), view};
    for (QWidget* pane : panes) {
        Key(Qt::Key_F6);
        EXPECT_EQ(Focus(), pane) << U8(pane->objectName());
    }
    Key(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), view->PageList());
    // Tab and Shift+Tab go from a bar to the next and back, Ctrl+Tab from
    // the page.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focus(), view);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Focus(), view->ToolBar(kFileBar));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->ToolBar(kObjectBar));

    // Along the object bar to もじ: a text frame is made and selected; its
    // bars come in the tab order.
    CabsToolBar& objects = *view->ToolBar(kObjectBar);
    EXPECT_EQ(objects.FocusButton(), 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(objects.FocusButton(), 1);
    const int before = binder.Document()->page().selection().SelectedCount();
    EXPECT_EQ(before, 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(binder.Document()->page().selection().SelectedCount(), 1);
    EXPECT_TRUE(view->ToolBar(kRichTextBar)->isVisible());
    Key(Qt::Key_Tab); // the page bar
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->ToolBar(kRichTextBar));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->ToolBar(kArrangeBar));
    // Escape: back to the page, where the new frame is what the keys are on.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focus(), view);
    QAccessibleInterface* page = Face(view->PageEdit());
    ASSERT_NE(page->focusChild(), nullptr);
    EXPECT_EQ(U8(page->focusChild()->text(QAccessible::Name)), "もじ");
    EXPECT_TRUE(page->focusChild()->state().focused);

    // In the page Tab walks the objects, from the one at the bottom when
    // none is selected.
    binder.Document()->page().selection().DeselectAll();
    view->RefreshAll();
    Key(Qt::Key_Tab);
    ObjectRef selected;
    ASSERT_EQ(binder.Document()->page().selection().FindSingleSelected(selected), 1);
    EXPECT_EQ(selected.kind, PRIM_KIND::RichText);
    EXPECT_EQ(selected.slot, 0);
    EXPECT_EQ(Focus(), view);
    Key(Qt::Key_Tab);
    ASSERT_EQ(binder.Document()->page().selection().FindSingleSelected(selected), 1);
    EXPECT_EQ(selected.kind, PRIM_KIND::Shape);
    EXPECT_EQ(Focus(), view);

    // The page list turns the pages with the arrows; the keys stay there.
    Key(Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_EQ(Focus(), view->PageList());
    Key(Qt::Key_Down);
    EXPECT_EQ(binder.Document()->currentPage(), 1);
    EXPECT_EQ(Focus(), view->PageList());
    EXPECT_TRUE(Face(view->PageList())->child(1)->state().focused);
    Key(Qt::Key_Down); // the last page: stays
    EXPECT_EQ(binder.Document()->currentPage(), 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(binder.Document()->currentPage(), 0);
    // A key that is the page's does nothing to it from the list.
    binder.Document()->page().Slot<PRIM_SHAPE>(0).prim.selected = 1;
    Key(Qt::Key_Delete);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(binder.Document()->page().Slot<PRIM_SHAPE>(0).prim.inUse);
    binder.ExitInstance();
}

// The preview by keys alone: the page read, the page turned, a question's
// choices read with their states, one chosen and judged, the viewer closed.
TEST_F(ReaderKeyboardTest, InTheViewerTheKeysTurnThePageAndAnswerAQuestion) {
    Open(WriteQuestionBinder(scratch.file("questions.qvx")));
    CPageDocument& document = *binder.Document();

    bool played = false;
    WhenModal([&](QWidget& window) {
        auto* viewer = dynamic_cast<CFovinaViewerDialog*>(&window);
        ASSERT_NE(viewer, nullptr);
        const auto closeOnFailure = ClosedOnFailure(*viewer);
        // A dialog counts as active while its owner is (QWindow::isActive):
        // wait for the keys themselves.
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([viewer] { return QApplication::activeWindow() == viewer; }));
        CFovinaViewerStatic* canvas = &viewer->Canvas();
        const auto tabTo = [&](QWidget* target) {
            for (int i = 0; i < 20 && Focus() != target; ++i) {
                Key(Qt::Key_Tab);
            }
            ASSERT_EQ(Focus(), target);
        };
        // The cover page: a shape, which a click does nothing to.
        QAccessibleInterface* page = Face(canvas);
        EXPECT_EQ(page->role(), QAccessible::Document);
        ASSERT_EQ(page->childCount(), 1);
        EXPECT_EQ(U8(page->child(0)->text(QAccessible::Name)), "四角形");
        std::vector<std::string> unnamed;
        UnnamedControls(Face(viewer), "", unnamed);
        EXPECT_TRUE(unnamed.empty()) << unnamed.front();

        tabTo(viewer->ControlById(CFovinaViewerDialog::kNext));
        Key(Qt::Key_Space);
        ASSERT_EQ(viewer->CurrentPage(), 1);
        // The question and its two choices, neither chosen.
        ASSERT_EQ(page->childCount(), 1);
        QAccessibleInterface* question = page->child(0);
        EXPECT_EQ(question->role(), QAccessible::Grouping);
        ASSERT_EQ(question->childCount(), 2);
        for (int k = 0; k < 2; ++k) {
            QAccessibleInterface* choice = question->child(k);
            EXPECT_EQ(choice->role(), QAccessible::RadioButton);
            EXPECT_EQ(U8(choice->text(QAccessible::Name)), k == 0 ? "A" : "B");
            EXPECT_FALSE(choice->state().checked);
            EXPECT_EQ(choice->parent(), question);
        }
        // On the canvas the keys begin at the first choice; the right arrow
        // goes to B, Space chooses it.
        tabTo(canvas);
        EXPECT_EQ(page->focusChild(), question->child(0));
        Key(Qt::Key_Right);
        EXPECT_EQ(page->focusChild(), question->child(1));
        EXPECT_TRUE(question->child(1)->state().focused);
        Key(Qt::Key_Space);
        EXPECT_TRUE(question->child(1)->state().checked);
        EXPECT_FALSE(question->child(0)->state().checked);
        EXPECT_TRUE(document.judging().IsCurrentPageAnswered());
        // Judged from its button: B was wrong.
        tabTo(viewer->ControlById(CFovinaViewerDialog::kJudge));
        Key(Qt::Key_Space);
        EXPECT_TRUE(document.judging().IsCurrentPageJudged());
        EXPECT_EQ(document.judging().GetPageResult(-1), 1);
        // Closed with Escape; the last question is left, which closing
        // judges after asking; the score dialog closes with Escape too.
        answers.push_back(platform::BoxYes);
        WhenModal([&](QWidget& next) {
            EXPECT_NE(dynamic_cast<CMondaiResultDialog*>(&next), nullptr);
            played = true;
            QTest::keyClick(&next, Qt::Key_Escape);
        });
        Key(Qt::Key_Escape);
    });
    // The preview from the file bar, by keys.
    Key(Qt::Key_F6);
    ASSERT_EQ(Focus(), view->ToolBar(kFileBar));
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    EXPECT_TRUE(played);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "こたえていない問題があります。採点し記録してもよいですか？"});
    binder.ExitInstance();
}

// Through the real client: the main window, its page and the main dialogs
// as a screen reader reads them from the AT-SPI bus.
TEST_F(ReaderKeyboardTest, AScreenReaderReadsTheWindowItsPageAndItsDialogs) {
    if (!ts::onAccessibilityDesktop(1024, 768)) {
        return;
    }
    Open();
    const std::string title = frame->windowTitle().toStdString();
    const auto tree = ts::waitForAccessibleWindow(self, title);
    ASSERT_TRUE(tree);
    const AccessibleNode* window = tree->window(title);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ts::everyControlNamed(*window));
    ts::expectAccessible(*window, {
                                      {"tool bar", "ファイル"},
                                      {"push button", "あたらしく", {"enabled"}},
                                      {"push button", "ひらく", {"enabled"}},
                                      {"push button", "ほぞん", {"enabled"}},
                                      {"push button", "いんさつ", {"enabled"}},
                                      {"push button", "かくにん", {"enabled"}},
                                      {"list", "ページリスト"},
                                      {"list item", "ページ1 - しょくぶつ", {"selected"}},
                                      {"list item", "ページ2 - まとめ", {}, {"selected"}},
                                      {"document frame", "ページ1 - しょくぶつ"},
                                      {"paragraph", "もじ", {}, {}, "はなが さいた"},
                                      {"image", "円"},
                                  });
    const AccessibleNode* print = window->find("push button", "いんさつ");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->description, "印刷します");

    // The main dialogs, each named by its title and every control in it
    // (dialogs_reader_test.cpp reads each of them in this process); the
    // colour chips are buttons named by their labels.
    struct Row {
        const char* title;
        std::function<std::unique_ptr<QDialog>()> make;
        std::vector<ts::ExpectedNode> nodes = {};
    };
    const std::vector<Row> rows{
        {"ページ名設定", [&] { return std::make_unique<CPageNameDialog>(frame); }},
        {"パソコンに絵としてほぞん", [&] { return std::make_unique<CImageSave>(frame, "Fvln_1"); }},
        {"わくのはいけいせってい",
         [&] { return std::make_unique<CTextBackgroundPropertyDialog>(frame); },
         {{"push button", "わくの色", {"focusable"}},
          {"push button", "はいけいの色", {"focusable"}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const std::unique_ptr<QDialog> dialog = row.make();
        dialog->show();
        const auto shown = ts::waitForAccessibleWindow(self, row.title);
        ASSERT_TRUE(shown);
        const AccessibleNode* node = shown->window(row.title);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role, "dialog");
        EXPECT_TRUE(ts::everyControlNamed(*node));
        ts::expectAccessible(*node, row.nodes);
        dialog->reject();
    }

    // The export's progress while it writes, with its キャンセル.
    const std::string folder = scratch.path() + "/pictures";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    PageOutput& output = binder.Files()->Output();
    bool read = false;
    output.SetPageDoneHandler([&](int page) {
        if (page != 1) {
            return;
        }
        read = true;
        const auto progress = ts::waitForAccessibleWindow(self, "パソコンに絵としてほぞん");
        ASSERT_TRUE(progress);
        const AccessibleNode* node = progress->window("パソコンに絵としてほぞん");
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(ts::everyControlNamed(*node));
        ts::expectAccessible(*node, {{"push button", "キャンセル", {"enabled"}}});
    });
    EXPECT_EQ(output.WritePictures(folder, 2), binder.Document()->pageCount());
    EXPECT_TRUE(read);
    output.SetPageDoneHandler({});
    binder.ExitInstance();
}

// A pupil with only a keyboard, heard through the real client: the preview
// from the file bar, a page turned, a question's choice chosen and judged,
// the viewer and its score closed.
TEST_F(ReaderKeyboardTest, APupilAnswersInTheViewerByKeysAloneAndHearsEachStop) {
    if (!ts::onAccessibilityDesktop(1024, 768)) {
        return;
    }
    Open(WriteQuestionBinder(scratch.file("questions.qvx")));
    ASSERT_TRUE(ts::waitForAccessibleWindow(self, frame->windowTitle().toStdString()));
    CPageDocument& document = *binder.Document();
    ts::XInput input;
    ASSERT_TRUE(input.ok());
    ts::KeyboardUser pupil(self, input);

    // The preview from the file bar.
    ASSERT_TRUE(pupil.pressUntil(XK_F6, "push button", "あたらしく"));
    ASSERT_TRUE(pupil.pressUntil(XK_End, "push button", "かくにん", 1));
    // Up once Enter is served.
    bool closed = false;
    WhenModal([&](QWidget& window) {
        auto* viewer = dynamic_cast<CFovinaViewerDialog*>(&window);
        ASSERT_NE(viewer, nullptr);
        const auto closeOnFailure = ClosedOnFailure(*viewer);
        ASSERT_TRUE(ts::waitForAccessibleWindow(self, viewer->windowTitle().toStdString()));
        ASSERT_TRUE(pupil.pressUntil(XK_Tab, "push button", "すすむ"));
        pupil.press(XK_space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->CurrentPage() == 1; }));
        ASSERT_TRUE(pupil.pressUntil(XK_Tab, "radio button", "A"));
        ASSERT_TRUE(pupil.pressUntil(XK_Right, "radio button", "B", 1));
        pupil.press(XK_space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.judging().IsCurrentPageAnswered(); }));
        const auto answered = ts::readAccessibleTree(self);
        ASSERT_TRUE(answered);
        ts::expectAccessible(*answered, {{"radio button", "B", {"checked", "focused"}},
                                         {"radio button", "A", {}, {"checked"}}});
        ASSERT_TRUE(pupil.pressUntil(XK_Tab, "push button", "判定"));
        pupil.press(XK_space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.judging().IsCurrentPageJudged(); }));
        answers.push_back(platform::BoxYes);
        WhenModal(
            [&](QWidget& score) {
                EXPECT_NE(dynamic_cast<CMondaiResultDialog*>(&score), nullptr);
                EXPECT_TRUE(ts::waitForAccessibleWindow(self, score.windowTitle().toStdString()));
                pupil.press(XK_Escape);
                closed = QTest::qWaitFor([&] { return !score.isVisible(); });
            },
            viewer);
        pupil.press(XK_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->isVisible(); }, 20000));
    });
    pupil.press(XK_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 60000));
    binder.ExitInstance();
}

} // namespace
} // namespace folvane::test
