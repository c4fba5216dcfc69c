#pragma once
// File-type icons and type names, looked up by name only (the disk is never
// touched): the type comes from the file name's extension, looked up once
// per extension.

#include <QIcon>
#include <cstddef>
#include <string>

namespace dokubox {

// The process-wide list of file-type icons. An index from GetShellIconIndex
// is valid in both the small and the large list; the lists differ only in the
// size a view should draw them at. Safe to query from any thread; icons are
// made on first use, so call Icon() on the user-interface thread.
class CSystemImageList {
public:
    explicit CSystemImageList(int size) : iconSize(size) {}
    int IconSize() const { return iconSize; }
    int Count() const;
    QIcon Icon(int index) const; // null for an index out of range

private:
    int iconSize;
};

// The small (16) or large (32) list; it belongs to the process.
const CSystemImageList* GetSystemImageList(bool large);

// The index of the icon for a folder, or for a file of that name (code page 932).
int GetShellIconIndex(bool isFolder, const std::string& fileName);

// The type name ("ファイル フォルダー", "PDF ドキュメント", "XYZ ファイル", ...)
// copied into the buffer with CopyStringSafe. 1 on success; 0 and an empty
// buffer when there is no name to give.
int GetShellTypeName(bool isFolder, const std::string& fileName, char* buffer,
                     std::size_t bufferSize);

} // namespace dokubox
