/*
 * Gives a picture slot its pooled bitmap, keeping one it already has, and paints the part in use
 * white, its size clamped to the bitmap's.
 */
#include "folvane/document/canvas_bitmap_pool.h"
#include "folvane/document/prim_kinds.h"

#include <algorithm>
#include <cstring>

namespace folvane {

void PRIM_PICTURE::MakeWhite(int32_t w, int32_t h) {
    width = std::clamp(w, 1, CanvasBitmapPool::kWidth);
    height = std::clamp(h, 1, CanvasBitmapPool::kHeight);
    if (!pixels) {
        return;
    }
    for (int32_t row = 0; row < height; ++row) {
        // Rows lie kStride bytes apart, but only width * 3 are painted: 24 for width 8.
        std::memset(pixels + static_cast<std::size_t>(row) * CanvasBitmapPool::kStride, 0xFF,
                    static_cast<std::size_t>(width) * 3);
    }
}

void PRIM_DRAW::TakeBitmap(CanvasBitmapPool* pool) {
    if (pool && !picture.bitmap) {
        picture.bitmap = pool->Allocate(&picture.pixels);
    }
    picture.MakeWhite(8, 8);
}

} // namespace folvane
