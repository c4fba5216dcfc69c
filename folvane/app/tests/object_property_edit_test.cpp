// The property and input dialogs: opened by a double click on the editor's
// page where the object has one, filled in by typing and clicks.

#include "folvane/app/start/application_state.h"
#include "folvane/app/tests/editor_view_fixture.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/dialogs/property_dialogs.h"
#include "folvane/editor/object_property_edit.h"
#include "platform/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace folvane {
namespace {

// Finds a dialog's control by object name, so id 1003 looks for a child named "control1003" at any
// depth. findChild also gives null when the child exists but is not a T, and both cases end in the
// exception instead of a null dereference in the calling test.
template <typename T> T& Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QStringLiteral("control%1").arg(id));
    if (control == nullptr) {
        throw std::runtime_error("no control " + std::to_string(id));
    }
    return *control;
}

// Japanese text as the input method commits it.
void Commit(QWidget& control, const QString& text) {
    // The event carries no composition text, only the committed string. sendEvent delivers it
    // before returning, so the text can be read straight after Commit.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&control, &event);
}

// Clicks a push button by its object name. A missing button is a fatal failure, but ASSERT_NE
// leaves only this helper, so the caller's next lines still run.
void Click(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The tests place their objects, call Open, register with WhenShown what to do in the dialog, and
// then open it. The frame is declared after the document fixture and the application state and so
// is destroyed before them. The view stays null until Open has run, which DoubleClick relies on.
class ObjectPropertyEditTest : public ::testing::Test {
protected:
    DocumentFixture f;
    ApplicationState app;
    QWidget frame;
    CChildView* view = nullptr;

    CPageData& page() { return f.document->page(); }
    void Open() {
        view = MakeEditorView(frame, *f.document, app);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    // Takes page coordinates and adds the margin on both axes to get the point in the edit window.
    // The WhenShown handler has to be registered before this call, because the double click opens
    // the dialog.
    void DoubleClick(int x, int y) {
        const QPoint at(x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin);
        QTest::mouseClick(view->PageEdit(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->PageEdit(), Qt::LeftButton, {}, at);
    }
};

TEST_F(ObjectPropertyEditTest, APeelSealTakesSixtyBytesAndAStickyNoteAnyTextCancelKeepsIt) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {100, 100, 80, 60, 1});
    PRIM_BALLOON& note = PlaceBalloon(page(), 0, {300, 100, 80, 60, 2});
    Open();
    // Ten kana four times are 40 characters, two bytes each in CP932. That is well over the seal's
    // 60 bytes, so the limit has to cut the text.
    const QString longText = QString::fromUtf8("あいうえおかきくけこ").repeated(4); // 80 bytes
    WhenShown<CFusenPrimPropertyDialog>([&](CFusenPrimPropertyDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("めくりシールの文字入力"));
        auto& edit = Control<QPlainTextEdit>(dialog, 1003);
        // Commit sends its event straight to the control and would work without this attribute.
        // Real input method text depends on it, so it is checked separately.
        EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
        QTest::keyClicks(&edit, QStringLiteral("AB"));
        QTest::keyClick(&edit, Qt::Key_Return); // Enter is a line break
        Commit(edit, longText);
        SaveScreenshot(dialog, "peel_seal_text_dialog_140.png");
        Click(dialog, "button1");
    });
    DoubleClick(100, 100);
    // The limit counts CP932 bytes while the seal holds UTF-16, so the text is converted before it
    // is measured. The sum is 2 for the letters, 1 for the line break and 28 * 2 for the kana,
    // which makes 59.
    const std::string stored =
        platform::utf8ToCp932(QString::fromStdU16String(std::u16string(seal.Text())).toStdString());
    // "AB", the line break and 28 two-byte characters: the 29th would pass 60.
    EXPECT_EQ(stored.size(), 59u);
    EXPECT_EQ(stored.substr(0, 3), "AB\n");
    EXPECT_TRUE(f.document->modified());

    // The cancelled edit comes first, while the note is still empty, so any text found afterwards
    // would have come through the cancel.
    WhenShown<CFukidasiPrimPropertyDialog>([&](CFukidasiPrimPropertyDialog& dialog) {
        auto& edit = Control<QPlainTextEdit>(dialog, 1003);
        Commit(edit, QString::fromUtf8("あいうえおかきくけこ").repeated(5));
        Click(dialog, "button2");
    });
    DoubleClick(300, 100);
    EXPECT_TRUE(note.Text().empty());
    WhenShown<CFukidasiPrimPropertyDialog>([&](CFukidasiPrimPropertyDialog& dialog) {
        Commit(Control<QPlainTextEdit>(dialog, 1003),
               QString::fromUtf8("あいうえおかきくけこ").repeated(5));
        Click(dialog, "button1");
    });
    DoubleClick(300, 100);
    // Fifty kana would be 100 bytes in CP932, more than a seal takes, so a size of 50 UTF-16 units
    // shows that nothing was cut from the note.
    EXPECT_EQ(note.Text().size(), 50u);
}

TEST_F(ObjectPropertyEditTest, TheQuestionPanelShowsItsLayoutAsTheDialogsChoiceAndStoresItBack) {
    // The two mappings must undo each other for layouts 0 to 7. Otherwise confirming the dialog
    // without a change could store another layout.
    for (int layout = 0; layout < 8; ++layout) {
        EXPECT_EQ(QuestionChoiceToLayout(QuestionLayoutToChoice(layout)), layout);
    }
    PRIM_QUESTION& panel = PlaceQuestion(page(), {200, 200, 300, 200, 1});
    panel.layout = 1;
    Open();
    WhenShown<CMondaiPropertyDialog>([&](CMondaiPropertyDialog& dialog) {
        // The stored layout 1 is the dialog's third choice.
        EXPECT_TRUE(Control<QRadioButton>(dialog, 1022).isChecked());
        EXPECT_TRUE(Control<QCheckBox>(dialog, 1060).isChecked());
        // Control throws for a missing child, so these two checks also show that the controls
        // exist and are merely hidden.
        EXPECT_FALSE(Control<QRadioButton>(dialog, 1024).isVisible());
        EXPECT_FALSE(Control<QLineEdit>(dialog, 1044).isVisible());
        SaveScreenshot(dialog, "question_panel_dialog_178.png");
        QTest::mouseClick(&Control<QRadioButton>(dialog, 1027), Qt::LeftButton);
        EXPECT_FALSE(Control<QRadioButton>(dialog, 1022).isChecked());
        Commit(Control<QLineEdit>(dialog, 1033), QString::fromUtf8("みかん"));
        // Box 1060 started checked and is cleared here, while 1062 becomes checked. They stand for
        // entries 0 and 2 of the panel's correct array, which therefore ends as 0, 0, 1, 0.
        QTest::mouseClick(&Control<QCheckBox>(dialog, 1060), Qt::LeftButton);
        QTest::mouseClick(&Control<QCheckBox>(dialog, 1062), Qt::LeftButton);
        Click(dialog, "button1");
    });
    DoubleClick(200, 200);
    EXPECT_EQ(panel.layout, 6); // 二段４択
    EXPECT_EQ(std::u16string(WideView(panel.captions[1])), u"みかん");
    EXPECT_EQ(panel.correct, (std::array<uint8_t, 4>{0, 0, 1, 0}));
}

TEST_F(ObjectPropertyEditTest, TheStickyNoteKindCountsTheStarFifthThoughItStandsFourth) {
    CFukidasiTypeDialog dialog;
    // Kind 4 belongs to the fourth button and kind 3 to the fifth, so a button's position cannot
    // serve as its kind for these two. The test goes through both: 4 must check radios[3], and a
    // click on radios[4] must give 3.
    dialog.m_kind = 4;
    WhenShown<CFukidasiTypeDialog>([](CFukidasiTypeDialog& shown) {
        const QList<QRadioButton*> radios = shown.findChildren<QRadioButton*>();
        ASSERT_EQ(radios.size(), 5);
        EXPECT_EQ(radios[3]->text(), QString::fromUtf8("星形のふきだし"));
        EXPECT_TRUE(radios[3]->isChecked());
        SaveScreenshot(shown, "sticky_note_kind_dialog_153.png");
        QTest::mouseClick(radios[4], Qt::LeftButton); // キザキザのふきだし
        Click(shown, "button1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_kind, 3);

    // With -1 no kind is chosen yet, and the dialog must not preselect a button.
    dialog.m_kind = -1;
    WhenShown<CFukidasiTypeDialog>([](CFukidasiTypeDialog& shown) {
        for (QRadioButton* radio : shown.findChildren<QRadioButton*>()) {
            EXPECT_FALSE(radio->isChecked());
        }
        Click(shown, "button2");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(ObjectPropertyEditTest, AColourChipTakesTheColourDialogsChoiceAndCancelChangesNothing) {
    CFukidasiBackgroundPropertyDialog dialog;
    // Chip 2 starts with a colour and the others without one, so the test covers both starting
    // states. Button 1006 edits chip 1 and button 1007 edits chip 2.
    dialog.m_chips[2] = {1, QColor(255, 255, 0)};
    WhenShown<CFukidasiBackgroundPropertyDialog>([](CFukidasiBackgroundPropertyDialog& shown) {
        EXPECT_FALSE(Control<QPushButton>(shown, 1010).isVisible());
        SaveScreenshot(shown, "frame_background_colours_dialog_148.png");
        // This handler is nested because the colour dialog opens while the outer dialog is still
        // up. It must be registered before the click on the chip.
        WhenShown<QColorDialog>([](QColorDialog& colours) {
            EXPECT_EQ(colours.windowTitle(), QString::fromUtf8("色のせってい"));
            EXPECT_EQ(colours.currentColor(), QColor(Qt::black)); // the chip had none
            colours.setCurrentColor(QColor(0, 128, 255));
            colours.accept();
        });
        QTest::mouseClick(&Control<QPushButton>(shown, 1006), Qt::LeftButton);
        WhenShown<QColorDialog>([](QColorDialog& colours) {
            EXPECT_EQ(colours.currentColor(), QColor(255, 255, 0));
            // The colour is changed before the reject, so chip 2 keeps its yellow only if the
            // choice is taken over on accept alone.
            colours.setCurrentColor(QColor(1, 2, 3));
            colours.reject();
        });
        QTest::mouseClick(&Control<QPushButton>(shown, 1007), Qt::LeftButton);
        Click(shown, "button1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_chips[1].hasColor, 1);
    EXPECT_EQ(dialog.m_chips[1].color, QColor(0, 128, 255));
    EXPECT_EQ(dialog.m_chips[2].color, QColor(255, 255, 0));
    EXPECT_EQ(dialog.m_chips[0].hasColor, 0);

    CMondaiColorDialog question;
    // Control 1010, hidden in the frame and background dialog above, must be visible in this one.
    WhenShown<CMondaiColorDialog>([](CMondaiColorDialog& shown) {
        EXPECT_TRUE(Control<QPushButton>(shown, 1010).isVisible());
        SaveScreenshot(shown, "question_panel_colours_dialog_177.png");
        Click(shown, "button2");
    });
    EXPECT_EQ(question.DoModal(), 2);
}

TEST_F(ObjectPropertyEditTest, AFlashcardCaptionIsOneLineWithTheInputMethodOpen) {
    CFlashcardCaptionDialog dialog;
    dialog.m_text = QString::fromUtf8("りんご");
    WhenShown<CFlashcardCaptionDialog>([](CFlashcardCaptionDialog& shown) {
        auto& edit = Control<QLineEdit>(shown, 1032);
        EXPECT_EQ(edit.text(), QString::fromUtf8("りんご"));
        EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
        // The caret goes to the end first, so the committed text is appended. With the caret
        // elsewhere or the text selected, the result would not be the old caption followed by the
        // new part.
        QTest::keyClick(&edit, Qt::Key_End);
        Commit(edit, QString::fromUtf8("ジュース"));
        SaveScreenshot(shown, "flashcard_caption_dialog_195.png");
        // Return confirms this one-line dialog, and DoModal gives 1 without a button click. In the
        // seal's multi-line edit the same key adds a line break.
        QTest::keyClick(&edit, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_text, QString::fromUtf8("りんごジュース"));
}

} // namespace
} // namespace folvane
