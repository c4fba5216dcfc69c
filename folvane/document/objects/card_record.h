#pragma once
// The part of the peel seal's and the balloon's records that their cards
// share, stored after each kind's own leading fields: the text, the size in
// points, the face, the text, fill and line colours as integers, and the
// italic, bold, underline and strikeout bytes.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/stored_ranges.h"

#include <cstdint>

namespace folvane {

// Card is PRIM_LABEL or PRIM_BALLOON. True on a failure, as the stream's
// calls; a style is stored as 1 or 0.
template <typename Card> bool PutCardRun(XFILE& stream, const Card& card) {
    return stream.PutWideString(card.Text()) || stream.PutFloat(card.fontSize) ||
           stream.PutWideString(card.FontFace()) ||
           stream.PutInt(static_cast<int32_t>(card.textColour)) ||
           stream.PutInt(static_cast<int32_t>(card.fillColour)) ||
           stream.PutInt(static_cast<int32_t>(card.lineColour)) ||
           stream.PutByte(card.italic != 0 ? 1 : 0) || stream.PutByte(card.bold != 0 ? 1 : 0) ||
           stream.PutByte(card.underline != 0 ? 1 : 0) ||
           stream.PutByte(card.strikeout != 0 ? 1 : 0);
}

// A size outside the stored range reads as the kind's default; a style
// byte other than 0 as 1.
template <typename Card> bool GetCardRun(XFILE& stream, Card& card) {
    int32_t colours[3] = {};
    uint8_t styles[4] = {};
    if (stream.GetWideString(card.text.data(), Card::kTextLength) ||
        stream.GetFloatWithin(card.fontSize, kMinStoredPoints, kMaxStoredPoints,
                              Card::kDefaultFontSize) ||
        stream.GetWideString(card.fontFace.data(), Card::kFaceLength) ||
        stream.GetInt(colours[0]) || stream.GetInt(colours[1]) || stream.GetInt(colours[2]) ||
        stream.GetBytes(styles, 4)) {
        return true;
    }
    card.textColour = static_cast<uint32_t>(colours[0]);
    card.fillColour = static_cast<uint32_t>(colours[1]);
    card.lineColour = static_cast<uint32_t>(colours[2]);
    card.italic = styles[0] != 0 ? 1 : 0;
    card.bold = styles[1] != 0 ? 1 : 0;
    card.underline = styles[2] != 0 ? 1 : 0;
    card.strikeout = styles[3] != 0 ? 1 : 0;
    return false;
}

} // namespace folvane
