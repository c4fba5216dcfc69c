/*
 * Decodes PNG bytes straight into the memory of a QImage with libpng's simplified API.
 */
#include "simulations/common/png_image.h"

#include <png.h>

namespace simulations::common {

QImage DecodePng(const QByteArray& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(),
                                          static_cast<png_size_t>(bytes.size())))
        return {};
    // Blue, green, red, alpha in memory: the bytes of a little-endian ARGB32.
    png.format = PNG_FORMAT_BGRA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(),
                               static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        // A null image skips png_image_finish_read, which would otherwise release what the begin
        // call set up, so it is freed here.
        png_image_free(&png);
        return {};
    }
    return image;
}

} // namespace simulations::common
