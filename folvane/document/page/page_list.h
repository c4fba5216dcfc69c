#pragma once
// The page list: one entry per page with the page's name, the page size it
// was laid out for and its thumbnail's place; its drawing shows the cached
// thumbnail with the number and name beneath.

#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QImage;
class QPainter;

namespace folvane {

class CPageData;
class PageThumbnailCache;

struct PageListEntry {
    static constexpr std::size_t kNameLength = 64;

    std::array<char16_t, kNameLength> name{};
    int32_t pageWidth = 720;
    int32_t pageHeight = 540;
    int32_t thumbnailLeft = 20;
    int32_t thumbnailTop = 20;
    int32_t thumbnailWidth = 0;
    int32_t thumbnailHeight = 0;
    uint8_t hasQuestion = 0;
    // The page's question-material flag (0, 1 or 2), for judging pages that
    // are not loaded.
    int32_t questionKind = 0;

    // "無題", 720 x 540, no thumbnail size, no question material.
    void Reset();
    static void Copy(const PageListEntry& source, PageListEntry& target) { target = source; }
    // The page's name and whether it holds question material.
    void TakePageName(const CPageData& page);
    // Thumbnail geometry for a page list listWidth pixels wide.
    void Layout(int listWidth, int32_t width, int32_t height);
    // The thumbnail's rectangle with its top at y.
    QRect Rect(int y) const;
};

// What the entry of page n (from 0) is called on its caption bar:
// "ページ<n + 1> - <name>".
std::u16string PageListCaption(int n, std::u16string_view name);

// The caption bar's height and the gap above it.
inline constexpr int kPageCaptionHeight = 14;
inline constexpr int kPageCaptionGap = 8;

// Draws entry n with its top at y in a list clientWidth pixels wide; the
// current page's caption is black on red, the others white on black.
void DrawPageList(QPainter& graphics, const PageListEntry& entry, const PageThumbnailCache& cache,
                  int n, int y, int clientWidth, bool current);

// Shrinks the page image's top-left sourceWidth x sourceHeight into
// thumbnail pageIndex of the cache (stretched, not letterboxed).
void StorePageThumbnail(const QImage& pageImage, int pageIndex, int sourceWidth, int sourceHeight,
                        PageThumbnailCache& cache);

// Draws the page straight into thumbnail pageIndex (as printed: no
// selection marks), stretched over the 160 x 160 square; the same picture
// as shrinking a drawn page, without drawing it at full size first.
void RenderPageThumbnail(const CPageData& page, int32_t pageWidth, int32_t pageHeight,
                         int pageIndex, PageThumbnailCache& cache);

} // namespace folvane
