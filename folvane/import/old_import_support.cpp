/*
 * Checks the names an old binder gives for files and links, and keeps the page's import message,
 * material ids and picture size. A file name passes two stages: FileInBinderFolder builds a path
 * from the text alone, then ReadableBinderFile asks the file system where that path leads. Links
 * are judged by their text only. A refused file name comes back as an empty string, which the
 * caller has to test for.
 */
#include "folvane/import/old_import_support.h"

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/page/page_data.h"
#include "folvane/import/old_binder_values.h"
#include "platform/ascii.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>

namespace folvane {

void SetImportMessage(CPageData& page, std::string_view cp932) {
    // Cleared first, so that a shorter message leaves no tail of a former one and a 0 follows the
    // text.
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

namespace {

// "%XX" read as the character it stands for; an escape that is not one
// stays as it is.
std::u16string unescaped(std::u16string_view text) {
    // Without the bound, U+0141 would narrow to 0x41 and pass for the digit "A".
    const auto digit = [](char16_t c) { return c < 128 ? platform::hexDigitValue(char(c)) : -1; };
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 &&
            digit(text[i + 2]) >= 0) {
            out += static_cast<char16_t>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool namesProgram(std::u16string_view href) {
    std::u16string_view name = BaseName(href);
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) {
        name.remove_suffix(1);
    }
    const std::size_t dot = name.rfind(u'.');
    return dot != std::u16string_view::npos && IsExecutableExtension(name.substr(dot));
}

} // namespace

bool LinkStartsProgram(std::u16string_view href) {
    const std::u16string plain = unescaped(href);
    for (const std::u16string_view link : {href, std::u16string_view(plain)}) {
        // A query is never part of a file's name; "#" may be.
        const std::u16string_view path = link.substr(0, link.find(u'?'));
        // Each form is tested whole and cut at "#": "a#b.exe" is found whole, "a.exe#x" only once
        // cut. The raw form is needed beside the decoded one: "a%3Fb.exe" decodes to "a?b.exe",
        // which the query cut shortens to "a".
        if (namesProgram(path) || namesProgram(path.substr(0, path.find(u'#')))) {
            return true;
        }
    }
    return false;
}

std::string FileInBinderFolder(const std::string& folder, std::u16string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    bool first = true;
    for (std::size_t at = 0; at <= name.size();) {
        // The loop also runs at name.size(), so an empty name, a leading "/" and a trailing "/"
        // each yield an empty element and are refused.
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

std::string ReadableBinderFile(const std::string& folder, std::u16string_view name) {
    namespace fs = std::filesystem;
    std::string path = FileInBinderFolder(folder, name);
    if (path.empty()) {
        return {};
    }
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(real, ec)) {
        return {};
    }
    const fs::path root = fs::canonical(folder.empty() ? "." : folder, ec);
    if (ec) {
        return {};
    }
    // Compared element by element, not as text, so a folder "old2" does not count as inside "old".
    const auto [inRoot, inReal] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return inRoot == root.end() ? path : std::string();
}

QImage FitOldPicture(const QImage& image) {
    long long width = image.width();
    long long height = image.height();
    // 2000 x 3000 first becomes 1280 x 1920, then 682 x 1024. The products are formed in long long
    // so that large sides do not overflow.
    if (width > 1279) {
        height = height * 1280 / width;
        width = 1280;
    }
    if (height > 1023) {
        width = width * 1024 / height;
        height = 1024;
    }
    // A very flat picture such as 5000 x 1 would shrink to a height of 0; each side is held to at
    // least 1.
    return image.scaled(static_cast<int>(std::max(width, 1LL)),
                        static_cast<int>(std::max(height, 1LL)), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace folvane
