#pragma once
// Link unit: a small picture button standing for a sound, attached data or
// a question; the viewer opens its header's link, sound or file on a click.
// Made by the import of old binders and carried by copy and paste.

#include "folvane/document/objects/slot_record.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

enum LinkUnitType : int32_t {
    LINK_SOUND = 0,
    LINK_DATA = 1,
    LINK_QUESTION = 2,
};

// The button pictures of the program (LinkUnitPicture, object_drawing.h):
// 200 a loudspeaker and "音声", 198 a document and "添付データ", 199 a
// question mark and "問題".
inline constexpr int kLinkPictureSound = 200;
inline constexpr int kLinkPictureData = 198;
inline constexpr int kLinkPictureQuestion = 199;
// The picture a link type shows (199 for every unknown type).
int LinkUnitPictureFor(int32_t linkType);

struct PRIM_LINKUNIT {
    static constexpr PRIM_KIND kKind = PRIM_KIND::LinkUnit;
    static constexpr std::string_view kTag = "e_linkunit";
    static constexpr std::size_t kCaptionLength = 64;

    PRIM prim;
    PrimTransform transform;
    int32_t linkType = LINK_SOUND;
    // Shown under the question picture; not stored in the record.
    std::array<char16_t, kCaptionLength> caption{};

    void InitNew(const IntRect& rect, int32_t type);
    void ResetFields();
    void SetCaption(std::u16string_view value);
    std::u16string_view Caption() const;

    // keepGroups is false only when the import adds a prepared unit.
    static void CopyForPaste(bool keepGroups, PRIM_LINKUNIT& target, const PRIM_LINKUNIT& source,
                             PasteAttachments& attachments);

    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_LINKUNIT> : SlotRecordDefaults<PRIM_LINKUNIT> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_LINKUNIT& unit) { return unit.Write(stream); }
    static bool Read(XFILE& stream, PRIM_LINKUNIT& unit) { return unit.Read(stream); }
    static void CopyForPaste(const PRIM_LINKUNIT& source, PRIM_LINKUNIT& target,
                             PasteAttachments& attachments) {
        PRIM_LINKUNIT::CopyForPaste(true, target, source, attachments);
    }
};

} // namespace folvane
