#include "dokubox/server/util/shell_info.h"

#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace dokubox {
namespace {

const QString kFolderType = QStringLiteral("inode/directory");
const QString kUnknownType = QStringLiteral("application/octet-stream");

// One entry per MIME type met so far; indexes never change once handed out.
class IconTable {
public:
    static IconTable& Instance() {
        static IconTable table;
        return table;
    }

    int IndexFor(const QString& mimeName) {
        const std::lock_guard lock(mutex_);
        return IndexLocked(mimeName);
    }

    int Count() {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(entries_.size());
    }

    QIcon Icon(int index) {
        const std::lock_guard lock(mutex_);
        if (index < 0 || index >= static_cast<int>(entries_.size())) {
            return {};
        }
        Entry& entry = entries_[static_cast<std::size_t>(index)];
        if (!entry.icon) {
            entry.icon = MakeIcon(entry.mimeName);
        }
        return *entry.icon;
    }

private:
    struct Entry {
        QString mimeName;
        std::optional<QIcon> icon;
    };

    IconTable() {
        IndexLocked(kFolderType);
        IndexLocked(kUnknownType);
    }

    int IndexLocked(const QString& mimeName) {
        const auto found = indexes_.find(mimeName);
        if (found != indexes_.end()) {
            return found->second;
        }
        const int index = static_cast<int>(entries_.size());
        entries_.push_back({mimeName, std::nullopt});
        indexes_.emplace(mimeName, index);
        return index;
    }

    static QIcon MakeIcon(const QString& mimeName) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) {
            icon = QIcon::fromTheme(type.genericIconName());
        }
        // Without an icon theme, a plain folder or sheet drawn here.
        if (icon.isNull() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            icon = PlainIcon(mimeName == kFolderType);
        }
        return icon;
    }

    static QIcon PlainIcon(bool folder) {
        QIcon icon;
        for (const int size : {16, 32}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal u = size / 16.0;
            if (folder) {
                p.setPen(QPen(QColor(0xA0, 0x80, 0x30), u * 0.8));
                p.setBrush(QColor(0xE8, 0xC1, 0x4E));
                p.drawRect(QRectF(1 * u, 3 * u, 6 * u, 2 * u));
                p.drawRect(QRectF(1 * u, 4.5 * u, 14 * u, 9.5 * u));
            } else {
                p.setPen(QPen(QColor(0x70, 0x70, 0x70), u * 0.8));
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF({QPointF(3 * u, 1 * u), QPointF(10 * u, 1 * u),
                                         QPointF(13 * u, 4 * u), QPointF(13 * u, 15 * u),
                                         QPointF(3 * u, 15 * u)}));
                p.drawPolyline(QPolygonF(
                    {QPointF(10 * u, 1 * u), QPointF(10 * u, 4 * u), QPointF(13 * u, 4 * u)}));
            }
            p.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::map<QString, int> indexes_;
};

// The MIME database's comments are in the default locale's language where
// the database has a translation (Japanese for the programs, whose start sets
// that locale), else in English; an English comment is never shown.
bool IsTranslated(const QString& comment) {
    return std::any_of(comment.begin(), comment.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

// The type name of a file of that extension (code page 932): the MIME
// type's Japanese comment, or "XYZ ファイル" after the extension.
std::string TypeNameOf(const QMimeType& type, std::string extension) {
    if (!type.isDefault() && IsTranslated(type.comment())) {
        return platform::fromQString(type.comment().trimmed());
    }
    // An unknown type, or one without a Japanese name, is named after its
    // extension, as "XYZ ファイル".
    for (std::size_t pos = 0; pos < extension.size();) {
        const std::size_t len = platform::charLength(extension, pos);
        if (len == 1 && extension[pos] >= 'a' && extension[pos] <= 'z') {
            extension[pos] = static_cast<char>(extension[pos] - 'a' + 'A');
        }
        pos += len;
    }
    return extension.empty() ? platform::sjis("ファイル") : extension + platform::sjis(" ファイル");
}

// The type of a file's extension, looked up once per extension: a list of
// many files asks for each row's icon at every paint. (Its comment is
// asked at each use: it follows the default locale.)
struct FileType {
    QMimeType type;
    int iconIndex = 0;
};

const FileType& FileTypeOf(const std::string& fileName) {
    static std::mutex mutex;
    static std::map<std::string, FileType> types;
    const std::string extension = service::GetFileExtension(fileName);
    const std::lock_guard lock(mutex);
    const auto found = types.find(extension);
    if (found != types.end()) {
        return found->second;
    }
    // The extension alone decides: any file of that extension stands for it.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        platform::toQString(extension.empty() ? std::string("x") : "x." + extension),
        QMimeDatabase::MatchExtension);
    return types.emplace(extension, FileType{type, IconTable::Instance().IndexFor(type.name())})
        .first->second;
}

} // namespace

int CSystemImageList::Count() const {
    return IconTable::Instance().Count();
}

QIcon CSystemImageList::Icon(int index) const {
    return IconTable::Instance().Icon(index);
}

const CSystemImageList* GetSystemImageList(bool large) {
    static const CSystemImageList small(16);
    static const CSystemImageList big(32);
    return large ? &big : &small;
}

int GetShellIconIndex(bool isFolder, const std::string& fileName) {
    return isFolder ? IconTable::Instance().IndexFor(kFolderType) : FileTypeOf(fileName).iconIndex;
}

int GetShellTypeName(bool isFolder, const std::string& fileName, char* buffer,
                     std::size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    const std::string name =
        isFolder ? platform::sjis("ファイル フォルダー")
                 : TypeNameOf(FileTypeOf(fileName).type, service::GetFileExtension(fileName));
    service::CopyStringSafe(buffer, name, bufferSize);
    return 1;
}

} // namespace dokubox
