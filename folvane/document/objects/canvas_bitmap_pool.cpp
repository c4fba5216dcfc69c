#include "folvane/document/objects/canvas_bitmap_pool.h"

namespace folvane {

QImage* CanvasBitmapPool::Allocate(uint8_t** pixels) {
    if (handedOut_ >= kBitmaps) {
        return nullptr;
    }
    Slot& slot = slots_[static_cast<std::size_t>(handedOut_)];
    slot.pixels.reset(
        static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(kStride) * kHeight, 1)));
    if (!slot.pixels) {
        return nullptr;
    }
    // The image works on the pool's memory; nothing is copied.
    slot.image = std::make_unique<QImage>(slot.pixels.get(), kWidth, kHeight, kStride,
                                          QImage::Format_BGR888);
    ++handedOut_;
    if (pixels) {
        *pixels = slot.pixels.get();
    }
    return slot.image.get();
}

void CanvasBitmapPool::ReleaseAll() {
    for (Slot& slot : slots_) {
        slot.image.reset(); // before the memory it works on
        slot.pixels.reset();
    }
}

} // namespace folvane
