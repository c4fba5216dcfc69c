/*
 * Sets up, opens, copies, turns and stores a peel seal. The text run and the selection's
 * attributes go through the card helpers, turning through RotatePrim. Write and Read must keep the
 * same order of fields, and both return true on failure.
 */
#include "folvane/document/objects/peel_seal.h"

#include "folvane/document/objects/card_record.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/objects/wide_text.h"

#include <algorithm>

namespace folvane {

namespace {

constexpr std::u16string_view kDefaultFace = u"ＭＳ ゴシック";

// Any stored value but 0 becomes 1, so files and memory hold only 0 or 1.
uint8_t flag(uint8_t stored) {
    return stored != 0 ? 1 : 0;
}

} // namespace

void PRIM_LABEL::ResetFields() {
    // A page reset empties 101 seals: the face is copied whole, made once.
    static const std::array<char16_t, kFaceLength> defaultFace = [] {
        std::array<char16_t, kFaceLength> face{};
        CopyWide(face, kDefaultFace);
        return face;
    }();
    text[0] = 0; // read up to its first zero unit
    fontSize = kDefaultFontSize;
    fontFace = defaultFace;
    textColour = 0;
    fillColour = kDefaultFill;
    lineColour = kDefaultLine;
    italic = bold = underline = strikeout = opened = 0;
}

void PRIM_LABEL::InitNew(const IntRect& rect, std::u16string_view value) {
    prim.InitWithRect(rect);
    transform.Reset();
    ResetFields();
    // The text is set last because ResetFields empties it.
    SetText(value);
}

// A quarter of the width and a fifth of the height, held to 12 and 9: a card of 40 x 30 gives 10 x
// 6, one of 100 x 100 gives 12 x 9.
FloatPoint PRIM_LABEL::DogEar(float boxWidth, float boxHeight) {
    return {std::min(0.25f * boxWidth, 12.0f), std::min(boxHeight / 5.0f, 9.0f)};
}

bool PRIM_LABEL::Peel(bool testOnly) {
    if (opened) {
        return false;
    }
    // In test mode the answer is the same but the seal stays closed, so a caller can ask first and
    // peel later.
    if (!testOnly) {
        opened = 1;
    }
    return true;
}

void PRIM_LABEL::CopyForPaste(const PRIM_LABEL& source, PRIM_LABEL& target,
                              PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
    CopyTransform(source.transform, target.transform);
    // Assigning through the base copies the CardText part alone; the seal's own fields follow one
    // by one. The opened state is not copied, so the target keeps its own.
    static_cast<CardText&>(target) = source;
    target.fontSize = source.fontSize;
    target.textColour = source.textColour;
    target.fillColour = source.fillColour;
    target.lineColour = source.lineColour;
}

void PRIM_LABEL::Rotate(const FloatPoint* pivot, float degrees) {
    RotatePrim(prim, transform, degrees, pivot);
}

void PRIM_LABEL::GatherSelectionInfo(LabelSelection& info) const {
    MergeCardAttributes(*this, info);
}

void PRIM_LABEL::ApplySelectionInfo(const LabelSelection& info) {
    ApplyCardAttributes(info, *this);
}

bool PRIM_LABEL::Write(XFILE& stream) const {
    return stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
           PutCardRun(stream, *this) || stream.PutByte(flag(opened)) ||
           stream.PutTag(XFILE_END_MARK);
}

bool PRIM_LABEL::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    ResetFields();
    uint8_t open = 0;
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        GetCardRun(stream, *this) || stream.GetByte(open) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    // Set only once the end mark has matched; a failed read leaves the seal closed.
    opened = flag(open);
    return false;
}

} // namespace folvane
