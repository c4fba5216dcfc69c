// The page edit window's right-click menus and the attachment dialogs they
// open, driven by real right clicks, menu picks, typing and button clicks
// on the editor's windows.

#include "folvane/app/dialogs/binder_attachments.h"
#include "folvane/app/dialogs/file_link_sound_dialogs.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/app/tests/editor_view_fixture.h"
#include "folvane/app/util/attachment_opener.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/sound/mci_sound.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folvane {
namespace {

// Right-clicks objects on a page, reads the menu that opens, picks from it and works the dialogs
// behind it. A test places its objects, calls Open(), and then uses RightClick, which returns the
// menu's items as they stood before the pick. Because menus and dialogs hold up the click that
// opens them, their handlers are registered with WhenShown or ChooseInFileDialog before that
// click. The outside world is replaced by recorders: message boxes go to boxes and take replies
// from answers, opened files go to opened, and sounds go to heard.
struct MenuItem {
    std::string text;
    bool enabled;
    bool checked;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// GoogleTest finds this by argument lookup and uses it when a comparison fails, so a mismatch
// lists item texts and states instead of raw bytes.
void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << item.text << (item.enabled ? "" : " (grayed)") << (item.checked ? " (checked)" : "");
}

// Needs the exact text and returns null if no action has it, which Pick reports as a failure.
QAction* FindAction(QMenu& menu, const char* text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

std::vector<MenuItem> Items(QMenu& menu) {
    std::vector<MenuItem> items;
    for (QAction* action : menu.actions()) {
        // Separators are left out, so the fixed positions used below, such as grouped[8], count
        // real items only.
        if (!action->isSeparator()) {
            items.push_back(
                {action->text().toStdString(), action->isEnabled(), action->isChecked()});
        }
    }
    return items;
}

void ClickButton(QWidget& dialog, int id) {
    // The dialogs' buttons are found by object name, "button" followed by the control id.
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns null for an unknown id, and callers use the result at once, so the id has to exist in
// that dialog.
QPushButton* Button(QWidget& dialog, int id) {
    return dialog.findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}

QString StaticText(QWidget& dialog, int id) {
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("control%1").arg(id));
    // The placeholder text makes a comparison fail readably where a null label would crash.
    return label != nullptr ? label->text() : QStringLiteral("(none)");
}

class ObjectMenuTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, and the order matters: dialogs
    // takes the document and sound, and files takes its folder from f.
    DocumentFixture f;
    ApplicationState app;
    QWidget frame;
    CChildView* view = nullptr;
    // Must stay above sound, whose initializer sets it; declared below, its own null initializer
    // would run later and wipe the pointer.
    RecordingSoundOutput* heard = nullptr;
    // The lambda keeps a raw pointer to the output before handing over ownership, so heard is
    // usable only as long as sound holds that output.
    MciSound sound{[this] {
        auto output = std::make_unique<RecordingSoundOutput>();
        heard = output.get();
        return output;
    }()};
    BinderAttachmentDialogs dialogs{*f.document, sound};
    std::vector<std::string> boxes;
    std::vector<int> answers;
    platform::ScopedMessageBoxHandler recorder{[this](const platform::MessageBoxRequest& r) {
        // The request text is in code page 932 and is converted so that it can be compared with
        // the UTF-8 literals here.
        boxes.push_back(platform::cp932ToUtf8(r.text));
        // A box with only an OK button does not use up a queued answer, so answers lists replies
        // to real questions alone. A question with nothing queued gets BoxOk.
        if (r.buttons == platform::BoxButtons::Ok || answers.empty()) {
            return static_cast<int>(platform::BoxOk);
        }
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }};
    std::vector<QUrl> opened;
    // Takes the place of the desktop's opener, so that a test only records the URL and launches
    // nothing. The former opener is kept and put back by the destructor, because the setting
    // outlives the fixture.
    DesktopOpener previousOpener = SetDesktopOpener([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    std::filesystem::path files = std::filesystem::path(f.base.path()) / "chosen";

    ObjectMenuTest() { std::filesystem::create_directories(files); }
    ~ObjectMenuTest() override { SetDesktopOpener(std::move(previousOpener)); }

    CPageData& page() { return f.document->page(); }

    void Open() {
        view = MakeEditorView(frame, *f.document, app);
        // Hands the menu the fixture's dialogs, which play through the recording sound output.
        view->PageEdit()->ContextMenu().SetDialogs(&dialogs);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Page points start kMargin inside the window, so page point 100, 100 is clicked at 100 +
    // kMargin both ways.
    QPoint At(int x, int y) { return {x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin}; }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->PageEdit(), Qt::LeftButton, modifiers, At(x, y));
    }

    // A right click at a page point; reads the menu it opens and picks the
    // item along path (a submenu's title, then its item), or closes it.
    std::vector<MenuItem> RightClick(int x, int y, std::vector<const char*> path = {},
                                     Qt::KeyboardModifiers modifiers = {}) {
        std::vector<MenuItem> shown;
        // A local flag that hides the fixture's list of opened URLs inside this method.
        bool opened = false;
        WhenShown<QMenu>([&](QMenu& menu) {
            opened = true;
            // Read before the pick, so the returned states do not yet show what the chosen command
            // changed.
            shown = Items(menu);
            Pick(menu, path, 0);
        });
        QTest::mouseClick(view->PageEdit(), Qt::RightButton, modifiers, At(x, y));
        // Catches a right click that opened no menu, which would otherwise look like an empty one.
        EXPECT_TRUE(opened);
        return shown;
    }
    // The items of the submenu with this title in the last menu read.
    std::vector<MenuItem> SubmenuItems(int x, int y, const char* title) {
        std::vector<MenuItem> items;
        WhenShown<QMenu>([&](QMenu& menu) {
            if (QAction* action = FindAction(menu, title); action != nullptr && action->menu()) {
                // Reads the submenu's actions without opening it. An unknown title leaves the list
                // empty, and the comparison in the caller then fails.
                items = Items(*action->menu());
            }
            menu.close();
        });
        QTest::mouseClick(view->PageEdit(), Qt::RightButton, {}, At(x, y));
        return items;
    }

    // Follows the path one menu per call. For {"ロック", "ロックしない"}, step 0 opens the submenu and
    // calls itself with step 1, which clicks the item. An empty path just closes the menu.
    static void Pick(QMenu& menu, const std::vector<const char*>& path, std::size_t step) {
        if (step == path.size()) {
            menu.close();
            return;
        }
        QAction* action = FindAction(menu, path[step]);
        if (action == nullptr || !action->isEnabled()) {
            ADD_FAILURE() << "no enabled item " << path[step];
            // The menu is closed on failure too, since an open one would keep the right click from
            // returning.
            menu.close();
            return;
        }
        if (QMenu* sub = action->menu(); sub != nullptr) {
            // The keyboard opens a submenu at once.
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Right);
            EXPECT_TRUE(sub->isVisible());
            Pick(*sub, path, step + 1);
            return;
        }
        // Items are clicked at the centre of their drawn area, as a mouse would do it.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        if (menu.isVisible()) {
            ADD_FAILURE() << "the click on " << path[step] << " left the menu open";
            menu.close();
        }
    }

    std::string WriteFile(const char* name, std::string_view bytes) {
        const std::filesystem::path path = files / name;
        // Binary mode and the view's own length keep zero bytes intact. The temporary stream
        // closes at the end of the statement, so the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    void Screenshot(QWidget& window, const char* name) { SaveScreenshot(window, name); }
};

MenuItem On(const char* text, bool checked = false) {
    return {text, true, checked};
}
MenuItem Off(const char* text) {
    return {text, false, false};
}

TEST_F(ObjectMenuTest, TheMenuOffersOneOfLinkFileAndSoundAndGraysWhatASelectionCannotTake) {
    PRIM_SHAPE& withSound = PlaceShape(page(), 0, {100, 100, 80, 60, 1});
    // The index alone marks the shape as having a sound; -1 is the value the later tests expect
    // for none.
    withSound.prim.soundIndex = 3;
    PlaceShape(page(), 1, {300, 100, 80, 60, 2});
    Open();

    WhenShown<QMenu>([](QMenu& menu) { SaveScreenshot(menu, "object_menu_138.png"); });
    // With a sound attached, setting a link or file is grayed and the sound entry turns into its
    // removal.
    EXPECT_EQ(
        RightClick(100, 100),
        (std::vector<MenuItem>{Off("元にもどす"), Off("やりなおし"), On("コピー"), Off("はりつけ"),
                               On("消す"), Off("リンクをはる"), Off("ファイルをはる"),
                               On("おとのさくじょ"), Off("グループ化する"),
                               Off("グループ化かいじょ"), On("重ね合わせ"), On("ロック")}));
    // The right click selected the shape under it; nothing else did.
    EXPECT_TRUE(withSound.prim.selected);
    EXPECT_EQ(SubmenuItems(100, 100, "ロック"),
              (std::vector<MenuItem>{On("ロックしない", true), On("いどうロック"),
                                     On("かんぜんロック")}));

    // Two objects: the removing forms, all grayed, and no stacking.
    const std::vector<MenuItem> two = RightClick(300, 100, {}, Qt::ShiftModifier);
    EXPECT_EQ(page().selection().CountSelected(), 2);
    // Positions 5 to 9 hold the link, file, sound, group and ungroup entries.
    EXPECT_EQ(std::vector<MenuItem>(two.begin() + 5, two.begin() + 10),
              (std::vector<MenuItem>{Off("リンクのさくじょ"), Off("ファイルのさくじょ"),
                                     Off("おとのさくじょ"), On("グループ化する"),
                                     Off("グループ化かいじょ")}));
    EXPECT_EQ(SubmenuItems(300, 100, "重ね合わせ"),
              (std::vector<MenuItem>{Off("ひとつ前へ"), Off("ひとつ後ろへ"), Off("いちばん前へ"),
                                     Off("いちばん後ろへ")}));

    // Grouped, the two offer "グループ化かいじょ", which ungroups them.
    RightClick(300, 100, {"グループ化する"});
    EXPECT_NE(withSound.prim.groupId, 0);
    // The list shows the menu before ungrouping, hence the enabled ungroup entry, while the
    // groupId of 0 checked below is the state after it.
    const std::vector<MenuItem> grouped = RightClick(100, 100, {"グループ化かいじょ"});
    EXPECT_EQ(grouped[0], On("元にもどす")); // the grouping
    EXPECT_EQ(grouped[8], Off("グループ化する"));
    EXPECT_EQ(grouped[9], On("グループ化かいじょ"));
    EXPECT_EQ(withSound.prim.groupId, 0);
    // Ungrouping also leaves nothing selected.
    EXPECT_EQ(page().selection().CountSelected(), 0);
    EXPECT_TRUE(f.document->modified());
}

TEST_F(ObjectMenuTest, FullLocksRefuseEverythingButTheLocksAndUnlockingWorks) {
    PRIM_LABEL& a = PlaceSeal(page(), 0, {100, 100, 60, 40, 1});
    PRIM_LABEL& b = PlaceSeal(page(), 1, {300, 100, 60, 40, 2});
    a.prim.lock = LOCK_FULL;
    Open();
    // Stacking stays enabled for a locked object, or Pick would fail here; the refusal comes as a
    // message after the choice. Deleting is grayed in the menu itself.
    const std::vector<MenuItem> locked = RightClick(100, 100, {"重ね合わせ", "いちばん後ろへ"});
    EXPECT_EQ(locked[4], Off("消す"));
    EXPECT_EQ(boxes, std::vector<std::string>{"かんぜんロック中のため、へんこうできません"});
    // The stacking orders are still the 1 and 2 that the seals were placed with.
    EXPECT_EQ(a.prim.zOrder, 1);
    EXPECT_EQ(b.prim.zOrder, 2);
    EXPECT_EQ(SubmenuItems(100, 100, "ロック"),
              (std::vector<MenuItem>{On("ロックしない"), On("いどうロック"),
                                     On("かんぜんロック", true)}));

    // The lock submenu still works on a fully locked object, which is the only way back in this
    // menu.
    RightClick(100, 100, {"ロック", "ロックしない"});
    EXPECT_EQ(a.prim.lock, LOCK_NONE);
    RightClick(100, 100, {"重ね合わせ", "いちばん前へ"});
    EXPECT_GT(a.prim.zOrder, b.prim.zOrder);

    // Delete asks first; No keeps the object.
    answers = {platform::BoxNo, platform::BoxYes};
    boxes.clear();
    RightClick(100, 100, {"消す"});
    EXPECT_TRUE(a.prim.inUse);
    RightClick(100, 100, {"消す"});
    EXPECT_FALSE(a.prim.inUse);
    EXPECT_EQ(boxes, (std::vector<std::string>{"消してよいですか？", "消してよいですか？"}));
}

TEST_F(ObjectMenuTest, EmptySpaceOffersOnlyPasteWhichTheObjectClipboardEnables) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {100, 100, 60, 40, 1, true});
    Open();
    EXPECT_EQ(RightClick(500, 400),
              (std::vector<MenuItem>{Off("元にもどす"), Off("やりなおし"), Off("はりつけ")}));
    // A right click on empty space drops the selection, which is why the object commands are
    // absent there.
    EXPECT_FALSE(seal.prim.selected);

    RightClick(100, 100, {"コピー"});
    // Undo is still grayed in this list because the items are read before the paste is carried
    // out.
    EXPECT_EQ(RightClick(500, 400, {"はりつけ"}),
              (std::vector<MenuItem>{Off("元にもどす"), Off("やりなおし"), On("はりつけ")}));
    RightClick(500, 400, {"はりつけ"});
    std::vector<std::pair<int, int>> places;
    for (const PRIM_LABEL& label : page().Slots<PRIM_LABEL>()) {
        if (label.prim.inUse) {
            places.emplace_back(label.prim.cx, label.prim.cy);
        }
    }
    // Pastes ignore the clicked point 500, 400. Each lands 30 further right and down from the
    // copied seal: 100, 130, 160.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{100, 100}, {130, 130}, {160, 160}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ObjectMenuTest, ALinkIsSetUnlessItNamesAProgramAndRemovedAfterConfirming) {
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {100, 100, 80, 60, 1});
    Open();
    // Registered before the right click below, which returns only after this dialog has been
    // closed.
    WhenShown<CLinkStringDialog>([this](CLinkStringDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("control1032"));
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(Button(dialog, 1)->isEnabled()); // an empty link cannot be set
        // Three program endings, one in capitals and one at the end of a web address, so neither
        // letter case nor the http prefix may let a link through.
        for (const char* refused : {"http://example.com/setup.LNK", "x.bat", "run.sh"}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(refused));
            // The button depends only on there being some text; the ending is checked when it is
            // clicked.
            EXPECT_TRUE(Button(dialog, 1)->isEnabled());
            ClickButton(dialog, 1);
            // A refusal keeps the dialog open, so the next text can be typed into the same field.
            EXPECT_TRUE(dialog.isVisible()) << refused;
        }
        edit->clear();
        EXPECT_FALSE(Button(dialog, 1)->isEnabled());
        QTest::keyClicks(edit, QStringLiteral("https://example.com/"));
        Screenshot(dialog, "link_dialog_193.png");
        ClickButton(dialog, 1);
    });
    RightClick(100, 100, {"リンクをはる"});
    EXPECT_EQ(boxes, std::vector<std::string>(
                         3, "じっこうけいしきファイルへのリンクは、\nはりつけできません"));
    EXPECT_EQ(std::u16string(shape.prim.Link()), u"https://example.com/");

    // The link now offers its removal, and only that.
    WhenShown<CPeelLinkDlg>([this](CPeelLinkDlg& dialog) {
        EXPECT_EQ(StaticText(dialog, 1083), QStringLiteral("https://example.com/"));
        Screenshot(dialog, "remove_link_dialog_216.png");
        ClickButton(dialog, 1);
    });
    const std::vector<MenuItem> items = RightClick(100, 100, {"リンクのさくじょ"});
    // Read before the removal, so position 5 already offers it while the file and sound entries
    // are grayed.
    EXPECT_EQ(std::vector<MenuItem>(items.begin() + 5, items.begin() + 8),
              (std::vector<MenuItem>{On("リンクのさくじょ"), Off("ファイルをはる"),
                                     Off("おとをつける")}));
    EXPECT_TRUE(shape.prim.Link().empty());
}

TEST_F(ObjectMenuTest, AttachingAFileRefusesProgramsAndTestRunsOnlyThroughTheGuardedOpener) {
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {100, 100, 80, 60, 1});
    // The capital ending checks that programs are recognised regardless of letter case.
    const std::string exe = WriteFile("x.EXE", "MZ");
    const std::string desktop = WriteFile("start.desktop", "[Desktop Entry]\nExec=sh\n");
    const std::string plan = WriteFile("plan.txt", "the plan");
    Open();
    // One reply, for the question asked before the test opening; the refusals come first and must
    // leave it in the queue.
    answers = {platform::BoxYes};
    WhenShown<CFilePropertyDialog>([&](CFilePropertyDialog& dialog) {
        EXPECT_FALSE(Button(dialog, 1)->isEnabled());
        // Neither confirming nor trying out is possible until a file has been accepted.
        EXPECT_FALSE(Button(dialog, 1067)->isEnabled());
        for (const std::string& refused : {exe, desktop}) {
            // The file dialog's answer has to be set up before the click that opens it.
            ChooseInFileDialog(refused);
            ClickButton(dialog, 1065);
            EXPECT_FALSE(dialog.chosen) << refused;
        }
        ChooseInFileDialog(plan);
        ClickButton(dialog, 1065);
        EXPECT_TRUE(dialog.chosen);
        // The first free place in the document's file list, which becomes the shape's fileIndex
        // once the dialog is confirmed.
        EXPECT_EQ(dialog.number, 0);
        EXPECT_EQ(StaticText(dialog, 1074), QString::fromStdString(plan));
        Screenshot(dialog, "attach_file_dialog_200.png");
        ClickButton(dialog, 1067); // the question answered Yes
        ClickButton(dialog, 1);
    });
    RightClick(100, 100, {"ファイルをはる"});
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"じっこうけいしきのファイルは、\nはりつけできません",
                                        "じっこうけいしきのファイルは、\nはりつけできません",
                                        "つぎのファイルをひらきます。よろしいですか？\nplan.txt"}));
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(plan)));
    EXPECT_EQ(shape.prim.fileIndex, 0);
    // Only the file name is stored, without the folder it was chosen from.
    EXPECT_EQ(f.document->files().Name(0), "plan.txt");

    // A stored copy that would run (a binder made elsewhere) is never opened.
    f.document->files().SetName(0, "tool.desktop");
    std::ofstream(f.document->files().CopyPath(f.document->workFolder(), 0)) << "[Desktop Entry]";
    boxes.clear();
    WhenShown<CPeelFileDlg>([this](CPeelFileDlg& dialog) {
        EXPECT_EQ(StaticText(dialog, 1074), QStringLiteral("tool.desktop"));
        ClickButton(dialog, 1067);
        Screenshot(dialog, "remove_file_dialog_215.png");
        ClickButton(dialog, 1);
    });
    RightClick(100, 100, {"ファイルのさくじょ"});
    EXPECT_EQ(boxes, std::vector<std::string>{"じっこうけいしきのファイルは、ひらけません"});
    // Still the one opening of plan.txt from the first half of the test.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(shape.prim.fileIndex, -1);
    // Removing the attachment clears the shape's index and also frees the place in the document's
    // list.
    EXPECT_TRUE(f.document->files().IsFree(0));
}

TEST_F(ObjectMenuTest, TestPlayOpensMidiUnderBgmAndWaveUnderMusicAndCancelStopsIt) {
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {100, 100, 80, 60, 1});
    // The length is given because the bytes contain zeros: 4 letters, 3 zeros and a 6 make 8,
    // while a plain literal would end after the letters.
    const std::string midi = WriteFile("tune.MID", std::string_view("MThd\0\0\0\x06", 8));
    const std::string wave = WriteFile("bell.wav", std::string_view("RIFF\x24\0\0\0WAVEfmt ", 16));
    Open();
    WhenShown<CSoundPropertyDialog>([&](CSoundPropertyDialog& dialog) {
        ChooseInFileDialog(midi);
        ClickButton(dialog, 1046);
        ClickButton(dialog, 1049);
        EXPECT_TRUE(sound.IsPlaying("bgm"));
        Screenshot(dialog, "attach_sound_dialog_179.png");
        ClickButton(dialog, 2);
    });
    RightClick(100, 100, {"おとをつける"});
    // The trial plays the chosen file from its own path, and closing the dialog adds the stop
    // event.
    EXPECT_EQ(heard->events, (std::vector<SoundEvent>{{true, "bgm", midi, SoundFileKind::Midi},
                                                      {false, "bgm", {}, {}}}));
    EXPECT_FALSE(sound.IsOpen("bgm"));
    EXPECT_EQ(shape.prim.soundIndex, -1); // Cancel attaches nothing

    // The recorder keeps adding to one list, so it is emptied before each part.
    heard->events.clear();
    WhenShown<CSoundPropertyDialog>([&](CSoundPropertyDialog& dialog) {
        ChooseInFileDialog(wave);
        ClickButton(dialog, 1046);
        ClickButton(dialog, 1049);
        EXPECT_TRUE(sound.IsPlaying("music"));
        ClickButton(dialog, 1);
    });
    RightClick(100, 100, {"おとをつける"});
    // Confirming stops the sound just as Cancel does; the difference is that the shape now has an
    // index.
    EXPECT_EQ(heard->events, (std::vector<SoundEvent>{{true, "music", wave, SoundFileKind::Wave},
                                                      {false, "music", {}, {}}}));
    EXPECT_EQ(shape.prim.soundIndex, 0);
    EXPECT_EQ(f.document->sounds().Name(0), "bell.wav");

    // Removing plays the stored copy on request and deletes it.
    heard->events.clear();
    WhenShown<CPeelSoundDlg>([&](CPeelSoundDlg& dialog) {
        EXPECT_EQ(StaticText(dialog, 1075), QStringLiteral("bell.wav"));
        ClickButton(dialog, 1049);
        Screenshot(dialog, "remove_sound_dialog_214.png");
        ClickButton(dialog, 1);
    });
    RightClick(100, 100, {"おとのさくじょ"});
    // One start and one stop. The path is left out of the comparison since it is that of the
    // document's stored copy, not of the chosen file.
    ASSERT_EQ(heard->events.size(), 2u);
    EXPECT_EQ(heard->events[0].alias, "music");
    EXPECT_FALSE(heard->events[1].start);
    EXPECT_EQ(shape.prim.soundIndex, -1);
    EXPECT_TRUE(f.document->sounds().IsFree(0));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace folvane
