/*
 * Turns a type and a number into a path under the module's root, then reads it through QResource
 * when the path begins with a colon and as a file on disk otherwise.
 */
#include "simulations/common/resources.h"

#include "platform/ascii.h"

#include <QFile>
#include <QResource>

namespace simulations::common {

std::optional<QByteArray> ResourceModule::Find(std::string_view type, int id) const {
    if (type.empty() || id < 0)
        return std::nullopt;
    for (char c : type) {
        // A type name is one path element.
        if (c == '/' || c == '\\' || c == '.' || static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
    }
    // With the default root, "RLEFILE" and 5 give ":/res/rlefile/5".
    const std::string lower = platform::toLowerAscii(type);
    const QString path = m_root + QLatin1Char('/') +
                         QString::fromLatin1(lower.data(), lower.size()) + QLatin1Char('/') +
                         QString::number(id);
    if (path.startsWith(QLatin1Char(':'))) {
        // Embedded data stays where the program holds it, unless compressed.
        const QResource resource(path);
        if (!resource.isValid() || resource.data() == nullptr) // a folder has no data
            return std::nullopt;
        if (resource.compressionAlgorithm() != QResource::NoCompression)
            return resource.uncompressedData();
        // The array does not own these bytes, so it is good only as long as the resource stays
        // registered.
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace simulations::common
