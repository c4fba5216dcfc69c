// The plain-equation program with real keys and mouse clicks: the editor,
// automatic and manual solving, the slots, the help line and the close
// request.

#include "simulations/equations/tarnis1/tarnis1_program.h"

#include "simulations/equations/shared/tests/equations_app_fixture.h"
#include "simulations/equations/shared/view/exp_editor.h"

#include "simulations/common/testing/program_process.h"

#include "platform/qt_text.h"
#include "platform/testing/posted_events.h"
#include "platform/text.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace simulations::tarnis1 {
namespace {

using namespace equations;
using common::test_support::SendFromOutside;
using equations::test_support::EquationAppTest;
using platform::test_support::servePostedEvents;

// Adds mouse helpers for the manual-solving dialog to the shared fixture. An ASSERT inside a
// helper or a dialog handler leaves only that function; the test that called it goes on.
class Tarnis1Test : public EquationAppTest {
protected:
    Tarnis1Test() : EquationAppTest(Program()) {}

    // Picks the choice with that text in the manual-solving dialog by mouse
    // and presses OK.
    static void Choose(QWidget* dialog, const char* textUtf8) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("choices"));
        ASSERT_TRUE(list);
        // The whole text has to match, and exactly one entry may carry it, so a choice that is not
        // offered now fails here and not at a later step.
        const QList<QListWidgetItem*> found =
            list->findItems(QString::fromUtf8(textUtf8), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << textUtf8;
        // Item rectangles are in the coordinates of the list's viewport, so the click goes to the
        // viewport and not to the list itself.
        const QPoint at = list->visualItemRect(found[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QPushButton* ok = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                ok = b;
        // A click on a disabled button would do nothing, so a choice that failed to enable OK is
        // reported here.
        ASSERT_TRUE(ok && ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    // Returns the first button whose text matches exactly, or null. Some callers pass the result
    // straight to mouseClick, so the button has to exist there.
    static QPushButton* ButtonOf(QWidget* dialog, const QString& text) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

TEST_F(Tarnis1Test, TheKeypadEntersAnEquationThatSolvesAutomatically) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(view()->button(ID_AUTO_SOLVE)->isEnabled());
    EXPECT_FALSE(view()->button(ID_MANUAL_SOLVE)->isEnabled());
    EXPECT_FALSE(view()->button(ID_SAVE)->isEnabled());
    EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
              "１次方程式解法ｼﾐｭﾚｰｼｮﾝ");

    QString title;
    // The handler is set up before the press that opens the dialog, because the code inside can
    // act only while that dialog is open.
    script.Then([&](QWidget* dialog) {
        title = dialog->windowTitle();
        // 2, x, = by mouse on the keypad, 3 + 4 - 1 by keys.
        Keypad(dialog, {BTN_DIGIT_0 + 2, BTN_X, BTN_EQUALS});
        Keys(dialog, "3+4-1{Enter}");
    });
    Press(ID_EDIT_EQUATION);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(title, QStringLiteral("方程式の編集"));
    // The entered text keeps the blank that marks its end. Current() gives the equation without
    // it, as the check after clearing shows.
    EXPECT_EQ(view()->equationText(), "2X=3+4-1 ");
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    const QImage shown = view()->equationDisplay()->picture();
    // Looks at x 5 to 16 and y 20 to 35 and counts the pixels that are not opaque white; one is
    // enough, so the shape of the glyph is not checked.
    int inked = 0; // the first glyph's cell, at the pen (5, 20)
    for (int y = 20; y < 36; ++y)
        for (int x = 5; x < 17; ++x)
            inked += shown.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(inked, 0) << "the display shows the equation";
    ASSERT_TRUE(view()->button(ID_AUTO_SOLVE)->isEnabled());

    Press(ID_AUTO_SOLVE);
    ASSERT_FALSE(Lines().empty());
    // 3+4-1 gives 6, and 6 divided by the coefficient 2 gives 3.
    EXPECT_EQ(Lines().back(), "X=3");
    EXPECT_EQ(Current(), "X=3");
    EXPECT_EQ(Lines().front().substr(0, 4), "(1) ");
    // X=3 leaves nothing to solve, so the solve button goes off while clearing becomes possible.
    EXPECT_FALSE(view()->button(ID_AUTO_SOLVE)->isEnabled());
    EXPECT_TRUE(view()->button(ID_CLEAR_SOLVING)->isEnabled());
    // The step list's window shows what the list paints, white when empty.
    const CStepList& steps = view()->stepList()->list();
    // A lambda, so that each call grabs the window afresh. The conversion gives the grab the same
    // pixel format as the images it is compared with.
    const auto shownSteps = [&] {
        return view()->stepList()->viewport()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    QImage painted(steps.client(), QImage::Format_RGB32);
    steps.Paint(painted);
    // The list is painted a second time into an image of its client size, and only that part of
    // the grab is compared.
    EXPECT_EQ(shownSteps().copy(QRect(QPoint(0, 0), steps.client())), painted);

    // 解法ｸﾘｱ starts again from the equation as entered.
    Press(ID_CLEAR_SOLVING);
    // Sized like the whole grab, since images of different sizes never compare equal.
    QImage white(shownSteps().size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(shownSteps(), white);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Current(), "2X=3+4-1");
    EXPECT_TRUE(view()->button(ID_AUTO_SOLVE)->isEnabled());
}

TEST_F(Tarnis1Test, TheEditorRefusesWhatIsNoLinearEquation) {
    ASSERT_TRUE(Start());
    // Four refusals: no equals sign, X inside a fraction entry, X squared, and an equation without
    // X. {F3} opens and closes an exponent.
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"2x", "[等号記号（＝）が入っていません]\nもう一度入力してください。"},
        {"{F2}x{F2}1{F2}=2",
         "[入力された式は１次方程式ではありません]\nもう一度入力してください。"},
        {"x{F3}2{F3}=4", "[入力された式は１次方程式ではありません]\nもう一度入力してください。"},
        {"2=3", "[入力された式は１次方程式ではありません]\nもう一度入力してください。"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the comparison below sees exactly one message, its own.
        boxes.clear();
        bool stayed = false;
        script.Then([&](QWidget* dialog) {
            Keys(dialog, std::string(c.keys) + "{Enter}");
            // A close the refusal queued would have come by now.
            EXPECT_TRUE(servePostedEvents());
            // Read before Esc is sent, because Esc closes the dialog whether or not the refusal
            // kept it open.
            stayed = dialog->isVisible();
            Keys(dialog, "{Esc}");
        });
        Press(ID_EDIT_EQUATION);
        ASSERT_TRUE(script.done());
        EXPECT_TRUE(stayed) << c.keys;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << c.keys;
        // A refused entry that is then cancelled leaves no equation behind, so each case starts
        // from the same state.
        EXPECT_EQ(Current(), "(none)");
    }
    // 2X=3X passes.
    EnterEquation(ID_EDIT_EQUATION, "2x=3x");
    EXPECT_EQ(Current(), "2X=3X");
}

TEST_F(Tarnis1Test, ALineTooWideForTheTextAreaUndoesItsLastCharacter) {
    ASSERT_TRUE(Start());
    std::string text;
    script.Then([&](QWidget* dialog) {
        // With 32 digits the line ends at 60 + 32 * 15 + 12 = 552. A thirty-third would bring it
        // to 567, past 560, so each further digit is taken back and 32 of the 60 stay.
        Keys(dialog, std::string(60, '1'));
        text = EditorOf(dialog)->GetText();
        Keys(dialog, "{Esc}");
    });
    Press(ID_EDIT_EQUATION);
    ASSERT_TRUE(script.done());
    // The text starts at x 60 and every glyph advances 15; with the end blank
    // (12 wide) 32 digits end before 560.
    EXPECT_EQ(text, std::string(32, '1') + " ");
}

TEST_F(Tarnis1Test, AKeypadButtonActsOnlyWhenReleasedOnIt) {
    ASSERT_TRUE(Start());
    std::string afterOutside, afterInside;
    std::vector<bool> arrows;
    script.Then([&](QWidget* dialog) {
        CExpEditWnd* editor = EditorOf(dialog);
        // The button table is indexed by button number, and the digits follow one another, so 7 is
        // found at BTN_DIGIT_0 + 7.
        const QPoint seven = EditorButtons()[BTN_DIGIT_0 + 7].screen.Inside().center();
        // Pressed on the 7 but released at (300, 60), away from it: nothing may be entered. The
        // second try releases on the key and enters one digit.
        QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, seven);
        QTest::mouseMove(editor, QPoint(300, 60));
        QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
        afterOutside = editor->GetText();
        QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, seven);
        QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, seven);
        afterInside = editor->GetText();
        // Up and down work inside a fraction only.
        arrows.push_back(editor->editor().IsEnabled(BTN_UP));
        Keypad(dialog, {BTN_FRACTION});
        arrows.push_back(editor->editor().IsEnabled(BTN_UP));
        arrows.push_back(editor->editor().IsEnabled(BTN_DOWN));
        // The dialog is left by Esc with a 7 and a fraction in the editor, and none of that may
        // reach the view.
        Keys(dialog, "{Esc}");
    });
    Press(ID_EDIT_EQUATION);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(afterOutside, " ");
    EXPECT_EQ(afterInside, "7 ");
    EXPECT_EQ(arrows, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Current(), "(none)");
}

TEST_F(Tarnis1Test, ManualStepsTakeCheckedValuesAndTheKeypadsRefuse) {
    ASSERT_TRUE(Start());
    EnterEquation(ID_EDIT_EQUATION, "2x=6");
    std::vector<bool> addendKeys;
    // The handlers are used up in the order in which dialogs appear: the choice, its value, the
    // next choice, its value, and the dialog that is cancelled.
    script.Then([&](QWidget* manual) { Choose(manual, "選んだ数を両辺にかけます"); });
    script.Then([&](QWidget* value) {
        EXPECT_EQ(value->windowTitle(), QStringLiteral("両辺にかける値の編集"));
        // Two refusals and one success in a single handler, since a refused value leaves the
        // dialog open. 0 is not allowed as a factor, 3-1 is more than one term, and -2 is taken.
        // {F5} clears the refused text before the next try.
        Keys(value, "0{Enter}");
        Keys(value, "{F5}3-1{Enter}");
        Keys(value, "{F5}-2{Enter}");
    });
    script.Then([&](QWidget* manual) { Choose(manual, "選んだ数を両辺にたします"); });
    script.Then([&](QWidget* value) {
        CExpEditor& editor = EditorOf(value)->editor();
        // For a value to be added, the signs and the equals sign are off while X stays on, since a
        // term with X may be added too.
        for (const int b : {BTN_MINUS, BTN_PLUS, BTN_EQUALS, BTN_X})
            addendKeys.push_back(editor.IsEnabled(b));
        // The keys of disabled buttons have to be ignored as well: of -=+3 only the 3 gets in, as
        // the text of the second step confirms.
        Keys(value, "-=+3{Enter}");
    });
    script.Then([&](QWidget* manual) {
        // Cancel ends the solving after two steps; the steps already taken stay in the list.
        QPushButton* cancel = ButtonOf(manual, QStringLiteral("ｷｬﾝｾﾙ"));
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    Press(ID_MANUAL_SOLVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 30000));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "[０は指定できません]\nもう一度入力してください。",
                              "[１つ以上の項は指定できません]\nもう一度入力してください。",
                          }));
    EXPECT_EQ(addendKeys, (std::vector<bool>{false, false, false, true}));
    // Guards the access to Lines()[2] below. The two step texts stand at 0 and 2, with one other
    // line between them.
    ASSERT_GE(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0], "(1) 両辺に -2 をかけます。");
    EXPECT_EQ(Lines()[2], "(2) 両辺に 3 をたします。");
}

TEST_F(Tarnis1Test, AStepThatLeavesNoChoiceClosesTheManualDialog) {
    ASSERT_TRUE(Start());
    EnterEquation(ID_EDIT_EQUATION, "2x=6");
    bool closed = false;
    script.Then([&](QWidget* manual) {
        Choose(manual, "Ｘの係数で両辺をわります");
        // Noted right after the click on OK, so the dialog has to be hidden by the step itself and
        // not by something that happens later.
        closed = !manual->isVisible();
    });
    Press(ID_MANUAL_SOLVE);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    // Dividing 2X=6 by 2 gives X=3, which offers no further step; the button for manual solving
    // goes off for the same reason.
    EXPECT_EQ(Current(), "X=3");
    EXPECT_FALSE(view()->button(ID_MANUAL_SOLVE)->isEnabled());
}

TEST_F(Tarnis1Test, ARunawayExpansionShowsTheOverflowAndTheProgramGoesOn) {
    ASSERT_TRUE(Start());
    // A sum of seven terms to the eighth power as the coefficient of X:
    // 28 to the eighth is beyond the range.
    const char* runaway = "(1+2+3+4+5+6+7){F3}8{F3}x=1";
    const std::vector<std::string> overflow = {
        "[データオーバーフロー]"
        "\n計算の結果，値が許容範囲を超えました。この方程式は計算できません。"};
    EnterEquation(ID_EDIT_EQUATION, runaway);
    // The editor accepts the equation, since it is linear in form; the overflow comes up only
    // while it is being solved.
    ASSERT_NE(Current(), "(none)");
    Press(ID_AUTO_SOLVE);
    EXPECT_EQ(BoxTexts(), overflow);
    // The overflow drops the equation altogether, so there is nothing left to solve and the button
    // is off.
    EXPECT_EQ(Current(), "(none)");
    EXPECT_FALSE(view()->button(ID_AUTO_SOLVE)->isEnabled());

    // By hand, a power of a power of ... of a sum of numbers, far beyond the
    // range: かっこをはずします is refused alike, and the dialog closes with
    // the equation.
    boxes.clear();
    // Five nested ninth powers of 2+3 make 5 to the power 59,049, as 9 * 9 * 9 * 9 * 9 = 59,049.
    EnterEquation(ID_EDIT_EQUATION,
                  "{F5}x=(((((2+3){F3}9{F3}){F3}9{F3}){F3}9{F3}){F3}9{F3}){F3}9{F3}");
    ASSERT_NE(Current(), "(none)");
    script.Then([&](QWidget* manual) { Choose(manual, "かっこをはずします"); });
    Press(ID_MANUAL_SOLVE);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(BoxTexts(), overflow);
    EXPECT_EQ(Current(), "(none)");

    // An ordinary equation after both overflows shows that neither leaves a state behind that
    // disturbs the next solving.
    EnterEquation(ID_EDIT_EQUATION, "{F5}2x=6");
    Press(ID_AUTO_SOLVE);
    EXPECT_EQ(Current(), "X=3");
}

TEST_F(Tarnis1Test, ProductsOfManySumsSolveAsOtherEquations) {
    ASSERT_TRUE(Start());
    // Typed: a power of a sum of four terms as the coefficient of X, whose
    // terms multiplied out one by one would be 262,144.
    EnterEquation(ID_EDIT_EQUATION, "(1+1+1+1){F3}9{F3}x=1");
    ASSERT_NE(Current(), "(none)");
    Press(ID_AUTO_SOLVE);
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    // The sum is 4, and 4 to the ninth is 262,144, which stays as the denominator of an exact
    // fraction.
    EXPECT_EQ(Current(), "X=1/262144");

    // Loaded from a slot, longer than the editor's line: a sum with X times
    // fifteen sums of two ones.
    std::string pairs;
    // The pairs multiply to 2 to the fifteenth, 32,768. That factor is not zero, so the equation
    // comes down to X+6=0 and X=-6.
    for (int i = 0; i < 15; ++i)
        pairs += "(1+1)";
    const std::string folder = DataFolder() + "DATA/";
    // A file stream does not create directories, so the folder has to exist before the slot file
    // is written.
    std::filesystem::create_directories(folder);
    // A slot file holds EXP and a blank, then the equation with its end blank. The stream is a
    // temporary and closes at the end of the statement, so the file is complete before the dialog
    // reads it.
    std::ofstream(folder + "EXP01.DAT", std::ios::binary) << "EXP (X+1+2+3)" + pairs + "=0 ";
    script.Then([&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("panel0")), Qt::LeftButton);
        QTest::mouseClick(ButtonOf(dialog, QStringLiteral("読み込み")), Qt::LeftButton);
    });
    Press(ID_LOAD);
    ASSERT_TRUE(script.done());
    // Compared in full, to show that the long line was loaded uncut before its solution is judged.
    ASSERT_EQ(Current(), "(X+1+2+3)" + pairs + "=0");
    Press(ID_AUTO_SOLVE);
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Current(), "X=-6");
}

TEST_F(Tarnis1Test, SlotsSaveAndLoadThroughTheDialog) {
    ASSERT_TRUE(Start());
    EnterEquation(ID_EDIT_EQUATION, "2x=6");
    script.Then([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("方程式の保存"));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("panel0")), Qt::LeftButton);
        QTest::mouseClick(ButtonOf(dialog, QStringLiteral("保存")), Qt::LeftButton);
    });
    Press(ID_SAVE);
    ASSERT_TRUE(script.done());
    const std::string folder = DataFolder() + "DATA/";
    std::ifstream in(folder + "EXP01.DAT", std::ios::binary);
    // Reads the file to its end in binary, so a stray line break or a missing end blank would
    // show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "EXP 2X=6 ");
    EXPECT_EQ(std::filesystem::file_size(folder + "EXPINDEX.DAT"), 108u);

    // A slot file made by hand with a square: refused as not linear; the
    // equation stays.
    std::ofstream(folder + "EXP02.DAT", std::ios::binary) << "EXP X^[2 ]=4 ";
    // The refused slot comes first while 2X=6 is shown, then the good one loads the same equation
    // again; after both turns Current() has to be 2X=6.
    for (const char* panel : {"panel1", "panel0"}) {
        boxes.clear();
        script.Then([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("方程式の読み込み"));
            QTest::mouseClick(dialog->findChild<QWidget*>(QString::fromLatin1(panel)),
                              Qt::LeftButton);
            QTest::mouseClick(ButtonOf(dialog, QStringLiteral("読み込み")), Qt::LeftButton);
        });
        Press(ID_LOAD);
        ASSERT_TRUE(script.done());
        EXPECT_EQ(Current(), "2X=6") << panel;
    }
    // The boxes are emptied at the start of each turn, so this speaks only for the second one, the
    // load of panel0. The refusal is checked further down.
    EXPECT_TRUE(boxes.empty());
    Press(ID_AUTO_SOLVE);
    EXPECT_EQ(Current(), "X=3");

    // The refusal of the square, seen in its own run above.
    boxes.clear();
    script.Then([&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("panel1")), Qt::LeftButton);
        QTest::mouseClick(ButtonOf(dialog, QStringLiteral("読み込み")), Qt::LeftButton);
    });
    Press(ID_LOAD);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "[入力された式は１次方程式ではありません]\nもう一度入力してください。"});
    // This time the refusal meets a solved equation, and the solved state has to stay as well.
    EXPECT_EQ(Current(), "X=3");
}

TEST_F(Tarnis1Test, TheHelpLineFollowsTheMouse) {
    ASSERT_TRUE(Start());
    const QPoint onAuto = view()->button(ID_AUTO_SOLVE)->geometry().center();
    QTest::mouseMove(view()->button(ID_AUTO_SOLVE), QPoint(10, 10));
    // The text is polled, as it need not change at once with the mouse move; the position after it
    // is only printed on failure.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view()->helpLine()->text() == QStringLiteral("自動的に方程式を解きます。"); },
        30000))
        << onAuto.x();
    // A place without a help text of its own has to clear the line, not keep the last text.
    QTest::mouseMove(view(), QPoint(630, 470));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->helpLine()->text().isEmpty(); }, 30000));
    QTest::mouseMove(view(), QPoint(100, 200));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return view()->helpLine()->text() == QStringLiteral("方程式の解法が表示されます。");
        },
        30000));
}

TEST_F(Tarnis1Test, TheCloseRequestCancelsTheOpenDialogsAndClosesWithoutTheQuestion) {
    ASSERT_TRUE(Start());
    EnterEquation(ID_EDIT_EQUATION, "2x=6");
    const platform::WindowHandle handle = frame()->directoryHandle();
    ASSERT_NE(handle, 0);
    // Starts at -1, so the check for 0 at the end fails if the handler never got as far as the
    // second message.
    int sent = -1;
    bool valueOpen = false;
    script.Then([&](QWidget* manual) { Choose(manual, "選んだ数を両辺にたします"); });
    script.Then([&](QWidget* value) {
        valueOpen = EditorOf(value) != nullptr;
        // The same message is sent twice. With 0 it is answered but changes nothing; with 0xCDCD
        // it closes the value dialog, the manual dialog below it and the window.
        EXPECT_EQ(SendFromOutside(handle, "0x040A", "0"), 0);
        // Answered once its handler returned; a close that handler queued
        // would have come by now.
        EXPECT_TRUE(servePostedEvents());
        EXPECT_TRUE(value->isVisible());
        sent = SendFromOutside(handle, "0x040A", "0xCDCD");
    });
    Press(ID_MANUAL_SOLVE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
    EXPECT_TRUE(valueOpen);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Neither the question about leaving nor another message may appear on this way out, unlike
    // with the exit button.
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(Tarnis1Test, TheExitButtonAsksFirst) {
    ASSERT_TRUE(Start());
    // The answer is set before the press, so that it is ready when the question comes up.
    answers = {platform::BoxNo};
    Press(ID_APP_EXIT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !BoxTexts().empty(); }, 30000));
    // A close the No queued would have come by now.
    ASSERT_TRUE(servePostedEvents());
    EXPECT_TRUE(frame()->isVisible());
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"終了します。 よろしいですか？"});
    answers = {platform::BoxYes};
    Press(ID_APP_EXIT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
}

TEST_F(Tarnis1Test, TheWindowSwitchesOfTheIni) {
    ASSERT_TRUE(Start("[WINDOW]\nTOPMOST=1\nMINIMIZE=1\n[INIT]\nALLOW_DUP=1\n"));
    EXPECT_TRUE(frame()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(frame()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The height is 461, 19 pixels less than the full 480.
    EXPECT_EQ(frame()->size(), QSize(640, 480 - 19));
    // It holds no mutex: a second simulation starts beside it.
    CMyApp second(Program());
    const char* args[] = {"tarnis1"};
    // The data folder is passed as a third argument, which main leaves out, so the second program
    // works in the folder of this test.
    EXPECT_TRUE(second.InitInstance(1, args, DataFolder()));
    second.m_bCloseRequested = 1;
    // The second program never gets an event loop of its own; it is ended by hand, since a
    // successful InitInstance is paired with ExitInstance.
    second.ExitInstance();
}

TEST_F(Tarnis1Test, ASecondSimulationEndsAtOnce) {
    ASSERT_TRUE(Start());
    CMyApp second(Program());
    const char* args[] = {"tarnis1"};
    // The running program does not allow a second one here, so the start returns false. As in
    // main, ExitInstance is not called after that.
    EXPECT_FALSE(second.InitInstance(1, args, DataFolder()));
}

} // namespace
} // namespace simulations::tarnis1
