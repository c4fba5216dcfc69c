#include "platform/gif_writer.h"

#include <QImage>

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

// OpenMP's own calls (libgomp, which libimagequant runs its loops on).
extern "C" {
int omp_get_max_threads();
void omp_set_num_threads(int threads);
}

namespace platform {
namespace {

constexpr int kMaxColours = 256;
// A colour that fills at least this share of the picture (one in a
// thousand pixels) is a flat area's: it goes into the palette as it is.
constexpr int kFlatShare = 1000;
// At most this many such colours, so that the quantizer keeps the rest of
// the palette for what is not flat (edges, photographs).
constexpr int kMaxFlatColours = 128;
constexpr int kQuantizerSpeed = 8;

// The picture as one palette index per pixel.
struct IndexedPicture {
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels; // row after row
};

// The pixels of each colour of an opaque picture (Format_RGB32: 0xFFRRGGBB).
using Histogram = std::unordered_map<QRgb, int>;

// Gives each pixel of a colour the palette holds that colour's entry; the
// others keep theirs.
void keepExactColours(const QImage& picture, IndexedPicture& out) {
    std::unordered_map<QRgb, std::uint8_t> exact;
    for (std::size_t i = 0; i < out.palette.size(); ++i) {
        exact.emplace(out.palette[i], static_cast<std::uint8_t>(i));
    }
    std::size_t at = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x, ++at) {
            if (const auto found = exact.find(line[x]); found != exact.end()) {
                out.pixels[at] = found->second;
            }
        }
    }
}

// A picture of few enough colours: each gets its own entry.
IndexedPicture exactColours(const QImage& picture, const Histogram& histogram) {
    IndexedPicture out;
    for (const auto& entry : histogram) {
        out.palette.push_back(entry.first);
    }
    std::sort(out.palette.begin(), out.palette.end());
    out.pixels.resize(static_cast<std::size_t>(picture.width()) * picture.height());
    keepExactColours(picture, out);
    return out;
}

struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

// The colours that fill flat areas, most frequent first.
std::vector<QRgb> flatColours(const Histogram& histogram, std::size_t pixels) {
    std::vector<std::pair<int, QRgb>> frequent;
    for (const auto& [colour, count] : histogram) {
        if (static_cast<std::size_t>(count) * kFlatShare >= pixels) {
            frequent.emplace_back(count, colour);
        }
    }
    std::sort(frequent.begin(), frequent.end(), std::greater<>());
    if (frequent.size() > static_cast<std::size_t>(kMaxFlatColours)) {
        frequent.resize(kMaxFlatColours);
    }
    std::vector<QRgb> colours;
    for (const auto& entry : frequent) {
        colours.push_back(entry.second);
    }
    return colours;
}

// While it lives, the OpenMP loops this thread starts run on this thread
// alone: the quantizer's teams of one thread a core cost more CPU than
// they save time, their threads spinning between its steps while others
// wait for a core.
class OneOpenMpThread {
public:
    OneOpenMpThread() : saved_(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~OneOpenMpThread() { omp_set_num_threads(saved_); }
    OneOpenMpThread(const OneOpenMpThread&) = delete;
    OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

private:
    int saved_;
};

// A picture of more colours, reduced by libimagequant. The colours of flat
// areas are in the palette as they are, and a pixel of a colour the palette
// holds keeps it: dithering only touches what has no colour of its own
// there, so a white or orange area stays one colour.
std::optional<IndexedPicture> quantized(const QImage& picture, const Histogram& histogram) {
    const OneOpenMpThread oneThread;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width();
    const int height = rgba.height();
    const std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    // Speed 8 of 10 (the default is 4): a page with a photograph is
    // reduced a few times faster, its colours as near to the eye.
    if (!attr || liq_set_max_colors(attr.get(), kMaxColours) != LIQ_OK ||
        liq_set_speed(attr.get(), kQuantizerSpeed) != LIQ_OK) {
        return std::nullopt;
    }
    // Rows of four bytes a pixel follow each other without a gap.
    const std::unique_ptr<liq_image, LiqDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.constBits(), width, height, 0));
    if (!image) {
        return std::nullopt;
    }
    const std::vector<QRgb> flat =
        flatColours(histogram, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (const QRgb colour : flat) {
        const liq_color fixed{static_cast<unsigned char>(qRed(colour)),
                              static_cast<unsigned char>(qGreen(colour)),
                              static_cast<unsigned char>(qBlue(colour)), 255};
        if (liq_image_add_fixed_color(image.get(), fixed) != LIQ_OK) {
            return std::nullopt;
        }
    }
    liq_result* made = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<liq_result, LiqDeleter> result(made);
    IndexedPicture out;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    if (liq_set_dithering_level(result.get(), 1.0f) != LIQ_OK ||
        liq_write_remapped_image(result.get(), image.get(), out.pixels.data(), out.pixels.size()) !=
            LIQ_OK) {
        return std::nullopt;
    }
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        out.palette.push_back(qRgb(c.r, c.g, c.b));
    }
    // A fixed colour comes back from the quantizer's colour space within a
    // step of itself: the nearest entry no other fixed colour took is made
    // exact.
    std::vector<bool> taken(out.palette.size(), false);
    for (const QRgb colour : flat) {
        const auto distance = [colour](QRgb c) {
            const int r = qRed(c) - qRed(colour);
            const int g = qGreen(c) - qGreen(colour);
            const int b = qBlue(c) - qBlue(colour);
            return r * r + g * g + b * b;
        };
        std::optional<std::size_t> nearest;
        for (std::size_t i = 0; i < out.palette.size(); ++i) {
            if (!taken[i] &&
                (!nearest || distance(out.palette[i]) < distance(out.palette[*nearest]))) {
                nearest = i;
            }
        }
        if (nearest) {
            taken[*nearest] = true;
            out.palette[*nearest] = colour;
        }
    }
    keepExactColours(picture, out);
    return out;
}

std::optional<IndexedPicture> indexed(const QImage& source) {
    // Opaque, as the pages are drawn on white.
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    Histogram histogram;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            ++histogram[line[x]];
        }
    }
    if (histogram.size() <= static_cast<std::size_t>(kMaxColours)) {
        return exactColours(picture, histogram);
    }
    return quantized(picture, histogram);
}

} // namespace

bool writeGif(const QImage& picture, const std::string& path) {
    if (picture.isNull()) {
        return false;
    }
    std::optional<IndexedPicture> reduced = indexed(picture);
    if (!reduced || reduced->palette.empty()) {
        return false;
    }
    // A colour map holds a power of two entries.
    int entries = 2;
    int bits = 1;
    while (entries < static_cast<int>(reduced->palette.size())) {
        entries *= 2;
        ++bits;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < reduced->palette.size(); ++i) {
        const QRgb c = reduced->palette[i];
        colours[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                      static_cast<GifByteType>(qBlue(c))};
    }
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    if (map == nullptr) {
        return false;
    }
    // An ordinary file of the user's, as the other picture writers make.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int error = 0;
    GifFileType* file = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &error);
    if (file == nullptr && fd >= 0) {
        ::close(fd);
    }
    bool ok = file != nullptr;
    if (ok) {
        const int width = picture.width();
        const int height = picture.height();
        ok = EGifPutScreenDesc(file, width, height, bits, 0, map) != GIF_ERROR &&
             EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) != GIF_ERROR;
        for (int y = 0; ok && y < height; ++y) {
            GifPixelType* line = reduced->pixels.data() + static_cast<std::size_t>(y) * width;
            ok = EGifPutLine(file, line, width) != GIF_ERROR;
        }
        ok = EGifCloseFile(file, &error) != GIF_ERROR && ok;
    }
    GifFreeMapObject(map);
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace platform
