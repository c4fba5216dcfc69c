#include "dokubox/server/util/shell_info.h"

#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>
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
        // Without an icon theme, the style's plain file and folder icons.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (icon.isNull() && app != nullptr) {
            icon = QApplication::style()->standardIcon(
                mimeName == kFolderType ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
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

QMimeType TypeOf(bool isFolder, const std::string& fileName) {
    const QMimeDatabase db;
    if (isFolder) {
        return db.mimeTypeForName(kFolderType);
    }
    return db.mimeTypeForFile(platform::toQString(fileName), QMimeDatabase::MatchExtension);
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
    return IconTable::Instance().IndexFor(TypeOf(isFolder, fileName).name());
}

int GetShellTypeName(bool isFolder, const std::string& fileName, char* buffer,
                     std::size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    std::string name;
    if (isFolder) {
        name = platform::sjis("ファイル フォルダー");
    } else {
        const QMimeType type = TypeOf(false, fileName);
        if (type.isDefault() || !IsTranslated(type.comment())) {
            // An unknown type, or one without a Japanese name, is named after
            // its extension, as "XYZ ファイル".
            std::string extension = service::GetFileExtension(fileName);
            for (std::size_t pos = 0; pos < extension.size();) {
                const std::size_t len = platform::charLength(extension, pos);
                if (len == 1 && extension[pos] >= 'a' && extension[pos] <= 'z') {
                    extension[pos] = static_cast<char>(extension[pos] - 'a' + 'A');
                }
                pos += len;
            }
            name = extension.empty() ? platform::sjis("ファイル")
                                     : extension + platform::sjis(" ファイル");
        } else {
            name = platform::fromQString(type.comment().trimmed());
        }
    }
    service::CopyStringSafe(buffer, name, bufferSize);
    return 1;
}

} // namespace dokubox
