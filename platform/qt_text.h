#pragma once
// Conversions between the programs' code-page-932 texts and Qt's QString.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view cp932);
std::string fromQString(const QString& text); // to CP932, "?" for what it cannot hold
QString qsjis(std::string_view utf8Literal);  // a UTF-8 literal, as QString

} // namespace platform
