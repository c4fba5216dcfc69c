/*
 * Takes server URLs and host texts apart and builds addresses from them, keeping paths as
 * unescaped code page 932 until an Escape function turns them into escaped UTF-8. ParseDavUrl and
 * ParseHostPort share SplitScheme and SplitAuthority but treat a missing scheme, port or path
 * differently. ServerAddress::Parse runs a server's text through ParseDavUrl once; PathBelow then
 * checks the names for Below and UrlBelow, while Holds goes the other way and takes a URL back to
 * its names.
 */
#include "service/dav/dav_url.h"

#include "platform/ascii.h"

#include "platform/text.h"
#include "service/text/path_util.h"

#include <ne_alloc.h>
#include <ne_uri.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace service {
namespace {

bool IsSchemeChar(unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

// "host", "host:port" or "[v6]:port"; port 0 when absent. An IPv6 literal
// keeps its brackets.
std::optional<HostPort> SplitAuthority(std::string_view authority) {
    // The last @ ends the user information, so a@b@host leaves host.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1); // user information is never used
    }
    for (const unsigned char c : authority) {
        if (c <= 0x20 || c == 0x7F || c >= 0x80) {
            return std::nullopt;
        }
    }
    HostPort result;
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || close == 1) {
            return std::nullopt;
        }
        result.host = std::string(authority.substr(0, close + 1));
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            portText = rest.substr(1);
            hasPort = true;
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets is refused: fe80::1 gives
        // host fe80 and port text :1, which is no number.
        const auto colon = authority.find(':');
        result.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            hasPort = true;
        }
    }
    if (result.host.empty()) {
        return std::nullopt;
    }
    if (hasPort) {
        long port = 0;
        for (const char c : portText) {
            // Testing port before the multiplication keeps a long run of digits from overflowing:
            // it is at most 65535 here, so at most 655359 after the step. 70000 gets through the
            // loop and fails the range test below.
            if (c < '0' || c > '9' || port > 65535) {
                return std::nullopt;
            }
            port = port * 10 + (c - '0');
        }
        // An empty port text, as in "host:", leaves 0 and is refused here, so port 0 in a result
        // means only that none was given.
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
        result.port = static_cast<int>(port);
    }
    return result;
}

// Splits "scheme://rest"; no scheme when the text has no "://" behind scheme
// characters.
std::string_view SplitScheme(std::string_view text, std::string& scheme) {
    const auto mark = text.find("://");
    // Without a scheme the output keeps what the caller put there: ParseDavUrl presets http,
    // ParseHostPort leaves it empty.
    if (mark == std::string_view::npos || mark == 0) {
        return text;
    }
    for (std::size_t i = 0; i < mark; ++i) {
        if (!IsSchemeChar(static_cast<unsigned char>(text[i]))) {
            return text;
        }
    }
    scheme.clear();
    for (std::size_t i = 0; i < mark; ++i) {
        scheme += platform::toLowerAscii(text[i]);
    }
    return text.substr(mark + 3);
}

} // namespace

int DefaultPortOf(std::string_view scheme) {
    return scheme == "https" ? 443 : 80;
}

std::string OriginOf(const DavUrl& url) {
    std::string origin = url.scheme + "://" + url.host;
    if (url.port != DefaultPortOf(url.scheme)) {
        origin += ":" + std::to_string(url.port);
    }
    return origin;
}

std::optional<DavUrl> ParseDavUrl(std::string_view url) {
    DavUrl result;
    result.scheme = "http";
    const std::string_view rest = SplitScheme(url, result.scheme);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt; // no path
    }
    auto authority = SplitAuthority(rest.substr(0, slash));
    if (!authority) {
        return std::nullopt;
    }
    result.host = std::move(authority->host);
    result.port = authority->port != 0 ? authority->port : DefaultPortOf(result.scheme);
    result.path = std::string(rest.substr(slash));
    return result;
}

std::optional<HostPort> ParseHostPort(std::string_view text) {
    std::string scheme;
    std::string_view rest = SplitScheme(text, scheme);
    rest = rest.substr(0, rest.find('/'));
    auto result = SplitAuthority(rest);
    if (result) {
        result->scheme = std::move(scheme);
    }
    return result;
}

std::optional<std::string> EscapeDavPath(std::string_view cp932Path) {
    std::string utf8;
    // ne_path_escape reads a C string, so an embedded NUL would cut the path short without an
    // error.
    if (!platform::tryCp932ToUtf8(cp932Path, utf8) || utf8.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&ne_free)> escaped(ne_path_escape(utf8.c_str()), &ne_free);
    if (!escaped) {
        return std::nullopt;
    }
    return std::string(escaped.get());
}

std::optional<std::string> EscapeDavUrl(std::string_view cp932Url) {
    const std::optional<DavUrl> url = ParseDavUrl(cp932Url);
    if (!url) {
        return std::nullopt;
    }
    const std::optional<std::string> path = EscapeDavPath(url->path);
    if (!path) {
        return std::nullopt;
    }
    return OriginOf(*url) + *path;
}

std::optional<ServerAddress> ServerAddress::Parse(std::string_view text) {
    if (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    std::optional<DavUrl> parsed = ParseDavUrl(std::string(text) + "/");
    if (!parsed) {
        return std::nullopt;
    }
    parsed->path.pop_back();
    ServerAddress address;
    address.url = std::move(*parsed);
    address.text = std::string(text);
    return address;
}

std::optional<std::string> ServerAddress::PathBelow(std::span<const std::string_view> names,
                                                    bool folder) const {
    if (Empty()) {
        return std::nullopt;
    }
    std::string below;
    // Each name brings the slash in front of it, so a and b give /a/b, or /a/b/ for a folder. One
    // refused name refuses the whole path.
    for (const std::string_view name : names) {
        if (!IsSafePathElement(name)) {
            return std::nullopt;
        }
        below.append("/").append(name);
    }
    return folder ? below + "/" : below;
}

std::string ServerAddress::Below(std::span<const std::string_view> names, bool folder) const {
    const std::optional<std::string> path = PathBelow(names, folder);
    return path ? text + *path : std::string();
}

std::optional<DavUrl> ServerAddress::UrlBelow(std::span<const std::string_view> names,
                                              bool folder) const {
    const std::optional<std::string> path = PathBelow(names, folder);
    if (!path) {
        return std::nullopt;
    }
    DavUrl below = url;
    below.path += *path;
    return below;
}

bool ServerAddress::Holds(std::string_view candidate, std::vector<std::string>* names) const {
    // A scheme the one text names and the other leaves to its default
    // differs.
    std::string named, own;
    SplitScheme(candidate, named);
    SplitScheme(text, own);
    const std::optional<DavUrl> parsed = ParseDavUrl(candidate);
    // The server's path is compared together with a slash, so a server at /dav does not hold
    // /dav2/x. A match also proves the path long enough for the substr below.
    if (Empty() || !parsed || named != own || parsed->scheme != url.scheme ||
        parsed->port != url.port || !platform::equalsIgnoringAsciiCase(parsed->host, url.host) ||
        parsed->path.compare(0, url.path.size() + 1, url.path + "/") != 0) {
        return false;
    }
    std::string_view rest = std::string_view(parsed->path).substr(url.path.size() + 1);
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    std::vector<std::string> found;
    // For a/b the passes take a at 0 and b at 2, then at becomes 4 and ends the loop. The <= gives
    // an empty rest one pass too, so its empty name still goes through IsSafePathElement.
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t slash = std::min(rest.find('/', at), rest.size());
        const std::string_view name = rest.substr(at, slash - at);
        if (!IsSafePathElement(name)) {
            return false;
        }
        found.emplace_back(name);
        at = slash + 1;
    }
    // Written only on success, so a refused candidate leaves the caller's vector as it was.
    if (names != nullptr) {
        *names = std::move(found);
    }
    return true;
}

bool UnescapeDavPath(std::string_view escaped, std::string& out) {
    out.clear();
    out.reserve(escaped.size());
    std::size_t i = 0;
    while (i < escaped.size()) {
        const std::size_t percent = escaped.find('%', i);
        // With no percent left, npos - i is at least the length of the rest, and substr trims it
        // to that.
        out.append(escaped.substr(i, percent - i));
        if (percent == std::string_view::npos) {
            break;
        }
        // Both digits must lie inside the text before either is read, so a closing %4 fails. In
        // a%2Fb the escape gives 2 * 16 + 15 = 47, the slash.
        const int high =
            percent + 2 < escaped.size() ? platform::hexDigitValue(escaped[percent + 1]) : -1;
        const int low = high >= 0 ? platform::hexDigitValue(escaped[percent + 2]) : -1;
        if (low < 0) {
            return false;
        }
        out += static_cast<char>(high * 16 + low);
        i = percent + 3;
    }
    return true;
}

} // namespace service
