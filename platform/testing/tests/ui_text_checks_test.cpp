// The checks of what a window shows: English standard buttons, clipped texts,
// and the watch over every window shown.

#include "platform/testing/ui_text_checks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace platform::test_support {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The sentence has no spaces, so the wrapped cases below depend on Qt breaking lines between
// Japanese characters.
const QString kLong = QString::fromUtf8("秒間に１回も食べられないと死んでしまう。");

// Qt's translations taken away for a scope, as in a program whose main
// forgot them.
class WithoutTranslation {
public:
    // Takes the direct children of the application alone; a translator with another parent stays
    // installed. A text already looked up is not the concern here, so windows under test are made
    // after this object.
    WithoutTranslation()
        : m_translators(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QTranslator* translator : m_translators)
            QCoreApplication::removeTranslator(translator);
    }
    // Qt asks the translator installed last first, so with the list put back in order its last
    // entry is again asked before the others.
    ~WithoutTranslation() {
        for (QTranslator* translator : m_translators)
            QCoreApplication::installTranslator(translator);
    }

private:
    // Not owned: the translators stay children of the application throughout, and only their
    // installation changes.
    QList<QTranslator*> m_translators;
};

TEST(UiTextChecks, EnglishStandardButtonsAreFoundAndJapaneseOnesAreNot) {
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                         QMessageBox::Ok | QMessageBox::Save;
    QMessageBox japanese;
    japanese.setStandardButtons(buttons);
    EXPECT_THAT(englishStandardButtons(japanese), IsEmpty());

    // Comes before the second box is given its buttons, because their texts are looked up as they
    // are made. The first box got its own while the translators were in place.
    const WithoutTranslation english;
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("box"));
    box.setStandardButtons(buttons);
    // Neither box is ever shown. The check asks whether a button would be visible along with its
    // window, which holds for a window still hidden.
    const auto found = englishStandardButtons(box);
    // "OK" reads the same in Japanese.
    ASSERT_THAT(found, SizeIs(4));
    // The comparison is made without the ampersand, but the finding quotes the text as the button
    // holds it.
    EXPECT_THAT(found, Contains(HasSubstr("\"&Yes\" in \"box\"")));
    EXPECT_THAT(found, Contains(HasSubstr("\"Cancel\"")));
}

// One control in a window of its own, sized by the case.
struct ClipCase {
    // Serves as the window's title as well, so that a finding can be checked for naming its
    // window.
    const char* name;
    // The control becomes a child of the window, which deletes it, so the returned pointer is good
    // only while that window lives.
    std::function<QWidget*(QWidget& window)> make;
    bool clipped;
};

// The width the text needs, as Qt lays it out.
int TextWidth(const QWidget& widget, const QString& text) {
    // Measured with the widget's own font, so the sizes of the cases follow whatever font the test
    // machine has. With no flags an ampersand would count as a character.
    return widget.fontMetrics().size(0, text).width();
}

TEST(UiTextChecks, ClippedTextsOfEachKindOfControl) {
    // The Qt test main has a watch of its own, which would fail this test at the first cut window
    // shown below.
    const ClippedTextsIntended onPurpose;
    const ClipCase cases[] = {
        {"label as wide as its text",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             // The exact boundary: a need equal to the room counts as fitting. The next case takes
             // one pixel away and must be found.
             label->setGeometry(0, 0, TextWidth(*label, kLong), 20);
             return label;
         },
         false},
        {"label a pixel narrower",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             label->setGeometry(0, 0, TextWidth(*label, kLong) - 1, 20);
             return label;
         },
         true},
        {"label lower than its line",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             label->setGeometry(0, 0, 400, label->fontMetrics().height() - 3);
             return label;
         },
         true},
        {"wrapped label with room for its lines",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             label->setWordWrap(true);
             // Half the width plus a little makes the text wrap, and three line spacings leave
             // room to spare below it.
             label->setGeometry(0, 0, TextWidth(*label, kLong) / 2 + 20,
                                label->fontMetrics().lineSpacing() * 3);
             return label;
         },
         false},
        {"wrapped label with room for one line of two",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             label->setWordWrap(true);
             // The same width as before, but one font height of room, while two lines need a line
             // spacing on top of that.
             label->setGeometry(0, 0, TextWidth(*label, kLong) / 2 + 20,
                                label->fontMetrics().height());
             return label;
         },
         true},
        {"hidden label",
         [](QWidget& w) {
             auto* label = new QLabel(kLong, &w);
             // Ten pixels would be far too few, so an empty result shows that hidden controls are
             // passed over.
             label->setGeometry(0, 0, 10, 20);
             label->hide();
             return label;
         },
         false},
        {"push button with room",
         [](QWidget& w) {
             auto* button = new QPushButton(QString::fromUtf8("キャンセル"), &w);
             button->setGeometry(0, 0, TextWidth(*button, button->text()) + 20, 30);
             return button;
         },
         false},
        {"push button too narrow",
         [](QWidget& w) {
             auto* button = new QPushButton(QString::fromUtf8("ファイル保存"), &w);
             // As wide as the text alone, which is too little once the style has taken its frame
             // and margins from the button.
             button->setGeometry(0, 0, TextWidth(*button, button->text()), 30);
             return button;
         },
         true},
        {"check box too narrow",
         [](QWidget& w) {
             auto* box = new QCheckBox(QString::fromUtf8("ひな型として保存"), &w);
             // Here it is the check mark's square and the gap after it that use up part of the
             // width.
             box->setGeometry(0, 0, TextWidth(*box, box->text()), 20);
             return box;
         },
         true},
        {"radio button with room",
         [](QWidget& w) {
             auto* radio = new QRadioButton(QString::fromUtf8("詳細"), &w);
             // The size hint comes from the style and includes the round mark, so it is enough
             // without a guessed surplus.
             radio->setGeometry(0, 0, radio->sizeHint().width(), 20);
             return radio;
         },
         false},
        {"group box title wider than the box",
         [](QWidget& w) {
             auto* group = new QGroupBox(QString::fromUtf8("ファイルの種類"), &w);
             group->setGeometry(0, 0, TextWidth(*group, group->title()) / 2, 60);
             return group;
         },
         true},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that no control of an earlier case can add a finding.
        QWidget window;
        window.setWindowTitle(QString::fromUtf8(c.name));
        window.resize(600, 200);
        QWidget* control = c.make(window);
        window.show();
        const auto found = clippedTexts(window);
        if (c.clipped) {
            // One finding even where both directions fall short, since a control is noted once.
            ASSERT_THAT(found, SizeIs(1));
            EXPECT_THAT(found[0], HasSubstr(control->metaObject()->className()));
            EXPECT_THAT(found[0], HasSubstr(c.name));
        } else {
            EXPECT_THAT(found, IsEmpty());
        }
    }
}

TEST(UiTextChecks, AWindowOwnedByAnotherIsCheckedOnItsOwn) {
    const ClippedTextsIntended onPurpose;
    QWidget main;
    main.resize(300, 100);
    // The dialog is a child of the main window but a window itself. A recursive search from the
    // main window does reach its label, which must then be left out because its window() is the
    // dialog.
    auto* dialog = new QDialog(&main);
    auto* label = new QLabel(kLong, dialog);
    label->setGeometry(0, 0, 20, 20);
    main.show();
    dialog->show();
    EXPECT_THAT(clippedTexts(main), IsEmpty());
    EXPECT_THAT(clippedTexts(*dialog), SizeIs(1));
}

// A modal dialog opened and closed as a user does: the watch checked it when
// it appeared.
TEST(UiTextChecks, TheWatchChecksEveryWindowAsItAppears) {
    const ClippedTextsIntended onPurpose;
    const ShownWindowWatch watch;
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("設定"));
    dialog.resize(300, 100);
    auto* label = new QLabel(kLong, &dialog);
    label->setGeometry(0, 0, 50, 20);
    // exec() blocks until the dialog closes, so the key press is queued beforehand and delivered
    // by the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    QMessageBox box;
    box.setWindowTitle(QStringLiteral("box"));
    box.setText(kLong);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // With Yes and No and no Cancel button, Qt lets Escape stand for No, so the key closes this
    // box too.
    QTimer::singleShot(0, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
    box.exec();

    EXPECT_THAT(watch.windows(), ElementsAre("設定", "box"));
    // The one finding is the label of the dialog, 50 pixels wide; the message box sized itself to
    // the same long text and adds none.
    ASSERT_THAT(watch.clipped(), SizeIs(1)) << "a message box fits its text";
    EXPECT_THAT(watch.clipped()[0], HasSubstr("in \"設定\""));
    EXPECT_THAT(watch.englishButtons(), IsEmpty());
}

// The Qt test main's own watch: a test that shows either fails.
TEST(UiTextChecks, EveryTestFailsThatShowsAnEnglishButtonOrACutText) {
    // The macro wants exactly one failure, so the box has a single button: a second English one
    // would report a second failure. The watch reports during show(), while the macro is still
    // catching.
    EXPECT_NONFATAL_FAILURE(
        {
            const WithoutTranslation english;
            QMessageBox box;
            box.setStandardButtons(QMessageBox::No);
            box.show();
        },
        "English standard button: QPushButton \"&No\"");
    // No ClippedTextsIntended in this test, as it would let the cut text pass and leave the macro
    // without the failure it waits for.
    EXPECT_NONFATAL_FAILURE(
        {
            QWidget window;
            auto* label = new QLabel(kLong, &window);
            label->setGeometry(0, 0, 40, 20);
            window.show();
        },
        "Text cut by its control: QLabel");
}

} // namespace
} // namespace platform::test_support
