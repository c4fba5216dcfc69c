#pragma once

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace folvane {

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
    // Thumbnail n becomes what thumbnail from[n] was, or blank where from[n]
    // is -1 or n lies beyond from; a thumbnail taken twice is copied.
    void Rearrange(std::span<const int> from);

private:
    std::array<std::unique_ptr<uint8_t[]>, kPages> thumbnails_;
};

} // namespace folvane
