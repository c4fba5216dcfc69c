#pragma once
// Balloon ("ふせんシール"): a coloured note with a short text and a tail
// pointing at something on the page. Its outline is one of five shapes
// (rectangle, ellipse, rounded rectangle, spiky burst, flower), each a fixed
// point table per tail direction in which one entry is the tail's tip; the
// tail leaves the outline at one of eight places (two on each side).

#include "folvane/document/objects/card_selection.h"
#include "folvane/document/objects/card_text.h"
#include "folvane/document/objects/slot_record.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

enum BalloonType : int32_t {
    BALLOON_RECTANGLE = 0,
    BALLOON_ELLIPSE = 1,
    BALLOON_ROUNDED = 2,
    BALLOON_BURST = 3,
    BALLOON_FLOWER = 4,
    // Read from files and drawn with the rectangle's outline.
    BALLOON_RECTANGLE_ALIAS = 5,
};

// Where the tail leaves the outline: 0 bottom edge, left part; 1 bottom,
// right; 2 right edge, lower part; 3 right, upper; 4 top edge, right part;
// 5 top, left; 6 left edge, upper part; 7 left, lower.
inline constexpr int32_t kTailDirections = 8;

// The balloon's share of the selection's summary.
struct BalloonSelection : CardSelection {
    StatedValue<int32_t> align;
    StatedValue<int32_t> balloonType;
};

struct PRIM_BALLOON : CardText {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Balloon;
    static constexpr std::string_view kTag = "e_balloon";
    // The size of a new object's text, in points.
    static constexpr float kDefaultFontSize = 24.0f;
    static constexpr int32_t kDefaultLineWidth = 1;
    // The most outline points of a type (the ellipse), and the two entries
    // that follow them: the closing copy of the first point and the centre.
    static constexpr int kMaxOutline = 60;
    static constexpr int kOutlineEntries = kMaxOutline + 2;

    PRIM prim;
    int32_t balloonType = 0;
    int32_t tailDirection = 0;
    PrimTransform transform;
    float fontSize = 0;
    uint32_t textColour = 0;
    uint32_t fillColour = 0;
    uint32_t lineColour = 0;
    // 0 left, 1 centre, any other value right.
    int32_t align = 0;
    int32_t lineWidth = 0;
    // The tail's tip relative to the balloon, in the form of its direction
    // (see TailPoint).
    int32_t tailX = 0;
    int32_t tailY = 0;

    // A new balloon in use at rect (centre x, centre y, width, height) with
    // the default look: a rectangle whose tail leaves the bottom edge, 24
    // points of "ＭＳ ゴシック", black on light yellow, grey line.
    void InitNew(const IntRect& rect, std::u16string_view text);
    // An emptied slot: only the tail's offsets are cleared.
    void ResetFields() { tailX = tailY = 0; }

    // The tip in local coordinates (origin at the centre, before the
    // transform); false, and out unchanged, for a direction outside 0 to 7.
    bool GetTailPoint(IntPoint& out) const;
    // The outline at zoom in local coordinates: n points, then the closing
    // copy of point 0 and the centre entry (room for kOutlineEntries); tip
    // gets the tail's tip. 0 for a type without outline.
    int GetOutline(float zoom, IntPoint* points, IntPoint& tip) const;

    static void CopyForPaste(const PRIM_BALLOON& source, PRIM_BALLOON& target,
                             PasteAttachments& attachments);
    // point in zoomed page pixels.
    PRIM_HIT HitTest(FloatPoint point, float zoom, bool cornerOnly, bool multiple) const;
    // rect is left, top, width, height in zoomed page pixels.
    bool OverlapsRect(const IntRect& rect, float zoom) const;

    // A finished drag: rect (centre form) for moves and resizes; tip, the
    // dragged tip in local coordinates, when the tail was dragged.
    void ApplyTracker(const IntRect& rect, int32_t hit, const IntPoint* tip);
    // Picks the direction that fits where the tip lies and re-expresses the
    // tip in it.
    void UpdateTailDirection();
    void Rotate(const FloatPoint* pivot, float degrees);

    void GatherSelectionInfo(BalloonSelection& info) const;
    void ApplySelectionInfo(const BalloonSelection& info);

    // The record "e_balloon", tag to end mark.
    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_BALLOON> : SlotRecordDefaults<PRIM_BALLOON> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_BALLOON& balloon) { return balloon.Write(stream); }
    static bool Read(XFILE& stream, PRIM_BALLOON& balloon) { return balloon.Read(stream); }
    static void CopyForPaste(const PRIM_BALLOON& source, PRIM_BALLOON& target,
                             PasteAttachments& attachments) {
        PRIM_BALLOON::CopyForPaste(source, target, attachments);
    }
    static PRIM_HIT HitCode(const PRIM_BALLOON& balloon, FloatPoint point, float zoom,
                            bool cornerOnly, bool multiple) {
        return balloon.HitTest(point, zoom, cornerOnly, multiple);
    }
    static bool HitTest(const PRIM_BALLOON& balloon, FloatPoint point, float zoom) {
        return balloon.HitTest(point, zoom, false, false) != HIT_NONE;
    }
    static bool Overlaps(const PRIM_BALLOON& balloon, const IntRect& rect, float zoom) {
        return balloon.OverlapsRect(rect, zoom);
    }
    static void ApplyTracker(PRIM_BALLOON& balloon, const IntRect& rect, int32_t hit) {
        balloon.ApplyTracker(rect, hit, nullptr);
    }
};

} // namespace folvane
