// The arrangement, freehand-tool and page commands of the editor, as a
// user gives them: tool-bar clicks, the page list's menu and the dialogs
// they open, on the binder's real main frame.

#include "app_fixture.h"
#include "editor_view_fixture.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/draw_tool_commands.h"
#include "folvane/app/frame/page_commands.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "outside/school-server/school_server.h"
#include "platform/qt_text.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folvane::test {
namespace {

// Drives a started binder by simulated mouse and keyboard input and then checks the document, the
// drawing context, the tool bars and the recorded message boxes. The fixture starts the binder,
// keeps pointers to its view and document, and offers helpers for clicks, dialogs and numbered
// test pages. Menus and dialogs block the click that opens them, so the code that answers them is
// queued on a timer before that click. The question page tests reuse all this, but start the
// binder from a file that points it at a test school server.
class EditorCommandsTest : public BinderAppTest {
protected:
    void SetUp() override {
        // The base registers the cipher component first. StartFileName is called here and not in a
        // constructor, so a derived fixture's override takes effect. The pending events are
        // handled last, before a test sends its first click.
        BinderAppTest::SetUp();
        ASSERT_TRUE(binder.InitInstance(StartFileName()));
        view = &binder.MainFrame()->View();
        document = binder.Document();
        QApplication::processEvents();
    }
    // GoogleTest calls this after a failed test body too, so the binder is ended in that case as
    // well.
    void TearDown() override { binder.ExitInstance(); }
    // No start file: a stand-alone binder.
    virtual std::string StartFileName() { return ""; }

    CPageData& page() { return document->page(); }
    DocumentContext& context() { return document->context(); }

    // Clicks the button of the command on a bar, as the mouse does.
    void ClickButton(ToolBarIndex index, int command) { ClickBarButton(*view, index, command); }
    // A press and release at a page point of the page edit window.
    void ClickPage(int x, int y) {
        // Tests speak in page points, while the widget draws the page kMargin pixels in from its
        // left and top edges; page point (200, 200) is widget point (200 + kMargin, 200 +
        // kMargin).
        QTest::mouseClick(view->PageEdit(), Qt::LeftButton, {},
                          QPoint(x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin));
    }
    void DoubleClickPage(int x, int y) {
        const QPoint at(x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin);
        QTest::mouseDClick(view->PageEdit(), Qt::LeftButton, {}, at);
        // The separate release ends the double click, so that the button is not left held when the
        // next click begins.
        QTest::mouseRelease(view->PageEdit(), Qt::LeftButton, {}, at);
    }
    // Runs act on the next modal dialog once it is up.
    void WithNextDialog(std::function<void(QDialog&)> act) {
        // The timer fires once an event loop runs, which is the dialog's own loop when the opening
        // click follows directly. Call this before that click, with no event processing between
        // them, or no modal dialog is found. The function is copied into the timer, but what it
        // captures by reference must live until the dialog closes, and it has to close the dialog
        // for the click to return.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }
    static void Press(QDialog& dialog, const char* button) {
        auto* push = dialog.findChild<QPushButton*>(button);
        ASSERT_NE(push, nullptr) << button;
        QTest::mouseClick(push, Qt::LeftButton);
    }
    // Digits typed; Japanese committed by the input method.
    static void Type(QDialog& dialog, const char* edit, const QString& text) {
        auto* line = dialog.findChild<QLineEdit*>(edit);
        ASSERT_NE(line, nullptr) << edit;
        // The old text is selected and deleted first, so that the new one replaces it: "99" typed
        // over "720" must leave "99" and not a mix of both.
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        // Equal for pure ASCII text only. "kq123456" gives the same bytes both ways; "たしざん" gives
        // four question marks in Latin-1 but twelve bytes in UTF-8, and so takes the input method
        // path.
        if (text.toLatin1() == text.toUtf8()) {
            QTest::keyClicks(line, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
    }
    // A radio button takes clicks on its mark and its text only.
    static void ClickRadio(QDialog& dialog, const char* name) {
        auto* radio = dialog.findChild<QRadioButton*>(name);
        ASSERT_NE(radio, nullptr) << name;
        // Six pixels from the left edge lies on the mark whatever the button's width; the default,
        // the centre, can fall to the right of a short text.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    void Screenshot(QWidget& widget, const char* name) {
        // The pictures are for people to look at: whether the folder was made or the file saved is
        // not checked, so neither can fail a test.
        QDir().mkpath(FOLVANE_SCREENSHOT_DIR);
        widget.grab().save(QString(FOLVANE_SCREENSHOT_DIR) + "/" + name);
    }

    // n pages named "p0", "p1", ..., the thumbnail of page i marked i + 1 in
    // its first byte; page `shown` is current.
    void MakePages(int n, int shown = 0) {
        // Counts from 1 because the started document already has one page; n = 3 appends two.
        for (int i = 1; i < n; ++i) {
            ASSERT_EQ(document->store().AppendBlankPage(), 0);
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(document->GoToPage(i), 0);
            const std::string name = "p" + std::to_string(i);
            page().SetName(std::u16string(name.begin(), name.end()));
            // SetName changes the page object alone; this carries the name into the store's entry,
            // which is where Names reads it.
            document->store().UpdateCurrentPageEntry();
            // The mark lets a test follow a thumbnail when its page moves: p2 carries 3 wherever
            // it ends up. Even a hundred pages fit the byte.
            document->thumbnails().Bits(i)[0] = static_cast<uint8_t>(i + 1);
        }
        view->ShowPage(shown);
        // Cleared last, after the building steps, so that a later modified() tells of the command
        // under test alone.
        document->SetModified(false);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < document->pageCount(); ++i) {
            const auto& name = document->store().entry(i).name;
            // Built from the pointer, the string ends at the first null, so whatever the entry
            // holds after the name is left out.
            names.push_back(platform::utf16ToUtf8(std::u16string(name.data())));
        }
        return names;
    }
    // Meant for pages other than the current one, whose thumbnail may be painted anew and lose its
    // mark.
    int Marker(int n) { return document->thumbnails().Bits(n)[0]; }

    // Probe() reads members of the base class, which are constructed before this one. The two
    // pointers below it lead into the binder, are null until SetUp and must not be used after
    // ExitInstance.
    Ce_fovinaApp binder{Probe()};
    CChildView* view = nullptr;
    CPageDocument* document = nullptr;
};

// Arrangement.

TEST_F(EditorCommandsTest, TheArrangementBarTurnsMirrorsAndSwitchesFreeRotation) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {200, 200, 120, 60, 1});
    // The seal was put straight into its slot, past the editor's commands, so the view is
    // refreshed before the click that selects it.
    view->RefreshAll();
    ClickPage(200, 200);
    ASSERT_EQ(page().selection().CountSelected(), 1);
    // Placing and selecting are not to count; the flag checked below must come from the rotation.
    document->SetModified(false);

    ClickButton(kArrangeBar, kCmdRotateRight); // 右９０度回転
    EXPECT_TRUE(seal.transform.isSet);
    EXPECT_TRUE(document->modified());
    // A copy, not a reference, since the flip is compared with the state before it.
    const PrimTransform turned = seal.transform;
    ClickButton(kArrangeBar, kCmdFlipHorizontal); // 左右反転
    EXPECT_NE(seal.transform, turned);

    ClickButton(kArrangeBar, kCmdFreeRotation); // 自由回転 on
    EXPECT_EQ(context().freeRotation, 1);
    EXPECT_EQ(view->ToolBar(kArrangeBar)->buttons().Find(kCmdFreeRotation)->check, 1);
    // Undo rotation is on no bar: the command resets and ends free rotation.
    EXPECT_TRUE(view->OnCommand(kCmdUndoRotation));
    // Equal to a fresh transform: the earlier right turn and the mirroring are gone too, not just
    // the free rotation.
    EXPECT_EQ(seal.transform, PrimTransform{});
    EXPECT_EQ(context().freeRotation, 0);
    ClickButton(kArrangeBar, kCmdFreeRotation);
    ClickButton(kArrangeBar, kCmdFreeRotation); // and off again
    EXPECT_EQ(context().freeRotation, 0);
    EXPECT_TRUE(boxes.empty());
    Screenshot(*binder.MainFrame(), "folvane_arranged_seal.png");
}

TEST_F(EditorCommandsTest, LockedObjectsRefuseToTurnAndFullyLockedOnesToRestack) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {200, 200, 120, 60, 1});
    // A second seal at order 2 gives the first one, at order 1, something to pass when it is
    // restacked further down.
    PlaceSeal(page(), 1, {500, 300, 60, 60, 2});
    view->RefreshAll();
    ClickPage(200, 200);
    for (const uint16_t lock : {LOCK_MOVE, LOCK_FULL}) {
        seal.prim.lock = lock;
        for (const int command : {kCmdFreeRotation, kCmdRotateRight, kCmdRotateLeft,
                                  kCmdFlipVertical, kCmdFlipHorizontal}) {
            boxes.clear();
            ClickButton(kArrangeBar, command);
            EXPECT_EQ(Texts(), (std::vector<std::string>{"ロック中のため、へんこうできません"}))
                << lock << " " << command;
        }
        EXPECT_TRUE(view->OnCommand(kCmdUndoRotation));
        // The list was not cleared after the last button of the inner loop, so that one refusal
        // and this one make two.
        EXPECT_EQ(Texts().size(), 2u);
        EXPECT_EQ(seal.transform, PrimTransform{});
        EXPECT_EQ(context().freeRotation, 0);
    }
    // A move lock restacks, a full lock does not.
    seal.prim.lock = LOCK_MOVE;
    // The seal climbs from order 1 to 2, past the other one, without a message.
    boxes.clear();
    ClickButton(kArrangeBar, kCmdForward);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(seal.prim.zOrder, 2);
    seal.prim.lock = LOCK_FULL;
    // The seal is already on top here, so it is the backward and to-back commands that would move
    // it; an order still at 2 after those shows the refusal works.
    for (const int command : {kCmdForward, kCmdBackward, kCmdToFront, kCmdToBack}) {
        boxes.clear();
        ClickButton(kArrangeBar, command);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"かんぜんロック中のため、へんこうできません"}))
            << command;
        EXPECT_EQ(seal.prim.zOrder, 2);
    }
}

TEST_F(EditorCommandsTest, TheStackingButtonsMoveTheOneSelectedObject) {
    PRIM_LABEL& a = PlaceSeal(page(), 0, {150, 150, 60, 60, 1});
    PRIM_LABEL& b = PlaceSeal(page(), 1, {350, 150, 60, 60, 2});
    PRIM_LABEL& c = PlaceSeal(page(), 2, {550, 150, 60, 60, 3});
    view->RefreshAll();
    ClickPage(150, 150);
    // Reads the three slots afresh at each call, in the order a, b, c, whatever their place in the
    // stack.
    const auto order = [&] {
        return std::vector<int>{a.prim.zOrder, b.prim.zOrder, c.prim.zOrder};
    };
    ClickButton(kArrangeBar, kCmdForward); // ひとつ前へ
    // One step forward trades places with the next object only: a goes from 1 to 2, b drops to 1
    // and c stays at 3.
    EXPECT_EQ(order(), (std::vector<int>{2, 1, 3}));
    ClickButton(kArrangeBar, kCmdToFront); // いちばん前へ
    EXPECT_EQ(order()[0], 3);
    ClickButton(kArrangeBar, kCmdToBack); // いちばん後ろへ
    EXPECT_EQ(order()[0], 1);
    ClickButton(kArrangeBar, kCmdBackward); // already at the bottom
    EXPECT_EQ(order()[0], 1);
}

// Freehand tools.

TEST_F(EditorCommandsTest, ToolsNeedOnePictureFrameAndTheDropperRemembersOnce) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {300, 250, 200, 150, 1});
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {600, 100, 60, 40, 2});
    view->RefreshAll();
    ClickPage(300, 250);
    // The single click before selects the frame; the double click starts drawing in it, which sets
    // tool 1.
    DoubleClickPage(300, 250); // drawing with the pencil
    ASSERT_EQ(context().drawTool, 1);

    ClickButton(kPictureBar, kCmdToolLine); // 直線
    EXPECT_EQ(context().drawTool, 2);
    EXPECT_EQ(view->ToolBar(kPictureBar)->buttons().Find(kCmdToolLine)->check, 1);
    ClickButton(kPictureBar, kCmdToolDropper); // スポイト
    ClickButton(kPictureBar, kCmdToolDropper); // twice: the first remembered tool stays
    EXPECT_EQ(context().drawTool, 6);
    // Had the second click stored the tool in use, this would be 6 and the pick below would end on
    // the dropper again.
    EXPECT_EQ(context().previousDrawTool, 2);

    // The pick ends with the tool before the dropper and the colour picked.
    QImage colour(200, 150, QImage::Format_RGB32);
    // One colour over the whole 200 x 150 picture, so the exact pixel under the click does not
    // matter.
    colour.fill(QColor(10, 20, 30));
    ASSERT_NE(frame.picture.pixels, nullptr);
    frame.picture.LoadFromImage(colour);
    // Zeroed so that the value found after the click can only come from the pick. The parts 10, 20
    // and 30 are 0A, 14 and 1E in hexadecimal, which gives 0x1E140A.
    context().lineColor = 0;
    ClickPage(300, 250);
    EXPECT_EQ(context().drawTool, 2);
    EXPECT_EQ(context().lineColor, 0x1E140Au); // COLORREF: red in the low byte

    // Without a picture frame selected a tool command only refreshes.
    seal.prim.selected = 1;
    frame.prim.selected = 0;
    context().drawTool = 3;
    for (const int command : {kCmdToolPencil, kCmdToolEraser, kCmdToolFill, kCmdToolDropper}) {
        // The command counts as handled even though it leaves the tool as it was.
        EXPECT_TRUE(view->OnCommand(command));
        EXPECT_EQ(context().drawTool, 3) << command;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorCommandsTest, TheLineWidthDialogSetsThePenOfTheFrame) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {300, 250, 200, 150, 1});
    view->RefreshAll();
    ClickPage(300, 250);
    DoubleClickPage(300, 250);
    context().lineWidth = 1;

    // Starts false and is filled while the dialog is up, so a dialog that did not open fails the
    // check too. A width of 1 has to come up as radio1020.
    bool started = false;
    WithNextDialog([&](QDialog& dialog) {
        started = dialog.findChild<QRadioButton*>("radio1020")->isChecked();
        Screenshot(dialog, "folvane_line_width_dialog.png");
        ClickRadio(dialog, "radio1022");
        Press(dialog, "button1");
    });
    ClickButton(kPictureBar, kCmdLineWidth);
    EXPECT_TRUE(started);
    EXPECT_EQ(context().lineWidth, 3);
    // The chosen width goes to two places, the context and the selected frame, and both must
    // agree.
    EXPECT_EQ(frame.penWidth, 3);

    // Another width is chosen before button2, so that the dialog has a change to throw away; both
    // widths must stay at 3.
    WithNextDialog([](QDialog& dialog) {
        ClickRadio(dialog, "radio1019");
        Press(dialog, "button2");
    });
    ClickButton(kPictureBar, kCmdLineWidth);
    EXPECT_EQ(context().lineWidth, 3);
    EXPECT_EQ(frame.penWidth, 3);
}

TEST_F(EditorCommandsTest, UndoAndRedoTakeBackAndGiveBackAStroke) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {300, 250, 200, 150, 1});
    view->RefreshAll();
    ClickPage(300, 250);
    DoubleClickPage(300, 250);
    ASSERT_EQ(context().drawTool, 1);
    QWidget* edit = view->PageEdit();
    const QPoint margin(CPageEditWindow::kMargin, CPageEditWindow::kMargin);
    // A horizontal stroke from x = 250 to 350 at y = 250, drawn through the middle of the frame.
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(250, 250) + margin);
    QTest::mouseMove(edit, QPoint(300, 250) + margin);
    QTest::mouseMove(edit, QPoint(350, 250) + margin);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(350, 250) + margin);
    // The frame's picture starts at (200, 175) of the page.
    const FloatPoint middle{100, 75};
    // Page point (300, 250) less the picture's corner (200, 175) is (100, 75), a point on the
    // stroke. It must not be white now, or the undo below would prove nothing.
    ASSERT_NE(frame.picture.GetPixel(middle), 0xFFFFFFu);
    // Cleared so that the undo itself has to mark the document as changed.
    document->SetModified(false);

    ClickButton(kPictureBar, kCmdUndoStroke); // 元にもどす
    EXPECT_EQ(frame.picture.GetPixel(middle), 0xFFFFFFu);
    EXPECT_TRUE(document->modified());
    ClickButton(kPictureBar, kCmdRedoStroke); // やりなおし
    EXPECT_NE(frame.picture.GetPixel(middle), 0xFFFFFFu);
}

TEST_F(EditorCommandsTest, TheLineColourDialogStartsAtThePenAndCancelKeepsIt) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {300, 250, 200, 150, 1});
    view->RefreshAll();
    ClickPage(300, 250);
    DoubleClickPage(300, 250);
    context().lineColor = 0x123456;
    // The colour was written straight into the context, so the view has to catch up before the
    // command's state is asked for.
    view->RefreshAll();
    EXPECT_TRUE(view->IsCommandEnabled(kCmdLineColour));

    struct Case {
        const char* name;
        QColor chosen;
        QDialogButtonBox::StandardButton button;
        uint32_t expected;
    };
    // The order matters: the cancelled case starts from the colour the first one accepted and must
    // leave it in place.
    const Case cases[] = {
        {"OK", QColor(0, 128, 255), QDialogButtonBox::Ok, 0xFF8000u}, // red in the low byte
        {"cancelled", QColor(1, 2, 3), QDialogButtonBox::Cancel, 0xFF8000u},
    };
    std::vector<QColor> starts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithNextDialog([&](QDialog& dialog) {
            auto* colours = qobject_cast<QColorDialog*>(&dialog);
            ASSERT_NE(colours, nullptr);
            EXPECT_EQ(colours->windowTitle(), QString::fromUtf8("色のせってい"));
            starts.push_back(colours->currentColor());
            // Set in the cancelled case as well, so that Cancel has a different colour to discard.
            colours->setCurrentColor(c.chosen);
            QPushButton* push = colours->findChild<QDialogButtonBox*>()->button(c.button);
            ASSERT_NE(push, nullptr);
            QTest::mouseClick(push, Qt::LeftButton);
        });
        ClickButton(kPictureBar, kCmdLineColour); // 色
        EXPECT_EQ(context().lineColor, c.expected);
        EXPECT_EQ(frame.penColour, c.expected);
    }
    // 0x123456 splits into red 0x56, green 0x34 and blue 0x12. The second dialog opens at the
    // colour accepted in the first.
    EXPECT_EQ(starts, (std::vector<QColor>{QColor(0x56, 0x34, 0x12), QColor(0, 128, 255)}));
    EXPECT_EQ(view->ToolBar(kPictureBar)->buttons().Find(kCmdLineColour)->colour, 0xFF8000u);
}

// Pages.

TEST_F(EditorCommandsTest, InsertAndCopyPagesKeepEachPagesThumbnail) {
    MakePages(3, 1);
    PlaceSeal(page(), 0, {200, 200, 60, 40, 1});
    ClickButton(kPageBar, kCmdInsertPage); // ページをついか
    // The new page goes in behind the current one, p1 at index 1, and becomes current at index 2;
    // p2 moves on to index 3 with its mark 3.
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "p1", "無題", "p2"}));
    EXPECT_EQ(document->currentPage(), 2);
    EXPECT_EQ(page().selection().CountSelected(), 0);
    // The current page's own thumbnail is painted afresh; the others keep
    // theirs.
    EXPECT_EQ(Marker(0), 1);
    EXPECT_EQ(Marker(3), 3);
    EXPECT_TRUE(document->modified());

    // Back to p1, which holds the seal, so that the copy has something to show. The copy lands at
    // index 2 and pushes p2 on to index 4.
    view->ShowPage(1);
    ClickButton(kPageBar, kCmdCopyPage); // コピーしてページをついか
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "p1", "p1", "無題", "p2"}));
    EXPECT_EQ(document->currentPage(), 2);
    EXPECT_TRUE(page().Slot<PRIM_LABEL>(0).prim.inUse); // the copy holds the seal
    EXPECT_EQ(Marker(0), 1);
    EXPECT_EQ(Marker(4), 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorCommandsTest, AHundredPagesTakeNoMore) {
    MakePages(CPageDocument::kMaxPages, 50);
    int asked = 0;
    // Stands in for the question dialog and counts its calls. The count of 0 below shows that the
    // page limit is checked before the user is asked for a number.
    view->Pages()->SetQuestionChooser([&asked] {
        ++asked;
        return std::optional<std::string>("kq123456");
    });
    ClickButton(kPageBar, kCmdInsertPage);
    ClickButton(kPageBar, kCmdCopyPage);
    EXPECT_TRUE(view->Pages()->Run(kCmdQuestionPage));
    EXPECT_TRUE(view->Pages()->Run(kCmdSealedQuestionPage));
    // Four commands, four refusals with the same text.
    EXPECT_EQ(Texts(), std::vector<std::string>(4, "これ以上ページをふやせません"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(document->pageCount(), CPageDocument::kMaxPages);
    EXPECT_EQ(document->currentPage(), 50);
    EXPECT_FALSE(document->modified());
}

// A teacher's binder against the test school server, which serves one
// question material.
class QuestionPagesTest : public EditorCommandsTest {
public:
    // Releases the shared server at the end of the suite, not among the static objects destroyed
    // after main.
    static void TearDownTestSuite() { server.reset(); }

protected:
    void SetUp() override {
        // The first test creates the server and later ones reuse it, emptied and filled again so
        // that they start from the same material. This has to come before the base SetUp, which
        // starts the binder with the server's address.
        if (!server) {
            server = std::make_unique<outside::SchoolServer>();
        }
        server->Reset();
        server->PutKyozaiFile("kq/kq123456/exec.html", kExecHtml);
        server->PutKyozaiFile("kq/kq123456/c1.png", "choice");
        EditorCommandsTest::SetUp();
    }
    std::string StartFileName() override {
        // Written anew for the test into its scratch folder; the path is what SetUp hands to
        // InitInstance.
        return StartFile({{"ServerURL", server->ServerUrl()},
                          {"LoginID", outside::SchoolServer::kTeacher},
                          {"LoginPass", outside::SchoolServer::kTeacherPassword},
                          {"UserType", "1"},
                          {"UserID", "5"},
                          {"AuthID", outside::SchoolServer::kTeacher},
                          {"AuthPass", outside::SchoolServer::kTeacherPassword}});
    }
    // Picks a command of the page bar's question menu; act answers the
    // question selection dialog.
    void PickQuestionCommand(int command, std::function<void(QDialog&)> act) {
        // Two blocking steps are nested here. The timer fires in the loop of the menu that the
        // button opens; it finds the item by its command number, queues the answer to the dialog
        // and then clicks the item.
        QTimer::singleShot(0, [this, command, act] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->objectName(), "pageAdd");
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == command) {
                    // Queued just before the item is clicked. Queued any earlier, it could fire
                    // while just the menu is up and find no dialog.
                    WithNextDialog(act);
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    return;
                }
            }
            // Closed before the failure is reported, because the click that opened the menu would
            // otherwise not return.
            menu->close();
            FAIL() << "no menu item " << command;
        });
        ClickButton(kPageBar, kCmdQuestionMenu); // ドリル問題を読みこみます
    }

    // Names c1.png as its choice picture, which is why SetUp serves that file next to exec.html
    // and the test looks for both in the work folder.
    static constexpr char kExecHtml[] = R"(<HTML><script language=JavaScript>
ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aSTYLE[0]=1; aLEFT[0]=10; aTOP[0]=10; aWIDTH[0]=40; aHEIGHT[0]=40; aCHOICE[0]="c1.png";
InitHead();
</script></HTML>
)";
    static std::unique_ptr<outside::SchoolServer> server;
};

std::unique_ptr<outside::SchoolServer> QuestionPagesTest::server;

TEST_F(QuestionPagesTest, TheMenuAsksForTheNumberAndInsertsItsPageAfterTheCurrentOne) {
    MakePages(2, 0);
    ASSERT_EQ(view->GetPageBarTable(), PageBarTable::Teacher);
    bool titled = false;
    // A number is typed and then cancelled: no page may come of it and the document stays
    // unmodified.
    PickQuestionCommand(kCmdSealedQuestionPage, [&](QDialog& dialog) {
        titled = dialog.windowTitle() == QString::fromUtf8("問題の設定");
        Type(dialog, "edit1032", "kq123456");
        Press(dialog, "button2"); // キャンセル
    });
    EXPECT_TRUE(titled);
    EXPECT_EQ(document->pageCount(), 2);
    EXPECT_FALSE(document->modified());

    PickQuestionCommand(kCmdSealedQuestionPage, [](QDialog& dialog) {
        Type(dialog, "edit1032", "kq123456");
        Press(dialog, "button1");
    });
    // The text is read only if the check fails, so front() has a box to give.
    EXPECT_TRUE(boxes.empty()) << Texts().front();
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(document->currentPage(), 1);
    // The sealed command marks its page with 2; the normal one further down gives 1.
    EXPECT_EQ(page().kyozaiFlag, 2);
    EXPECT_EQ(page().kyozai.Id(), u"kq123456");
    EXPECT_EQ(Names()[2], "p1");
    // The page after the new one keeps its thumbnail.
    EXPECT_EQ(Marker(2), 2);
    EXPECT_TRUE(document->modified());
    const std::string folder = document->workFolder() + "kq123456/";
    EXPECT_TRUE(std::filesystem::exists(folder + "exec.html"));
    EXPECT_TRUE(std::filesystem::exists(folder + "c1.png"));

    // The normal kind from the same material.
    PickQuestionCommand(kCmdQuestionPage, [](QDialog& dialog) {
        Type(dialog, "edit1032", "kq123456");
        Press(dialog, "button1");
    });
    // The same number may be used twice: a further page is added after the sealed one, at index 2.
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_EQ(document->currentPage(), 2);
    EXPECT_EQ(page().kyozaiFlag, 1);
}

TEST_F(EditorCommandsTest, DeleteAsksAndShowsThePageThatTookItsPlace) {
    MakePages(4, 1);
    // The question is answered with no first: the box appears, but pages and modified flag stay as
    // they were.
    answers = {platform::BoxNo};
    ClickButton(kPageBar, kCmdDeletePage);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"このページを消してよいですか？"}));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_FALSE(document->modified());

    answers = {platform::BoxYes};
    ClickButton(kPageBar, kCmdDeletePage);
    // Page p1 at index 1 goes and p2 moves into its place, so the current index is still 1; p3 is
    // now at index 2 with its mark 4.
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "p2", "p3"}));
    EXPECT_EQ(document->currentPage(), 1);
    EXPECT_EQ(Marker(0), 1);
    EXPECT_EQ(Marker(2), 4);

    // The last page gives way to the one before it.
    view->ShowPage(2);
    answers = {platform::BoxYes};
    ClickButton(kPageBar, kCmdDeletePage);
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "p2"}));
    EXPECT_EQ(document->currentPage(), 1);

    // The first yes removes p2. The second does not help: with one page left the command shows a
    // refusal, and p0 stays.
    answers = {platform::BoxYes, platform::BoxYes};
    ClickButton(kPageBar, kCmdDeletePage);
    boxes.clear();
    ClickButton(kPageBar, kCmdDeletePage);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"１ページしかないときはページを消せません"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0"}));
}

TEST_F(EditorCommandsTest, MovingPagesSwapsThemWithTheirThumbnails) {
    MakePages(3, 0);
    ClickButton(kPageBar, kCmdPageUp); // the first page up: nothing at all
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_FALSE(document->modified());

    ClickButton(kPageBar, kCmdPageDown);
    EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p0", "p2"}));
    // The selection follows the moved page: p0 is now at index 1 and still current, while p1 took
    // index 0 along with its mark 2.
    EXPECT_EQ(document->currentPage(), 1);
    EXPECT_EQ(Marker(0), 2);
    EXPECT_EQ(Marker(2), 3);
    EXPECT_TRUE(document->modified());

    // Down to the last place and up again, which restores the order and the current index.
    ClickButton(kPageBar, kCmdPageDown);
    ClickButton(kPageBar, kCmdPageUp);
    EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p0", "p2"}));
    EXPECT_EQ(document->currentPage(), 1);

    view->ShowPage(2);
    // Cleared because the moves above set it; the refused move at the end must not.
    document->SetModified(false);
    ClickButton(kPageBar, kCmdPageDown); // the last page down: nothing
    EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p0", "p2"}));
    EXPECT_FALSE(document->modified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorCommandsTest, ClearingAPageAsksFirst) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {200, 200, 60, 40, 1});
    view->RefreshAll();
    document->SetModified(false);
    // One answer for each click: the first leaves the seal, the second empties its slot.
    answers = {platform::BoxNo, platform::BoxYes};
    ClickButton(kPageBar, kCmdClearPage);
    EXPECT_TRUE(seal.prim.inUse);
    EXPECT_FALSE(document->modified());
    ClickButton(kPageBar, kCmdClearPage);
    EXPECT_FALSE(seal.prim.inUse);
    EXPECT_TRUE(document->modified());
    EXPECT_EQ(Texts(), std::vector<std::string>(2, "ページを白紙にもどしてよいですか？"));
}

TEST_F(EditorCommandsTest, ThePageSizeFitsEveryPageAndCancelStillPreparesThumbnails) {
    MakePages(2, 1);
    // Near the lower right of a 720 x 540 page, outside the 400 x 300 asked for later, so the
    // resize has to bring it in.
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {650, 480, 60, 40, 1});
    view->RefreshAll();

    std::vector<QString> shown;
    WithNextDialog([&](QDialog& dialog) {
        shown = {dialog.windowTitle(), dialog.findChild<QLineEdit*>("edit1040")->text(),
                 dialog.findChild<QLineEdit*>("edit1041")->text()};
        // One below the least width of 100. The dialog shows its message and stays open, so the
        // same handler can go on to type valid numbers.
        Type(dialog, "edit1040", "99");
        Press(dialog, "button1"); // refused: the dialog stays
        Screenshot(dialog, "folvane_page_size_dialog.png");
        Type(dialog, "edit1040", "400");
        Type(dialog, "edit1041", "300");
        Press(dialog, "button1");
    });
    ClickButton(kObjectBar, kCmdPageSize);
    EXPECT_EQ(shown, (std::vector<QString>{platform::qsjis("ページせってい"), "720", "540"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"「ページのはば」は、100～1280までです"}));
    EXPECT_EQ(document->pageWidth(), 400);
    EXPECT_EQ(document->pageHeight(), 300);
    // The command ends on the first page although the second was current, so the test goes back to
    // page 1 to look at the seal.
    EXPECT_EQ(document->currentPage(), 0);
    EXPECT_TRUE(document->modified());
    ASSERT_EQ(document->GoToPage(1), 0);
    EXPECT_LE(seal.prim.cx, 400); // the page object is the current page again
    EXPECT_LE(page().Slot<PRIM_LABEL>(0).prim.cy, 300);
    // Page 0 was not current when the size was changed, yet its entry has the new width too.
    EXPECT_EQ(document->store().entry(0).pageWidth, 400);

    // Blanked first, since thumbnails left from the accepted run would satisfy the check after the
    // cancelled one.
    document->thumbnails().ResetAll();
    WithNextDialog([](QDialog& dialog) { Press(dialog, "button2"); });
    ClickButton(kObjectBar, kCmdPageSize);
    EXPECT_FALSE(document->thumbnails().IsBlank(1)); // the page with the seal
    EXPECT_EQ(document->pageWidth(), 400);
}

TEST_F(EditorCommandsTest, ThePageListNamesTheCurrentPage) {
    MakePages(2, 0);
    CPageListWindow& list = *view->PageList();
    // The middle of the second entry's thumbnail. The first page is current at this point, so the
    // right click has to pick the page it hits.
    const int y = list.EntryTop(1) + document->store().entry(1).thumbnailHeight / 2;
    QString start;
    // Queued before the right click, which blocks while the menu is open; the dialog's handler is
    // queued inside, just before the menu item is clicked.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* name = menu->actions().back();
        ASSERT_TRUE(name->isEnabled());
        WithNextDialog([&](QDialog& dialog) {
            // In the page size dialog the same object name belongs to the height. The search
            // covers the given dialog alone, so names need to be unique only within one.
            start = dialog.findChild<QLineEdit*>("edit1041")->text();
            Type(dialog, "edit1041", QString::fromUtf8("たしざん"));
            Press(dialog, "button1");
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(name).center());
    });
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(108, y));
    EXPECT_EQ(start, "p1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "たしざん"}));
    EXPECT_TRUE(document->modified());
}

} // namespace
} // namespace folvane::test
