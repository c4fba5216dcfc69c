#pragma once
// The canvas bitmaps of picture frames and the freehand undo state: 17
// bitmaps of 1280 x 1024 pixels, 24 bits, top-down, handed out once each and
// never returned before exit. A bitmap's memory is taken when it is handed
// out (zero pages that the system commits only when drawn on).

#include <QImage>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace folvane {

class CanvasBitmapPool {
public:
    static constexpr int kBitmaps = 17;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;
    static constexpr int kStride = kWidth * 3;

    CanvasBitmapPool() = default;
    CanvasBitmapPool(const CanvasBitmapPool&) = delete;
    CanvasBitmapPool& operator=(const CanvasBitmapPool&) = delete;
    ~CanvasBitmapPool() { ReleaseAll(); }

    // The next bitmap and its pixels (blue, green, red per pixel), or null
    // once all 17 are handed out.
    QImage* Allocate(uint8_t** pixels);
    // Deletes every image and its memory (at exit).
    void ReleaseAll();
    int handedOut() const { return handedOut_; }

private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    struct Slot {
        std::unique_ptr<uint8_t, FreeDeleter> pixels;
        std::unique_ptr<QImage> image; // works on pixels, so it goes first
    };
    std::array<Slot, kBitmaps> slots_;
    int handedOut_ = 0;
};

} // namespace folvane
