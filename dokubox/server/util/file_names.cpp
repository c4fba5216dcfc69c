/*
 * Checks a name in steps and stops at the first rule broken: length, forbidden characters,
 * reserved device names, then a leading dot.
 */
#include "dokubox/server/util/file_names.h"

#include "platform/text.h"

namespace dokubox {
int ValidateFileName(std::string_view name, std::string& message) {
    message.clear();
    const std::string& invalid = platform::sjis("ファイル名が無効かまたは長すぎます。");
    // The limit is in bytes: 108 two-byte characters make 216 and are refused.
    if (name.empty() || name.size() > 215) {
        message = invalid;
        return 0;
    }
    static constexpr std::string_view kForbidden = "\\/:,;*?\"<>|";
    // Steps by character, since the second byte of a two-byte one can equal a forbidden ASCII
    // character: 0x95 0x5C is one character, not a backslash.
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
        if (platform::equalsIgnoringAsciiCaseCp932(stem, device)) {
            message = invalid;
            return 0;
        }
    }
    // "." has an empty stem that matches no device, so it is refused here.
    if (name.front() == '.') {
        message = invalid;
        return 0;
    }
    return 1;
}

} // namespace dokubox
