/*
 * Keeps one pixel buffer per page and allocates it only on first drawing; a null pointer stands
 * for a blank page. Bits is the way in for drawing, while IsBlank and Image read without
 * allocating. Page moves hand the owning pointers from slot to slot, so pixels are duplicated only
 * where one thumbnail has to exist twice, in Copy and Rearrange.
 */
#include "folvane/document/page/page_thumbnails.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace folvane {

void PageThumbnailCache::ResetAll() {
    for (auto& thumbnail : thumbnails_) {
        thumbnail.reset();
    }
}

// Throws std::out_of_range for a bad n. The returned pointer follows its buffer through page moves
// but dangles once that buffer is reset or replaced.
uint8_t* PageThumbnailCache::Bits(int n) {
    auto& thumbnail = thumbnails_.at(static_cast<std::size_t>(n));
    if (!thumbnail) {
        thumbnail = std::make_unique<uint8_t[]>(kBytes);
        std::memset(thumbnail.get(), 0xFF, kBytes);
    }
    return thumbnail.get();
}

bool PageThumbnailCache::IsBlank(int n) const {
    const auto& thumbnail = thumbnails_.at(static_cast<std::size_t>(n));
    // A buffer that was drawn into and is white again also counts as blank, at the price of a full
    // scan.
    return !thumbnail || std::all_of(thumbnail.get(), thumbnail.get() + kBytes,
                                     [](uint8_t b) { return b == 0xFF; });
}

QImage PageThumbnailCache::Image(int n) const {
    const auto& thumbnail = thumbnails_.at(static_cast<std::size_t>(n));
    if (!thumbnail) {
        QImage blank(kSize, kSize, QImage::Format_RGB32);
        blank.fill(0xFFFFFFFF);
        return blank;
    }
    // This QImage only borrows the cache's buffer; the mirrored copy owns its pixels, so the
    // result outlives later changes here.
    const QImage bottomUp(thumbnail.get(), kSize, kSize, kSize * 4, QImage::Format_RGB32);
    return bottomUp.mirrored(false, true);
}

void PageThumbnailCache::MoveUp(int from) {
    if (from < 0 || from >= kPages) {
        return;
    }
    // Goes from the end downwards so that no buffer is overwritten before it has moved: 98 goes to
    // 99 first, and from to from + 1 last.
    for (int n = kPages - 1; n > from; --n) {
        thumbnails_[static_cast<std::size_t>(n)] =
            std::move(thumbnails_[static_cast<std::size_t>(n - 1)]);
    }
    // Already null after a move; only when from is 99 did no move run, and this frees the buffer.
    thumbnails_[static_cast<std::size_t>(from)].reset();
}

void PageThumbnailCache::MoveDown(int from) {
    if (from < 0 || from >= kPages) {
        return;
    }
    // Runs upwards, the reverse of MoveUp; the first assignment frees the thumbnail being removed.
    for (int n = from; n < kPages - 1; ++n) {
        thumbnails_[static_cast<std::size_t>(n)] =
            std::move(thumbnails_[static_cast<std::size_t>(n + 1)]);
    }
    thumbnails_[kPages - 1].reset();
}

void PageThumbnailCache::Swap(int a, int b) {
    std::swap(thumbnails_.at(static_cast<std::size_t>(a)),
              thumbnails_.at(static_cast<std::size_t>(b)));
}

void PageThumbnailCache::Copy(int from, int to) {
    if (from == to) {
        return;
    }
    const auto& source = thumbnails_.at(static_cast<std::size_t>(from));
    auto& target = thumbnails_.at(static_cast<std::size_t>(to));
    if (!source) {
        target.reset();
        return;
    }
    // Bits allocates the target if it was blank; source stays valid, since the array itself does
    // not move.
    std::memcpy(Bits(to), source.get(), kBytes);
}

void PageThumbnailCache::Rearrange(std::span<const int> from) {
    std::array<std::unique_ptr<uint8_t[]>, kPages> old;
    // Leaves thumbnails_ all null, so each place that takes nothing below is blank without further
    // work.
    old.swap(thumbnails_);
    const std::size_t count = std::min<std::size_t>(from.size(), kPages);
    // Every taker but the last copies; the last takes the thumbnail itself.
    std::array<std::size_t, kPages> lastTaker{};
    // Later entries overwrite earlier ones. For from = {3, 3, -1}, lastTaker[3] ends as 1: page 0
    // gets a copy, page 1 the buffer itself, page 2 stays blank. Since places are filled in
    // ascending order, the copies are made before the buffer is moved away.
    for (std::size_t n = 0; n < count; ++n) {
        if (from[n] >= 0 && from[n] < kPages) {
            lastTaker[static_cast<std::size_t>(from[n])] = n;
        }
    }
    for (std::size_t n = 0; n < count; ++n) {
        if (from[n] < 0 || from[n] >= kPages) {
            continue;
        }
        const auto source = static_cast<std::size_t>(from[n]);
        if (!old[source]) {
            continue;
        }
        if (lastTaker[source] == n) {
            thumbnails_[n] = std::move(old[source]);
        } else {
            std::memcpy(Bits(static_cast<int>(n)), old[source].get(), kBytes);
        }
    }
}

} // namespace folvane
