// The main frame as a user meets it: its places, a binder with its
// thumbnails, the wheel over the page windows and the questions on closing.

#include "app_fixture.h"
#include "editor_view_fixture.h"

#include "folvane/app/frame/capture_window.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/object_commands.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/document/editing/text_caret.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/testing/every_kind.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/editor/tool_bar.h"
#include "platform/qt_text.h"
#include "platform/window_directory/window_messages.h"

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace folvane::test {
namespace {

// Turns the wheel over the middle of the widget.
void TurnWheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at(over->width() / 2, over->height() / 2);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
}

// Clicks a button of the dialog that comes up next.
void ClickInNextDialog(const char* button) {
    QTimer::singleShot(0, [button] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* push = dialog->findChild<QPushButton*>(button);
        ASSERT_NE(push, nullptr) << button;
        QTest::mouseClick(push, Qt::LeftButton);
    });
}

TEST_F(BinderAppTest, TheEmptyFrameHasItsPlaces) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(""));
    CMainFrame& frame = *binder.MainFrame();
    CChildView& view = frame.View();
    EXPECT_EQ(view.geometry(), frame.rect());
    std::vector<std::string> shown;
    int bars = 0;
    for (const QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<const CabsToolBar*>(child) != nullptr) {
            ++bars;
            if (child->isVisible()) {
                shown.push_back(child->objectName().toStdString());
            }
        }
    }
    EXPECT_EQ(bars, kToolBarCount);
    EXPECT_EQ(shown, (std::vector<std::string>{"m_fileBar", "m_objectBar", "m_pageBar",
                                               "m_emptyContextBar", "m_emptyArrangeBar"}));
    EXPECT_EQ(view.ToolBar(kFileBar)->geometry(), QRect(0, 0, 280, 56));
    EXPECT_EQ(view.ToolBar(kPageBar)->geometry(), QRect(0, 56, 216, 72));
    // The frame is 1024 x 768 with its window frame; the view fills it.
    EXPECT_EQ(frame.frameGeometry(), QRect(0, 0, 1024, 768));
    const int width = view.width();
    const int height = view.height();
    // The wide bars take the view's width.
    EXPECT_EQ(view.ToolBar(kObjectBar)->geometry(), QRect(280, 0, width, 56));
    EXPECT_EQ(view.ToolBar(kEmptyContextBar)->geometry(), QRect(252, 56, 936, 36));
    EXPECT_EQ(view.PageList()->geometry(), QRect(0, 128, 216, height - 128));
    EXPECT_EQ(view.PagePad()->geometry(), QRect(216, 128, width - 216, height - 128));
    // The page edit window: the page and 320 pixels more each way.
    EXPECT_EQ(view.PageEdit()->geometry(), QRect(0, 0, 1040, 860));
    // The file commands and the preview are there.
    EXPECT_TRUE(view.IsCommandEnabled(kCmdSaveLocal));
    EXPECT_TRUE(view.IsCommandEnabled(kCmdPreview));
    SaveScreenshot(frame, "folvane_empty_frame.png");
    binder.ExitInstance();
}

// Closes every dialog and pop-up menu that comes up while it lives, as a
// user who cancels it: a command that asks is taken once it has asked.
class CancelEveryDialog {
public:
    CancelEveryDialog() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// No command is shown enabled and then ignored: every command of the
// view's table has its handler, and every button a bar shows enabled, for
// each kind of selection, is one its handler takes when it is given, each
// on a page made anew.
TEST_F(BinderAppTest, EveryCommandShownEnabledHasAHandlerThatTakesIt) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(""));
    CChildView& view = binder.MainFrame()->View();
    for (const EditorCommand& command : EditorCommands()) {
        if (command.window == CommandWindow::View) {
            EXPECT_TRUE(CChildView::IsCommandBuilt(command.id)) << command.id;
        }
    }
    CPageDocument& document = *binder.Document();
    // A page of one object of each kind; the selection as given, or a mode.
    const auto makePage = [&](const std::vector<ObjectRef>& selected) {
        view.EndTextEditing();
        view.EndDrawEditing();
        binder.Context().drawTool = 0;
        document.Reset();
        CPageData& page = document.page();
        PlaceText(page, 0, {100, 100, 120, 60, 1});
        PlacePicture(page, 0, {300, 100, 120, 60, 2});
        PlaceSeal(page, 0, {500, 100, 120, 60, 3});
        PlaceBalloon(page, 0, {100, 300, 120, 60, 4});
        PlaceShape(page, 0, {300, 300, 120, 60, 5});
        PlaceQuestion(page, {500, 300, 200, 60, 6});
        PlaceLinkUnit(page, 0, {100, 450, 60, 60, 7});
        page.selection().DeselectAll();
        for (const ObjectRef& object : selected) {
            VisitObject(page, object, [](auto& slot) { slot.prim.selected = 1; });
        }
        view.RefreshAll();
    };
    const struct State {
        std::string name;
        std::vector<ObjectRef> selected;
        std::function<void()> mode;
    } states[] = {
        {"nothing", {}, {}},
        {"text", {{PRIM_KIND::RichText, HIT_NONE, 0}}, {}},
        {"picture", {{PRIM_KIND::Draw, HIT_NONE, 0}}, {}},
        {"peel seal", {{PRIM_KIND::Label, HIT_NONE, 0}}, {}},
        {"balloon", {{PRIM_KIND::Balloon, HIT_NONE, 0}}, {}},
        {"shape", {{PRIM_KIND::Shape, HIT_NONE, 0}}, {}},
        {"question", {{PRIM_KIND::Question, HIT_NONE, 0}}, {}},
        {"link unit", {{PRIM_KIND::LinkUnit, HIT_NONE, 0}}, {}},
        {"several", {{PRIM_KIND::RichText, HIT_NONE, 0}, {PRIM_KIND::LinkUnit, HIT_NONE, 0}}, {}},
        {"shape mode", {}, [&] { ASSERT_TRUE(view.OnCommand(kCmdShapeMode)); }},
        // A picture frame being drawn in shows its tools.
        {"drawing",
         {{PRIM_KIND::Draw, HIT_NONE, 0}},
         [&] {
             view.PageEdit()->EditSelection();
             ASSERT_NE(binder.Context().drawTool, 0);
         }},
    };
    const auto make = [&](const State& state) {
        makePage(state.selected);
        if (state.mode) {
            state.mode();
        }
    };
    // The commands of the buttons the bars show enabled now.
    const auto shownEnabled = [&view] {
        std::vector<std::pair<std::string, int>> shown;
        for (int bar = 0; bar < kToolBarCount; ++bar) {
            const CabsToolBar* toolBar = view.ToolBar(static_cast<ToolBarIndex>(bar));
            if (!toolBar->isVisible()) {
                continue;
            }
            const ToolButtonSet& buttons = toolBar->buttons();
            for (int i = 0; i < buttons.count(); ++i) {
                if (buttons[i].command != 0 && !buttons.IsDisabled(i)) {
                    shown.emplace_back(toolBar->objectName().toStdString(), buttons[i].command);
                }
            }
        }
        return shown;
    };
    const CancelEveryDialog cancel;
    int walked = 0;
    for (const State& state : states) {
        make(state);
        for (const auto& [bar, command] : shownEnabled()) {
            ++walked;
            make(state);
            EXPECT_TRUE(view.IsCommandEnabled(command))
                << state.name << ": " << bar << " " << command;
            EXPECT_TRUE(view.OnCommand(command)) << state.name << ": " << bar << " " << command;
            // The screen capture ends as a right click ends it.
            if (CCaptureWindow* capture = view.Objects()->Capture()) {
                ASSERT_TRUE(QTest::qWaitFor([capture] { return capture->isVisible(); }, 30000));
                QTest::mouseClick(capture, Qt::RightButton, {}, QPoint(300, 300));
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return view.Objects()->Capture() == nullptr && view.isVisible(); },
                    30000));
            }
        }
    }
    EXPECT_GT(walked, 200); // every selection showed its bars
    binder.ExitInstance();
}

// The view asks its command families in one order; what a command does must
// not depend on it: no command is built by two families.
TEST(ChildViewCommandsTest, NoCommandBelongsToTwoFamilies) {
    const std::span<const CChildView::CommandFamilyRow> families = CChildView::CommandFamilies();
    ASSERT_FALSE(families.empty());
    for (int command = 0; command <= std::numeric_limits<uint16_t>::max(); ++command) {
        const auto builders =
            std::ranges::count_if(families, [command](const CChildView::CommandFamilyRow& row) {
                return row.builds(command);
            });
        EXPECT_LE(builders, 1) << command;
    }
}

TEST_F(BinderAppTest, ABinderShowsItsPagesAndThumbnailsAfterTheWaitBox) {
    const std::string path = WriteBinder(scratch.file("three.qvx"), 3);
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(path));
    CMainFrame& frame = *binder.MainFrame();
    const auto waitBoxes = [] {
        std::vector<QString> texts;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "waitBox" && window->isVisible()) {
                texts.push_back(window->windowTitle());
            }
        }
        return texts;
    };
    EXPECT_EQ(waitBoxes(), (std::vector<QString>{platform::qsjis("サムネイルの準備中です")}));
    EXPECT_TRUE(frame.ThumbnailsPending());
    EXPECT_TRUE(ThumbnailsDrawn(frame));
    EXPECT_TRUE(waitBoxes().empty());
    CPageDocument& document = *binder.Document();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(document.thumbnails().IsBlank(i)) << i;
    }
    EXPECT_EQ(document.currentPage(), 0);

    // The first page's thumbnail stands at the top of the list.
    CPageListWindow& list = *frame.View().PageList();
    const PageListEntry& first = document.store().entry(0);
    EXPECT_EQ(list.EntryTop(0), 20);
    EXPECT_EQ(list.EntryTop(1), 20 + first.thumbnailHeight + CPageListWindow::kEntryGap);
    const QImage shown = list.viewport()->grab().toImage();
    const QRect place = first.Rect(20);
    int drawn = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            drawn += shown.pixel(x, y) != qRgb(200, 200, 200) ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, place.width() * place.height() / 2);
    SaveScreenshot(frame, "folvane_frame_binder.png");
    binder.ExitInstance();
}

// A binder whose question pages are smaller than its first page: once the
// thumbnails are drawn, the editor is back on the first page with the page's
// frame whole, its outline and its shadow right of and below the page.
TEST_F(BinderAppTest, AfterTheThumbnailsTheFirstPageHasItsWholeFrame) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(WriteQuestionBinder(scratch.file("questions.qvx"))));
    CMainFrame& frame = *binder.MainFrame();
    ASSERT_TRUE(ThumbnailsDrawn(frame));
    CPageDocument& document = *binder.Document();
    ASSERT_EQ(document.currentPage(), 0);
    const int w = document.GetPageWidth();
    const int h = document.GetPageHeight();
    ASSERT_EQ(QSize(w, h), QSize(720, 540)) << "a page larger than the question pages";
    CPageEditWindow& edit = *frame.View().PageEdit();
    const QImage shown = edit.grab().toImage();
    SaveScreenshot(edit, "folvane_first_page_after_thumbnails.png");
    // The outline one pixel beyond the page, the shadow six beyond it.
    const int m = CPageEditWindow::kMargin;
    for (const QPoint at : {QPoint(m + w, m + h / 2), QPoint(m + w + 6, m + h / 2),
                            QPoint(m + w / 2, m + h), QPoint(m + w / 2, m + h + 6)}) {
        EXPECT_EQ(shown.pixel(at) & 0xffffff, 0u) << at.x() << "," << at.y();
    }
    binder.ExitInstance();
}

// A damaged binder: on its first pages every float of every kind is 1e30,
// -1e30 or just beyond what an object can have, on its last every
// coordinate, size, width and spacing is the largest integer. It opens, each
// object is selected by a click and shows its size on its bar, and every
// page is drawn in the editor and the page list.
TEST_F(BinderAppTest, ABinderOfDamagedNumbersOpensSelectsAndDraws) {
    const float damaged[] = {1e30f, -1e30f, 999.5f};
    std::vector<std::unique_ptr<CPageData>> pages;
    std::vector<const CPageData*> written;
    for (std::size_t i = 0; i <= std::size(damaged); ++i) {
        pages.push_back(std::make_unique<CPageData>());
        written.push_back(pages.back().get());
        const float f = i < std::size(damaged) ? damaged[i] : 24.0f;
        PutEveryKind(*pages.back(), f, PrimTransform{1, 0.5f, f, -0.5f, 1, 3, f});
    }
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    SetStoredIntegers(*pages.back(), {kLargest, kLargest, kLargest, kLargest, kLargest});
    const std::string path = scratch.file("damaged.qvx");
    ASSERT_FALSE(WriteBinderOfPages(path, written));
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(path));
    CMainFrame& frame = *binder.MainFrame();
    ASSERT_TRUE(ThumbnailsDrawn(frame));
    CChildView& view = frame.View();
    CPageDocument& document = *binder.Document();
    ASSERT_EQ(document.pageCount(), 4);
    const EveryKindPlaces at;
    const struct {
        const char* kind;
        IntRect place;
        ToolBarIndex bar;
        int sizeButton; // 0: the kind has no size
    } objects[] = {
        {"text frame", at.text, kRichTextBar, kCmdFontSize},
        {"picture frame", at.picture, kPictureBar, 0},
        {"peel seal", at.seal, kPeelSealBar, kCmdSealFontSize},
        {"sound unit", at.soundUnit, kLinkBar, 0},
        {"balloon", at.balloon, kStickyNoteBar, kCmdStickyNoteFontSize},
        {"question panel", at.question, kQuestionBar, kCmdQuestionFontSize},
        {"shape", at.shape, kShapeBar, 0},
    };
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        SCOPED_TRACE(damaged[i]);
        view.ShowPage(static_cast<int>(i));
        for (const auto& object : objects) {
            SCOPED_TRACE(object.kind);
            const QPoint point(object.place.left + CPageEditWindow::kMargin,
                               object.place.top + CPageEditWindow::kMargin);
            QTest::mouseClick(view.PageEdit(), Qt::LeftButton, {}, point);
            ASSERT_EQ(document.page().selection().CountSelected(), 1);
            ASSERT_TRUE(view.ToolBar(object.bar)->isVisible());
            if (object.sizeButton != 0) {
                const ToolButton* size =
                    view.ToolBar(object.bar)->buttons().Find(object.sizeButton);
                ASSERT_NE(size, nullptr);
                EXPECT_STREQ(size->text.data(), "24");
            }
        }
        view.PageEdit()->repaint();
        if (i == 0) {
            SaveScreenshot(frame, "folvane_frame_damaged_binder.png");
        }
    }
    // Far off the page: selected as a whole, as a paste leaves them.
    view.ShowPage(3);
    ForEachObject(document.page(), [](auto& slot, PRIM_KIND, int32_t) { slot.prim.selected = 1; });
    view.RefreshAll();
    view.PageEdit()->repaint();
    view.PageList()->viewport()->repaint();
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        EXPECT_FALSE(document.thumbnails().IsBlank(static_cast<int>(i))) << i;
    }
    EXPECT_TRUE(boxes.empty());
    binder.ExitInstance();
}

TEST_F(BinderAppTest, TheWheelScrollsThePageWindowUnderIt) {
    const std::string path = WriteBinder(scratch.file("long.qvx"), 12);
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(path));
    CChildView& view = binder.MainFrame()->View();
    CPageListWindow& list = *view.PageList();
    const int line =
        binder.Document()->store().entry(0).thumbnailHeight + CPageListWindow::kEntryGap;
    ASSERT_GT(list.VerticalScroll().maximum, list.VerticalScroll().page);

    TurnWheel(list.viewport(), 120); // at the top: nothing
    EXPECT_EQ(list.VerticalScroll().position, 0);
    TurnWheel(list.viewport(), -120);
    EXPECT_EQ(list.VerticalScroll().position, line);
    TurnWheel(list.viewport(), -240);
    EXPECT_EQ(list.VerticalScroll().position, line + list.VerticalScroll().page / 2);
    EXPECT_EQ(list.EntryTop(0), 20 - list.VerticalScroll().position);
    TurnWheel(list.viewport(), 120);
    EXPECT_EQ(list.VerticalScroll().position, list.VerticalScroll().page / 2);

    CPagePadWindow& pad = *view.PagePad();
    TurnWheel(pad.viewport(), -120);
    EXPECT_EQ(pad.VerticalScroll().position, CPagePadWindow::kLine);
    TurnWheel(pad.viewport(), -120, Qt::ShiftModifier);
    EXPECT_EQ(pad.HorizontalScroll().position, CPagePadWindow::kLine);
    EXPECT_EQ(view.PageEdit()->pos(), QPoint(-CPagePadWindow::kLine, -CPagePadWindow::kLine));
    // The list stayed where it was.
    EXPECT_EQ(list.VerticalScroll().position, list.VerticalScroll().page / 2);
    binder.ExitInstance();
}

TEST_F(BinderAppTest, TheCaretIsKeptAcrossADeactivation) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(""));
    CMainFrame& frame = *binder.MainFrame();
    // The caret of the window in which text is edited.
    CCaret& caret = frame.View().PageEdit()->TextEditor().Caret();
    QWidget other;
    other.show();
    const auto activate = [](QWidget& window) {
        QApplication::setActiveWindow(&window);
        return QTest::qWaitFor([&window] { return window.isActiveWindow(); }, 30000);
    };
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(activate(frame));
    ASSERT_TRUE(caret.created());
    EXPECT_EQ(caret.height(), 10);
    EXPECT_EQ(caret.DrawnHeight(), 10);
    EXPECT_FALSE(caret.OnScreen());
    EXPECT_TRUE(frame.View().hasFocus());

    // A text being edited shows its caret; another window takes it away,
    // the frame's activation brings it back at its place and height.
    const CaretRect place{300, 200, 2, 24};
    caret.Show(&place, false);
    ASSERT_TRUE(caret.OnScreen());
    ASSERT_TRUE(activate(other));
    EXPECT_FALSE(caret.OnScreen());
    EXPECT_TRUE(caret.visible());
    ASSERT_TRUE(activate(frame));
    EXPECT_TRUE(caret.OnScreen());
    EXPECT_EQ(caret.DrawnHeight(), 24);
    EXPECT_EQ(caret.Position().x, 300);
    EXPECT_EQ(caret.Position().y, 200);
    binder.ExitInstance();
}

TEST_F(BinderAppTest, ClosingAsksToSaveOnlyWhenTheBinderChanged) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(""));
    CMainFrame& frame = *binder.MainFrame();

    // A close first ends freehand drawing.
    binder.Document()->page().Slot<PRIM_DRAW>(0).editMode = 1;
    binder.Context().drawTool = 3;
    answers = {platform::BoxNo};
    frame.close();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"終了してもよいですか？"}));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(binder.Document()->page().Slot<PRIM_DRAW>(0).editMode, 0);
    EXPECT_EQ(binder.Context().drawTool, 0);

    // A change: the save question, Cancel stays, No closes.
    ASSERT_TRUE(binder.Document()->page().AddShape({50, 50, 80, 80}, 4));
    binder.Document()->SetModified(true);
    boxes.clear();
    answers = {platform::BoxCancel};
    frame.close();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更があります。保存して終了しますか？"}));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNoCancel);
    EXPECT_TRUE(frame.isVisible());
    // Yes in stand-alone mode saves on the computer; when the file dialog
    // is given up the binder stays open and nothing else is asked.
    boxes.clear();
    answers = {platform::BoxYes};
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    frame.close();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.m_closeAfterSave);

    // Another program's close is the user's close.
    boxes.clear();
    answers = {platform::BoxNo};
    platform::WindowMessage close;
    close.message = platform::kWmClose;
    ASSERT_EQ(platform::postWindowMessage(frame.WindowHandle(), close),
              platform::MessageStatus::Delivered);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return !frame.isVisible(); }, 30000));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更があります。保存して終了しますか？"}));
    EXPECT_TRUE(frame.IsClosed());
    EXPECT_FALSE(frame.isVisible());
    binder.ExitInstance();
}

TEST_F(BinderAppTest, OnTheServerClosingOffersTheServerAndTheKnownPlace) {
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(StartFile({{"ServerURL", "http://127.0.0.1:8080"},
                                               {"LoginID", "t01"},
                                               {"LoginPass", "pw"},
                                               {"UserType", "1"},
                                               {"UserID", "5"}})));
    ASSERT_FALSE(binder.State().standAlone);
    CMainFrame& frame = *binder.MainFrame();
    binder.Document()->SetModified(true);

    // Without a save place: computer or server.
    answers = {platform::BoxYes};
    ClickInNextDialog("button1051");
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.m_closeAfterSave);

    // With one, overwriting it too; Cancel stays.
    binder.State().saveLocation.hasSaveLocation = true;
    answers = {platform::BoxYes};
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dialog->findChild<QPushButton*>("button1052"), nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("button2"), Qt::LeftButton);
    });
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.m_closeAfterSave);
    binder.ExitInstance();
}

} // namespace
} // namespace folvane::test
