#include "simulations/common/resources.h"

#include "platform/ascii.h"

#include <QFile>

namespace simulations::common {

std::optional<QByteArray> ResourceModule::Find(std::string_view type, int id) const {
    if (type.empty() || id < 0)
        return std::nullopt;
    for (char c : type) {
        // A type name is one path element.
        if (c == '/' || c == '\\' || c == '.' || static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
    }
    const std::string lower = platform::toLowerAscii(type);
    QFile file(m_root + QLatin1Char('/') + QString::fromLatin1(lower.data(), lower.size()) +
               QLatin1Char('/') + QString::number(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace simulations::common
