#pragma once
// Helpers of the import: the page's import message and material ids, the
// files an old binder names, and the size its pictures are kept at.

#include <QImage>

#include <string>
#include <string_view>

namespace folvane {

class CPageData;

// cp932 cut to the message's 999 bytes.
void SetImportMessage(CPageData& page, std::string_view cp932);
void ClearMaterialIds(CPageData& page);

// The last element of a path written with "/" or "\".
std::u16string_view BaseName(std::u16string_view path);
// Whether following a link (an href of an old page) would start a program:
// its file name (a query "?..." is no part of it) ends in a program's
// extension, also once a fragment ("#...") is cut off, escapes ("%2E") are
// read and the dots and blanks that Windows drops at the end of a name are
// dropped.
bool LinkStartsProgram(std::u16string_view href);
// A file that an old binder names (src of its pages, relative to its
// folder, "/" or "\" between folders) as a local path (UTF-8) inside folder;
// "" for a name that could reach outside it (absolute, "..", empty
// elements) or cannot be a local name.
std::string FileInBinderFolder(const std::string& folder, std::u16string_view name);
// The same for a file that is read: "" too unless it is a regular file whose
// real place (symbolic links followed) is inside the folder. A link can lead
// anywhere, and a pipe or a device would block the import or never end.
std::string ReadableBinderFile(const std::string& folder, std::u16string_view name);

// A picture of an old page at the size a frame keeps: at most 1280 across,
// then at most 1024 down, the other side shrunk in proportion.
QImage FitOldPicture(const QImage& image);

} // namespace folvane
