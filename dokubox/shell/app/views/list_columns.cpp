#include "dokubox/shell/app/views/list_columns.h"

#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/util/display_text.h"
#include "platform/text.h"

namespace dokubox {

namespace {

ListColumnLayout Column(const char* utf8Header, int width, ColumnAlign align,
                        std::string widest = {}) {
    return {platform::sjis(utf8Header), width, align, std::move(widest)};
}

int FolderFlag(const CFolderNode* node) {
    return node != nullptr && node->IsFolder() ? 1 : 0;
}

std::string ColumnText(const CFolderNode* node, int column) {
    return node != nullptr ? node->GetColumnText(column) : std::string();
}

std::string Name(const CFolderNode* node) {
    return node != nullptr ? node->GetName() : std::string();
}

long long Size(const CFolderNode* node) {
    return node != nullptr ? static_cast<long long>(node->GetSize()) : 0;
}

long long ModifiedTime(const CFolderNode* node) {
    return node != nullptr ? static_cast<long long>(node->GetModifiedTime()) : 0;
}

int Sign(long long value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

const std::vector<ListColumnLayout>& ColumnLayout(int mode) {
    static const std::vector<ListColumnLayout> files = {
        Column("名前", 300, ColumnAlign::Left),
        // The size of a file up to 95 GB.
        Column("サイズ", 70, ColumnAlign::Right, "99999999 KB"),
        Column("種類", 70, ColumnAlign::Left),
        Column("更新日時", 120, ColumnAlign::Left),
    };
    static const std::vector<ListColumnLayout> resourceRoom = {
        Column("タイトル", 300, ColumnAlign::Left),
        Column("登録者", 150, ColumnAlign::Left),
        Column("登録日時", 120, ColumnAlign::Left),
    };
    static const std::vector<ListColumnLayout> binder = {
        Column("タイトル", 300, ColumnAlign::Left),
        Column("作成者", 150, ColumnAlign::Left),
        Column("作成日時", 120, ColumnAlign::Left),
        Column("ひな型", 60, ColumnAlign::Center),
    };
    static const std::vector<ListColumnLayout> none;
    switch (mode) {
    case LIST_COLUMNS_FILES:
        return files;
    case LIST_COLUMNS_RESOURCE_ROOM:
        return resourceRoom;
    case LIST_COLUMNS_BINDER:
        return binder;
    default:
        return none;
    }
}

int CFileListColumns::CompareFiles(const CFolderNode* a, const CFolderNode* b, int column) {
    switch (column) {
    case 0:
        return CompareTextForSort(Name(b), Name(a));
    case 1:
        return Sign(Size(b) - Size(a));
    case 2:
        return FolderFlag(a) - FolderFlag(b);
    case 3:
        return Sign(ModifiedTime(b) - ModifiedTime(a));
    default:
        return 0;
    }
}

int CFileListColumns::CompareResourceRoom(const CFolderNode* a, const CFolderNode* b, int column) {
    return CompareTextForSort(ColumnText(b, column), ColumnText(a, column));
}

int CFileListColumns::CompareBinder(const CFolderNode* a, const CFolderNode* b, int column) {
    if (column == 3) {
        // The template column holds a mark or nothing: its length orders it.
        return Sign(static_cast<long long>(ColumnText(b, 3).size()) -
                    static_cast<long long>(ColumnText(a, 3).size()));
    }
    return CompareTextForSort(ColumnText(b, column), ColumnText(a, column));
}

int CFileListColumns::Compare(const CFolderNode* a, const CFolderNode* b, int column,
                              bool ascending) const {
    int raw = 0;
    switch (mode) {
    case LIST_COLUMNS_FILES:
        raw = CompareFiles(a, b, column);
        break;
    case LIST_COLUMNS_RESOURCE_ROOM:
        raw = CompareResourceRoom(a, b, column);
        break;
    case LIST_COLUMNS_BINDER:
        raw = CompareBinder(a, b, column);
        break;
    default:
        return 0;
    }
    if (FolderFlag(a) != FolderFlag(b)) {
        raw = FolderFlag(a) - FolderFlag(b);
    }
    return ascending ? -raw : raw;
}

} // namespace dokubox
