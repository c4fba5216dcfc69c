#pragma once
// Text encodings. Texts the programs hold as Shift-JIS are std::string of
// code-page-932 bytes ("windows-31j"); UTF-16 texts are std::u16string; local
// paths and Qt/JSON boundaries are UTF-8. Convert only at those edges.

#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a double-byte character in code page 932
// (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character starting at text[pos] (1 or 2); a lead
// byte at the very end counts as one byte.
std::size_t charLength(std::string_view text, std::size_t pos);

// Largest length <= maxBytes that does not split a double-byte character.
std::size_t safeCutLength(std::string_view text, std::size_t maxBytes);

// "A"-"Z" lowered in a code-page-932 text, double-byte characters stepped
// over whole: their second byte can be 0x41-0x5A ("ア" is 83 41). The plain
// byte folds of ascii.h are for texts that are ASCII by nature.
std::string toLowerAsciiCp932(std::string_view text);
// Equal once both are lowered so.
bool equalsIgnoringAsciiCaseCp932(std::string_view a, std::string_view b);

// Conversions. Bytes that cannot be converted become the substitute
// character of the target ("?" for CP932, U+FFFD for Unicode forms); into
// CP932, a character the code page lacks but has a look-alike of becomes
// that look-alike first (U+301C 〜 the code page's ～, U+2212 its －).
std::u16string cp932ToUtf16(std::string_view cp932);
// The same into out, whose room is kept for the next text.
void cp932ToUtf16(std::string_view cp932, std::u16string& out);
std::string utf16ToCp932(std::u16string_view utf16);
std::string cp932ToUtf8(std::string_view cp932);
std::string utf8ToCp932(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
std::u16string utf8ToUtf16(std::string_view utf8);

// Strict forms: false when any character cannot be represented.
bool tryUtf8ToCp932(std::string_view utf8, std::string& out);
// The same, but a character with a look-alike in the code page becomes that
// look-alike, as in the substituting form: for a name the user's desktop
// wrote, which takes the name those keys would give on Windows.
bool tryUtf8ToCp932WithLookAlikes(std::string_view utf8, std::string& out);
bool tryCp932ToUtf8(std::string_view cp932, std::string& out);

// Loads the code page's tables (ICU's, which every thread's converter
// shares), a few milliseconds of the first conversion of a process; a thread
// beside the program's start does it (japanese_ui.h).
void prepareCp932Tables();

// A UTF-8 literal of the source as code-page-932 bytes, converted once and
// cached for the life of the process: sjis("ファイル名が無効かまたは長すぎます。").
const std::string& sjis(std::string_view utf8Literal);

} // namespace platform
