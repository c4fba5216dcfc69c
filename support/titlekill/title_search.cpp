#include "support/titlekill/title_search.h"

#include "platform/text.h"

namespace support::titlekill {
namespace {

bool isSpace(std::string_view character) {
    return character == " " || character == "\x81\x40";
}

} // namespace

std::string TrimTitleSpaces(std::string_view text) {
    std::size_t first = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::charLength(text, pos);
        if (!isSpace(text.substr(pos, length))) {
            if (first == std::string_view::npos)
                first = pos;
            end = pos + length;
        }
        pos += length;
    }
    if (first == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(first, end - first));
}

bool TitleHoldsText(std::string_view title, std::string_view text) {
    const std::string haystack = TrimTitleSpaces(title.substr(0, kTitleBufferBytes - 1));
    const std::string needle = TrimTitleSpaces(text);
    // A match must start where a character starts: "A" is not found in the
    // second byte of "ア" (83 41), nor "\" in that of "表" (95 5C).
    for (std::size_t pos = 0; pos + needle.size() <= haystack.size();
         pos += platform::charLength(haystack, pos)) {
        if (std::string_view(haystack).substr(pos, needle.size()) == needle)
            return true;
    }
    return false;
}

bool EnumTitleProc(const platform::WindowInfo& window, TitleSearch& search) {
    if (!TitleHoldsText(window.title, search.text))
        return true;
    search.window = window;
    return false;
}

} // namespace support::titlekill
