#pragma once
// What the page pad takes from a drag: the local files a file manager
// offers ("text/uri-list", or the desktops' own forms of it), pictures
// only. A drag that carries the folder client's "ValtoDokuboxHdropEx"
// (server files dragged out of it) is refused whatever else it carries.

#include <QPoint>

#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace folvane {

// The forms of a file list a drag may carry, in the order they are read.
inline constexpr const char* kUriListMime = "text/uri-list";
inline constexpr const char* kKdeUriListMime = "application/x-kde4-urilist";
inline constexpr const char* kGnomeIconListMime = "x-special/gnome-icon-list";

// The local paths (UTF-8) of the dragged files; nothing when the drag is
// refused: it comes from the folder client, carries no file list, or its
// list holds anything but local files.
std::optional<std::vector<std::string>> DraggedFileNames(const QMimeData& data);

// A raster picture that the image readers can open (vector pictures, other
// files and unreadable ones are not).
bool IsRasterPicture(const std::string& path);

// The centre of the k-th dropped picture (k counts every dragged file):
// 16 pixels further right and down for each, but at most 16 pixels from
// the page's right and bottom edge.
QPoint DroppedPicturePlace(QPoint drop, int k, int pageWidth, int pageHeight);

} // namespace folvane
