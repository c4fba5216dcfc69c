/*
 * Text rules behind the registration pages: an item's display name, the joined keyword text and
 * the file proposed to represent a group. The functions keep no state; JoinKeywordText alone
 * changes its argument.
 */
#include "dokubox/shell/register/register_rules.h"

#include "platform/text.h"
#include "service/text/path_util.h"

namespace dokubox {

namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

} // namespace

std::string RegisterItemName(std::string_view path) {
    std::string folder;
    std::string name;
    // The trailing slash goes first, so that a folder's path yields the folder's name.
    service::SplitLocalPath(service::StripTrailingSlash(path), folder, name);
    return service::IsHttpUrl(path) ? name : platform::utf8ToCp932(name);
}

std::string TrimRegisterBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    std::size_t end = begin;
    // Walks forward by whole characters, so the end never falls inside a double-byte one; a
    // full-width space therefore counts as text. For " a b  " begin is 1 and end becomes 4, giving
    // "a b".
    for (std::size_t i = begin; i < text.size();) {
        const std::size_t length = platform::charLength(text, i);
        if (length > 1 || !IsBlank(static_cast<unsigned char>(text[i]))) {
            end = i + length;
        }
        i += length;
    }
    return std::string(text.substr(begin, end - begin));
}

// Blank keywords leave no empty line: " a ", "" and "b" give "a\rb".
std::string JoinKeywordText(std::array<std::string, kKeywordCount>& keywords) {
    std::string joined;
    for (std::string& keyword : keywords) {
        keyword = TrimRegisterBlanks(keyword);
        if (keyword.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += '\r';
        }
        joined += keyword;
    }
    return joined;
}

// Each rule searches the whole list before the next one is tried, so {"a.htm", "INDEX.HTM"} gives
// 1, not 0. Without a match, or with no names, it is -1.
int ChooseRepresentative(const std::vector<std::string>& names) {
    const auto first = [&](auto fits) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (fits(names[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const auto is = [](std::string_view name, std::string_view wanted) {
        return platform::equalsIgnoringAsciiCaseCp932(name, wanted);
    };
    int chosen =
        first([&](const std::string& n) { return is(n, "index.html") || is(n, "index.htm"); });
    if (chosen < 0) {
        chosen = first([&](const std::string& n) { return is(n, "folvane.html"); });
    }
    if (chosen < 0) {
        chosen = first([&](const std::string& n) {
            const std::string extension = service::GetFileExtension(n);
            return is(extension, "html") || is(extension, "htm");
        });
    }
    return chosen;
}

} // namespace dokubox
