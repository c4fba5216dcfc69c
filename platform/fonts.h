#pragma once
// Windows face names of the programs ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) mapped
// to the IPA fonts installed on Linux, through one table.

#include <QFont>
#include <QString>

namespace platform {

// Asks fontconfig (initialised) which of the mapped families are installed,
// so that mapping a face needs not Qt's font database, whose first use lists
// every installed font. Any thread, before the first mapping; without it
// the first mapping asks Qt's font database.
void prepareInstalledFamilies();
// The installed family to use for a Windows face name (UTF-8 or QString).
QString mapFontFamily(const QString& windowsFaceName);
// A QFont for a face name and a pixel height (Windows LOGFONT lfHeight: a
// negative value is the character height, a positive one the cell height).
QFont makeFont(const QString& windowsFaceName, int pixelHeight, bool bold = false);
// Registers the substitutions with Qt, so that widgets given a Windows face
// name render with the mapped font. Call once after the QApplication exists.
void installFontSubstitutions();

} // namespace platform
