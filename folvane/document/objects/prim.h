#pragma once
// The common object header of every page object, the kind codes, the
// header's record "e_prim", and the frame and handles of a selected object.

#include "folvane/document/geometry/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace folvane {

class XFILE;
class AttachedFileTable;
class AttachedSoundTable;

// The kind of a page object; the numbers are the kind codes of the files.
enum class PRIM_KIND : int32_t {
    None = 0,
    Text = 1, // an old text object, read from version-14 pages only
    Draw = 2,
    Label = 3,
    Balloon = 4,
    Shape = 5,
    Question = 6,
    LinkUnit = 7,
    Mixed = 8, // a summary's several kinds
    RichText = 9,
};

enum PRIM_LOCK : uint16_t {
    LOCK_NONE = 1,
    LOCK_MOVE = 2, // may not be moved, resized, rotated or flipped
    LOCK_FULL = 3, // in addition no attribute may be changed
};

enum PRIM_HIT : int32_t {
    HIT_NONE = 0,
    HIT_CORNER = 2,
    HIT_BODY = 3,
    HIT_TOP = 4,
    HIT_BOTTOM = 5,
    HIT_RIGHT = 6,
    HIT_LEFT = 7,
    HIT_TOP_LEFT = 8,
    HIT_TOP_RIGHT = 9,
    HIT_BOTTOM_LEFT = 10,
    HIT_BOTTOM_RIGHT = 11,
    HIT_TAIL = 13,
};

// Highest z-order and group number a page can hold.
inline constexpr int32_t kMaxZOrder = 875;
inline constexpr int32_t kMaxGroupId = 875;
// Group numbers of pasted objects are moved above those of the page.
inline constexpr int32_t kPasteGroupOffset = 438;

// Where the attachments of a pasted object are brought in.
struct PasteAttachments {
    AttachedSoundTable& sounds;
    AttachedFileTable& files;
    std::string workRoot;   // the clipboard copies
    std::string workFolder; // the document's copies
};

// The selection frame in local coordinates (corners L, T, R, B) at a zoom.
struct SelectionFrame {
    int32_t left, top, right, bottom;
};

// A handle of a selection frame: the hit code and its square.
struct HandleSquare {
    PRIM_HIT hit;
    int32_t left, top, right, bottom;
};

// The handles of a frame in hit-test order: corners, then edge middles where
// the frame is large enough (12 pixels or more); their number.
int HandleSquares(const SelectionFrame& frame, HandleSquare out[8]);

struct PRIM {
    static constexpr std::size_t kLinkLength = 1000;
    static constexpr std::string_view kTag = "e_prim";

    uint8_t inUse = 0;
    uint8_t selected = 0;
    uint16_t lock = LOCK_NONE;
    int32_t zOrder = 0;
    int32_t cx = 0, cy = 0;
    int32_t width = 0, height = 0;
    // At most kLinkLength - 1 units, never a zero unit. A string, not a
    // fixed field: every slot of a page has a header, and a page's fields
    // would be most of the page's memory.
    std::u16string link;
    int32_t soundIndex = -1;
    int32_t fileIndex = -1;
    int32_t groupId = 0;

    void Init();
    // rect is centre x, centre y, width, height.
    void InitWithRect(const IntRect& rect);
    void SetLink(std::u16string_view text);
    std::u16string_view Link() const;

    // The record "e_prim" when in use, else the single byte 0.
    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);

    static void CopyHeader(const PRIM& source, PRIM& target);
    static void CopyForPaste(const PRIM& source, PRIM& target, bool keepGroups,
                             PasteAttachments& attachments);

    // A finished drag: rect is the tracker's centre x, centre y, width and
    // height; hit the handle the drag started on. Locked headers stay.
    void ApplyTrackerRect(const IntRect& rect, int32_t hit);
    // Whether the object placed with transform touches rect (left, top,
    // width, height) at zoom.
    bool OverlapsRect(const IntRect& rect, float zoom, const PrimTransform& transform) const;
    // The four corners placed with transform at zoom, rounded, clockwise
    // from the top-left one.
    void Corners(float zoom, const PrimTransform& transform, IntPoint out[4]) const;

    SelectionFrame FrameAt(float zoom) const;
    PRIM_HIT HitTestHandles(FloatPoint point, float zoom, const PrimTransform& transform,
                            bool cornerOnly, bool multiple) const;
};

// Half away from zero, as every geometry rule of the binder rounds; NaN is 0,
// and values beyond the 32-bit range give its ends.
int32_t RoundHalfAway(double v);

} // namespace folvane
