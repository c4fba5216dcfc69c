#pragma once
// Picture frame ("え"): the page object that shows one pixel picture (a
// loaded image, a screen capture or a freehand drawing), and the freehand
// tools the binder applies to it while the mouse is dragged over it.

#include "folvane/document/objects/picture_data.h"
#include "folvane/document/objects/slot_record.h"
#include "folvane/document/objects/stated_value.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

class CanvasBitmapPool;

enum DRAW_TOOL : int32_t {
    DRAW_TOOL_NONE = 0,
    DRAW_TOOL_PENCIL = 1,  // from the previous point to the current one
    DRAW_TOOL_LINE = 2,    // at the button's release, from the start point
    DRAW_TOOL_ARROW = 3,   // at the button's release, from the start point
    DRAW_TOOL_FILL = 4,    // the region around the point in the pen's colour
    DRAW_TOOL_ERASER = 5,  // white, with the square eraser
    DRAW_TOOL_DROPPER = 6, // gives the colour under the point
    DRAW_TOOL_UNDO = 7,    // at the press
    DRAW_TOOL_REDO = 8,    // at the press
};

enum DRAW_PHASE : int32_t {
    DRAW_PHASE_PRESS = 0,
    DRAW_PHASE_MOVE = 1, // with the button down
    DRAW_PHASE_RELEASE = 2,
};

// Masks 0 to 3: the round pens of pen widths 0 to 3; mask 4: the eraser.
inline constexpr int kBrushMasks = 5;
inline constexpr int kEraserMask = 4;
const BrushMask& BrushMaskAt(int index);

// The picture frame's share of the selection's summary.
struct FrameSelection {
    StatedValue<uint32_t> borderColour;
    StatedValue<int32_t> borderWidth;
    StatedValue<uint8_t> borderOn;
};

struct PRIM_DRAW {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Draw;
    static constexpr std::string_view kTag = "e_draw";
    static constexpr int32_t kDefaultBorderWidth = 1;

    PRIM prim;
    PrimTransform transform;
    // Set while the frame is the target of freehand drawing; not stored.
    int32_t editMode = 0;
    uint8_t borderOn = 0;
    uint32_t borderColour = 0;
    int32_t borderWidth = 0;
    // The brush of pencil, line and arrow (mask 0 to 3) and the colour of
    // those and of the fill; the application's current pen, not stored.
    int32_t penWidth = 0;
    uint32_t penColour = 0;
    PRIM_PICTURE picture;

    // The frame's identity for the undo state: its kind and its slot.
    static int32_t Identity(int32_t slot) {
        return (static_cast<int32_t>(PRIM_KIND::Draw) << 16) | slot;
    }

    // Takes its bitmap from the pool (none when the pool is used up) and
    // holds an 8 x 8 white picture.
    void TakeBitmap(CanvasBitmapPool* pool);
    // An emptied slot holds an 8 x 8 white picture.
    void ResetFields() { picture.FillWhite(8, 8); }
    // A new frame in use at rect (centre x, centre y, width, height) with a
    // white picture of 8 to 1280 by 8 to 1024 pixels and a thin black border.
    void Init(const IntRect& rect, int32_t pictureWidth, int32_t pictureHeight);

    static void CopyForPaste(const PRIM_DRAW& source, PRIM_DRAW& target,
                             PasteAttachments& attachments);
    // A finished move or resize; refused as a whole when the frame would be
    // empty or larger than 1280 x 1024.
    void ApplyTracker(int32_t hit, const IntRect& rect);
    void GatherSelectionInfo(FrameSelection& info) const;

    // The tools that change the picture: pencil, line, arrow, fill, eraser.
    static constexpr bool ChangesPicture(int32_t tool) {
        return tool >= DRAW_TOOL_PENCIL && tool <= DRAW_TOOL_ERASER;
    }
    // One call of a drawing tool, pencil to dropper (undo and redo are the
    // undo state's, folvane/document/editing/draw_undo.h): points in
    // edit-window coordinates (the page lies 20 pixels in), phase a
    // DRAW_PHASE. Returns the dropper's colour (0 outside the picture),
    // 0xFFFFFF for the eraser, else 0; a fully locked frame is left alone.
    int32_t ApplyDrawTool(PRIM_PICTURE& scratch, int32_t tool, IntPoint current, float zoom,
                          IntPoint previous, IntPoint start, int32_t phase);
    // An edit-window point as a position in the picture.
    FloatPoint WindowToPicture(IntPoint point, float zoom) const;

    // The record "e_draw", tag to end mark; penWidth, penColour and
    // editMode are not stored.
    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);

private:
    void matchFrame(PRIM_PICTURE& scratch);
    void stampSegment(PRIM_PICTURE& scratch, float zoom, IntPoint a, IntPoint b,
                      const BrushMask& mask, uint32_t colour);
    void stampArrow(PRIM_PICTURE& scratch, float zoom, IntPoint tip, IntPoint start);
};

template <> struct SlotRecord<PRIM_DRAW> : SlotRecordDefaults<PRIM_DRAW> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_DRAW& frame) { return frame.Write(stream); }
    static bool Read(XFILE& stream, PRIM_DRAW& frame) { return frame.Read(stream); }
    static void CopyForPaste(const PRIM_DRAW& source, PRIM_DRAW& target,
                             PasteAttachments& attachments) {
        PRIM_DRAW::CopyForPaste(source, target, attachments);
    }
    static void ApplyTracker(PRIM_DRAW& frame, const IntRect& rect, int32_t hit) {
        frame.ApplyTracker(hit, rect);
    }
};

} // namespace folvane
