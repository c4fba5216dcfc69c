/*
 * Measures text with Qt. Fonts and their metrics are kept per shared font and clamped pixel size,
 * and each kept entry gathers the advances of single characters as they are asked for. CharExtent
 * and MeasureParagraph take their entries from the measurer's own cache, while DrawingFonts hands
 * out a separate one. MeasureParagraph reuses those advances to estimate how much text one line
 * can hold, lets Qt wrap just that piece, and turns the first line into character boxes.
 */
#include "folvane/document/objects/qt_text_measurer.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>

namespace folvane {

namespace {

constexpr int kLargestPixels = 4096;
// Characters measured beyond the width a paragraph's first line can hold:
// enough for the wrapping to see the word that overflows.
constexpr std::size_t kMeasuredBeyondLine = 16;
// At most this many characters go into one wrapping: a line of characters
// without width ends there.
constexpr std::size_t kLongestMeasuredLine = 400;

// The fraction is cut off, so 12.9 gives 12. NaN and infinity are caught first, because NaN passes
// through std::clamp and has no defined conversion to int.
int clampPixels(double pixels) {
    if (!std::isfinite(pixels)) {
        return 1;
    }
    return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(kLargestPixels)));
}

} // namespace

QFont QtFontOf(const FontKey& key, int pixels, bool underline) {
    QFont font(platform::mapFontFamily(platform::toQString(key.Face())));
    font.setPixelSize(clampPixels(pixels));
    font.setBold(key.Has(FONT_STYLE_BOLD));
    font.setItalic(key.Has(FONT_STYLE_ITALIC));
    font.setStrikeOut(key.Has(FONT_STYLE_STRIKEOUT));
    font.setUnderline(underline && key.Has(FONT_STYLE_UNDERLINE));
    return font;
}

float QtFontCache::Entry::Advance(char16_t unit) {
    const auto found = advances.find(unit);
    if (found != advances.end()) {
        return found->second;
    }
    const auto advance = static_cast<float>(metrics.horizontalAdvance(QChar(unit)));
    advances.emplace(unit, advance);
    return advance;
}

std::size_t QtFontCache::KeyHash::operator()(const Key& key) const {
    return std::hash<const void*>()(key.font) ^ (static_cast<std::size_t>(key.pixels) << 1);
}

// The size is clamped before the lookup, so 5000 and 4096 share one entry. Fonts are told apart by
// address, not by key. No entry is removed, so last_ and the returned references hold as long as
// the cache.
QtFontCache::Entry& QtFontCache::Get(const CSharedFont& font, int pixels) {
    const Key key{&font, clampPixels(pixels)};
    if (last_ && key == lastKey_) {
        return *last_;
    }
    std::unique_ptr<Entry>& entry = entries_[key];
    if (!entry) {
        entry = std::make_unique<Entry>(QtFontOf(font.GetKey(), key.pixels));
    }
    lastKey_ = key;
    last_ = entry.get();
    return *entry;
}

QtFontCache& DrawingFonts() {
    static QtFontCache cache;
    return cache;
}

TextExtent QtTextMeasurer::CharExtent(const CSharedFont& font, char16_t unit, float scale) {
    // The screen's 96 dpi: -MulDiv(points, 96, 72), then the scale.
    const int64_t points = font.GetKey().height;
    // Adding half the divisor rounds to nearest: 11 points give (1056 + 36) / 72 = 15. The scaled
    // size is then cut, so 15 at scale 1.5 becomes 22 pixels.
    const int64_t atScreen = (points * 96 + (points >= 0 ? 36 : -36)) / 72;
    QtFontCache::Entry& m =
        fonts_.Get(font, static_cast<int>(static_cast<float>(atScreen) * scale));
    return {m.Advance(unit), static_cast<float>(m.metrics.height())};
}

float QtTextMeasurer::StringStartPadding(float points) {
    return points * 100.0f / 72.0f / 6.0f;
}

// Writes at most as many boxes as there are characters in the wrapped piece, so boxes needs room
// for the smaller of text.size() and kLongestMeasuredLine.
int QtTextMeasurer::MeasureParagraph(const CSharedFont& font, float pixels,
                                     std::u16string_view text, float width, CharBox* boxes) {
    if (text.empty()) {
        return 0;
    }
    const int px = clampPixels(std::round(pixels));
    QtFontCache::Entry& m = fonts_.Get(font, px);
    const float padding = static_cast<float>(px) / 6.0f;
    const float lineWidth = std::max(1.0f, width - 2 * padding);

    // Only what the first line can hold is wrapped, and a little beyond it.
    std::size_t length = 0;
    // With advances of 10 and a line width of 100, the sum passes the width at the 11th character,
    // and 27 characters go into the wrapping.
    for (float advance = 0; length < text.size() && advance <= lineWidth; ++length) {
        advance += m.Advance(text[length]);
    }
    length = std::min({text.size(), length + kMeasuredBeyondLine, kLongestMeasuredLine});

    QTextLayout layout(QString::fromUtf16(text.data(), static_cast<qsizetype>(length)), m.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    line.setLineWidth(lineWidth);
    layout.endLayout();

    // At least one character counts as placed, so a line too narrow for its first character still
    // yields a box.
    const int onLine = std::max(1, line.textLength());
    const auto top = static_cast<float>(std::floor(line.y()));
    const auto height = static_cast<float>(std::ceil(line.height()));
    int measured = 0;
    for (int k = 0; k < onLine && static_cast<std::size_t>(k) < length; ++k) {
        const double from = padding + line.cursorToX(k);
        // The line's end is no further than its width: the last character
        // takes its own advance.
        const double to = k + 1 < onLine ? padding + line.cursorToX(k + 1)
                                         : from + m.Advance(text[static_cast<std::size_t>(k)]);
        const double left = std::floor(from);
        // Both edges move outward to whole pixels: 2.67 to 10.2 becomes left 2, width 9. Taking
        // the larger of to and from keeps the width from going negative where the cursor runs
        // backwards.
        boxes[measured++] = {static_cast<float>(left), top,
                             static_cast<float>(std::ceil(std::max(to, from)) - left), height};
    }
    // This box has no width and is added only when part of the piece is left over.
    if (static_cast<std::size_t>(measured) < length) {
        // The next line begins where the first began.
        boxes[measured++] = {static_cast<float>(std::floor(padding)), top + height, 0, height};
    }
    return measured;
}

TextMeasurer& DefaultTextMeasurer() {
    static QtTextMeasurer measurer;
    return measurer;
}

} // namespace folvane
