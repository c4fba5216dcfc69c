#pragma once
// One object of every stored kind on a 720 x 540 page, for the tests of
// what a damaged binder's numbers do: every float of every kind set to a
// value of the test's choosing, and every coordinate, size, width and
// spacing set to another; and a binder file of such pages.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace folvane {

// Where PutEveryKind places its objects (centre x, centre y, width, height),
// none over another; the link units are the sound and the question unit.
struct EveryKindPlaces {
    IntRect text{120, 100, 160, 80};
    IntRect picture{360, 100, 120, 80};
    IntRect seal{560, 100, 120, 80};
    IntRect soundUnit{120, 260, 100, 80};
    IntRect questionUnit{320, 260, 100, 80};
    IntRect balloon{560, 260, 120, 80};
    IntRect question{200, 420, 300, 100};
    IntRect shape{560, 420, 120, 80};
};

// One object of every kind that a page stores, in use and not selected,
// each with pointSize as its font or point size and transform as its
// transform (the question panel has none).
inline void PutEveryKind(CPageData& page, float pointSize, const PrimTransform& transform) {
    const EveryKindPlaces at;
    int z = 0;
    const auto place = [&z, &transform](auto& slot) {
        slot.prim.zOrder = ++z;
        if constexpr (requires { slot.transform; }) {
            slot.transform = transform;
        }
    };
    PRIM_RichTEXT& text = page.Slot<PRIM_RichTEXT>(0);
    text.InitWithText(at.text, "ab");
    text.pointSize = pointSize;
    place(text);
    PRIM_DRAW& picture = page.Slot<PRIM_DRAW>(0);
    picture.Init(at.picture, 16, 16);
    place(picture);
    PRIM_LABEL& seal = page.Slot<PRIM_LABEL>(0);
    seal.InitNew(at.seal, u"seal");
    seal.fontSize = pointSize;
    place(seal);
    page.Slot<PRIM_LINKUNIT>(LINK_SOUND).InitNew(at.soundUnit, LINK_SOUND);
    place(page.Slot<PRIM_LINKUNIT>(LINK_SOUND));
    page.Slot<PRIM_LINKUNIT>(LINK_QUESTION).InitNew(at.questionUnit, LINK_QUESTION);
    place(page.Slot<PRIM_LINKUNIT>(LINK_QUESTION));
    PRIM_BALLOON& balloon = page.Slot<PRIM_BALLOON>(0);
    balloon.InitNew(at.balloon, u"balloon");
    balloon.fontSize = pointSize;
    place(balloon);
    PRIM_QUESTION& question = page.Slot<PRIM_QUESTION>(0);
    question.InitNew(at.question);
    question.fontSize = pointSize;
    place(question);
    PRIM_SHAPE& shape = page.Slot<PRIM_SHAPE>(0);
    shape.Create(at.shape, SHAPE_BOX);
    place(shape);
}

// The integers of a record that say where an object lies, how large it is
// and how wide its lines are.
struct StoredIntegers {
    int32_t centre;    // cx and cy of every object
    int32_t side;      // width and height of every object
    int32_t offset;    // a shape's points, a balloon's tail
    int32_t lineWidth; // outlines and borders
    int32_t linePitch; // a text frame's line spacing
};

// Sets them in every object in use on the page.
inline void SetStoredIntegers(CPageData& page, const StoredIntegers& values) {
    ForEachObject(page, [&values](auto& slot, PRIM_KIND, int32_t) {
        slot.prim.cx = slot.prim.cy = values.centre;
        slot.prim.width = slot.prim.height = values.side;
        using Kind = std::remove_cvref_t<decltype(slot)>;
        if constexpr (std::is_same_v<Kind, PRIM_BALLOON>) {
            slot.tailX = slot.tailY = values.offset;
        }
        if constexpr (std::is_same_v<Kind, PRIM_SHAPE>) {
            for (IntPoint& p : slot.points) {
                p = {values.offset, values.offset};
            }
        }
        if constexpr (requires { slot.lineWidth; }) {
            slot.lineWidth = values.lineWidth;
        }
        if constexpr (requires { slot.borderWidth; }) {
            slot.borderWidth = values.lineWidth;
        }
        if constexpr (requires { slot.linePitch; }) {
            slot.linePitch = values.linePitch;
        }
    });
}

// A binder file of 720 x 540 pages as they stand, with no attachment:
// written straight from the pages, since a document writes its pages from
// its page files, whose reading holds the numbers. True when it failed.
inline bool WriteBinderOfPages(const std::string& path,
                               const std::vector<const CPageData*>& pages) {
    XFILE stream;
    if (stream.OpenWrite(path) ||
        stream.PutTag(XFILE::VersionTag(CPageDocument::kStartTag, kFileVersion)) ||
        stream.PutInt(static_cast<int32_t>(pages.size())) || stream.PutInt(720) ||
        stream.PutInt(540)) {
        return true;
    }
    bool failed = false;
    for (const CPageData* page : pages) {
        failed = failed || page->Write(stream, WRITE_ALL);
    }
    failed = failed || AttachedSoundTable().Write(stream, "/nonexistent") ||
             AttachedFileTable().Write(stream, "/nonexistent") ||
             stream.PutTag(XFILE::VersionTag(CPageDocument::kEndTag, kFileVersion));
    return stream.Close() || failed;
}

} // namespace folvane
