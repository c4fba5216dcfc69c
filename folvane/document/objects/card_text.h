#pragma once
// What peel seals and balloons share of their text: up to 63 wide
// characters, the face they are written in and their styles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folvane {

// Style bits of the object fonts.
enum FontStyleBits : int { FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4, FONT_STRIKEOUT = 8 };
inline int FontStyle(bool bold, bool italic, bool underline, bool strikeout) {
    return (bold ? FONT_BOLD : 0) | (italic ? FONT_ITALIC : 0) | (underline ? FONT_UNDERLINE : 0) |
           (strikeout ? FONT_STRIKEOUT : 0);
}

struct CardText {
    static constexpr std::size_t kTextLength = 64;
    static constexpr std::size_t kFaceLength = 32;

    std::array<char16_t, kTextLength> text{}; // the last unit is always 0
    std::array<char16_t, kFaceLength> fontFace{};
    uint8_t italic = 0;
    uint8_t bold = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;

    // Longer texts and faces are cut to what the arrays hold.
    void SetText(std::u16string_view value);
    std::u16string_view Text() const;
    void SetFontFace(std::u16string_view value);
    std::u16string_view FontFace() const;
    // The styles as FontStyleBits.
    int StyleBits() const;
};

} // namespace folvane
