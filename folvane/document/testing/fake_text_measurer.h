#pragma once
// A measurer of fixed sizes, so that layout rules are checked against
// numbers instead of fonts: a character is as wide as its point size
// (half-width ones half as wide) and as tall as its point size; paragraphs
// wrap at the last character that fits, without any rule of their own; no
// start padding unless asked for.

#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"

#include <cmath>

namespace folvane {

class FakeTextMeasurer final : public TextMeasurer {
public:
    explicit FakeTextMeasurer(float padding = 0) : padding_(padding) {}

    TextExtent CharExtent(const CSharedFont& font, char16_t unit, float scale) override {
        const float points = static_cast<float>(font.GetKey().height) * scale;
        return {unit < 0x100 ? points / 2 : points, points};
    }
    float StringStartPadding(float) override { return padding_; }
    int MeasureParagraph(const CSharedFont&, float pixels, std::u16string_view text, float width,
                         CharBox* boxes) override {
        ++paragraphs;
        const float size = std::round(pixels);
        float x = padding_;
        float y = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const float w = text[k] < 0x100 ? size / 2 : size;
            if (k > 0 && x + w > width - padding_) {
                x = padding_;
                y += size;
            }
            boxes[k] = {x, y, w, size};
            x += w;
        }
        return static_cast<int>(text.size());
    }

    int paragraphs = 0; // paragraphs measured whole

private:
    float padding_;
};

} // namespace folvane
