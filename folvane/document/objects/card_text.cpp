/*
 * Stores a card's text and face as fixed arrays with longer input cut to fit, hands them out as
 * views, and packs the four style bytes into FontStyleBits.
 */
#include "folvane/document/objects/card_text.h"

#include "folvane/document/objects/wide_text.h"

namespace folvane {

void CardText::SetText(std::u16string_view value) {
    CopyWide(text, value);
}

std::u16string_view CardText::Text() const {
    return WideView(text);
}

void CardText::SetFontFace(std::u16string_view value) {
    CopyWide(fontFace, value);
}

std::u16string_view CardText::FontFace() const {
    return WideView(fontFace);
}

int CardText::StyleBits() const {
    return FontStyle(bold, italic, underline, strikeout);
}

} // namespace folvane
