/*
 * Supplies the fixed column layouts of the file list and builds the byte string that a row is
 * sorted by. A key is one byte that parts folders from files, followed by the part for the column:
 * collated text, or a number packed into eight bytes. The small helpers above the layouts turn a
 * null node into empty texts and zeros, so the key code needs no null checks of its own.
 */
#include "dokubox/shell/app/views/list_columns.h"

#include "dokubox/model/nodes/folder_node.h"
#include "platform/collate.h"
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

// A number as bytes that order as the number does.
std::string NumberPart(long long number) {
    // Flipping the sign bit puts negative numbers below positive ones in unsigned order: -1
    // becomes 7F FF ... FF and 0 becomes 80 00 ... 00.
    auto bits = static_cast<unsigned long long>(number) ^ (1ull << 63);
    std::string part(8, '\0');
    // Filled from the end so that the highest byte comes first, since a byte comparison stops at
    // the first difference: 255 ends in 00 FF and 256 in 01 00.
    for (int i = 7; i >= 0; --i) {
        part[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return part;
}

} // namespace

const std::vector<ListColumnLayout>& ColumnLayout(int mode) {
    // The layouts are built on the first call and live until the program ends, so the returned
    // reference stays valid.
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

std::string CFileListColumns::Part(const CFolderNode* node, int column) const {
    switch (mode) {
    case LIST_COLUMNS_FILES:
        switch (column) {
        case 0:
            return platform::sortKey(Name(node));
        case 1:
            return NumberPart(Size(node));
        case 3:
            return NumberPart(ModifiedTime(node));
        // Column -1, before the first sort, ends here too.
        default:
            return {}; // the kind column orders folders against files only
        }
    case LIST_COLUMNS_BINDER:
        if (column == 3) {
            // The template column holds a mark or nothing: its length orders it.
            return NumberPart(static_cast<long long>(ColumnText(node, 3).size()));
        }
        return platform::sortKey(ColumnText(node, column));
    default:
        return platform::sortKey(ColumnText(node, column));
    }
}

std::string CFileListColumns::SortKey(const CFolderNode* node, int column) const {
    // The test comes before the folder byte is added, so without a mode even a folder and a file
    // compare equal.
    if (mode < LIST_COLUMNS_FILES || mode > LIST_COLUMNS_BINDER) {
        return {};
    }
    // Folders before files, whatever the column.
    return (FolderFlag(node) == 1 ? '\0' : '\1') + Part(node, column);
}

} // namespace dokubox
