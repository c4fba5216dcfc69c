/*
 * Reads numbers, colours and program extensions out of text, without state and without an error
 * result: a character that does not fit is skipped or ends the number, so text without digits
 * gives 0.
 */
#include "folvane/import/old_binder_values.h"

#include <array>

namespace folvane {

uint32_t ParseWideHex(std::u16string_view text) {
    uint32_t value = 0;
    for (const char16_t c : text) {
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            continue;
        }
        // With more than eight digits the first ones are shifted out at the top, so the last eight
        // count.
        value = (value << 4) | digit;
    }
    return value;
}

uint32_t ParseHtmlColour(std::u16string_view text) {
    const uint32_t rgb = ParseWideHex(text);
    const uint32_t red = (rgb >> 16) & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = rgb & 0xFF;
    // "#FF8000" is read as 0xFF8000 and returned as 0x0080FF: red 0xFF in the low byte, green
    // 0x80, blue 0.
    return red | (green << 8) | (blue << 16);
}

int32_t ParseLeadingDecimal(std::u16string_view text) {
    constexpr int32_t kLimit = 1000 * 1000 * 1000;
    int32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        const int32_t digit = c - u'0';
        // Tested before the multiplication, so value cannot overflow: 100,000,000 followed by 0
        // still gives the limit itself, followed by 1 it ends here.
        if (value > (kLimit - digit) / 10) {
            return kLimit;
        }
        value = value * 10 + digit;
    }
    return value;
}

bool IsExecutableExtension(std::u16string_view extension) {
    // The program files of the old binders' platform, its command scripts,
    // screen savers and shortcuts (which start whatever they point at).
    static constexpr std::array<std::u16string_view, 7> kPrograms{
        u".exe", u".com", u".bat", u".cmd", u".pif", u".scr", u".lnk"};
    for (const std::u16string_view program : kPrograms) {
        if (extension.size() != program.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < program.size() && same; ++i) {
            char16_t c = extension[i];
            // Folding A to Z is enough, as the listed extensions are plain ASCII.
            if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c - u'A' + u'a');
            }
            same = c == program[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

} // namespace folvane
