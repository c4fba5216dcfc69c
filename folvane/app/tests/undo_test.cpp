// Undo and redo of the binder's changes, on the binder's real main frame:
// each kind of change made as a user makes it (a bar's button, a key, a
// drag, a menu pick, a dialog, the page list's menu), then taken back with
// Ctrl+Z (the page records, the page list, the page shown and the
// thumbnails as before, the binder unmodified again) and done again with
// Ctrl+Y (as after); the page menu's two items; the saved state; and runs
// of changes with undo and redo at every point against the binder the same
// run makes without them.

#include "app_fixture.h"
#include "file_fixture.h"

#include "folvane/app/dialogs/file_link_sound_dialogs.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/tests/editor_view_fixture.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/binder_state.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "outside/school-server/school_server.h"
#include "platform/qt_text.h"

#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace folvane::test {
namespace {

// What the user sees of the binder besides its bytes: the page shown, the
// selection on it and the thumbnails of the page list.
struct Seen {
    int page = -1;
    std::vector<uint8_t> selection;
    std::vector<QImage> thumbnails;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "page " << seen.page << ", selected slots";
    for (std::size_t i = 0; i < seen.selection.size(); ++i) {
        if (seen.selection[i] != 0) {
            *out << " " << i;
        }
    }
    *out << ", thumbnails";
    for (const QImage& thumbnail : seen.thumbnails) {
        *out << " " << std::hex << qHashBits(thumbnail.constBits(), thumbnail.sizeInBytes())
             << std::dec;
    }
}

// The helpers are public: the table of changes below drives the binder with
// them.
class UndoTest : public BinderAppTest {
public:
    using BinderAppTest::answers;
    using BinderAppTest::scratch;

    void SetUp() override {
        BinderAppTest::SetUp();
        ASSERT_TRUE(binder.InitInstance(""));
        view = &binder.MainFrame()->View();
        document = binder.Document();
        QApplication::processEvents();
    }
    void TearDown() override { binder.ExitInstance(); }

    CPageData& page() { return document->page(); }
    DocumentContext& context() { return document->context(); }
    DocumentHistory& history() { return *context().history; }
    CPageEditWindow& edit() { return *view->PageEdit(); }

    static QPoint At(int x, int y) {
        return {x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin};
    }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(&edit(), Qt::LeftButton, modifiers, At(x, y));
    }
    void DoubleClick(int x, int y) {
        QTest::mouseClick(&edit(), Qt::LeftButton, {}, At(x, y));
        QTest::mouseDClick(&edit(), Qt::LeftButton, {}, At(x, y));
        QTest::mouseRelease(&edit(), Qt::LeftButton, {}, At(x, y));
    }
    // A press, moves with the button held and the release.
    void Drag(const std::vector<QPoint>& way) {
        QTest::mousePress(&edit(), Qt::LeftButton, {}, At(way.front().x(), way.front().y()));
        for (const QPoint& p : way) {
            QMouseEvent move(QEvent::MouseMove, At(p.x(), p.y()),
                             edit().mapToGlobal(At(p.x(), p.y())), Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(&edit(), &move);
        }
        QTest::mouseRelease(&edit(), Qt::LeftButton, {}, At(way.back().x(), way.back().y()));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view, key, modifiers);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
    void ClickButton(ToolBarIndex index, int command) { ClickBarButton(*view, index, command); }

    // Runs act on the next modal dialog once it is up.
    static void WithNextDialog(std::function<void(QDialog&)> act) {
        WhenShown<QDialog>([act](QDialog& dialog) {
            if (dialog.isModal()) {
                act(dialog);
            }
        });
    }
    static void PressButton(QWidget& dialog, const char* name) {
        auto* push = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(push, nullptr) << name;
        QTest::mouseClick(push, Qt::LeftButton);
    }
    static void TypeInto(QWidget& dialog, const char* name, const QString& text) {
        auto* line = dialog.findChild<QLineEdit*>(name);
        ASSERT_NE(line, nullptr) << name;
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
    }
    // A point of the page over which the hit test gives hit for the
    // selection, searched in the box of half sides about (cx, cy).
    std::optional<QPoint> FindHandle(int32_t hit, int cx, int cy, int half) {
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                const FloatPoint p{static_cast<float>(x), static_cast<float>(y)};
                if (page().selection().HitTestSelection(p, 1.0f, false) == hit) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }
    // Picks the item along path (a submenu's title, then its item) of the
    // menu a right click at a page point opens; the items of the top menu.
    std::vector<std::pair<QString, bool>> RightClick(int x, int y,
                                                     std::vector<const char*> path = {}) {
        std::vector<std::pair<QString, bool>> items;
        WhenShown<QMenu>([&items, path](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) {
                    items.emplace_back(action->text(), action->isEnabled());
                }
            }
            Pick(menu, path, 0);
        });
        QTest::mouseClick(&edit(), Qt::RightButton, {}, At(x, y));
        return items;
    }
    static void Pick(QMenu& menu, const std::vector<const char*>& path, std::size_t step) {
        if (step == path.size()) {
            menu.close();
            return;
        }
        for (QAction* action : menu.actions()) {
            if (action->text() != QString::fromUtf8(path[step])) {
                continue;
            }
            ASSERT_TRUE(action->isEnabled()) << path[step];
            if (QMenu* sub = action->menu(); sub != nullptr) {
                menu.setActiveAction(action);
                QTest::keyClick(&menu, Qt::Key_Right);
                Pick(*sub, path, step + 1);
                return;
            }
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return;
        }
        menu.close();
        FAIL() << "no item " << path[step];
    }
    // Picks an item of the page list's menu on page n.
    void PageListPick(int n, const char* item) {
        CPageListWindow& list = *view->PageList();
        const int y = list.EntryTop(n) + document->store().entry(n).thumbnailHeight / 2;
        WhenShown<QMenu>([item](QMenu& menu) { Pick(menu, {item}, 0); });
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(108, y));
    }

    // n pages named "p0", "p1", ..., a seal on each at its own place; page
    // shown is current, its thumbnails drawn and the binder unmodified.
    void MakePages(int n, int shown = 0) {
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                ASSERT_EQ(document->store().AppendBlankPage(), 0);
            }
            ASSERT_EQ(document->GoToPage(i), 0);
            PlaceSeal(page(), 0, {150 + 40 * i, 150, 120, 60, 1});
            const std::string name = "p" + std::to_string(i);
            page().SetName(std::u16string(name.begin(), name.end()));
            document->store().UpdateCurrentPageEntry();
        }
        Settle(shown);
    }
    // The page shown with its thumbnails drawn, the binder unmodified: the
    // state a test begins from.
    void Settle(int shown = 0) {
        view->LayoutChildren(view->width(), view->height(), true);
        view->PrepareThumbnails();
        view->ShowPage(shown);
        Paint();
        document->SetModified(false);
    }
    void Paint() {
        edit().repaint();
        view->PageList()->viewport()->repaint();
        QApplication::processEvents();
    }
    Seen Shown() {
        Paint();
        Seen seen;
        seen.page = document->currentPage();
        ForEachSlot(page(), [&](const auto& slot, PRIM_KIND, int32_t) {
            seen.selection.push_back(slot.prim.inUse ? slot.prim.selected : 0);
        });
        for (int n = 0; n < document->pageCount(); ++n) {
            seen.thumbnails.push_back(document->thumbnails().Image(n));
        }
        return seen;
    }

    // The attached files and sounds: each entry's name and its copy's bytes
    // in the work folder.
    std::vector<std::string> Attached() {
        std::vector<std::string> attached;
        for (const AttachmentTableBase* table :
             {static_cast<const AttachmentTableBase*>(&document->files()),
              static_cast<const AttachmentTableBase*>(&document->sounds())}) {
            for (int n = 0; n < AttachmentTableBase::kEntries; ++n) {
                const std::string path = table->CopyPath(document->workFolder(), n);
                attached.push_back(table->Name(n) + ":" + (path.empty() ? "" : FileBytes(path)));
            }
        }
        return attached;
    }

    Ce_fovinaApp binder{Probe()};
    CChildView* view = nullptr;
    CPageDocument* document = nullptr;
};

// One kind of change: the binder it starts from, made by the fixture, and
// the change as the user makes it.
struct Change {
    const char* name;
    std::function<void(UndoTest&)> start;
    std::function<void(UndoTest&)> make;
    // The change ends with the text still edited: the page list draws the
    // page once its editing ends, which the undo does.
    bool editsText = false;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class EachChangeTest : public UndoTest, public ::testing::WithParamInterface<Change> {};

// A seal at (200, 200) selected, on a page of its own.
void OneSealSelected(UndoTest& test) {
    PlaceSeal(test.page(), 0, {200, 200, 120, 60, 1});
    test.Settle();
    test.Click(200, 200);
}

// Two seals, both selected.
void TwoSealsSelected(UndoTest& test) {
    PlaceSeal(test.page(), 0, {200, 200, 120, 60, 1});
    PlaceSeal(test.page(), 1, {500, 300, 120, 60, 2});
    test.Settle();
    test.Click(200, 200);
    test.Click(500, 300, Qt::ShiftModifier);
}

// A text frame of "abc" selected, its text once edited (so that the
// frame's own attributes are those of its text, as the editing leaves them).
void TextFrameSelected(UndoTest& test) {
    PlaceText(test.page(), 0, {300, 200, 240, 80, 1}, platform::sjis("abc"));
    test.Settle();
    test.Click(300, 200);
    test.DoubleClick(300, 200);
    test.Click(650, 500);
    test.Settle();
    test.history().Clear();
    test.Click(300, 200);
}

// The frame's text edited (a double click), the caret at its end.
void EditText(UndoTest& test) {
    test.DoubleClick(300, 200);
    ASSERT_TRUE(test.context().TextEditing());
    test.Key(Qt::Key_End, Qt::ControlModifier);
}

// Three pages, the second shown.
void ThreePages(UndoTest& test) {
    test.MakePages(3, 1);
}

const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        {"MakeASeal", [](UndoTest& t) { t.Settle(); },
         [](UndoTest& t) { t.ClickButton(kObjectBar, kCmdPeelSeal); }},
        {"MakeATextFrame", [](UndoTest& t) { t.Settle(); },
         [](UndoTest& t) { t.ClickButton(kObjectBar, kCmdTextFrame); }},
        {"MakeAPictureFrame", [](UndoTest& t) { t.Settle(); },
         [](UndoTest& t) { t.ClickButton(kObjectBar, kCmdDrawFrame); }},
        {"MakeAStickyNote", [](UndoTest& t) { t.Settle(); },
         [](UndoTest& t) { t.ClickButton(kObjectBar, kCmdStickyNote); }},
        {"MakeARectangle", [](UndoTest& t) { t.Settle(); },
         [](UndoTest& t) {
             t.ClickButton(kObjectBar, kCmdShapeMode);
             t.ClickButton(kShapeBar, kCmdRectangle);
         }},
        {"DragASeal", OneSealSelected,
         [](UndoTest& t) {
             t.Drag({{200, 200}, {230, 220}, {260, 240}});
         }},
        {"ShiftRightArrow", OneSealSelected,
         [](UndoTest& t) { t.Key(Qt::Key_Right, Qt::ShiftModifier); }},
        {"TurnRight", OneSealSelected,
         [](UndoTest& t) { t.ClickButton(kArrangeBar, kCmdRotateRight); }},
        {"Mirror", OneSealSelected,
         [](UndoTest& t) { t.ClickButton(kArrangeBar, kCmdFlipHorizontal); }},
        {"ResizeByTheCorner", OneSealSelected,
         [](UndoTest& t) {
             const auto corner = t.FindHandle(HIT_BOTTOM_RIGHT, 200, 200, 80);
             ASSERT_TRUE(corner);
             t.Drag({*corner, *corner + QPoint(20, 10), *corner + QPoint(40, 30)});
         }},
        {"Forward",
         [](UndoTest& t) {
             PlaceSeal(t.page(), 0, {200, 200, 120, 60, 1});
             PlaceSeal(t.page(), 1, {500, 300, 120, 60, 2});
             t.Settle();
             t.Click(200, 200);
         },
         [](UndoTest& t) { t.ClickButton(kArrangeBar, kCmdForward); }},
        {"DeleteKey", TwoSealsSelected,
         [](UndoTest& t) {
             t.answers = {platform::BoxYes};
             t.Key(Qt::Key_Delete);
         }},
        {"CopyAndPaste", OneSealSelected,
         [](UndoTest& t) {
             t.Key(Qt::Key_C, Qt::ControlModifier);
             t.Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"TypingARun", TextFrameSelected,
         [](UndoTest& t) {
             EditText(t);
             QTest::keyClicks(t.view, "de");
             t.Key(Qt::Key_Return);
             QTest::keyClicks(t.view, "fg");
             t.Key(Qt::Key_Backspace);
         },
         true},
        {"AJapaneseComposition", TextFrameSelected,
         [](UndoTest& t) {
             EditText(t);
             QInputMethodEvent commit;
             commit.setCommitString(QString::fromUtf8("かんじ"));
             QApplication::sendEvent(t.view, &commit);
         },
         true},
        {"CutText", TextFrameSelected,
         [](UndoTest& t) {
             EditText(t);
             t.Key(Qt::Key_Left, Qt::ShiftModifier);
             t.Key(Qt::Key_X, Qt::ControlModifier);
         },
         true},
        {"PasteText", TextFrameSelected,
         [](UndoTest& t) {
             EditText(t);
             QApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
             t.Key(Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"BoldText", TextFrameSelected,
         [](UndoTest& t) {
             EditText(t);
             t.Key(Qt::Key_Left, Qt::ShiftModifier);
             t.ClickButton(kRichTextBar, kCmdBold);
         },
         true},
        {"GroupFromTheMenu", TwoSealsSelected,
         [](UndoTest& t) { t.RightClick(200, 200, {"グループ化する"}); }},
        {"UngroupFromTheMenu",
         [](UndoTest& t) {
             PlaceSeal(t.page(), 0, {200, 200, 120, 60, 1}).prim.groupId = 1;
             PlaceSeal(t.page(), 1, {500, 300, 120, 60, 2}).prim.groupId = 1;
             t.Settle();
             t.Click(200, 200); // the whole group
         },
         [](UndoTest& t) { t.RightClick(200, 200, {"グループ化かいじょ"}); }},
        {"AttachAFileFromTheMenu", OneSealSelected,
         [](UndoTest& t) {
             const std::string plan = t.scratch.file("plan.txt");
             std::ofstream(plan) << "the plan";
             WhenShown<CFilePropertyDialog>([plan](CFilePropertyDialog& dialog) {
                 ChooseInFileDialog(plan);
                 UndoTest::PressButton(dialog, "button1065"); // さがす
                 UndoTest::PressButton(dialog, "button1");
             });
             t.RightClick(200, 200, {"ファイルをはる"});
             ASSERT_EQ(t.document->files().Name(0), "plan.txt");
         }},
        {"LockFromTheMenu", OneSealSelected,
         [](UndoTest& t) {
             t.RightClick(200, 200, {"ロック", "いどうロック"});
         }},
        {"SealBold", OneSealSelected,
         [](UndoTest& t) { t.ClickButton(kPeelSealBar, kCmdSealBold); }},
        {"SealTextDialog", OneSealSelected,
         [](UndoTest& t) {
             WhenShown<QDialog>([](QDialog& dialog) {
                 auto* text = dialog.findChild<QPlainTextEdit*>("control1003");
                 ASSERT_NE(text, nullptr);
                 QInputMethodEvent commit;
                 commit.setCommitString(QString::fromUtf8("めくり"));
                 QApplication::sendEvent(text, &commit);
                 UndoTest::PressButton(dialog, "button1");
             });
             t.DoubleClick(200, 200);
         }},
        {"InsertPage", ThreePages, [](UndoTest& t) { t.ClickButton(kPageBar, kCmdInsertPage); }},
        {"CopyPage", ThreePages, [](UndoTest& t) { t.ClickButton(kPageBar, kCmdCopyPage); }},
        {"DeletePage", ThreePages,
         [](UndoTest& t) {
             t.answers = {platform::BoxYes};
             t.ClickButton(kPageBar, kCmdDeletePage);
         }},
        {"ClearPage", ThreePages,
         [](UndoTest& t) {
             t.answers = {platform::BoxYes};
             t.ClickButton(kPageBar, kCmdClearPage);
         }},
        {"PageDown", ThreePages, [](UndoTest& t) { t.ClickButton(kPageBar, kCmdPageDown); }},
        {"PageUp", ThreePages, [](UndoTest& t) { t.ClickButton(kPageBar, kCmdPageUp); }},
        {"RenamePage", ThreePages,
         [](UndoTest& t) {
             UndoTest::WithNextDialog([](QDialog& dialog) {
                 UndoTest::TypeInto(dialog, "edit1041", QString::fromUtf8("たしざん"));
                 UndoTest::PressButton(dialog, "button1");
             });
             t.PageListPick(1, "名前をつける");
         }},
        {"PastePageFromTheList",
         [](UndoTest& t) {
             t.MakePages(3, 0);
             t.PageListPick(0, "コピー");
             t.Settle(2);
         },
         [](UndoTest& t) { t.PageListPick(2, "はりつけ"); }},
        {"PageSize", ThreePages,
         [](UndoTest& t) {
             UndoTest::WithNextDialog([](QDialog& dialog) {
                 UndoTest::TypeInto(dialog, "edit1040", "400");
                 UndoTest::TypeInto(dialog, "edit1041", "300");
                 UndoTest::PressButton(dialog, "button1");
             });
             t.ClickButton(kObjectBar, kCmdPageSize);
         }},
    };
    return changes;
}

TEST_P(EachChangeTest, CtrlZTakesItBackAndCtrlYDoesItAgain) {
    GetParam().start(*this);
    ASSERT_FALSE(document->modified());
    const PageList before = Pages(*document);
    const Seen seenBefore = Shown();
    const std::vector<std::string> attachedBefore = Attached();
    ASSERT_FALSE(history().CanUndo());

    GetParam().make(*this);
    ASSERT_TRUE(document->modified());
    const PageList after = Pages(*document);
    Seen seenAfter = Shown();
    const std::vector<std::string> attachedAfter = Attached();
    const std::size_t asked = boxes.size();
    ASSERT_NE(after, before);
    EXPECT_TRUE(history().CanUndo());

    Undo();
    EXPECT_EQ(Pages(*document), before);
    EXPECT_EQ(Shown(), seenBefore);
    EXPECT_EQ(Attached(), attachedBefore);
    EXPECT_FALSE(document->modified());
    EXPECT_FALSE(history().CanUndo());
    EXPECT_TRUE(history().CanRedo());

    Redo();
    EXPECT_EQ(Pages(*document), after);
    EXPECT_EQ(Attached(), attachedAfter);
    Seen seenRedone = Shown();
    if (GetParam().editsText) {
        seenAfter.thumbnails.clear();
        seenRedone.thumbnails.clear();
    }
    EXPECT_EQ(seenRedone, seenAfter);
    EXPECT_TRUE(document->modified());
    EXPECT_FALSE(history().CanRedo());

    // Alt+Backspace undoes as well, Ctrl+Shift+Z redoes.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Pages(*document), before);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Pages(*document), after);
    // Undo and redo ask nothing.
    EXPECT_EQ(boxes.size(), asked);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachChangeTest, ::testing::ValuesIn(Changes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The freehand drawing in one frame, from the double click that begins it,
// is one step; the picture bar's own undo and redo (32863, 32864) still
// take back and give back one stroke inside it.
TEST_F(UndoTest, AFreehandSessionIsOneStepAndTheFramesOwnUndoStillTakesOneStroke) {
    PlacePicture(page(), 0, {300, 250, 200, 150, 1});
    Settle();
    Click(300, 250);
    const PageList before = Pages(*document);
    DoubleClick(300, 250);
    ASSERT_EQ(context().drawTool, 1); // the pencil
    Drag({{230, 230}, {260, 230}, {290, 230}});
    const PageList oneStroke = Pages(*document);
    Drag({{230, 270}, {260, 270}, {290, 270}});
    const PageList twoStrokes = Pages(*document);
    ASSERT_NE(oneStroke, before);
    ASSERT_NE(twoStrokes, oneStroke);

    ClickButton(kPictureBar, kCmdUndoStroke); // the frame's 元にもどす
    EXPECT_EQ(Pages(*document), oneStroke);
    ClickButton(kPictureBar, kCmdRedoStroke); // and やりなおし
    EXPECT_EQ(Pages(*document), twoStrokes);
    ClickButton(kPictureBar, kCmdUndoStroke);

    Undo(); // the whole session
    EXPECT_EQ(Pages(*document), before);
    EXPECT_EQ(context().drawTool, 0);
    EXPECT_FALSE(document->modified());
    EXPECT_FALSE(history().CanUndo());
    Redo();
    EXPECT_EQ(Pages(*document), oneStroke);

    // Drawing again begins from the picture as it is now.
    DoubleClick(300, 250);
    ASSERT_EQ(context().drawTool, 1);
    Drag({{230, 300}, {260, 300}, {290, 300}});
    const PageList another = Pages(*document);
    ClickButton(kPictureBar, kCmdUndoStroke);
    EXPECT_EQ(Pages(*document), oneStroke);
    ClickButton(kPictureBar, kCmdRedoStroke);
    EXPECT_EQ(Pages(*document), another);
    Undo();
    EXPECT_EQ(Pages(*document), oneStroke);
    Undo();
    EXPECT_EQ(Pages(*document), before);
    EXPECT_TRUE(boxes.empty());
}

// The runs of typing are steps apart from the formatting changes and the
// pastes between them.
TEST_F(UndoTest, TypingIsOneStepPerRunAndEachFormattingChangeOneOfItsOwn) {
    PlaceText(page(), 0, {300, 200, 240, 80, 1}, platform::sjis("abc"));
    Settle();
    Click(300, 200);
    DoubleClick(300, 200);
    Click(650, 500);
    Settle();
    history().Clear();
    Click(300, 200);
    const PageList start = Pages(*document);
    DoubleClick(300, 200);
    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "de");
    Key(Qt::Key_Left, Qt::ShiftModifier); // the caret's moves join the run
    const PageList typed = Pages(*document);
    ClickButton(kRichTextBar, kCmdBold);
    const PageList bold = Pages(*document);
    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "fg");
    const PageList typedAgain = Pages(*document);
    QApplication::clipboard()->setText(QStringLiteral("h"));
    Key(Qt::Key_V, Qt::ControlModifier);
    const PageList pasted = Pages(*document);
    ASSERT_NE(typed, start);
    ASSERT_NE(bold, typed);
    ASSERT_NE(typedAgain, bold);
    ASSERT_NE(pasted, typedAgain);

    for (const PageList* expected : {&typedAgain, &bold, &typed, &start}) {
        Undo();
        EXPECT_EQ(Pages(*document), *expected);
    }
    EXPECT_FALSE(history().CanUndo());
    EXPECT_FALSE(document->modified());
    for (const PageList* expected : {&typed, &bold, &typedAgain, &pasted}) {
        Redo();
        EXPECT_EQ(Pages(*document), *expected);
    }
    EXPECT_FALSE(history().CanRedo());
}

// The page menu begins with 元にもどす and やりなおし, grayed while there
// is nothing to take back or do again.
TEST_F(UndoTest, ThePageMenuBeginsWithUndoAndRedo) {
    PlaceSeal(page(), 0, {200, 200, 120, 60, 1});
    Settle();
    const PageList before = Pages(*document);
    const auto firstTwo = [](const std::vector<std::pair<QString, bool>>& items) {
        return std::vector<std::pair<QString, bool>>(items.begin(), items.begin() + 2);
    };
    using Items = std::vector<std::pair<QString, bool>>;
    const QString undo = QString::fromUtf8("元にもどす");
    const QString redo = QString::fromUtf8("やりなおし");
    // On the empty page and on an object.
    EXPECT_EQ(firstTwo(RightClick(600, 450)), (Items{{undo, false}, {redo, false}}));
    EXPECT_EQ(firstTwo(RightClick(200, 200)), (Items{{undo, false}, {redo, false}}));

    Key(Qt::Key_Right, Qt::ShiftModifier);
    const PageList after = Pages(*document);
    EXPECT_EQ(firstTwo(RightClick(600, 450, {"元にもどす"})), (Items{{undo, true}, {redo, false}}));
    EXPECT_EQ(Pages(*document), before);
    EXPECT_FALSE(document->modified());
    EXPECT_EQ(firstTwo(RightClick(200, 200, {"やりなおし"})), (Items{{undo, false}, {redo, true}}));
    EXPECT_EQ(Pages(*document), after);
    EXPECT_TRUE(document->modified());
    EXPECT_EQ(firstTwo(RightClick(600, 450)), (Items{{undo, true}, {redo, false}}));
    EXPECT_TRUE(boxes.empty());
}

// Saving keeps the steps; the state saved is the one that is unmodified.
// Opening a binder and making a new one drop them.
TEST_F(UndoTest, TheSavedStateIsUnmodifiedAndOnlyOpenAndNewDropTheSteps) {
    PlaceSeal(page(), 0, {200, 200, 120, 60, 1});
    Settle();
    Click(200, 200);
    const PageList start = Pages(*document);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const PageList saved = Pages(*document);
    const std::string path = scratch.file("saved.qvx");
    {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, path); });
        ASSERT_TRUE(binder.MainFrame()->OnCommand(kCmdSaveLocal));
        ASSERT_TRUE(dialog.ran);
    }
    ASSERT_FALSE(document->modified());
    EXPECT_TRUE(history().CanUndo());
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(document->modified());

    Undo();
    EXPECT_EQ(Pages(*document), saved);
    EXPECT_FALSE(document->modified());
    Undo();
    EXPECT_EQ(Pages(*document), start);
    EXPECT_TRUE(document->modified()); // not as saved
    Redo();
    EXPECT_FALSE(document->modified());
    Redo();
    EXPECT_TRUE(document->modified());

    // A change after an undo past the save: the saved state is no step away.
    Undo();
    Undo();
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(history().CanRedo());
    Undo();
    EXPECT_EQ(Pages(*document), start);
    EXPECT_TRUE(document->modified());

    // Opening drops every step.
    Redo();
    {
        answers = {platform::BoxYes}; // the changes may go
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, path); });
        ASSERT_TRUE(binder.MainFrame()->OnCommand(kCmdOpenLocal));
        ASSERT_TRUE(dialog.ran);
    }
    document = binder.Document();
    EXPECT_EQ(Pages(*document), saved);
    EXPECT_FALSE(history().CanUndo());
    EXPECT_FALSE(history().CanRedo());
    Undo();
    EXPECT_EQ(Pages(*document), saved);
    EXPECT_FALSE(document->modified());

    // So does a new binder.
    Click(230, 200);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(history().CanUndo());
    answers = {platform::BoxYes};
    ASSERT_TRUE(view->OnCommand(kCmdNew));
    EXPECT_FALSE(history().CanUndo());
    const PageList blank = Pages(*document);
    Undo();
    EXPECT_EQ(Pages(*document), blank);
}

// At least a hundred steps are kept; the oldest go first.
TEST_F(UndoTest, AHundredStepsAreKept) {
    PlaceSeal(page(), 0, {200, 200, 120, 60, 1});
    Settle();
    Click(200, 200);
    std::vector<PageList> states{Pages(*document)};
    for (int n = 0; n < 101; ++n) {
        Key(n % 2 == 0 ? Qt::Key_Right : Qt::Key_Down);
        states.push_back(Pages(*document));
    }
    for (int n = 0; n < 100; ++n) {
        ASSERT_TRUE(history().CanUndo()) << n;
        Undo();
    }
    EXPECT_FALSE(history().CanUndo());
    EXPECT_EQ(Pages(*document), states[1]);
    EXPECT_TRUE(document->modified());
}

// One action of a run: as the user makes it, from a page where nothing is
// edited, and the steps it makes.
struct Action {
    const char* name;
    std::function<void(UndoTest&)> make;
};

class MixedRunTest : public UndoTest {
public:
    // The binder after each action of the run, without undo or redo.
    std::vector<PageList> Plain(const std::vector<Action>& run) {
        Fresh();
        std::vector<PageList> states{Pages(*document)};
        for (const Action& action : run) {
            action.make(*this);
            states.push_back(Pages(*document));
        }
        return states;
    }
    // A new binder, the history dropped.
    void Fresh() {
        answers = {platform::BoxYes};
        ASSERT_TRUE(view->OnCommand(kCmdNew));
        context().pasteOffsetX = context().pasteOffsetY = 0;
        Settle();
        ASSERT_FALSE(history().CanUndo());
    }
    // The run again, after each action `back(k)` undos (k actions made so
    // far) and as many redos; the binder as the plain run made it at each
    // point and at the end.
    void Check(const std::vector<Action>& run, const std::vector<PageList>& plain,
               const std::function<int(int)>& back, const char* how) {
        SCOPED_TRACE(how);
        Fresh();
        for (std::size_t k = 0; k < run.size(); ++k) {
            SCOPED_TRACE(run[k].name);
            run[k].make(*this);
            const int times = back(static_cast<int>(k) + 1);
            int undone = 0;
            for (; undone < times && history().CanUndo(); ++undone) {
                Undo();
            }
            if (undone > 0) {
                EXPECT_NE(Pages(*document), plain[k + 1]);
            }
            for (int n = 0; n < undone; ++n) {
                Redo();
            }
            ASSERT_EQ(Pages(*document), plain[k + 1]);
        }
        // And all the way back to the blank binder and forward again.
        while (history().CanUndo()) {
            Undo();
        }
        EXPECT_EQ(Pages(*document), plain.front());
        EXPECT_FALSE(document->modified());
        while (history().CanRedo()) {
            Redo();
        }
        EXPECT_EQ(Pages(*document), plain.back());
    }
    void CheckEveryWay(const std::vector<Action>& run) {
        const std::vector<PageList> plain = Plain(run);
        Check(
            run, plain, [](int) { return 1; }, "one back at every point");
        Check(
            run, plain, [](int) { return 3; }, "three back at every point");
        Check(
            run, plain, [](int made) { return made; }, "all back at every point");
    }
};

// Actions of the runs.
void MakeSeal(UndoTest& t) {
    t.ClickButton(kObjectBar, kCmdPeelSeal);
}
void MoveRight(UndoTest& t) {
    t.Key(Qt::Key_Right, Qt::ShiftModifier);
}
void TurnRight(UndoTest& t) {
    t.ClickButton(kArrangeBar, kCmdRotateRight);
}
void CopyAndPaste(UndoTest& t) {
    t.Key(Qt::Key_C, Qt::ControlModifier);
    t.Key(Qt::Key_V, Qt::ControlModifier);
}
// A text frame made, its text typed, and left.
void WriteText(UndoTest& t) {
    t.ClickButton(kObjectBar, kCmdTextFrame); // at (200, 100)
    t.DoubleClick(200, 100);
    QTest::keyClicks(t.view, "note");
    t.Key(Qt::Key_Left, Qt::ShiftModifier);
    t.ClickButton(kRichTextBar, kCmdBold);
    t.Click(700, 520);
}
// A picture frame made and drawn in.
void Draw(UndoTest& t) {
    t.ClickButton(kObjectBar, kCmdDrawFrame); // at the page's centre, half its size
    t.DoubleClick(360, 270);
    t.Drag({{300, 250}, {340, 260}, {380, 290}});
    t.Drag({{300, 300}, {350, 300}});
    t.Click(30, 30);
}
void InsertPage(UndoTest& t) {
    t.ClickButton(kPageBar, kCmdInsertPage);
}
void CopyPage(UndoTest& t) {
    t.ClickButton(kPageBar, kCmdCopyPage);
}
void PageUp(UndoTest& t) {
    t.ClickButton(kPageBar, kCmdPageUp);
}
void DeleteSelection(UndoTest& t) {
    t.answers = {platform::BoxYes};
    t.Key(Qt::Key_Delete);
}
// Text on the first page, shown by a click on its thumbnail (a page shown is
// no step: an undo and a redo show the page of their step).
void WriteTextOnTheFirstPage(UndoTest& t) {
    t.PageListPick(0, "コピー");
    WriteText(t);
}

TEST_F(MixedRunTest, ObjectsAndTextWithUndoAndRedoAtEveryPointMakeTheSameBinder) {
    CheckEveryWay({{"seal", MakeSeal},
                   {"move", MoveRight},
                   {"text", WriteText},
                   {"seal again", MakeSeal},
                   {"turn", TurnRight},
                   {"copy and paste", CopyAndPaste},
                   {"delete", DeleteSelection},
                   {"move again", MoveRight}});
}

TEST_F(MixedRunTest, PagesAndDrawingWithUndoAndRedoAtEveryPointMakeTheSameBinder) {
    CheckEveryWay({{"seal", MakeSeal},
                   {"insert page", InsertPage},
                   {"draw", Draw},
                   {"copy page", CopyPage},
                   {"page up", PageUp},
                   {"text on the first page", WriteTextOnTheFirstPage},
                   {"copy page again", CopyPage},
                   {"delete", DeleteSelection}});
}

// A teacher's binder against the test school server, which serves one
// question material: the question pages inserted from the page bar's menu
// and taken back, with the judging records of the pages.
class QuestionPageUndoTest : public UndoTest {
public:
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        BinderAppTest::SetUp(); // not UndoTest's: this binder has a start file
        if (!server) {
            server = std::make_unique<outside::SchoolServer>();
        }
        server->Reset();
        server->PutKyozaiFile("kq/kq123456/exec.html", R"(<HTML><script language=JavaScript>
ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aSTYLE[0]=1; aLEFT[0]=10; aTOP[0]=10; aWIDTH[0]=40; aHEIGHT[0]=40; aCHOICE[0]="c1.png";
InitHead();
</script></HTML>
)");
        server->PutKyozaiFile("kq/kq123456/c1.png", "choice");
        ASSERT_TRUE(binder.InitInstance(
            StartFile({{"ServerURL", server->ServerUrl()},
                       {"LoginID", outside::SchoolServer::kTeacher},
                       {"LoginPass", outside::SchoolServer::kTeacherPassword},
                       {"UserType", "1"},
                       {"UserID", "5"},
                       {"AuthID", outside::SchoolServer::kTeacher},
                       {"AuthPass", outside::SchoolServer::kTeacherPassword}})));
        view = &binder.MainFrame()->View();
        document = binder.Document();
        QApplication::processEvents();
    }
    // Picks the command of the page bar's question menu and answers the
    // question selection dialog with the material's number.
    void InsertQuestionPage(int command) {
        WhenShown<QMenu>([command](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->data().toInt() == command) {
                    WithNextDialog([](QDialog& dialog) {
                        TypeInto(dialog, "edit1032", "kq123456");
                        PressButton(dialog, "button1");
                    });
                    QTest::mouseClick(&menu, Qt::LeftButton, {},
                                      menu.actionGeometry(action).center());
                    return;
                }
            }
            menu.close();
            FAIL() << "no menu item " << command;
        });
        ClickButton(kPageBar, kCmdQuestionMenu);
    }
    // The judging records of every page: what each question is, its right
    // answer and the answer given.
    std::vector<std::string> Answers() {
        std::vector<std::string> records;
        for (int n = 0; n < document->pageCount(); ++n) {
            for (int k = 0; k < CPageDocument::kAnswersPerPage; ++k) {
                const AnswerRecord& r = document->judging().answer(n, k);
                records.push_back(std::to_string(r.kind) + " " + std::to_string(r.choiceCount) +
                                  " " + std::to_string(r.correctChoice) + " " +
                                  r.correctText.data() + " " + r.answerText.data() + " " +
                                  std::to_string(r.state));
            }
        }
        return records;
    }

    static std::unique_ptr<outside::SchoolServer> server;
};

std::unique_ptr<outside::SchoolServer> QuestionPageUndoTest::server;

TEST_F(QuestionPageUndoTest, AQuestionPageAndItsJudgingRecordsGoAndComeBack) {
    MakePages(2, 0);
    const PageList before = Pages(*document);
    const Seen seenBefore = Shown();
    const std::vector<std::string> answersBefore = Answers();
    InsertQuestionPage(kCmdSealedQuestionPage);
    ASSERT_TRUE(boxes.empty()) << Texts().front();
    ASSERT_EQ(document->pageCount(), 3);
    ASSERT_EQ(page().kyozaiFlag, 2);
    const PageList after = Pages(*document);
    const Seen seenAfter = Shown();
    const std::vector<std::string> answersAfter = Answers();
    ASSERT_NE(answersAfter, answersBefore);

    Undo();
    EXPECT_EQ(Pages(*document), before);
    EXPECT_EQ(Shown(), seenBefore);
    EXPECT_FALSE(document->modified());
    EXPECT_EQ(Answers(), answersBefore);

    Redo();
    EXPECT_EQ(Pages(*document), after);
    EXPECT_EQ(Shown(), seenAfter);
    EXPECT_EQ(page().kyozai.Id(), u"kq123456");
    EXPECT_EQ(Answers(), answersAfter);

    // A second one of the normal kind, then both taken back.
    InsertQuestionPage(kCmdQuestionPage);
    ASSERT_EQ(document->pageCount(), 4);
    Undo();
    EXPECT_EQ(Answers(), answersAfter);
    Undo();
    EXPECT_EQ(Pages(*document), before);
    EXPECT_EQ(Answers(), answersBefore);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace folvane::test
