/*
 * Reads a picture from a path or from bytes in memory through a QImageReader pinned to one format.
 */
#include "platform/image_reading.h"

#include <QBuffer>

namespace platform {

void readOnlyAs(QImageReader& reader, const QByteArray& format) {
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

QImage readImageAs(const QString& path, const QByteArray& format) {
    QImageReader reader(path);
    readOnlyAs(reader, format);
    return reader.read();
}

QImage readImageAs(const QByteArray& bytes, const QByteArray& format) {
    // The reader does not own its device: declared first, the buffer outlives it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    readOnlyAs(reader, format);
    return reader.read();
}

} // namespace platform
