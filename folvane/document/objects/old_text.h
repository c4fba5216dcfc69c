#pragma once
// The old text object of version-14 binders (record "e_text"). It is only
// read: the page reader turns each one at once into the text frame of the
// same slot (PRIM_RichTEXT::ImportOldText), so none stays in use.

#include "folvane/document/objects/slot_record.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

struct PRIM_TEXT {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Text;
    static constexpr std::string_view kTag = "e_text";
    // The size of a new object's text, in points.
    static constexpr float kDefaultPointSize = 24.0f;
    static constexpr std::size_t kTextLength = 1000;
    static constexpr std::size_t kFaceLength = 32;

    PRIM prim;
    PrimTransform transform;
    std::array<char16_t, kTextLength> text{};
    float pointSize = kDefaultPointSize;
    std::array<char16_t, kFaceLength> face{};
    uint32_t textColour = 0;
    uint32_t backColour = 0;
    uint32_t borderColour = 0;
    uint8_t italic = 0, bold = 0, underline = 0, strikeout = 0;
    uint8_t vertical = 0, borderOn = 0, backOn = 0;
    int32_t alignment = 0; // 0 left, 1 centre, any other value right

    void ResetFields();
    std::u16string_view Text() const;
    std::u16string_view Face() const;

    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_TEXT> : SlotRecordDefaults<PRIM_TEXT> {
    static constexpr bool kBuilt = true;
    // The binder never writes an old text object; pages hold none to write.
    static bool Read(XFILE& stream, PRIM_TEXT& old) { return old.Read(stream); }
};

// For kinds whose transform follows the header (old text, text frames,
// picture frames, peel seals, link units), when objects are brought back onto
// a resized page: false when the object touches the page (0, 0, width,
// height); else true, with flags[0] set when its centre lies left of or
// beyond the page's width and flags[1] when above it or beyond its height.
bool TestOffPage(bool flags[2], const PRIM& prim, const PrimTransform& transform, int32_t width,
                 int32_t height);

} // namespace folvane
