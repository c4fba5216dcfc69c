/*
 * Keeps a picture's pixels in a fixed-size bitmap from a pool, and loads, edits, resamples and
 * stores them. Read normally keeps just the PNG bytes and marks the picture as pending;
 * DecodeAhead may start decoding them on a thread, and Decode, called by the methods that need
 * pixels, takes that result or decodes on the spot. Methods that replace the pixels clear the
 * pending mark, or a later Decode would overwrite them. Write hands back the PNG bytes it holds as
 * long as a hash of the pixels shows no change. The list of decodes under way is shared by all
 * pictures and guarded by a mutex.
 */
#include "folvane/document/objects/picture_data.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/prim.h"
#include "platform/image_reading.h"

#include <QBuffer>
#include <QByteArray>
#include <QHashFunctions>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace folvane {

// Sizes are clamped to the picture's limits before pixels are written, so these must equal the
// pool's or rows would run past the bitmap.
static_assert(PRIM_PICTURE::kMaxWidth == CanvasBitmapPool::kWidth &&
              PRIM_PICTURE::kMaxHeight == CanvasBitmapPool::kHeight);

namespace {

// Both marks must stay three bytes long: Read takes three bytes before it knows whether a PNG
// follows.
constexpr std::string_view kPngFollows = "_x_";
constexpr std::string_view kNoPng = "_n_";

// Nothing is checked here. Callers must keep x and y inside the bitmap; a negative value would
// turn into a huge offset through the cast.
uint8_t* pixelAt(uint8_t* pixels, int32_t x, int32_t y) {
    return pixels + static_cast<std::size_t>(y) * PRIM_PICTURE::kStride +
           static_cast<std::size_t>(x) * 3;
}

// A size of 0 or less becomes 1, so no picture has an empty side.
int32_t heldWidth(int32_t w) {
    return std::clamp(w, 1, PRIM_PICTURE::kMaxWidth);
}

int32_t heldHeight(int32_t h) {
    return std::clamp(h, 1, PRIM_PICTURE::kMaxHeight);
}

// A view of the picture's pixels without a copy.
QImage view(const PRIM_PICTURE& picture) {
    // The image borrows the pixels and must not outlive the bitmap. The stride is passed because
    // rows lie a full bitmap width apart, however narrow the picture is.
    return QImage(picture.pixels, picture.width, picture.height, PRIM_PICTURE::kStride,
                  QImage::Format_BGR888);
}

bool fitsThePool(const QSize& size) {
    // A reader that cannot tell the size returns an invalid one, which is refused here too.
    return size.isValid() && !size.isEmpty() && size.width() <= PRIM_PICTURE::kMaxWidth &&
           size.height() <= PRIM_PICTURE::kMaxHeight;
}

// A reader of a record's data (which must outlive it): PNG, which binders
// hold, by the PNG reader alone where the data begins as a PNG file does,
// other data by whichever of Qt's readers recognises it.
class RecordReader {
public:
    RecordReader(const uint8_t* data, std::size_t size)
        : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                         static_cast<qsizetype>(size))),
          buffer_(&bytes_) {
        static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        // The length is tested first, so that data shorter than the signature is not read past its
        // end.
        if (size >= sizeof kPngSignature &&
            std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
            platform::readOnlyAs(reader_, QByteArrayLiteral("png"));
        }
    }
    QImageReader& operator*() { return reader_; }
    QImageReader* operator->() { return &reader_; }

private:
    // The order of these members matters: the buffer points at the bytes and the reader at the
    // buffer, and they are destroyed in reverse.
    QByteArray bytes_;
    QBuffer buffer_;
    QImageReader reader_;
};

// The size the header of a record's PNG data claims, when it fits the pool.
std::optional<QSize> pictureSize(const uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        return std::nullopt;
    }
    // Only the size is asked for, so Read can settle the picture's dimensions without the cost of
    // a decode.
    const QSize claimed = RecordReader(data, size)->size();
    return fitsThePool(claimed) ? std::optional(claimed) : std::nullopt;
}

// Decodes the PNG data of a record; an image whose header claims more than
// the pool's size is refused before anything is allocated for it.
QImage decodePicture(const uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        return {};
    }
    RecordReader reader(data, size);
    if (!fitsThePool(reader->size())) {
        return {};
    }
    QImage image;
    // The decoded image is measured again, as its size is what must fit the bitmap, not the one
    // the header claimed.
    if (!reader->read(&image) || image.width() > PRIM_PICTURE::kMaxWidth ||
        image.height() > PRIM_PICTURE::kMaxHeight) {
        return {};
    }
    return image;
}

// The decodes started ahead: the bytes each decodes and its image. A page
// holds few pictures and each is taken by its first use, so the list stays
// short.
struct AheadDecode {
    QByteArray png;
    std::future<QImage> image;
};

// Guards aheadDecodes. It is held only to search or change the list, never while waiting for a
// decode.
std::mutex aheadMutex;
std::vector<AheadDecode> aheadDecodes;

std::optional<QImage> takeDecodedAhead(const QByteArray& png) {
    std::future<QImage> image;
    {
        const std::lock_guard lock(aheadMutex);
        // Entries are found by the content of the bytes. Two pictures with equal data share one
        // entry: the first to be used takes it, the second decodes for itself.
        const auto found =
            std::find_if(aheadDecodes.begin(), aheadDecodes.end(),
                         [&png](const AheadDecode& ahead) { return ahead.png == png; });
        if (found == aheadDecodes.end()) {
            return std::nullopt;
        }
        // Moved out before the erase: destroying a future from std::async waits for its thread,
        // which would happen here under the lock.
        image = std::move(found->image);
        aheadDecodes.erase(found);
    }
    // Waits, if need be, for the thread to finish, with the lock already released.
    return image.get();
}

} // namespace

void DropPicturesDecodedAhead() {
    std::vector<AheadDecode> dropped;
    {
        const std::lock_guard lock(aheadMutex);
        // The list is swapped out under the lock and destroyed after it, so that other callers are
        // not held up by the waiting.
        dropped.swap(aheadDecodes);
    }
    // Each future waits for its thread as it goes.
}

void PRIM_PICTURE::DecodeAhead() const {
    if (!decodePending) {
        return;
    }
    // The lock covers both the search and the insertion; otherwise two calls could start the same
    // decode twice.
    const std::lock_guard lock(aheadMutex);
    if (std::any_of(aheadDecodes.begin(), aheadDecodes.end(),
                    [this](const AheadDecode& ahead) { return ahead.png == readPng; })) {
        return;
    }
    // The thread holds its own reference to the bytes.
    const QByteArray png = readPng;
    try {
        // The async policy makes the work start now on a thread; the default one could put it off
        // until get().
        aheadDecodes.push_back({png, std::async(std::launch::async, [png] {
                                    return decodePicture(
                                        reinterpret_cast<const uint8_t*>(png.constData()),
                                        static_cast<std::size_t>(png.size()));
                                })});
    } catch (const std::system_error&) {
        // No thread: Decode() decodes the picture itself.
    }
}

void PRIM_PICTURE::TakeBitmap(CanvasBitmapPool* pool) {
    // A picture that already has a bitmap keeps it, so a second call changes nothing. Without a
    // bitmap the other methods still keep track of the size.
    if (pool && !bitmap) {
        bitmap = pool->Allocate(&pixels);
    }
}

void PRIM_PICTURE::Decode() const {
    if (!decodePending) {
        return;
    }
    // The pixels are a cache of the data read: filling them changes what
    // the picture holds no more than reading it did.
    auto& self = const_cast<PRIM_PICTURE&>(*this);
    // Cleared whatever the outcome, so that data that cannot be decoded is not tried again at each
    // use.
    self.decodePending = false;
    std::optional<QImage> ahead = takeDecodedAhead(readPng);
    const QImage image = ahead
                             ? std::move(*ahead)
                             : decodePicture(reinterpret_cast<const uint8_t*>(readPng.constData()),
                                             static_cast<std::size_t>(readPng.size()));
    if (image.isNull()) {
        // The unreadable bytes are dropped, so a later Write encodes the white picture instead of
        // handing them back. The size returns to the one the record gave, not the one the PNG
        // header claimed.
        self.readPng.clear();
        self.FillWhite(recordWidth, recordHeight);
        return;
    }
    self.LoadFromImage(image);
    // Taken straight after loading, before any edit: Write compares against it to see whether
    // readPng still matches the pixels.
    self.readPngPrint = Print();
}

void PRIM_PICTURE::FillWhite(int32_t w, int32_t h) {
    decodePending = false;
    width = heldWidth(w);
    height = heldHeight(h);
    // Without a bitmap only the size is kept.
    if (!pixels) {
        return;
    }
    // Only the picture's own area is whitened; the rest of the bitmap keeps its old bytes.
    for (int32_t row = 0; row < height; ++row) {
        std::memset(pixelAt(pixels, 0, row), 0xFF, static_cast<std::size_t>(width) * 3);
    }
}

void PRIM_PICTURE::Copy(PRIM_PICTURE& target, const PRIM_PICTURE& source) {
    if (&target == &source) {
        return;
    }
    // The source may still be pending, and its pixels are about to be read.
    source.Decode();
    // A target still pending would otherwise decode its own old data over the copied pixels at its
    // next use.
    target.decodePending = false;
    target.width = heldWidth(source.width);
    target.height = heldHeight(source.height);
    if (!target.pixels) {
        return;
    }
    // White, so that the target does not show its former pixels at the new size.
    if (!source.pixels) {
        target.FillWhite(target.width, target.height);
        return;
    }
    for (int32_t row = 0; row < target.height; ++row) {
        std::memcpy(pixelAt(target.pixels, 0, row), pixelAt(source.pixels, 0, row),
                    static_cast<std::size_t>(target.width) * 3);
    }
}

void PRIM_PICTURE::LoadFromImage(const QImage& image) {
    decodePending = false;
    if (image.isNull()) {
        FillWhite(8, 8);
        return;
    }
    // An image beyond the limits is cut off at the right and bottom, not scaled down.
    width = heldWidth(image.width());
    height = heldHeight(image.height());
    if (!pixels) {
        return;
    }
    // Each pixel read as 32-bit ARGB (as an RGB32 image holds it already),
    // its colour kept without the alpha.
    const QImage argb = image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uint8_t* out = pixelAt(pixels, 0, y);
        for (int32_t x = 0; x < width; ++x) {
            // ARGB32 is not premultiplied: pure red at half alpha still gives 255 here, not 128.
            out[3 * x] = static_cast<uint8_t>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<uint8_t>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<uint8_t>(qRed(in[x]));
        }
    }
}

// source holds rows of rect.right pixels, three bytes each, with no padding, in the channel order
// of the bitmap. Only the width and height of rect are used.
void PRIM_PICTURE::LoadFromPixels(const uint8_t* source, const IntRect& rect) {
    decodePending = false;
    width = heldWidth(rect.right);
    height = heldHeight(rect.bottom);
    // With no source or an empty rect the size is set, held to at least 1, but the pixels stay as
    // they were.
    if (!pixels || !source || rect.right < 1 || rect.bottom < 1) {
        return;
    }
    // Taken from the full width, not the clamped one: when a wide source is cut, each step must
    // still pass the whole source row.
    const std::size_t sourceRow = static_cast<std::size_t>(rect.right) * 3;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(pixelAt(pixels, 0, y), source + sourceRow * static_cast<std::size_t>(y),
                    static_cast<std::size_t>(width) * 3);
    }
}

// A point outside the picture gives 0, which is also the value of a black pixel.
uint32_t PRIM_PICTURE::GetPixel(FloatPoint point) const {
    Decode();
    if (!pixels || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return 0;
    }
    const int32_t x = RoundHalfAway(point.x);
    const int32_t y = RoundHalfAway(point.y);
    // The test follows the rounding: in a picture 10 wide, 9.4 reads column 9, while 9.5 rounds to
    // 10 and lies outside.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const uint8_t* p = pixelAt(pixels, x, y);
    // Red goes to the low byte: blue 0x10, green 0x20 and red 0x30 give 0x00102030.
    return static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[0]) << 16;
}

void PRIM_PICTURE::StampMask(uint32_t colour, FloatPoint point, const BrushMask& mask) {
    Decode();
    const float x = point.x;
    const float y = point.y;
    // Tested on the floats, so that values far off the picture or not finite never reach the
    // conversion to integers.
    if (!pixels || !std::isfinite(x) || !std::isfinite(y) || x + 12 < 0 || y + 12 < 0 ||
        x - 12 >= static_cast<float>(width) || y - 12 >= static_cast<float>(height)) {
        return;
    }
    const int32_t r0 = RoundHalfAway(y - 12);
    const int32_t c0 = RoundHalfAway(x - 12);
    // Blue, green, red, as the pixels hold them.
    const int wanted[3] = {static_cast<int>((colour >> 16) & 0xFF),
                           static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF)};
    // The mask is 24 x 24 with its middle at the point. Cells before the picture's first row or
    // column are skipped; beyond the last one the loop can stop, as the rest lie further out.
    for (int r = 0; r < 24; ++r) {
        const int32_t py = r0 + r;
        if (py < 0) {
            continue;
        }
        if (py >= height) {
            break;
        }
        for (int c = 0; c < 24; ++c) {
            const int32_t px = c0 + c;
            if (px < 0) {
                continue;
            }
            if (px >= width) {
                break;
            }
            const int f = mask[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (f == 0) {
                continue;
            }
            uint8_t* p = pixelAt(pixels, px, py);
            // Each division below drops its fraction, so repeated stamps could stall short of the
            // colour: 99 towards 100 at weight 32 gives 74 + 25, again 99. Within 4 on all three
            // channels the colour is set outright.
            const bool close = std::abs(p[0] - wanted[0]) <= 4 && std::abs(p[1] - wanted[1]) <= 4 &&
                               std::abs(p[2] - wanted[2]) <= 4;
            for (int k = 0; k < 3; ++k) {
                // Weights count in 128ths: at 64, a value of 200 stamped with 100 becomes 100 + 50
                // = 150.
                const int blended =
                    close ? wanted[k] : p[k] * (128 - f) / 128 + wanted[k] * f / 128;
                p[k] = static_cast<uint8_t>(std::clamp(blended, 0, 255));
            }
        }
    }
}

void PRIM_PICTURE::FloodFill(FloatPoint point, uint32_t colour) {
    Decode();
    if (!pixels || !std::isfinite(point.x) || !std::isfinite(point.y) || point.x < 0 ||
        point.y < 0 || point.x >= static_cast<float>(width) ||
        point.y >= static_cast<float>(height)) {
        return;
    }
    const int32_t sx = RoundHalfAway(point.x);
    const int32_t sy = RoundHalfAway(point.y);
    if (sx >= width || sy >= height) {
        return; // rounded onto the cell just beyond the picture: nothing to fill
    }
    const uint8_t target[3] = {pixelAt(pixels, sx, sy)[0], pixelAt(pixels, sx, sy)[1],
                               pixelAt(pixels, sx, sy)[2]};
    const uint8_t fill[3] = {static_cast<uint8_t>((colour >> 16) & 0xFF),
                             static_cast<uint8_t>((colour >> 8) & 0xFF),
                             static_cast<uint8_t>(colour & 0xFF)};
    // All three channels must match exactly; a pixel one step off in shade bounds the region.
    const auto matches = [&](int32_t x, int32_t y) {
        const uint8_t* p = pixelAt(pixels, x, y);
        return p[0] == target[0] && p[1] == target[1] && p[2] == target[2];
    };
    // A queue over the cells of the region, each entered once: the region
    // that repeated row passes over the picture would reach, without them.
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<uint8_t> seen(cells, 0);
    std::vector<int32_t> queue;
    queue.reserve(4096);
    const auto enter = [&](int32_t x, int32_t y) {
        const std::size_t cell = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x);
        if (seen[cell] || !matches(x, y)) {
            return;
        }
        // Marked on entry, not on the visit, so a cell reached from several sides is queued once
        // and the queue never exceeds the number of cells.
        seen[cell] = 1;
        // Row and column packed in one number: at width 100, column 7 of row 2 is 207, and 207 %
        // 100 and 207 / 100 give them back.
        queue.push_back(y * width + x);
    };
    enter(sx, sy);
    // Walked by index because enter() appends to the queue, which may move its storage. Only the
    // four direct neighbours are tried, so the fill does not slip through diagonal gaps.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int32_t x = queue[head] % width;
        const int32_t y = queue[head] / width;
        if (x + 1 < width) {
            enter(x + 1, y);
        }
        if (x > 0) {
            enter(x - 1, y);
        }
        if (y + 1 < height) {
            enter(x, y + 1);
        }
        if (y > 0) {
            enter(x, y - 1);
        }
    }
    // Only now: the region's colour is compared with its own pixels above.
    for (const int32_t cell : queue) {
        uint8_t* p = pixelAt(pixels, cell % width, cell / width);
        p[0] = fill[0];
        p[1] = fill[1];
        p[2] = fill[2];
    }
}

void PRIM_PICTURE::Resample(PRIM_PICTURE& scratch, const IntRect& size) {
    Decode();
    const int32_t newWidth = heldWidth(size.right);
    const int32_t newHeight = heldHeight(size.bottom);
    if (width == newWidth && height == newHeight) {
        return;
    }
    // With no pixels to read or no scratch bitmap, only the size changes.
    if (!pixels || !scratch.pixels) {
        width = newWidth;
        height = newHeight;
        return;
    }
    // The old pixels are read from scratch while the new ones overwrite this bitmap, so scratch
    // must be a different picture. Its former content is lost.
    Copy(scratch, *this);
    const int32_t oldWidth = scratch.width;
    const int32_t oldHeight = scratch.height;
    width = newWidth;
    height = newHeight;
    // The walk over the destination, in single precision and by repeated
    // addition: row j, column k takes the source pixel (k x W / W' + 0.5,
    // j x H / H' + 0.5), truncated. Past the old picture's last row or
    // column (an enlargement of two or more) the source is held to it.
    const float stepX = static_cast<float>(oldWidth) / static_cast<float>(newWidth);
    const float stepY = static_cast<float>(oldHeight) / static_cast<float>(newHeight);
    float rowY = 0;
    float sourceY = 0;
    // Counting down to 0 inclusive makes one pass more than there are rows, and the columns do the
    // same; the bounds test below keeps the extra pass inside the bitmap.
    for (float rowsLeft = static_cast<float>(newHeight); rowsLeft >= 0; rowsLeft -= 1) {
        const auto y = static_cast<int32_t>(rowY);
        const int32_t sy = std::min(static_cast<int32_t>(sourceY + 0.5f), oldHeight - 1);
        float column = 0;
        float sourceX = 0;
        for (float columnsLeft = static_cast<float>(newWidth); columnsLeft >= 0; columnsLeft -= 1) {
            const auto x = static_cast<int32_t>(column);
            // From 4 columns to 2 the step is 2, which takes columns 0 and 2. From 2 to 4 the step
            // is 0.5: the sums 0.5, 1.0, 1.5 and 2.0 give 0, 1, 1 and 2, the last held to 1.
            const int32_t sx = std::min(static_cast<int32_t>(sourceX + 0.5f), oldWidth - 1);
            if (x >= 0 && x < kMaxWidth && y >= 0 && y < kMaxHeight) {
                const uint8_t* from = pixelAt(scratch.pixels, std::max(sx, 0), std::max(sy, 0));
                uint8_t* to = pixelAt(pixels, x, y);
                std::memcpy(to, from, 3);
                // The copy in the next column is overwritten by the next pass and stays only after
                // the last one. The test keeps it from leaving the row at the bitmap's right edge.
                if (x + 1 < kMaxWidth) {
                    std::memcpy(to + 3, from, 3);
                }
            }
            column += 1;
            sourceX += stepX;
        }
        rowY += 1;
        sourceY += stepY;
    }
}

QImage PRIM_PICTURE::View() const {
    Decode();
    if (!bitmap || !pixels) {
        return {};
    }
    // Borrowed pixels: the caller must be done with the image before the picture or its bitmap
    // changes hands.
    return view(*this);
}

QImage PRIM_PICTURE::ToImage() const {
    Decode();
    if (!pixels) {
        return {};
    }
    // The deep copy stays valid whatever happens to the picture afterwards.
    return view(*this).copy();
}

// Does not decode and does not check pixels, so callers must make sure that they are there. The
// size is hashed first, so equal bytes in a 2 x 3 and a 3 x 2 picture start from different values.
std::size_t PRIM_PICTURE::Print() const {
    const int32_t size[2] = {width, height};
    std::size_t print = qHashBits(size, sizeof size);
    for (int32_t row = 0; row < height; ++row) {
        print = qHashBits(pixelAt(pixels, 0, row), static_cast<std::size_t>(width) * 3, print);
    }
    return print;
}

bool PRIM_PICTURE::Write(XFILE& stream) const {
    const int32_t w = std::min(width, kMaxWidth);
    const int32_t h = std::min(height, kMaxHeight);
    if (stream.PutTag(kTag) || stream.PutInt(w) || stream.PutInt(h)) {
        return true;
    }
    QByteArray png;
    const std::size_t print = decodePending || !pixels ? 0 : Print();
    // A pending picture has not been touched since it was read, so its bytes go back as they came.
    // Otherwise the print must match, which also saves encoding unchanged pixels again.
    if (decodePending || (pixels && !readPng.isEmpty() && print == readPngPrint)) {
        png = readPng;
    } else if (pixels && w >= 1 && h >= 1) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const QImage area(pixels, w, h, kStride, QImage::Format_BGR888);
        if (!area.save(&buffer, "PNG")) {
            png.clear();
        }
        // Kept for the next Write, but only when the whole picture was encoded, since the print
        // covers its full size.
        if (w == width && h == height) {
            readPng = png;
            readPngPrint = print;
        }
    }
    // Without pixels, or when encoding failed, the record carries the size alone.
    if (png.isEmpty()) {
        return stream.PutTag(kNoPng) || stream.PutTag(XFILE_END_MARK);
    }
    return stream.PutTag(kPngFollows) || stream.PutInt(static_cast<int32_t>(png.size())) ||
           stream.PutTag(png.constData(), static_cast<std::size_t>(png.size())) ||
           stream.PutTag(XFILE_END_MARK);
}

bool PRIM_PICTURE::Read(XFILE& stream) {
    uint8_t first = 0;
    // Peeking leaves the byte in the stream for ExpectString to match the whole tag.
    if (stream.PeekByte(first)) {
        return true;
    }
    if (first != 'e') {
        // Named, so that a page cut here never reads as a success.
        return stream.Fail(XFILE_STATUS_READ_STRING_NG);
    }
    int32_t w = 0;
    int32_t h = 0;
    char mark[3] = {};
    if (stream.ExpectString(kTag) || stream.GetInt(w) || stream.GetInt(h) ||
        stream.GetBytes(mark, 3)) {
        return true;
    }
    width = heldWidth(w);
    height = heldHeight(h);
    decodePending = false;
    readPng.clear();
    // Run as a lambda so that each early return still passes through the white fill below.
    const bool failed = [&] {
        // Any other mark means that no PNG follows; the end mark is expected next.
        if (std::string_view(mark, 3) != kPngFollows) {
            return false;
        }
        int32_t n = 0;
        const uint8_t* data = nullptr;
        if (stream.GetInt(n)) {
            return true;
        }
        if (n < 0) {
            return stream.Fail(XFILE_STATUS_UNEXPECTED_END);
        }
        if (n > 0 && stream.GetBytesInPlace(static_cast<std::size_t>(n), data)) {
            return true;
        }
        // Data whose size cannot be read or does not fit is no failure: reading goes on and the
        // picture turns white at the record's size.
        if (const std::optional<QSize> size = pictureSize(data, static_cast<std::size_t>(n))) {
            if (pixels) {
                // A real copy, because data points into memory of the stream and the decode comes
                // later.
                readPng = QByteArray(reinterpret_cast<const char*>(data), n);
                decodePending = true;
                // The record's size is put aside for a decode that fails; until then the picture
                // reports the size in the PNG header.
                recordWidth = width;
                recordHeight = height;
                width = size->width();
                height = size->height();
            } else if (const QImage image = decodePicture(data, static_cast<std::size_t>(n));
                       !image.isNull()) {
                LoadFromImage(image); // the size only
            }
        }
        return false;
    }();
    // White until pixels arrive, never the pixels another picture left in
    // the bitmap; a picture decoded at its first use gets its own then.
    if (!decodePending) {
        FillWhite(width, height);
    }
    return failed || stream.ExpectString(XFILE_END_MARK);
}

} // namespace folvane
