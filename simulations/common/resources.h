#pragma once
// The resources of a simulation program (its bitmaps, sounds): data files
// found by type and number. A program embeds them with Qt's resource system
// under ":/res/<type>/<number>", type names in lower case, because resource
// type names compare without regard to case ("RLEFILE" finds "rlefile").
// Tests point a module at a folder of their own.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

namespace simulations::common {

class ResourceModule {
public:
    // The embedded resources of the running program.
    ResourceModule() : m_root(QStringLiteral(":/res")) {}
    explicit ResourceModule(QString root) : m_root(std::move(root)) {}

    // The resource's bytes; nullopt when it is missing or cannot be read.
    // Embedded bytes stored without compression are not copied: the array
    // refers to the program's own data.
    std::optional<QByteArray> Find(std::string_view type, int id) const;
    const QString& root() const { return m_root; }

private:
    QString m_root;
};

} // namespace simulations::common
