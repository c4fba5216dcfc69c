#pragma once
// Peel seal ("めくりシール"): a coloured card with a dog-eared top-left
// corner and a short text, laid over what pupils are to uncover; a click in
// the viewer opens it, and an opened seal is not drawn in output.

#include "folvane/document/objects/card_selection.h"
#include "folvane/document/objects/card_text.h"
#include "folvane/document/objects/slot_record.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

// The peel seal's share of the selection's summary.
struct LabelSelection : CardSelection {};

struct PRIM_LABEL : CardText {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Label;
    static constexpr std::string_view kTag = "e_label";
    static constexpr float kDefaultFontSize = 24.0f;
    static constexpr uint32_t kDefaultFill = 0x00FF80FF; // pink
    static constexpr uint32_t kDefaultLine = 0x005092C8; // light brown

    PRIM prim;
    PrimTransform transform;
    float fontSize = kDefaultFontSize;
    uint32_t textColour = 0;
    uint32_t fillColour = kDefaultFill;
    uint32_t lineColour = kDefaultLine;
    uint8_t opened = 0;

    // A new seal in use at rect (centre x, centre y, width, height) with the
    // default look: 24 points of "ＭＳ ゴシック", black on pink, brown line.
    void InitNew(const IntRect& rect, std::u16string_view text);
    // The fields beyond the header of an empty slot.
    void ResetFields();

    // The dog-ear of the card at zoom: width and height.
    static FloatPoint DogEar(float boxWidth, float boxHeight);

    // A click in the viewer: a closed seal opens (not in test mode) and the
    // click is taken; an open one lets it through (false).
    bool Peel(bool testOnly);

    static void CopyForPaste(const PRIM_LABEL& source, PRIM_LABEL& target,
                             PasteAttachments& attachments);
    void Rotate(const FloatPoint* pivot, float degrees);

    void GatherSelectionInfo(LabelSelection& info) const;
    void ApplySelectionInfo(const LabelSelection& info);

    // The record "e_label", tag to end mark.
    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_LABEL> : SlotRecordDefaults<PRIM_LABEL> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_LABEL& seal) { return seal.Write(stream); }
    static bool Read(XFILE& stream, PRIM_LABEL& seal) { return seal.Read(stream); }
    // A click in the viewer: a closed seal opens (not in test mode) and the
    // click is taken; an open one lets it through (false).
    bool Peel(bool testOnly);

    static void CopyForPaste(const PRIM_LABEL& source, PRIM_LABEL& target,
                             PasteAttachments& attachments) {
        PRIM_LABEL::CopyForPaste(source, target, attachments);
    }
};

} // namespace folvane
