// Qt's own texts in Japanese whatever the machine's locale: the test main
// sets the application up as every program's main does.

#include "platform/file_dialog.h"
#include "platform/fonts.h"
#include "platform/japanese_ui.h"
#include "platform/message_box.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/ui_text_checks.h"
#include "platform/text.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

using test_support::englishStandardButtons;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sorted, because the order of a button box follows the layout of the style or desktop; callers
// sort what they expect in the same way.
QStringList ButtonTexts(const QDialogButtonBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// A box of the platform, shown by Qt and answered with Escape as a user does.
TEST(JapaneseUi, MessageBoxesShowTheButtonsOfAJapaneseDesktop) {
    QStringList shown;
    // showMessageBox blocks in an event loop of its own. The timer is set before the call and
    // fires inside that loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The texts are copied out before Escape, which ends the box and with it the widgets.
        shown = ButtonTexts(*box->findChild<QDialogButtonBox*>());
        EXPECT_THAT(englishStandardButtons(*box), IsEmpty());

        QTest::keyClick(box, Qt::Key_Escape);
    });
    MessageBoxRequest request;
    request.caption = sjis("確認");
    request.text = sjis("保存しますか？");
    request.buttons = BoxButtons::YesNoCancel;
    EXPECT_EQ(showMessageBox(request), BoxCancel);
    QStringList japanese{QString::fromUtf8("はい(&Y)"), QString::fromUtf8("いいえ(&N)"),
                         QString::fromUtf8("キャンセル")};
    japanese.sort();
    EXPECT_EQ(shown, japanese);
    // This box is not shown: setStandardButtons alone creates the button with its text.
    QMessageBox ok;
    ok.setStandardButtons(QMessageBox::Ok);
    EXPECT_EQ(ButtonTexts(*ok.findChild<QDialogButtonBox*>()), QStringList{"OK"});
}

// A desktop whose buttons of dialogs carry icons.
class IconsOnButtonsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Answers 1 for the one hint under test and passes the others to the base style, so nothing
    // else of the look changes.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons
                   ? 1
                   : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The buttons of a Windows box carry no icons, whatever the desktop's.
TEST(JapaneseUi, TheButtonsOfABoxCarryNoIcons) {
    // The name is kept and not the pointer, because setStyle deletes the application's old style
    // when it takes a new one.
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new IconsOnButtonsStyle);
    // One entry for each button, so the comparison at the end also fails if the timer found no box
    // or the box had other than two buttons.
    QList<bool> withIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QAbstractButton* button : box->buttons())
            withIcon << !button->icon().isNull();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    MessageBoxRequest request;
    request.caption = sjis("確認");
    request.text = sjis("保存しますか？");
    request.buttons = BoxButtons::YesNo;
    showMessageBox(request);
    // Restored before the check, so that later tests in this process do not run with the icon
    // style.
    QApplication::setStyle(previous);
    EXPECT_EQ(withIcon, (QList<bool>{false, false}));
}

// The file and colour dialogs the programs open (Qt's own, never the desktop's).
TEST(JapaneseUi, FileAndColourDialogsSpeakJapanese) {
    test_support::TempDir folder;
    QFileDialog save(nullptr, QString(), QString::fromStdString(folder.path()));
    // Set before the dialog is shown: a native dialog would leave no Qt child widgets to look at.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.show();
    EXPECT_THAT(englishStandardButtons(save), IsEmpty());
    const auto* buttons = save.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存(&S)"));
    // These are the object names Qt gives the labels inside its own dialog; the assertion below
    // catches a name that no longer matches.
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = save.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GT(label->text().size(), 0) << name;
        // Three Latin letters in a row count as an English word, so a short abbreviation or a
        // one-letter mnemonic such as "(&N)" passes.
        EXPECT_FALSE(label->text().contains(QRegularExpression("[A-Za-z]{3}")))
            << name << ": " << label->text().toStdString();
    }
    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog);
    colour.show();
    EXPECT_THAT(englishStandardButtons(colour), IsEmpty());
}

// Keeps the text of every item-view cell it draws, by the row's first text
// and the column, and which of them the cell cuts.
class DrawnCells : public QProxyStyle {
public:
    // Sees the texts as the view's delegate hands them over, before the style shortens them to
    // fit, so a cut can be told from a short text.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (element == CE_ItemViewItem && cell != nullptr) {
            // Rows are keyed by the text of column 0, the file name, which spares the test from
            // knowing the sort order.
            const std::string row = cell->index.siblingAtColumn(0).data().toString().toStdString();
            texts[row][cell->index.column()] = cell->text.toStdString();
            // The room the style leaves the text, which it elides beyond.
            const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
            // The margin is taken off both sides: with a focus frame margin of 2, margin is 3 and
            // a text rectangle 100 pixels wide leaves 94 for the text.
            const int room = subElementRect(SE_ItemViewItemText, cell, widget).width() - 2 * margin;
            if (cell->fontMetrics.horizontalAdvance(cell->text) > room)
                cut.push_back(cell->text.toStdString());
        }
        // The cell is still drawn as usual; recording changes nothing on the screen.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const in QStyle and yet has to record. The outer key is the
    // row's name, the inner one the column.
    mutable std::map<std::string, std::map<int, std::string>> texts;
    mutable std::vector<std::string> cut;
};

// Qt's file dialog writes a file's size and date with the machine's locale:
// under LANG=C "3 bytes" and "16 Dec 2026 15:54:00"; its sizes in KiB where
// the folder client's list writes KB. Its columns, of fixed widths, cut the
// texts ("12.…KiB", "Wi…画像"), the date's too once a user had widened the
// name column (Qt keeps the columns for the next dialog).
TEST(JapaneseUi, TheFileDialogShowsEveryDetailWholeInJapanese) {
    // Stands in for the user's configuration folder, so column widths saved by Qt come from this
    // test alone and do not reach the real settings.
    const test_support::TempDir settings;
    // Locale variables have to be in place when a process starts, so the body below runs only
    // where this call returns true.
    if (!test_support::inFreshProcess(
            {{"LC_ALL", "C"}, {"LANG", "C"}, {"XDG_CONFIG_HOME", settings.path()}}))
        return;
    test_support::TempDir folder;
    // Sizes are whole units of 1024 bytes, rounded up: 3 bytes give 1, 12800 / 1024 = 12.5 gives
    // 13, and 2600000 / 1024 = 2539.06 gives 2540, which rounding to the nearest would make 2539.
    const struct {
        const char* name;
        std::size_t bytes;
        const char* size;
    } files[] = {
        {"名簿.csv", 3, "1 KB"},
        {"写真.jpg", 12800, "13 KB"},
        {"絵.bmp", 132000, "129 KB"},
        {"授業.pdf", 2600000, "2540 KB"},
    };
    for (const auto& file : files) {
        const std::string path = folder.file(file.name);
        std::ofstream(path) << std::string(file.bytes, 'x');
        QFile touched(QString::fromStdString(path));
        // The time is set after the content is written, since writing would move it to now; Append
        // opens the file for setFileTime without emptying it.
        ASSERT_TRUE(touched.open(QIODevice::Append));
        ASSERT_TRUE(touched.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(15, 54)),
                                        QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("資料")));
    // Opens a dialog as both steps below need it, and returns its detail view, or null if Qt names
    // that view otherwise. The fitting comes before the resize and the show, so it has to hold at
    // a size chosen later.
    const auto open = [&](QFileDialog& dialog, QSize size) {
        dialog.setDirectory(QString::fromStdString(folder.path()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        fitFileDialog(dialog);
        dialog.resize(size);
        dialog.show();
        return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    };
    {
        QFileDialog first;
        QTreeView* details = open(first, QSize(900, 400));
        ASSERT_NE(details, nullptr);
        // In the next dialog, 640 wide, a name column of 500 would leave at most 140 pixels for
        // the side bar and three more columns. The enclosing block ends this dialog before the
        // second is made, so that its widths are already saved.
        details->header()->resizeSection(0, 500);
    }
    QFileDialog dialog;
    QTreeView* details = open(dialog, QSize(640, 400));
    ASSERT_NE(details, nullptr);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The dialog reads the folder on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QModelIndex shown = model->index(QString::fromStdString(folder.path()));
            // Four files and one folder. Rows can appear before their details are read, so the
            // wait also asks for a valid date on each file.
            return model->rowCount(shown) == 5 &&
                   std::all_of(std::begin(files), std::end(files), [&](const auto& file) {
                       const QModelIndex date =
                           model->index(QString::fromStdString(folder.file(file.name)), 3);
                       return date.isValid() && model->lastModified(date).isValid();
                   });
        },
        20000));
    // The view does not own a style set on a widget, and drawn is destroyed before the dialog, so
    // the style has to be taken off again before the scope ends.
    DrawnCells drawn;
    details->setStyle(&drawn);
    // Paints the viewport into a pixmap at once, so the maps are filled when the call returns,
    // without waiting for a paint event.
    details->viewport()->grab();
    details->setStyle(nullptr);
    for (const auto& file : files) {
        // A file that was not drawn gives an empty map here; the size check then stops the test
        // before at() could throw. The columns are name, size, type and date.
        const std::map<int, std::string>& row = drawn.texts[file.name];
        ASSERT_EQ(row.size(), 4u) << file.name;
        EXPECT_EQ(row.at(1), file.size) << file.name;
        EXPECT_EQ(row.at(3), "2026/12/16 15:54") << file.name;
    }
    EXPECT_EQ(drawn.texts["名簿.csv"][2], "CSV ドキュメント");
    EXPECT_EQ(drawn.texts["資料"][1], "") << "a folder has no size";
    EXPECT_THAT(drawn.cut, IsEmpty());
    // The views show the dialog's proxy of the files.
    const QModelIndex date = dialog.proxyModel()->mapFromSource(
        model->index(QString::fromStdString(folder.file("名簿.csv")), 3));
    // The index has to come from the proxy: for an index that is not the view's own, the rectangle
    // would be empty and this comparison would pass without meaning.
    EXPECT_LE(details->visualRect(date).right(), details->viewport()->width()) << "in sight";
    // The other side of the fitting: the date must not be brought into sight by squeezing the
    // names away.
    EXPECT_GT(details->visualRect(date.siblingAtColumn(0)).width(), 100) << "room for names";
}

// Qt's Japanese translation lacks a few texts of the print dialog, and
// leaves a few half English ("レター Extra"); the set-up adds them. A text
// with a Latin word is English, beside Japanese too; abbreviations ("ANSI
// C", "JIS B5") are written so in Japanese too.
std::vector<std::string> EnglishTexts(const QWidget& window) {
    // A letter followed by two small ones: "Extra" matches at "Ext", while "ANSI C" and "JIS B5"
    // have no small letters and pass.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][a-z]{2}"));
    QStringList texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Judged relative to the window, so widgets on a tab page that is not current are skipped.
        // A caller has to select each page in turn and call again.
        if (!widget->isVisibleTo(&window))
            continue;
        texts << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        if (const auto* choices = qobject_cast<const QComboBox*>(widget)) {
            // All the choices are read, not just the selected one, since a user sees the rest on
            // opening the list.
            for (int i = 0; i < choices->count(); ++i)
                texts << choices->itemText(i);
        }
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        }
    }
    std::vector<std::string> english;
    for (const QString& text : texts) {
        if (text.contains(word))
            english.push_back(text.toStdString());
    }
    return english;
}

TEST(JapaneseUi, ThePrintDialogAndItsPropertiesSpeakJapanese) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    std::vector<std::string> shown;
    std::vector<std::string> properties;
    const auto add = [](std::vector<std::string>& to, const std::vector<std::string>& more) {
        to.insert(to.end(), more.begin(), more.end());
    };
    // Runs inside the event loop of dialog.exec() below, once the dialog is open.
    QTimer::singleShot(0, [&] {
        // Every page of the dialog and of its properties, as a user opens them.
        for (auto* more : dialog.findChildren<QPushButton*>()) {
            // Unfolds the part of the dialog that is hidden at first; its widgets would otherwise
            // be passed over as not visible.
            if (more->text().contains(QStringLiteral(">>")))
                QTest::mouseClick(more, Qt::LeftButton);
        }
        for (auto* tabs : dialog.findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                add(shown, EnglishTexts(dialog));
            }
        }
        auto* open = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(open, nullptr);
        // Has to be queued before the click on the properties button. That click opens a second
        // modal window and does not return until it closes, so this inner timer is what reads and
        // closes it.
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            // If the properties did not open, the active modal widget would still be the print
            // dialog, and its tabs would be read in their place.
            ASSERT_NE(window, &dialog);
            ASSERT_NE(window, nullptr);
            auto* tabs = window->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                add(properties, EnglishTexts(*window));
            }
            // A marker that the last page was reached. It is Japanese, so EnglishTexts would not
            // report it, and the comparison at the end then tells "no English found" from "window
            // not read".
            properties.push_back(tabs->tabText(tabs->count() - 1).toStdString());
            // Closing the properties lets the mouse click below return; the Escape after it then
            // ends the print dialog, which makes exec() give Rejected.
            QTest::keyClick(window, Qt::Key_Escape);
        });
        QTest::mouseClick(open, Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_EQ(properties, std::vector<std::string>{"詳細設定"});
}

// Qt sizes its side bar of places for the first one ("コンピュータ"); a
// pupil's home folder with a longer name was cut.
TEST(JapaneseUi, TheFileDialogsSideBarShowsItsPlacesWhole) {
    test_support::TempDir base;
    const std::string home = base.file("ほしの　ひかりのフォルダ");
    ASSERT_TRUE(std::filesystem::create_directory(home));
    // Set before the dialog is made, because the dialog takes the home folder for its side bar
    // from the environment.
    const test_support::ScopedEnv homeEnv("HOME", home);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    fitFileDialog(dialog);
    dialog.show();
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    // The computer and the home folder. Fixing the count keeps the loop below from skipping a
    // place.
    ASSERT_EQ(sidebar->model()->rowCount(), 2);
    EXPECT_EQ(sidebar->model()->index(0, 0).data().toString(), QString::fromUtf8("コンピュータ"));
    EXPECT_EQ(sidebar->model()->index(1, 0).data().toString(),
              QString::fromUtf8("ほしの　ひかりのフォルダ"));
    for (int row = 0; row < 2; ++row) {
        const QModelIndex place = sidebar->model()->index(row, 0);
        // The size hint is the width the icon and the whole text ask for; a narrower viewport
        // would shorten the text.
        EXPECT_GE(sidebar->viewport()->width(), sidebar->sizeHintForIndex(place).width())
            << place.data().toString().toStdString();
    }
}

TEST(JapaneseUi, TheDesktopFontAndOneTranslationHoweverOftenItIsCalled) {
    // The test main has already set the application up, so both calls here are repeats, and they
    // must succeed without adding another translator.
    EXPECT_TRUE(setUpJapaneseUi());
    EXPECT_TRUE(loadQtJapanese());
    // Translators are counted as direct children of the application, so one installed twice would
    // show up as a third.
    EXPECT_EQ(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size(), 2)
        << "Qt's translation and the texts it lacks, once each";
    EXPECT_EQ(QLocale().name(), "ja_JP");
    // The family is compared after mapping, since the name asked for need not be the font that
    // this machine has.
    EXPECT_EQ(QApplication::font().family(), mapFontFamily(QStringLiteral("MS UI Gothic")));
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
}

TEST(JapaneseUi, WhateverTheMachinesLocale) {
    if (!test_support::inFreshProcess({{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}))
        return;
    // Makes sure that the German environment took effect; without it the checks below could pass
    // on a machine that is Japanese anyway.
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    // QLocale() is the application's default locale, which the set-up changes, while
    // QLocale::system() above still reports the machine's.
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_THAT(englishStandardButtons(box), IsEmpty());
    EXPECT_TRUE(
        ButtonTexts(*box.findChild<QDialogButtonBox*>()).contains(QString::fromUtf8("はい(&Y)")));
    // This text comes from the MIME database and not from a translator, so it shows that the
    // language reaches that path too.
    EXPECT_EQ(QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
              QString::fromUtf8("平文テキストドキュメント"));
}

// A box of a scripted run is not shown; its log says what its buttons read.
TEST(JapaneseUi, TheLogOfAScriptedBoxHoldsItsButtonTexts) {
    test_support::TempDir folder;
    const std::string log = folder.file("boxes.jsonl");
    {
        // The variable is set for this block alone; the box is then logged and answered without an
        // event loop or a key press.
        const test_support::ScopedEnv scripted("VALTO_MSGBOX_LOG", log);
        MessageBoxRequest request;
        request.text = sjis("終了します。 よろしいですか？");
        request.buttons = BoxButtons::YesNo;
        // The test queues no answer, so the box takes its default button, Yes, which the log
        // writes as 6.
        EXPECT_EQ(showMessageBox(request), BoxYes);
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_THAT(text.str(),
                HasSubstr("\"answer\":6,\"buttonTexts\":[\"はい(&Y)\",\"いいえ(&N)\"]}"));
}

} // namespace
} // namespace platform
