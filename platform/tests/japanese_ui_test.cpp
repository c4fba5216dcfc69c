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
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

using test_support::EnglishStandardButtons;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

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
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = ButtonTexts(*box->findChild<QDialogButtonBox*>());
        EXPECT_THAT(EnglishStandardButtons(*box), IsEmpty());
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
    QMessageBox ok;
    ok.setStandardButtons(QMessageBox::Ok);
    EXPECT_EQ(ButtonTexts(*ok.findChild<QDialogButtonBox*>()), QStringList{"OK"});
}

// The file and colour dialogs the programs open (Qt's own, never the desktop's).
TEST(JapaneseUi, FileAndColourDialogsSpeakJapanese) {
    test_support::TempDir folder;
    QFileDialog save(nullptr, QString(), QString::fromStdString(folder.path()));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.show();
    EXPECT_THAT(EnglishStandardButtons(save), IsEmpty());
    const auto* buttons = save.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存(&S)"));
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = save.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GT(label->text().size(), 0) << name;
        EXPECT_FALSE(label->text().contains(QRegularExpression("[A-Za-z]{3}")))
            << name << ": " << label->text().toStdString();
    }
    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog);
    colour.show();
    EXPECT_THAT(EnglishStandardButtons(colour), IsEmpty());
}

// Qt sizes its side bar of places for the first one ("コンピュータ"); a
// pupil's home folder with a longer name was cut.
TEST(JapaneseUi, TheFileDialogsSideBarShowsItsPlacesWhole) {
    test_support::TempDir base;
    const std::string home = base.file("ほしの　ひかりのフォルダ");
    ASSERT_TRUE(std::filesystem::create_directory(home));
    const test_support::ScopedEnv homeEnv("HOME", home);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    fitFileDialogSidebar(dialog);
    dialog.show();
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    ASSERT_EQ(sidebar->model()->rowCount(), 2);
    EXPECT_EQ(sidebar->model()->index(0, 0).data().toString(), QString::fromUtf8("コンピュータ"));
    EXPECT_EQ(sidebar->model()->index(1, 0).data().toString(),
              QString::fromUtf8("ほしの　ひかりのフォルダ"));
    for (int row = 0; row < 2; ++row) {
        const QModelIndex place = sidebar->model()->index(row, 0);
        EXPECT_GE(sidebar->viewport()->width(), sidebar->sizeHintForIndex(place).width())
            << place.data().toString().toStdString();
    }
}

TEST(JapaneseUi, FileTypeNamesOfTheMimeDatabaseAreJapanese) {
    const QMimeDatabase db;
    EXPECT_EQ(db.mimeTypeForFile(QStringLiteral("a.txt"), QMimeDatabase::MatchExtension).comment(),
              QString::fromUtf8("平文テキストドキュメント"));
    EXPECT_EQ(db.mimeTypeForName(QStringLiteral("application/pdf")).comment(),
              QString::fromUtf8("PDF ドキュメント"));
}

TEST(JapaneseUi, TheDesktopFontAndOneTranslationHoweverOftenItIsCalled) {
    EXPECT_TRUE(setUpJapaneseUi());
    EXPECT_TRUE(loadQtJapanese());
    EXPECT_EQ(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(QLocale().name(), "ja_JP");
    EXPECT_EQ(QApplication::font().family(), mapFontFamily(QStringLiteral("MS UI Gothic")));
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
}

TEST(JapaneseUi, WhateverTheMachinesLocale) {
    if (!test_support::inFreshProcess({{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}))
        return;
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_THAT(EnglishStandardButtons(box), IsEmpty());
    EXPECT_TRUE(
        ButtonTexts(*box.findChild<QDialogButtonBox*>()).contains(QString::fromUtf8("はい(&Y)")));
    EXPECT_EQ(QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
              QString::fromUtf8("平文テキストドキュメント"));
}

// A box of a scripted run is not shown; its log says what its buttons read.
TEST(JapaneseUi, TheLogOfAScriptedBoxHoldsItsButtonTexts) {
    test_support::TempDir folder;
    const std::string log = folder.file("boxes.jsonl");
    {
        const test_support::ScopedEnv scripted("VALTO_MSGBOX_LOG", log);
        MessageBoxRequest request;
        request.text = sjis("終了します。 よろしいですか？");
        request.buttons = BoxButtons::YesNo;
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
