/*
 * Fills a page's slots directly, without going through the document's editing commands. A Place
 * function takes the slot by index, runs the initialiser of its kind with the centre and size, and
 * passes the slot to placeCommon, which sets z-order and selection last so that they override
 * whatever the initialiser left there. The returned reference is the page's own slot, so a test
 * can go on changing it. ZOrderOf and IsSelected read the results back through an ObjectRef.
 */
#pragma once
// Objects placed straight into the slots of a page for the selection and
// editing tests: each at a centre and size, with a z-order, optionally
// selected.

#include "folvane/document/objects/object_ref.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"

#include <cstdint>

namespace folvane {

// An object of a kind in a slot, not hit anywhere.
inline ObjectRef ref(PRIM_KIND kind, int32_t slot) {
    return {kind, HIT_NONE, slot};
}

struct Placed {
    int32_t cx, cy, w, h;
    int32_t z;
    bool selected = false;
};

template <typename Kind> Kind& placeCommon(Kind& slot, const Placed& at) {
    slot.prim.zOrder = at.z;
    slot.prim.selected = at.selected ? 1 : 0;
    return slot;
}

inline PRIM_LABEL& PlaceSeal(CPageData& page, int slot, const Placed& at) {
    PRIM_LABEL& s = page.Slot<PRIM_LABEL>(slot);
    s.InitNew({at.cx, at.cy, at.w, at.h}, u"");
    return placeCommon(s, at);
}

inline PRIM_BALLOON& PlaceBalloon(CPageData& page, int slot, const Placed& at) {
    PRIM_BALLOON& b = page.Slot<PRIM_BALLOON>(slot);
    b.InitNew({at.cx, at.cy, at.w, at.h}, u"");
    return placeCommon(b, at);
}

inline PRIM_SHAPE& PlaceShape(CPageData& page, int slot, const Placed& at,
                              int32_t type = SHAPE_RECTANGLE) {
    PRIM_SHAPE& s = page.Slot<PRIM_SHAPE>(slot);
    s.Create({at.cx, at.cy, at.w, at.h}, type);
    return placeCommon(s, at);
}

inline PRIM_RichTEXT& PlaceText(CPageData& page, int slot, const Placed& at,
                                std::string_view cp932 = {}) {
    PRIM_RichTEXT& t = page.Slot<PRIM_RichTEXT>(slot);
    t.InitWithText({at.cx, at.cy, at.w, at.h}, cp932);
    return placeCommon(t, at);
}

inline PRIM_DRAW& PlacePicture(CPageData& page, int slot, const Placed& at) {
    PRIM_DRAW& d = page.Slot<PRIM_DRAW>(slot);
    // The size goes in twice, as the frame and as the two trailing arguments, so both agree: 40 by
    // 30 in Placed gives 40, 30 in each.
    d.Init({at.cx, at.cy, at.w, at.h}, at.w, at.h);
    return placeCommon(d, at);
}

inline PRIM_LINKUNIT& PlaceLinkUnit(CPageData& page, int slot, const Placed& at) {
    PRIM_LINKUNIT& u = page.Slot<PRIM_LINKUNIT>(slot);
    u.InitNew({at.cx, at.cy, at.w, at.h}, LINK_SOUND);
    return placeCommon(u, at);
}

inline PRIM_QUESTION& PlaceQuestion(CPageData& page, const Placed& at) {
    // The question has no slot parameter: it goes into slot 0, so a second call on the same page
    // works on the same object.
    PRIM_QUESTION& q = page.Slot<PRIM_QUESTION>(0);
    q.prim.InitWithRect({at.cx, at.cy, at.w, at.h});
    return placeCommon(q, at);
}

// The z-order of the object a reference names (-1 when it names none).
inline int32_t ZOrderOf(const CPageData& page, const ObjectRef& ref) {
    int32_t z = -1;
    VisitObject(page, ref, [&z](const auto& slot) { z = slot.prim.zOrder; });
    return z;
}

inline bool IsSelected(const CPageData& page, const ObjectRef& ref) {
    bool selected = false;
    VisitObject(page, ref, [&selected](const auto& slot) {
        // A selected flag left behind in a slot that is not in use does not count.
        selected = slot.prim.inUse && slot.prim.selected;
    });
    return selected;
}

} // namespace folvane
