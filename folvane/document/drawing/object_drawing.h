#pragma once
// How each object kind a page holds is drawn: one DrawObject for every kind,
// in the object's place on the page at the zoom of params, with its
// selection marks unless params ask for output. The page renderer calls it
// for each object in stacking order.

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/prim_kinds.h"

#include <cstdint>
#include <string>

class QImage;

namespace folvane {

class TextMeasurer;

void DrawObject(const PRIM_SHAPE& shape, RenderTarget& target, const DrawParams& params);
void DrawObject(const PRIM_BALLOON& balloon, RenderTarget& target, const DrawParams& params);
void DrawObject(const PRIM_LABEL& seal, RenderTarget& target, const DrawParams& params);
void DrawObject(const PRIM_LINKUNIT& unit, RenderTarget& target, const DrawParams& params);
// The button picture of a link unit, 100 x 32 pixels (kLinkPictureSound and
// the others; the question's for any other).
const QImage& LinkUnitPicture(int resource);
void DrawObject(const PRIM_QUESTION& panel, RenderTarget& target, const DrawParams& params);
void DrawObject(const PRIM_DRAW& frame, RenderTarget& target, const DrawParams& params);
// A text frame edited in place as its drawing shows it: the size the frame
// had when the edit began (its fill and border keep it while the frame grows
// with its text) and the selection, drawn highlighted.
struct TextFrameEdit {
    int32_t startWidth = 0;
    int32_t startHeight = 0;
    TextRange selection;
};
// A frame with an edit is drawn as edited (the measurer defaults to Qt's;
// rich_text_draw.cpp).
void DrawObject(const PRIM_RichTEXT& frame, RenderTarget& target, const DrawParams& params,
                const TextFrameEdit* edit = nullptr);
void DrawObject(const PRIM_RichTEXT& frame, RenderTarget& target, const DrawParams& params,
                TextMeasurer& measurer, const TextFrameEdit* edit = nullptr);
// The badge a text frame shows for a line pitch other than 100: "[-20]" for
// 80, "[+50]" for 150; empty for 100.
std::string LinePitchBadge(int32_t linePitch);
// Old text frames are never drawn: a page turns them into text frames when
// it is read.
inline void DrawObject(const PRIM_TEXT&, RenderTarget&, const DrawParams&) {}

} // namespace folvane
