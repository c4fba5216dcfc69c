/*
 * Reads the text record of old binders into a PRIM_TEXT and tells whether an object has left the
 * page. Read puts the object back to its defaults, then fills it in the order of the record; true
 * means failure, as in the stream calls it chains.
 */
#include "folvane/document/objects/old_text.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/objects/wide_text.h"

namespace folvane {

void PRIM_TEXT::ResetFields() {
    text[0] = 0; // read up to its first zero unit
    pointSize = kDefaultPointSize;
    face[0] = 0;
    textColour = backColour = borderColour = 0;
    italic = bold = underline = strikeout = vertical = borderOn = backOn = 0;
    alignment = 0;
}

std::u16string_view PRIM_TEXT::Text() const {
    return WideView(text);
}

std::u16string_view PRIM_TEXT::Face() const {
    return WideView(face);
}

bool PRIM_TEXT::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    ResetFields();
    // Colours and flags wait in locals until the end mark has matched. After a failure they keep
    // their defaults, though the text, size and face may already be filled.
    int32_t colours[3] = {};
    uint8_t flags[7] = {};
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetWideString(text.data(), kTextLength) ||
        stream.GetFloatWithin(pointSize, kMinStoredPoints, kMaxStoredPoints, kDefaultPointSize) ||
        stream.GetWideString(face.data(), kFaceLength) || stream.GetInt(colours[0]) ||
        stream.GetInt(colours[1]) || stream.GetInt(colours[2]) || stream.GetBytes(flags, 7) ||
        stream.GetInt(alignment) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    textColour = static_cast<uint32_t>(colours[0]);
    backColour = static_cast<uint32_t>(colours[1]);
    borderColour = static_cast<uint32_t>(colours[2]);
    // The order of this table is the order of the bytes in the record.
    uint8_t* const targets[7] = {&italic,   &bold,     &underline, &strikeout,
                                 &vertical, &borderOn, &backOn};
    for (int i = 0; i < 7; ++i) {
        *targets[i] = flags[i] != 0 ? 1 : 0;
    }
    return false;
}

bool TestOffPage(bool flags[2], const PRIM& prim, const PrimTransform& transform, int32_t width,
                 int32_t height) {
    flags[0] = flags[1] = false;
    if (prim.OverlapsRect({0, 0, width, height}, 1.0f, transform)) {
        return false;
    }
    // The two axes are judged apart: on a page of 800 x 600 a centre at (-40, 700) sets both
    // flags. A centre exactly on the border sets none.
    flags[0] = prim.cx < 0 || prim.cx > width;
    flags[1] = prim.cy < 0 || prim.cy > height;
    return true;
}

} // namespace folvane
