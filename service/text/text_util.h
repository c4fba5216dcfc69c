#pragma once
// Text helpers of the service's programs. Texts are code page 932 bytes; every
// helper that walks characters steps over a double-byte character as a whole,
// so the second byte of "表" (95 5C) or "ソ" (83 5C) is never taken for a
// separator and no text is cut inside a character.

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// The formatting buffer of FormatString and the message boxes, terminator
// included: a result holds at most kFormatBufferSize - 1 bytes.
inline constexpr std::size_t kFormatBufferSize = 2048;

// Removes the characters of `set` from both ends. A text made only of such
// characters comes back unchanged.
std::string TrimText(std::string_view text, std::string_view set);
std::string TrimBlanks(std::string_view text);          // blank, tab
std::string TrimBlanksAndBreaks(std::string_view text); // blank, tab, line feed
// Without leading and trailing half-width (" ") and full-width ("　")
// spaces; a text of spaces alone comes back unchanged.
std::string TrimSpacesMbcs(std::string_view text);

// A window title is read into a buffer of this many bytes, its zero byte
// included.
inline constexpr std::size_t kWindowTitleBufferBytes = 256;
// The search of a window by a part of its title, as the programs compare
// them: the title cut to what the title buffer holds, both texts trimmed
// with TrimSpacesMbcs, case-sensitive; the text must start on a character
// boundary of the title ("A" is not found in the second byte of "ア").
bool TitleHoldsText(std::string_view title, std::string_view text);

// Appends the parts of `text` between the occurrences of `delimiter` to
// `parts` (not cleared): n delimiters give n + 1 parts, the last one empty
// when the text ends with the delimiter; a text without the delimiter gives
// itself as one part, an empty text none. Returns the number of delimiters.
int SplitString(std::string_view text, std::string_view delimiter, std::vector<std::string>& parts);

// The elements with `separator` between each two.
std::string JoinStrings(const std::vector<std::string>& parts, char separator);

// printf-style formatting into kFormatBufferSize bytes; a longer result is cut
// at a character boundary. Use TryFormatString where a cut result must never
// be used (request texts).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same over a va_list; `truncated`, when given, tells whether the result
// was cut (or the format failed).
std::string FormatStringV(const char* format, va_list args, bool* truncated = nullptr);
// The formatted text, or nothing when it does not fit into kFormatBufferSize.
std::optional<std::string> TryFormatString(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// "A" to "Z" become "a" to "z" in place; double-byte characters stay as they
// are. Returns its argument.
char* ToLowerAscii(char* text);
std::string& ToLowerAscii(std::string& text);

// Copies at most size - 1 bytes of `source` (fewer when the cut would split a
// double-byte character), fills the rest of `destination` with NUL and always
// terminates it. Size 0 does nothing. Returns `destination`.
char* CopyStringSafe(char* destination, std::string_view source, std::size_t size);

std::string IntToString(int value);
// True when no character lies outside "0123456789" (so also for "").
bool IsAllDigits(std::string_view text);

// Form URL-encoding in place: blank -> "+", letters, digits and
// "$-_.!*'()," stay, every other byte -> "%XX" (upper-case hex).
void UrlEncode(std::string& text);

} // namespace service
