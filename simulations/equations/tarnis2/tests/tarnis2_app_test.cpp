// The applied-problem program with real keys and clicks: the problem text,
// what X stands for, manual solving to the answer line, and the slots.

#include "simulations/equations/tarnis2/tarnis2_program.h"

#include "simulations/equations/shared/tests/equations_app_fixture.h"

#include "platform/qt_text.h"
#include "platform/testing/posted_events.h"
#include "platform/text.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace simulations::tarnis2 {
namespace {

using namespace equations;
using equations::test_support::EquationAppTest;

class Tarnis2Test : public EquationAppTest {
protected:
    Tarnis2Test() : EquationAppTest(Program()) {}

    // Returns the first button with exactly this text, or null; Click turns a null into a failure
    // that names the text.
    static QPushButton* ButtonOf(QWidget* dialog, const QString& text) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static void Click(QWidget* dialog, const QString& text) {
        QPushButton* b = ButtonOf(dialog, text);
        ASSERT_TRUE(b) << text.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Japanese text arrives as the input method commits it.
    static void Type(QWidget* widget, const QString& text) {
        // The event is delivered directly, so the text is in the widget when this returns and
        // needs no waiting.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(widget, &commit);
    }
    // Replaces a line edit's text by typing, as the pupil does.
    static void Retype(QLineEdit* edit, const QString& text) {
        // Selects everything and deletes it first, since the commit would otherwise be added to
        // the placeholder or to the text remembered from last time.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        Type(edit, text);
    }
    // What X stands for, then the equation.
    void EnterProblem(const QString& what, const QString& unit, const std::string& keys) {
        // One press leads through two dialogs, so two handlers are queued in that order. They hold
        // copies of the texts and do not depend on the arguments staying alive.
        script.Then([what, unit](QWidget* dialog) {
            Retype(dialog->findChild<QLineEdit*>(QStringLiteral("what")), what);
            Retype(dialog->findChild<QLineEdit*>(QStringLiteral("unit")), unit);
            Click(dialog, QStringLiteral("OK"));
        });
        // {F5} empties the editor first, as it may still hold the equation entered before.
        script.Then([keys](QWidget* dialog) { Keys(dialog, "{F5}" + keys + "{Enter}"); });
        Press(ID_EDIT_EQUATION);
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 30000));
    }
};

TEST_F(Tarnis2Test, WhatXAndTheUnitLeadTheListAndTheAnswerEndsIt) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
              "１次方程式応用解法ｼﾐｭﾚｰｼｮﾝ");
    // The first opening: the placeholders, and OK at once is refused.
    QString what, unit;
    // Set after the refused OK and before the second one, which does close the dialog.
    bool stayed = false;
    script.Then([&](QWidget* dialog) {
        what = dialog->findChild<QLineEdit*>(QStringLiteral("what"))->text();
        unit = dialog->findChild<QLineEdit*>(QStringLiteral("unit"))->text();
        Click(dialog, QStringLiteral("OK"));
        stayed = dialog->isVisible();
        Retype(dialog->findChild<QLineEdit*>(QStringLiteral("what")), QStringLiteral("りんごの数"));
        Retype(dialog->findChild<QLineEdit*>(QStringLiteral("unit")), QStringLiteral("個"));
        Click(dialog, QStringLiteral("OK"));
    });
    script.Then([](QWidget* dialog) { Keys(dialog, "2x+1=7{Enter}"); });
    Press(ID_EDIT_EQUATION);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 30000));
    EXPECT_EQ(what, QStringLiteral("何"));
    EXPECT_EQ(unit, QStringLiteral("単位"));
    EXPECT_TRUE(stayed);
    // One message only: the missing description of X is reported, while the untouched unit brings
    // no box of its own.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"何をＸにするか入力されていません。"});
    ASSERT_EQ(Lines(), (std::vector<std::string>{"  りんごの数をＸ個とする。", "[box] 2X+1=7"}));
    // A reference to the view's list and not a copy, so the checks after the solving see the
    // entries added by then.
    const CStepList& list = view()->stepList()->list();
    EXPECT_EQ(list.entries()[0].crText, 0xFF000000u);
    // The sentence about X and the equation are an introduction, not steps, so the count is still
    // 0.
    EXPECT_EQ(list.stepNumber(), 0);

    // Solving by hand to X = number ends with the answer line.
    // A double click runs a choice; the last step leaves none and the dialog
    // closes by itself.
    script.Then([](QWidget* manual) {
        auto* l = manual->findChild<QListWidget*>(QStringLiteral("choices"));
        // Moving the 1 turns 2X+1=7 into 2X=6, and dividing by 2 gives X=3.
        for (const char* choice :
             {"Ｘの項は左辺に数字は右辺に移項します", "Ｘの係数で両辺をわります"}) {
            const auto found = l->findItems(QString::fromUtf8(choice), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << choice;
            // Looked up again for each choice, as the list may offer other choices in other places
            // after a step.
            const QPoint at = l->visualItemRect(found[0]).center();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
    });
    Press(ID_MANUAL_SOLVE);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), "答  3個");
    EXPECT_EQ(Current(), "X=3");
    // Right-aligned: the line ends 30 pixels from the list's right edge.
    const ScrollData& answer = list.entries()[static_cast<std::size_t>(list.entryCount() - 1)];
    EXPECT_EQ(answer.nType, ENTRY_ANSWER);
    EXPECT_LE(answer.rcEntry.right, list.client().width() - 30);
    // The right edge alone would also allow a line at the left; starting beyond the middle shows
    // that this short text is pushed to the right.
    EXPECT_GT(answer.rcEntry.left, list.client().width() / 2);
}

TEST_F(Tarnis2Test, CancellingWhatXKeepsTheEquationAndEmptiesTheList) {
    ASSERT_TRUE(Start());
    EnterProblem(QStringLiteral("人数"), QStringLiteral("人"), "x=5");
    ASSERT_EQ(Current(), "X=5");
    // The view keeps the unit in the Japanese code page, so the expected text is converted before
    // the comparison.
    EXPECT_EQ(view()->unit(), platform::sjis("人"));
    script.Then([](QWidget* dialog) {
        // Remembered from the last time.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("what"))->text(),
                  QStringLiteral("人数"));
        Click(dialog, QStringLiteral("ｷｬﾝｾﾙ"));
    });
    Press(ID_EDIT_EQUATION);
    ASSERT_TRUE(script.done());
    // Cancelling takes away the list with its sentence about X, but the equation from before stays
    // in force.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Current(), "X=5");

    // An unchanged "単位" becomes no unit.
    EnterProblem(QStringLiteral("長さ"), QStringLiteral("単位"), "x=2");
    // The placeholder is not taken as a unit, so the sentence below reads X alone, without a word
    // after it.
    EXPECT_EQ(view()->unit(), "");
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().front(), "  長さをＸとする。");
}

TEST_F(Tarnis2Test, TheProblemTextIsEditedSavedAndLoaded) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(view()->button(ID_SAVE)->isEnabled());
    script.Then([](QWidget* dialog) {
        auto* edit = dialog->findChild<QPlainTextEdit*>(QStringLiteral("problem"));
        edit->setFocus();
        Type(edit, QStringLiteral("りんごが何個か"));
        QTest::keyClick(edit, Qt::Key_Return);
        Type(edit, QStringLiteral("あります。"));
        // Two blanks and a line break are typed at the end on purpose; the stored text below has
        // lost them, while the break between the lines is kept.
        QTest::keyClicks(edit, QStringLiteral("  "));
        QTest::keyClick(edit, Qt::Key_Return);
        Click(dialog, QStringLiteral("OK"));
    });
    Press(ID_EDIT_PROBLEM);
    ASSERT_TRUE(script.done());
    // Line breaks are stored as carriage return and line feed, but the widget shows plain line
    // feeds.
    EXPECT_EQ(platform::cp932ToUtf8(view()->problem()), "りんごが何個か\r\nあります。");
    EXPECT_EQ(view()->problemText()->toPlainText(), QStringLiteral("りんごが何個か\nあります。"));
    ASSERT_TRUE(view()->button(ID_SAVE)->isEnabled());

    script.Then([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("問題文の保存"));
        // The third panel is clicked, yet in a folder without slots the text goes to the first
        // file, EXP01.DAT.
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("panel2")), Qt::LeftButton);
        Click(dialog, QStringLiteral("保存"));
    });
    Press(ID_SAVE);
    ASSERT_TRUE(script.done());
    const std::string folder = DataFolder() + "DATA/";
    {
        std::ifstream in(folder + "EXP01.DAT", std::ios::binary);
        EXPECT_EQ(platform::cp932ToUtf8(std::string(std::istreambuf_iterator<char>(in), {})),
                  "EXP りんごが何個か\r\nあります。");
    }

    // A slot of blanks only: loaded, then saving it saves nothing and the
    // shown text stays.
    std::ofstream(folder + "EXP02.DAT", std::ios::binary) << "EXP  \r\n \r\n";
    // The index does not know the file made by hand, so it is removed before the dialog opens.
    std::filesystem::remove(folder + "EXPINDEX.DAT");
    script.Then([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("panel1")), Qt::LeftButton);
        Click(dialog, QStringLiteral("読み込み"));
    });
    Press(ID_LOAD);
    ASSERT_TRUE(script.done());
    // Loading keeps the blanks and line breaks as they are; they are cut only on the save below.
    EXPECT_EQ(view()->problem(), " \r\n \r\n");
    bool slotDialog = false;
    // This handler is expected not to run. If a dialog does come, it sets the flag and closes it
    // with Esc, so the test fails instead of hanging.
    script.Then([&](QWidget* dialog) {
        slotDialog = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Press(ID_SAVE);
    // A slot dialog the press queued would have come by now.
    ASSERT_TRUE(platform::test_support::servePostedEvents());
    EXPECT_FALSE(slotDialog) << "no slot dialog";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Cutting the blanks leaves nothing, so the stored text is now empty.
    EXPECT_EQ(view()->problem(), "");
    // Two slot files and one more entry; a newly saved slot would make four.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(Tarnis2Test, TheHelpLineShowsTheProgramsOwnTexts) {
    ASSERT_TRUE(Start());
    // The point lies in the area of the problem text, whose help text is one of those set by this
    // program.
    QTest::mouseMove(view(), QPoint(100, 60));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return view()->helpLine()->text() == QStringLiteral("入力した文章問題が表示されます。");
        },
        30000));
    QTest::mouseMove(view()->button(ID_EDIT_PROBLEM), QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view()->helpLine()->text() == QStringLiteral("文章問題を編集します。"); },
        30000));
}

} // namespace
} // namespace simulations::tarnis2
