/*
 * Keeps a link object of the page: a base primitive, its transform, a link type and a caption. New
 * objects, pasted copies and objects read from a stream fill the same fields. Write and Read must
 * handle their fields in the same order, and both return true on failure.
 */
#include "folvane/document/objects/link_unit.h"

#include "folvane/document/objects/wide_text.h"

namespace folvane {

int LinkUnitPictureFor(int32_t linkType) {
    switch (linkType) {
    case LINK_SOUND:
        return kLinkPictureSound;
    case LINK_DATA:
        return kLinkPictureData;
    default:
        return kLinkPictureQuestion;
    }
}

void PRIM_LINKUNIT::ResetFields() {
    linkType = LINK_SOUND;
    caption.fill(0);
}

// The type is set last because ResetFields puts LINK_SOUND there.
void PRIM_LINKUNIT::InitNew(const IntRect& rect, int32_t type) {
    prim.InitWithRect(rect);
    transform.Reset();
    ResetFields();
    linkType = type;
}

void PRIM_LINKUNIT::SetCaption(std::u16string_view value) {
    CopyWide(caption, value);
}

std::u16string_view PRIM_LINKUNIT::Caption() const {
    return WideView(caption);
}

void PRIM_LINKUNIT::CopyForPaste(bool keepGroups, PRIM_LINKUNIT& target,
                                 const PRIM_LINKUNIT& source, PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, target.prim, keepGroups, attachments);
    CopyTransform(source.transform, target.transform);
    target.linkType = source.linkType;
    target.caption = source.caption;
}

bool PRIM_LINKUNIT::Write(XFILE& stream) const {
    // The chain stops at the first step that returns true.
    return stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
           stream.PutInt(linkType) || stream.PutTag(XFILE_END_MARK);
}

bool PRIM_LINKUNIT::Read(XFILE& stream) {
    // Everything is reset first; the caption is not in the record and stays empty.
    prim.Init();
    transform.Reset();
    ResetFields();
    return stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
           stream.GetInt(linkType) || stream.ExpectString(XFILE_END_MARK);
}

} // namespace folvane
