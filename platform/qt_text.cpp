/*
 * Crosses between code page 932 and QString by way of UTF-16, passing lengths explicitly so that
 * no terminator is needed.
 */
#include "platform/qt_text.h"

#include "platform/text.h"

namespace platform {

QString toQString(std::string_view cp932) {
    const std::u16string wide = cp932ToUtf16(cp932);
    // fromUtf16 copies the characters, so wide may go at return.
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string fromQString(const QString& text) {
    // utf16() gives unsigned shorts, hence the cast; the view borrows text's buffer for this call.
    return utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<std::size_t>(text.size())));
}

QString qsjis(std::string_view utf8Literal) {
    return QString::fromUtf8(utf8Literal.data(), static_cast<qsizetype>(utf8Literal.size()));
}

} // namespace platform
