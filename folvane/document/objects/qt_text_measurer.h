#pragma once
// Text frames measured and drawn with Qt: the fonts of the shared font keys
// (Windows face names mapped to the installed fonts), character extents at
// a fixed 96 dpi from QFontMetricsF, paragraphs wrapped by QTextLayout.

#include "folvane/document/objects/rich_text_font.h"
#include "folvane/document/objects/rich_text_layout.h"

#include <QFont>
#include <QFontMetricsF>

#include <memory>
#include <unordered_map>

namespace folvane {

// The Qt font of a key at a pixel size (clamped to 1 to 4096): bold, italic
// and strike-out from its style, underlined only when asked (the frame
// draws its own underline bar).
QFont QtFontOf(const FontKey& key, int pixels, bool underline = false);

// Qt fonts and metrics of shared fonts by pixel size, made on first use and
// kept (the shared fonts live as long).
class QtFontCache {
public:
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
        std::unordered_map<char16_t, float> advances;
        explicit Entry(const QFont& f) : font(f), metrics(f) {}
        float Advance(char16_t unit);
    };
    Entry& Get(const CSharedFont& font, int pixels);

private:
    struct Key {
        const CSharedFont* font;
        int pixels;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> entries_;
    Key lastKey_{nullptr, 0};
    Entry* last_ = nullptr;
};

// The cache that drawing uses.
QtFontCache& DrawingFonts();

class QtTextMeasurer final : public TextMeasurer {
public:
    TextExtent CharExtent(const CSharedFont& font, char16_t unit, float scale) override;
    // A sixth of the em, the blank the platform's string drawing leaves.
    float StringStartPadding(float points) override;
    int MeasureParagraph(const CSharedFont& font, float pixels, std::u16string_view text,
                         float width, CharBox* boxes) override;

private:
    QtFontCache fonts_;
};

} // namespace folvane
