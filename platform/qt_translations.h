#pragma once
// Qt's own texts in Japanese: the buttons of message boxes ("はい",
// "いいえ", "キャンセル"), the file dialogs and the context menus of edit
// fields, from Qt's translations (Debian's qt6-translations-l10n).

namespace platform {

// Installs Qt's Japanese translations into the running application. Call
// once after the QApplication exists; false when they are not installed
// (Qt then speaks English).
bool installJapaneseQtTexts();

} // namespace platform
