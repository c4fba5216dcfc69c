// Drawing a page: every object in stacking order through its kind's
// drawing, then the mark of a multiple selection. One function for every
// surface: the edit window, thumbnails, printing and the viewer.

#include "folvane/document/drawing/kyozai_draw.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <type_traits>

namespace folvane {

namespace {

// The selection as the renderer sees it while it builds the table.
struct SelectionSummary {
    int selected = 0;
    // 1: a selected object other than the question panel; 2: the selected
    // question panel.
    int mark = 0;
    // The bounds start inside out, so the first unlocked object replaces all four. If none comes,
    // minX stays above maxX, which is what HasUnlocked tests.
    int32_t minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;

    explicit SelectionSummary(const CPageData& page) {
        ForEachObject(page, [this](const auto& slot, PRIM_KIND kind, int32_t) {
            const PRIM& p = slot.prim;
            if (!p.selected) {
                return;
            }
            ++selected;
            // The values combine as bits: a selection with both the question panel and another
            // object gives 3.
            mark |= kind == PRIM_KIND::Question ? 2 : 1;
            // An object locked against moving still counts as selected, but does not pull the
            // centre of the mark towards itself.
            if (p.lock == LOCK_MOVE || p.lock == LOCK_FULL) {
                return;
            }
            minX = std::min(minX, p.cx);
            maxX = std::max(maxX, p.cx);
            minY = std::min(minY, p.cy);
            maxY = std::max(maxY, p.cy);
        });
    }
    bool several() const { return selected >= 2; }
    bool HasUnlocked() const { return minX <= maxX; }
};

// Draws a red cross in the middle of the selection. It needs at least two selected objects, no
// question panel among them (mark exactly 1) and at least one object that is not locked in place.
void drawMultipleMark(RenderTarget& target, const SelectionSummary& summary, float zoom) {
    if (!target.graphics || !summary.several() || summary.mark != 1 || !summary.HasUnlocked()) {
        return;
    }
    // The sum is taken in 64 bits so that two large coordinates cannot overflow. Object centres at
    // 100 and 301 give 401 / 2 = 200.
    const int32_t cx =
        static_cast<int32_t>((static_cast<int64_t>(summary.minX) + summary.maxX) / 2);
    const int32_t cy =
        static_cast<int32_t>((static_cast<int64_t>(summary.minY) + summary.maxY) / 2);
    const float x = zoom * static_cast<float>(cx);
    const float y = zoom * static_cast<float>(cy);
    QPainter& g = *target.graphics;
    g.save();
    g.setPen(QPen(QColor::fromRgba(0xFFFF0000), 2.0));
    // The 6 is added after zooming, so the cross stays 12 pixels wide at any zoom: a centre of 200
    // at zoom 2 is drawn from 394 to 406.
    g.drawLine(RoundHalfAway(x - 6), RoundHalfAway(y - 6), RoundHalfAway(x + 6),
               RoundHalfAway(y + 6));
    g.drawLine(RoundHalfAway(x + 6), RoundHalfAway(y - 6), RoundHalfAway(x - 6),
               RoundHalfAway(y + 6));
    g.restore();
}

template <typename Kind>
void drawSlot(const Kind& slot, RenderTarget& target, float zoom, bool cornerOnly, bool several,
              bool output) {
    DrawObject(slot, target, {zoom, cornerOnly, several, output});
}

} // namespace

void CPageData::Render(RenderTarget& target, float zoom, bool rotationMode, int32_t outputFlag,
                       const ObjectRef& editTarget) const {
    // Returns before the selection is looked at, so a question page never gets the multiple
    // selection mark.
    if (kyozaiFlag != 0) {
        // A question page shows its material instead of its objects.
        DrawKyozaiPage(*target.graphics, kyozai, zoom);
        return;
    }
    const StackingOrder order(*this);
    const SelectionSummary summary(*this);
    const bool output = outputFlag != 0;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(*this, ref, [&](const auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            // A copy for this object, so that forcing it to true for a text frame does not affect
            // the objects drawn after it.
            bool several = summary.several();
            if constexpr (std::is_same_v<Kind, PRIM_DRAW>) {
                // Leaves out the picture being edited; RenderEditCanvas draws that frame by
                // itself.
                if (editTarget.kind == PRIM_KIND::Draw && editTarget.slot == ref.slot) {
                    return;
                }
            }
            if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
                // An edit target of kind Text serves as a signal rather than naming an object. It
                // also bypasses the test below, so a text frame that is open for editing is still
                // drawn on such a surface. Comparing addresses works because slot refers to the
                // page's own object.
                if (editTarget.kind == PRIM_KIND::Text) {
                    several = true; // printing: no text frame shows handles
                } else if (&slot == context_->EditedTextFrame()) {
                    return; // the edit canvas's
                }
            }
            drawSlot(slot, target, zoom, rotationMode, several, output);
        });
    });
    drawMultipleMark(target, summary, zoom);
}

void CPageData::RenderEditCanvas(RenderTarget& target, float zoom, bool rotationMode,
                                 int32_t outputFlag, const ObjectRef& editTarget,
                                 const TextFrameEdit* textEdit) const {
    const bool output = outputFlag != 0;
    // A picture being edited is drawn alone, without the other objects or the selection mark. The
    // slot is checked against the array before it is used as an index, and a target that is out of
    // range or not in use falls through to the normal drawing.
    if (editTarget.kind == PRIM_KIND::Draw && editTarget.slot >= 0 &&
        editTarget.slot < kPictureSlots) {
        const PRIM_DRAW& frame = pictures_[static_cast<std::size_t>(editTarget.slot)];
        if (frame.prim.inUse) {
            drawSlot(frame, target, zoom, rotationMode, false, output);
            return;
        }
    }
    const StackingOrder order(*this);
    const SelectionSummary summary(*this);
    const PRIM_RichTEXT* edited = nullptr;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(*this, ref, [&](const auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
                // Without textEdit the frame is drawn at its ordinary place in the stacking order.
                if (textEdit != nullptr && editTarget.kind == PRIM_KIND::RichText &&
                    ref.slot == editTarget.slot) {
                    edited = &slot; // drawn last, over everything
                    return;
                }
            }
            drawSlot(slot, target, zoom, rotationMode, summary.several(), output);
        });
    });
    // Goes to DrawObject directly, because drawSlot has no way to pass on the editing state. The
    // pointer is still good here, as it refers to a slot of the page and not to a copy made during
    // the walk.
    if (edited) {
        DrawObject(*edited, target, {zoom, rotationMode, summary.several(), output}, textEdit);
    }
    drawMultipleMark(target, summary, zoom);
}

} // namespace folvane
