/*
 * Reads a picture in two stages: the header's size is checked against the limits first, and the
 * pixels are decoded after that under a memory limit.
 */
#include "folvane/document/file/picture_file.h"

#include <QImageReader>
#include <QString>

#include <utility>

namespace folvane {

PictureFileResult ReadPictureFile(const std::string& path) {
    PictureFileResult result;
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    const QSize claimed = reader.size();
    if (!reader.canRead() || !claimed.isValid()) {
        result.error = PictureFileError::CannotOpen;
        return result;
    }
    // A valid size with a zero side lands here too. At the full width of 16384, 2441 rows pass
    // (39,993,344 pixels) and 2442 do not.
    if (claimed.isEmpty() || claimed.width() > kMaxPictureFileSide ||
        claimed.height() > kMaxPictureFileSide ||
        static_cast<long long>(claimed.width()) * claimed.height() > kMaxPictureFilePixels) {
        result.error = PictureFileError::TooLarge;
        return result;
    }
    // A decoder that allocates beyond what the header claimed is stopped too.
    reader.setAllocationLimit(static_cast<int>(kMaxPictureFilePixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error = PictureFileError::CannotDecode;
        return result;
    }
    result.image = std::move(image);
    return result;
}

} // namespace folvane
