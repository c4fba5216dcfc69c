#pragma once
// What every character of a text frame carries besides its bytes: a font key
// (face, whole points, style bits), interned as a shared font that lives until
// the program ends, and the attributes that typed, pasted and parsed
// characters get.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace folvane {

enum FontStyle : int32_t {
    FONT_STYLE_ITALIC = 1,
    FONT_STYLE_BOLD = 2,
    FONT_STYLE_UNDERLINE = 4,
    FONT_STYLE_STRIKEOUT = 8,
};
// The bits a shared font keeps; any other bit of a key is dropped.
inline constexpr int32_t kFontStyleBits = 15;

// Point sizes a character may have. The editor offers 8 to 96; a file or a
// caller asking for more (or for less than 0) is refused or clamped.
inline constexpr int32_t kMaxFontPoints = 999;

struct FontKey {
    static constexpr std::size_t kFaceLength = 32;

    int32_t height = 0; // whole points
    int32_t style = 0;  // FontStyle bits
    // Code page 932, zero-terminated and zero-filled behind the name.
    std::array<char, kFaceLength> face{};

    std::string_view Face() const;
    // At most 31 bytes, cut before a double-byte character that would not fit.
    void SetFace(std::string_view cp932);
    bool Has(int32_t bit) const { return (style & bit) != 0; }

    friend bool operator==(const FontKey&, const FontKey&) = default;
};

// 24 points, no style, "ＭＳ ゴシック".
const FontKey& DefaultFontKey();

// Whole points of a size given as a float: truncated, clamped to 0 to
// kMaxFontPoints (a size that is no number gives 0).
int32_t WholePoints(float points);

// One interned font key. Measuring and drawing find their Qt fonts through
// it; the key itself never changes.
class CSharedFont {
public:
    explicit CSharedFont(const FontKey& key) : key_(key) {}
    const FontKey& GetKey() const { return key_; }

private:
    FontKey key_;
};

// The fonts of all text frames, in creation order. A font is never removed
// before the program ends, so characters keep plain pointers to them.
class CSharedFontManager {
public:
    CSharedFontManager() = default;
    CSharedFontManager(const CSharedFontManager&) = delete;
    CSharedFontManager& operator=(const CSharedFontManager&) = delete;

    // The font of key (its style cut to kFontStyleBits, its face to 31
    // bytes), created on first use.
    const CSharedFont* FindOrCreate(const FontKey& key);
    std::size_t size() const { return fonts_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const FontKey& key) const;
    };
    std::deque<CSharedFont> fonts_;
    std::unordered_map<FontKey, const CSharedFont*, KeyHash> index_;
};

// The one manager of the program (the binder's user-interface thread only).
CSharedFontManager& SharedFonts();

// Attributes of characters that are typed, pasted or parsed.
struct TypingAttributes {
    static constexpr uint32_t kDefaultColor = 0x02000000;

    uint32_t color = kDefaultColor;
    FontKey key = DefaultFontKey();
};

} // namespace folvane
