#include "dokubox/server/util/file_names.h"

#include "platform/text.h"

namespace dokubox {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

int ValidateFileName(std::string_view name, std::string& message) {
    message.clear();
    const std::string& invalid = platform::sjis("ファイル名が無効かまたは長すぎます。");
    if (name.empty() || name.size() > 215) {
        message = invalid;
        return 0;
    }
    static constexpr std::string_view kForbidden = "\\/:,;*?\"<>|";
    for (std::size_t pos = 0; pos < name.size(); pos += platform::charLength(name, pos)) {
        if (platform::charLength(name, pos) == 1 &&
            kForbidden.find(name[pos]) != std::string_view::npos) {
            message = platform::sjis("ファイル名に \\/:,;*?\"<>| は使えません。");
            return 0;
        }
    }
    std::string_view stem = name;
    if (stem.back() == '.') {
        stem.remove_suffix(1);
    }
    for (const std::string_view device : {"con", "aux", "prn", "nul"}) {
        if (EqualsIgnoringAsciiCase(stem, device)) {
            message = invalid;
            return 0;
        }
    }
    if (name.front() == '.') {
        message = invalid;
        return 0;
    }
    return 1;
}

} // namespace dokubox
