/*
 * Decides what a drag brings and where its pictures land, in three functions that share no state.
 * DraggedFileNames turns whichever list format it finds into URI-list text for one parser.
 * IsRasterPicture looks into a single file, and DroppedPicturePlace works from numbers alone.
 */
#include "folvane/editor/rules/picture_drop.h"

#include "folvane/document/file/picture_file.h"
#include "service/handoff/clipboard_formats.h"
#include "service/handoff/transfer_blocks.h"

#include <QByteArray>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>

namespace folvane {

namespace {

// The step between two dropped pictures, and their least distance from the
// page's right and bottom edge.
constexpr int kDropStep = 16;

// GNOME's list: one line per file, the URL before a CR and the icon's place.
std::string UriListOfGnomeIcons(const QByteArray& block) {
    std::string list;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray url = line.left(line.indexOf('\r'));
        // The empty piece after a final newline has no URL and adds nothing.
        if (!url.isEmpty()) {
            list += url.toStdString() + "\r\n";
        }
    }
    return list;
}

} // namespace

std::optional<std::vector<std::string>> DraggedFileNames(const QMimeData& data) {
    // Tested before the lists, because such a drag may carry a readable list as well.
    if (data.hasFormat(
            QString::fromStdString(service::ClipboardMimeType(service::kFormatHdropEx)))) {
        return std::nullopt;
    }
    std::string list;
    if (data.hasFormat(kUriListMime)) {
        list = data.data(kUriListMime).toStdString();
    } else if (data.hasFormat(kKdeUriListMime)) {
        list = data.data(kKdeUriListMime).toStdString();
    } else if (data.hasFormat(kGnomeIconListMime)) {
        list = UriListOfGnomeIcons(data.data(kGnomeIconListMime));
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> paths = service::ParseUriList(list);
    // A failed parse and an empty list end alike, so a returned vector holds at least one path.
    if (!paths || paths->empty()) {
        return std::nullopt;
    }
    return paths;
}

bool IsRasterPicture(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return false;
    }
    // Qt plugins can make canRead() true for these formats too, so they are turned away by name.
    const QByteArray format = reader.format().toLower();
    if (format == "svg" || format == "svgz" || format == "pdf") {
        return false;
    }
    // What the picture frames read at all.
    const QSize size = reader.size();
    // An unknown size passes. The cast comes before the multiplication so that the product is not
    // computed in int.
    return !size.isValid() ||
           (size.width() <= kMaxPictureFileSide && size.height() <= kMaxPictureFileSide &&
            static_cast<long long>(size.width()) * size.height() <= kMaxPictureFilePixels);
}

QPoint DroppedPicturePlace(QPoint drop, int k, int pageWidth, int pageHeight) {
    // With k = 3, a drop at x = 780 on a page 800 wide gives min(828, 784) = 784.
    return {std::min(drop.x() + kDropStep * k, pageWidth - kDropStep),
            std::min(drop.y() + kDropStep * k, pageHeight - kDropStep)};
}

} // namespace folvane
