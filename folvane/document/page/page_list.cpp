/*
 * Lays out and draws the entries of the page list, and fills the cache of thumbnails they are
 * painted from. Layout stores the thumbnail width and the page size, Rect derives the box from
 * them, and DrawPageList places the shadow, picture and caption bar around that box. Pictures
 * reach the cache by shrinking a page image that is already drawn or by rendering the page at
 * thumbnail size, and both ways end in keepThumbnail. Cached pictures are square whatever the
 * page's shape; the proportions come back when DrawPageList stretches the square into the box.
 */
#include "folvane/document/page/page_list.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_thumbnails.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cstring>

namespace folvane {

namespace {

constexpr int kCaptionPixels = 12;
constexpr std::size_t kCaptionNameLength = 127;

// Keeps the page's proportions: 200 wide for a 720 x 540 page gives 200 / 720 * 540 = 150. The
// division is done in double, so the ratio is not cut to an integer. A page width of zero or less
// gives 0 instead of a division by zero.
int32_t thumbnailHeightFor(int32_t width, int32_t pageWidth, int32_t pageHeight) {
    return pageWidth > 0 ? RoundHalfAway(static_cast<double>(width) / pageWidth * pageHeight) : 0;
}

} // namespace

void PageListEntry::Reset() {
    CopyWide(name, u"無題");
    pageWidth = 720;
    pageHeight = 540;
    thumbnailLeft = 20;
    thumbnailTop = 20;
    thumbnailWidth = 0;
    thumbnailHeight = 0;
    hasQuestion = 0;
    questionKind = 0;
}

void PageListEntry::TakePageName(const CPageData& page) {
    hasQuestion = page.kyozaiFlag != 0 ? 1 : 0;
    questionKind = page.kyozaiFlag;
    CopyWide(name, page.Name());
}

// Leaves 20 pixels free on both sides, so a list 240 wide gets a thumbnail 200 wide.
void PageListEntry::Layout(int listWidth, int32_t width, int32_t height) {
    pageWidth = width;
    pageHeight = height;
    thumbnailLeft = 20;
    thumbnailTop = 20;
    thumbnailWidth = listWidth - 40;
    thumbnailHeight = thumbnailHeightFor(thumbnailWidth, width, height);
}

// The height is worked out again from the width and page size, and y stands in for thumbnailTop,
// so an entry can be drawn at any scroll position. After Reset the width is 0 and the rectangle is
// empty.
QRect PageListEntry::Rect(int y) const {
    return {thumbnailLeft, y, thumbnailWidth,
            thumbnailHeightFor(thumbnailWidth, pageWidth, pageHeight)};
}

std::u16string PageListCaption(int n, std::u16string_view name) {
    return u"ページ" + QString::number(n + 1).toStdU16String() + u" - " +
           std::u16string(name.substr(0, kCaptionNameLength));
}

void DrawPageList(QPainter& g, const PageListEntry& entry, const PageThumbnailCache& cache, int n,
                  int y, int clientWidth, bool current) {
    const QRect box = entry.Rect(y);
    const int L = box.x();
    const int W = box.width();
    const int H = box.height();
    g.save();
    const QPen black(QColor::fromRgba(0xFF000000), 1.0);
    g.setPen(black);
    g.setBrush(Qt::NoBrush);
    g.drawRect(L + 4, y + 4, W, H); // the drop shadow
    g.setBrush(Qt::white);
    g.drawRect(L, y, W, H);
    // A one pixel outline covers W + 1 by H + 1 pixels, so the picture starts one pixel in and is
    // W - 1 by H - 1 to leave the border visible.
    g.drawImage(QRect(L + 1, y + 1, W - 1, H - 1), cache.Image(n));

    const QRect bar(20, y + H + kPageCaptionGap, clientWidth - 40, kPageCaptionHeight);
    g.fillRect(bar, QColor::fromRgba(current ? 0xFFFF0000 : 0xFF000000));
    const QString caption = QString::fromStdU16String(PageListCaption(n, WideView(entry.name)));
    g.setFont(ObjectFont(u"ＭＳ ゴシック", kCaptionPixels, 0));
    g.setPen(current ? Qt::black : Qt::white);
    g.drawText(bar, Qt::AlignCenter, caption);
    g.restore();
}

namespace {

// Copies a 160 x 160 picture into the cache, rows from the bottom up.
void keepThumbnail(const QImage& picture, int pageIndex, PageThumbnailCache& cache) {
    constexpr int kSize = PageThumbnailCache::kSize;
    // Four bytes per pixel make a row exactly kSize * 4 bytes, the length copied below.
    const QImage small = picture.convertToFormat(QImage::Format_RGB32);
    uint8_t* bits = cache.Bits(pageIndex);
    for (int row = 0; row < kSize; ++row) {
        std::memcpy(bits + static_cast<std::size_t>(kSize - 1 - row) * kSize * 4,
                    small.constScanLine(row), static_cast<std::size_t>(kSize) * 4);
    }
}

} // namespace

void StorePageThumbnail(const QImage& pageImage, int pageIndex, int sourceWidth, int sourceHeight,
                        PageThumbnailCache& cache) {
    if (pageIndex < 0 || pageIndex >= PageThumbnailCache::kPages || sourceWidth < 1 ||
        sourceHeight < 1) {
        return;
    }
    constexpr int kSize = PageThumbnailCache::kSize;
    // The page's part of the image, read in place rather than copied out
    // first when the image holds all of it (the window's image, shrunk at
    // every paint of the page).
    const QImage part = pageImage.rect().contains(QRect(0, 0, sourceWidth, sourceHeight))
                            ? QImage(pageImage.constBits(), sourceWidth, sourceHeight,
                                     pageImage.bytesPerLine(), pageImage.format())
                            : pageImage.copy(0, 0, sourceWidth, sourceHeight);
    // part may merely borrow pageImage's pixels; that holds because the scaling and the copy into
    // the cache both finish before this function returns.
    keepThumbnail(part.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                  pageIndex, cache);
}

void RenderPageThumbnail(const CPageData& page, int32_t pageWidth, int32_t pageHeight,
                         int pageIndex, PageThumbnailCache& cache) {
    if (pageIndex < 0 || pageIndex >= PageThumbnailCache::kPages || pageWidth < 1 ||
        pageHeight < 1) {
        return;
    }
    constexpr int kSize = PageThumbnailCache::kSize;
    QImage picture(kSize, kSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&picture);
        painter.scale(static_cast<double>(kSize) / pageWidth,
                      static_cast<double>(kSize) / pageHeight);
        RenderTarget target{&painter, 0};
        // The zoom stays 1 because the painter's transform already shrinks the page to the square.
        page.Render(target, 1.0f, false, 1, ObjectRef{});
    }
    keepThumbnail(picture, pageIndex, cache);
}

} // namespace folvane
