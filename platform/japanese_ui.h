#pragma once
// The user interface of every program in Japanese, whatever the machine's
// locale: Qt's own texts (the standard buttons はい, いいえ, キャンセル, the
// file, print and colour dialogs, the edit fields' context menus) from Qt's
// Japanese translation and the few texts it lacks, Japanese as the default
// locale (the MIME database's type names), the Windows face names mapped to
// the installed fonts and the Japanese desktop's user-interface font. (Qt's
// file dialog writes its dates with the machine's locale instead:
// platform::fitFileDialog, file_dialog.h, mends that.)
//
// Every program's main calls prepareJapaneseUi() first and setUpJapaneseUi()
// once its QApplication (or QGuiApplication) exists. An in-process server, which must not change
// its host's fonts, calls loadQtJapanese() before it shows a window. Calling either again changes
// nothing.

#include <QString>

namespace platform {

// The folder Qt's translations are read from (qtbase_ja.qm).
QString qtTranslationsFolder();

// Qt's Japanese translation, with the texts it lacks (the print dialog's
// duplex choices and "Advanced" tab, the file dialog's type "Folder"), and
// the Japanese default locale. False when the translation cannot be loaded;
// Qt's texts then stay English, and a line on standard error says so once.
// Needs the application object; without one it does nothing and returns
// false.
bool loadQtJapanese();

// Starts reading the machine's font configuration (fontconfig's files) and
// the code page's tables, milliseconds of work each, on a thread of its own,
// so that they overlap the making of the application object;
// setUpJapaneseUi() waits for it. Call it first thing in main; a second call
// changes nothing.
void prepareJapaneseUi();

// loadQtJapanese(), then the font substitutions (installFontSubstitutions)
// and the application font of a Japanese desktop's dialogs and menus.
bool setUpJapaneseUi();

} // namespace platform
