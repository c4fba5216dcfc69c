#pragma once
// PageMerge: objects copied into the page from elsewhere: a stored page
// record's objects merged in as the new selection (the clipboard's paste of
// objects or of a page), and the import's prepared objects. Each copy takes
// the first free slot its kind's add operations may fill, on top, with its
// attachments imported (folvane/document/objects/attachment_tables.h).

#include "folvane/document/objects/object_ref.h"
#include "folvane/document/objects/picture_frame.h"

#include <array>
#include <cstddef>

namespace folvane {

class CanvasBitmapPool;
class CPageData;
class PRIM_RichTEXT;
class XFILE;
struct PasteAttachments;
struct PRIM_LINKUNIT;
struct PRIM_SHAPE;

class PageMerge {
public:
    // The frame pasted pictures are read through takes its bitmap from the
    // pool (none without).
    PageMerge(CPageData& page, CanvasBitmapPool* pool);
    PageMerge(const PageMerge&) = delete;
    PageMerge& operator=(const PageMerge&) = delete;

    // Reads one page record and adds its objects as the new selection, above
    // the page's own objects in their stored order; the page keeps its name,
    // material and captions. True on failure (the status is the stream's).
    bool MergeFromStream(XFILE& stream, PasteAttachments& attachments);

    // The import's prepared unit, text frame and shape (groups not kept),
    // selected beside the selection; out gets (kind, slot; a shape's type in
    // hit).
    bool AddLinkUnitFrom(const PRIM_LINKUNIT& source, ObjectRef& out,
                         PasteAttachments& attachments);
    bool AddTextFrameFrom(const PRIM_RichTEXT& source, ObjectRef& out,
                          PasteAttachments& attachments);
    bool AddShapeFrom(const PRIM_SHAPE& source, ObjectRef& out, PasteAttachments& attachments);

private:
    // A pasted object's copy (groups kept); its slot or -1.
    template <typename Kind, std::size_t N>
    int addCopy(std::array<Kind, N>& array, int limit, const Kind& source,
                PasteAttachments& attachments);

    CPageData& page_;
    // The frame a pasted picture frame is read into before its copy.
    PRIM_DRAW scratchFrame_;
};

} // namespace folvane
