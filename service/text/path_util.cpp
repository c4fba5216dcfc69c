#include "service/text/path_util.h"

#include "platform/text.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace service {
namespace {

namespace fs = std::filesystem;

// True when the last character of the code page 932 text is the single byte c.
bool EndsWithChar(std::string_view text, char c) {
    std::size_t last = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += platform::charLength(text, pos)) {
        last = pos;
    }
    return last != std::string_view::npos && last == text.size() - 1 && text[last] == c;
}

void MakeOwnerWritable(const fs::path& path) {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write,
                    fs::perm_options::add | fs::perm_options::nofollow, ec);
}

} // namespace

std::string GetFileExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

void SplitLocalPath(std::string_view path, std::string& folder, std::string& fileName) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        folder.clear();
        fileName = path;
        return;
    }
    folder = path.substr(0, slash + 1);
    fileName = path.substr(slash + 1);
}

std::string AddTrailingSlash(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result.back() != '/') {
        result += '/';
    }
    return result;
}

std::string AddTrailingBackslash(std::string_view text) {
    std::string result(text);
    if (!result.empty() && !EndsWithChar(result, '\\')) {
        result += '\\';
    }
    return result;
}

std::string StripTrailingSlash(std::string_view text) {
    if (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string StripTrailingBackslash(std::string_view text) {
    if (EndsWithChar(text, '\\')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

int LocalPathExists(const std::string& path, int& isFolder) {
    isFolder = 0;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    if (S_ISDIR(info.st_mode)) {
        isFolder = 1;
    }
    return 1;
}

int DeleteLocalFolderTree(const std::string& folder, int clearReadOnly) {
    const fs::path root(folder);
    std::error_code ec;
    if (fs::is_symlink(root, ec) || !fs::is_directory(root, ec)) {
        return 0;
    }
    // Unlike a read-only flag, a folder without write permission keeps its
    // entries from being deleted, so it is made writable before the walk.
    if (clearReadOnly == 1) {
        MakeOwnerWritable(root);
    }
    fs::directory_iterator it(root, ec);
    if (ec) {
        return 0;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::error_code entryEc;
        const fs::file_status status = fs::symlink_status(entry, entryEc);
        if (fs::is_directory(status)) {
            DeleteLocalFolderTree(entry.string(), clearReadOnly);
        } else {
            if (clearReadOnly == 1 && !fs::is_symlink(status)) {
                MakeOwnerWritable(entry);
            }
            fs::remove(entry, entryEc); // a failing delete is ignored
        }
        if (ec) {
            break;
        }
    }
    return fs::remove(root, ec) && !ec ? 1 : 0;
}

bool IsSafePathElement(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        // ASCII is never part of a double-byte character but as its second
        // byte, which the walk steps over.
        const std::size_t length = c < 0x80 ? 1 : platform::charLength(name, i);
        if (length == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\')) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsHttpUrl(std::string_view text) {
    return text.substr(0, 7) == "http://";
}

int CommonUrlPrefix(std::string_view a, std::string_view b, std::string& prefix) {
    prefix.clear();
    if (!IsHttpUrl(a) || !IsHttpUrl(b)) {
        return -1;
    }
    prefix = "http://";
    std::size_t pa = 7;
    std::size_t pb = 7;
    int result = 0;
    // "/" is never the second byte of a double-byte character, so a byte
    // search finds the same segment ends as a character walk.
    while (pa < a.size() && pb < b.size()) {
        const std::size_t ea = std::min(a.find('/', pa), a.size());
        const std::size_t eb = std::min(b.find('/', pb), b.size());
        const std::string_view segA = a.substr(pa, ea - pa);
        const std::string_view segB = b.substr(pb, eb - pb);
        if (segA.size() != segB.size()) {
            result = segA.size() < segB.size() ? -1 : 1;
            break;
        }
        result = segA.compare(segB);
        if (result != 0) {
            break;
        }
        prefix += segA;
        prefix += '/';
        pa = ea < a.size() ? ea + 1 : ea;
        pb = eb < b.size() ? eb + 1 : eb;
    }
    return result;
}

} // namespace service
