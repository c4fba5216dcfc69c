#pragma once
// The attributes that peel seals and balloons share in the selection's
// summary: the card's font, colours, styles and text. Each kind's own
// section derives from CardSelection.

#include "folvane/document/objects/card_text.h"
#include "folvane/document/objects/stated_value.h"
#include "folvane/document/objects/wide_text.h"

#include <array>
#include <cstdint>

namespace folvane {

struct CardSelection {
    StatedValue<float> fontSize;
    StatedValue<std::array<char16_t, CardText::kFaceLength>> fontFace;
    StatedValue<uint32_t> textColour, fillColour, lineColour;
    StatedValue<uint8_t> italic, bold, underline, strikeout;
    StatedValue<std::array<char16_t, CardText::kTextLength>> text;
};

// Card is PRIM_LABEL or PRIM_BALLOON. Texts are compared as whole
// zero-filled arrays.
template <typename Card> void MergeCardAttributes(const Card& card, CardSelection& info) {
    std::array<char16_t, CardText::kFaceLength> face{};
    CopyWide(face, card.FontFace());
    std::array<char16_t, CardText::kTextLength> own{};
    CopyWide(own, card.Text());
    info.fontSize.Merge(card.fontSize);
    info.fontFace.Merge(face);
    info.textColour.Merge(card.textColour);
    info.fillColour.Merge(card.fillColour);
    info.lineColour.Merge(card.lineColour);
    info.italic.Merge(card.italic);
    info.bold.Merge(card.bold);
    info.underline.Merge(card.underline);
    info.strikeout.Merge(card.strikeout);
    info.text.Merge(own);
}

template <typename Card> void ApplyCardAttributes(const CardSelection& info, Card& card) {
    info.fontSize.ApplyTo(card.fontSize);
    if (info.fontFace.state == 1) {
        card.SetFontFace(WideView(info.fontFace.value));
    }
    info.textColour.ApplyTo(card.textColour);
    info.fillColour.ApplyTo(card.fillColour);
    info.lineColour.ApplyTo(card.lineColour);
    info.italic.ApplyTo(card.italic);
    info.bold.ApplyTo(card.bold);
    info.underline.ApplyTo(card.underline);
    info.strikeout.ApplyTo(card.strikeout);
    if (info.text.state == 1) {
        card.SetText(WideView(info.text.value));
    }
}

} // namespace folvane
