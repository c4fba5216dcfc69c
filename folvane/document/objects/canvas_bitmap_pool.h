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

// The page list's cache of thumbnails: 160 x 160 pixels at 32 bits for each
// of the 100 pages. A blank thumbnail is all 0xFF bytes; memory is taken only
// for thumbnails that are drawn.
class PageThumbnailCache {
public:
    static constexpr int kPages = 100;
    static constexpr int kSize = 160;
    static constexpr std::size_t kBytes = kSize * kSize * 4;

    // Every byte of every thumbnail becomes 0xFF.
    void ResetAll();
    // The 102,400 bytes of thumbnail n, for drawing into: 32-bit pixels
    // (blue, green, red, unused), rows from the bottom up.
    uint8_t* Bits(int n);
    bool IsBlank(int n) const;
    // Thumbnail n as an image, top row first.
    QImage Image(int n) const;
    // Thumbnails from and above move up by one place (the last one is
    // dropped); thumbnail from becomes blank.
    void MoveUp(int from);
    // Thumbnails above from move down by one place over it; the last one
    // becomes blank.
    void MoveDown(int from);
    void Swap(int a, int b);
    // Thumbnail to becomes a copy of thumbnail from.
    void Copy(int from, int to);

private:
    std::array<std::unique_ptr<uint8_t[]>, kPages> thumbnails_;
};

} // namespace folvane
