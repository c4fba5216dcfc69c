// The text frame being edited in the page edit window, driven as a user
// does through the child view: keys, the clipboard, the rich-text bar and a
// Japanese composition; and two binders' windows side by side.

#include "editor_view_fixture.h"

#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/document/testing/rich_text_support.h"
#include "folvane/editor/rules/command_ids.h"

#include <QClipboard>
#include <QInputMethodEvent>

#include <string>
#include <string_view>

namespace folvane::test {
namespace {

class TextEditingTest : public EditorViewTest {
protected:
    PRIM_RichTEXT* frame = nullptr;

    // A frame with the text (UTF-8) edited after a click and a double click
    // on it; the double click's second press comes as a double click.
    void OpenWithFrame(std::string_view utf8) {
        frame = &PlaceText(page(), 0, {300, 200, 240, 80, 1}, platform::utf8ToCp932(utf8));
        Open();
        Press(300, 200);
        Release(300, 200);
        QTest::mouseDClick(&edit(), Qt::LeftButton, {}, At(300, 200));
        Release(300, 200);
        ASSERT_EQ(context().EditedTextFrame(), frame);
    }
    // What the edit window's session keeps of the frame.
    const TextEditState& session() { return edit().TextEditor().State(); }
    // Where the keyboard writes: the window's focus.
    QWidget* Keyboard() { return EditorViewTest::frame.focusWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view, key, modifiers);
    }
    // The input method's event: a composition in progress, or its end with
    // the text it commits.
    void Compose(const QString& preedit, const QString& commit = {}) {
        QList<QInputMethodEvent::Attribute> attributes;
        attributes.append(
            {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), QVariant()});
        QInputMethodEvent event(preedit, attributes);
        if (!commit.isEmpty()) {
            event.setCommitString(commit);
        }
        QApplication::sendEvent(view, &event);
    }
};

TEST_F(TextEditingTest, TypingKeysAndTheClipboard) {
    OpenWithFrame("ab");
    f.document->SetModified(false);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(session().selStart, frame->count() - 1);
    QTest::keyClicks(view, "cd");
    Key(Qt::Key_Return);
    QTest::keyClicks(view, "e");
    EXPECT_EQ(TextOf(*frame), "abcd\ne");

    // Shift+Left twice over "\ne", copied with the line end turned.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\ne"));
    EXPECT_EQ(TextOf(*frame), "abcd\ne");

    // Pasted line ends and tabs are the frame's own.
    QApplication::clipboard()->setText(QStringLiteral("x\r\ny\t"));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*frame), "x\ny abcd\ne");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Escape); // changes nothing
    EXPECT_EQ(TextOf(*frame), "x\nyabcd\ne");
    EXPECT_TRUE(f.document->modified());
    EXPECT_TRUE(boxes.empty());

    // A click elsewhere ends editing.
    Press(650, 500);
    Release(650, 500);
    EXPECT_EQ(edit().TextEditor().Frame(), nullptr);
    EXPECT_FALSE(context().TextEditing());
}

// The keyboard and the input method write to the widget that a click on
// the page left with the focus: the arrows move the caret of the edited
// frame, or a selected object, and a composition's result goes in.
TEST_F(TextEditingTest, AfterAClickOnThePageTheKeyboardReachesIt) {
    PRIM_LABEL& seal = PlaceSeal(page(), 1, {100, 400, 40, 40, 2});
    OpenWithFrame("ab");
    QWidget* keyboard = Keyboard();
    ASSERT_NE(keyboard, nullptr);
    QTest::keyClick(keyboard, Qt::Key_Left);
    QTest::keyClicks(keyboard, "x");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("字"));
    QApplication::sendEvent(keyboard, &commit);
    EXPECT_EQ(TextOf(*frame), "ax字b");

    Press(100, 400);
    Release(100, 400);
    ASSERT_TRUE(seal.prim.selected);
    keyboard = Keyboard();
    ASSERT_NE(keyboard, nullptr);
    QTest::keyClick(keyboard, Qt::Key_Right);
    EXPECT_EQ(seal.prim.cx, 101);
}

TEST_F(TextEditingTest, BoldWhileEditingGoesToTheSelectedCharactersOnly) {
    OpenWithFrame("abc");
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ClickButton(kRichTextBar, kCmdBold); // 太字
    EXPECT_FALSE(frame->chars[0].Key().Has(FONT_STYLE_BOLD));
    EXPECT_TRUE(frame->chars[1].Key().Has(FONT_STYLE_BOLD));
    EXPECT_FALSE(frame->chars[2].Key().Has(FONT_STYLE_BOLD));
    EXPECT_EQ(TextOf(*frame), "abc");
    EXPECT_EQ(edit().TextEditor().Frame(), frame);
}

TEST_F(TextEditingTest, AJapaneseCompositionInsertsExactlyItsResult) {
    OpenWithFrame("ab");
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right); // between "a" and "b"
    const TypingAttributes typing = frame->typing;
    for (const char* preedit : {"に", "にほ", "にほん", "にほんご"}) {
        Compose(QString::fromUtf8(preedit));
        EXPECT_EQ(session().composing, 1);
    }
    EXPECT_EQ(edit().Preedit(), QString::fromUtf8("にほんご"));
    EXPECT_EQ(TextOf(*frame), "ab"); // nothing before the commit
    folvane::SaveScreenshot(edit(), "folvane_editor_composition.png");

    Compose({}, QString::fromUtf8("日本語"));
    EXPECT_EQ(session().composing, 0);
    EXPECT_TRUE(edit().Preedit().isEmpty());
    EXPECT_EQ(TextOf(*frame), "a日本語b");
    ASSERT_EQ(frame->count(), 6);
    for (int i = 1; i <= 3; ++i) {
        const CChar& c = frame->chars[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.Bytes().size(), 2u);
        EXPECT_EQ(c.Key(), typing.key);
        EXPECT_EQ(c.color, typing.color);
    }
    EXPECT_EQ(session().selStart, 4); // the caret after the result
}

TEST_F(TextEditingTest, EscapeBeforeTheCommitDropsTheComposition) {
    OpenWithFrame("ab");
    Compose(QString::fromUtf8("に"));
    Compose(QString::fromUtf8("にほんご"));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(edit().Preedit().isEmpty());
    EXPECT_EQ(session().composing, 0);
    EXPECT_EQ(TextOf(*frame), "ab");
    // A composition the input method itself ends empty leaves it too.
    Compose(QString::fromUtf8("にほ"));
    Compose({});
    EXPECT_EQ(session().composing, 0);
    EXPECT_TRUE(edit().Preedit().isEmpty());
    EXPECT_EQ(TextOf(*frame), "ab");
}

TEST_F(TextEditingTest, TwoBindersWindowsKeepTheirOwnCaretsAndModes) {
    OpenWithFrame("ab");
    DocumentFixture other;
    PRIM_RichTEXT& otherFrame = PlaceText(other.document->page(), 0, {300, 200, 240, 80, 1}, "cd");
    PlaceSeal(other.document->page(), 0, {500, 400, 60, 40, 2});
    ApplicationState otherApp;
    QWidget otherWindow;
    CChildView* second = OpenChildView(otherWindow, *other.document, otherApp);
    // Each page edit window is the text window of its own binder's
    // session, which makes its caret there as the main frame does when it
    // is activated.
    CCaret& caret = edit().TextEditor().Caret();
    CCaret& otherCaret = second->PageEdit()->TextEditor().Caret();
    EXPECT_EQ(context().textEditor, &edit().TextEditor());
    EXPECT_EQ(other.context.textEditor, &second->PageEdit()->TextEditor());
    caret.Create();
    otherCaret.Create();
    EXPECT_FALSE(other.context.TextEditing());

    // Free rotation in the second binder only.
    QTest::mouseClick(second->PageEdit(), Qt::LeftButton, {}, At(500, 400));
    ClickButtonOf(*second, kArrangeBar, kCmdFreeRotation); // 自由回転
    EXPECT_EQ(other.context.freeRotation, 1);
    EXPECT_EQ(context().freeRotation, 0);

    // The first binder still edits its frame behind its own caret.
    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "x");
    EXPECT_EQ(TextOf(*frame), "abx");
    EXPECT_TRUE(caret.visible());
    EXPECT_FALSE(otherCaret.visible());
    EXPECT_EQ(TextOf(otherFrame), "cd");
    EXPECT_EQ(other.context.EditedTextFrame(), nullptr);
}

} // namespace
} // namespace folvane::test
