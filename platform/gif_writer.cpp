#include "platform/gif_writer.h"

#include <QImage>

#include <gif_lib.h>

#include <cstdio>
#include <vector>

namespace platform {

bool writeGif(const QImage& picture, const std::string& path) {
    if (picture.isNull()) {
        return false;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indexes(pixels);
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            red[at] = line[3 * x];
            green[at] = line[3 * x + 1];
            blue[at] = line[3 * x + 2];
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours,
                          red.data(), green.data(), blue.data(), indexes.data(),
                          palette.data()) == GIF_ERROR) {
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    if (map == nullptr) {
        return false;
    }
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.c_str(), false, &error);
    bool ok = file != nullptr;
    if (ok) {
        EGifSetGifVersion(file, true);
        ok = EGifPutScreenDesc(file, width, height, 8, 0, map) != GIF_ERROR &&
             EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) != GIF_ERROR;
        for (int y = 0; ok && y < height; ++y) {
            ok = EGifPutLine(file, indexes.data() + static_cast<std::size_t>(y) * width, width) !=
                 GIF_ERROR;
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
