#include "platform/gif_writer.h"

#include <QImage>

#include <gif_lib.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

bool writeGif(const QImage& picture, const std::string& path) {
    if (picture.isNull()) {
        return false;
    }
    // Qt's reduction keeps a picture of 256 colours or fewer exact, else
    // maps it onto a colour cube (white and black stay pure) with error
    // diffusion.
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = indexed.colorTable();
    if (table.isEmpty()) {
        return false;
    }
    // A colour map holds a power of two entries.
    int entries = 2;
    int bits = 1;
    while (entries < table.size()) {
        entries *= 2;
        ++bits;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(entries));
    for (int i = 0; i < table.size(); ++i) {
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                                static_cast<GifByteType>(qGreen(table[i])),
                                                static_cast<GifByteType>(qBlue(table[i]))};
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
        const int width = indexed.width();
        const int height = indexed.height();
        ok = EGifPutScreenDesc(file, width, height, bits, 0, map) != GIF_ERROR &&
             EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) != GIF_ERROR;
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (int y = 0; ok && y < height; ++y) {
            const uchar* pixels = indexed.constScanLine(y);
            line.assign(pixels, pixels + width);
            ok = EGifPutLine(file, line.data(), width) != GIF_ERROR;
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
