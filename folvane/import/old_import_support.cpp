#include "folvane/import/old_import_support.h"

#include "folvane/document/attachment_tables.h"
#include "folvane/document/page_data.h"
#include "platform/text.h"

#include <algorithm>

namespace folvane {

void SetImportMessage(CPageData& page, std::string_view cp932) {
    page.importMessage.fill(0);
    const std::size_t n = platform::safeCutLength(cp932, page.importMessage.size() - 1);
    std::copy_n(cp932.data(), n, page.importMessage.begin());
}

void ClearMaterialIds(CPageData& page) {
    page.importedMaterialCount = 0;
    for (auto& id : page.importedMaterialIds) {
        id.fill(0);
    }
}

std::u16string_view BaseName(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::string FileInBinderFolder(const std::string& folder, std::u16string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    bool first = true;
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end = std::min(name.find_first_of(u"/\\", at), name.size());
        // LocalNameFromStored refuses "", ".", "..", separators and control
        // characters.
        const std::string element =
            LocalNameFromStored(platform::utf16ToCp932(name.substr(at, end - at)));
        if (element.empty()) {
            return {};
        }
        path += (first ? "" : "/") + element;
        first = false;
        at = end + 1;
    }
    return path;
}

QImage FitOldPicture(const QImage& image) {
    long long width = image.width();
    long long height = image.height();
    if (width > 1279) {
        height = height * 1280 / width;
        width = 1280;
    }
    if (height > 1023) {
        width = width * 1024 / height;
        height = 1024;
    }
    return image.scaled(static_cast<int>(std::max(width, 1LL)),
                        static_cast<int>(std::max(height, 1LL)), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace folvane
