#pragma once
// Splitting server URLs and "host:port" texts.
//
// The library's own URI parser refuses the unescaped code-page-932 bytes and
// blanks that server paths hold inside the client, and reads "host:port" as a
// scheme and a path, so both are split here.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// A host is kept as it stands in a URL: an IPv6 literal in its brackets
// ("[::1]"), as neon takes it and as a Host or Destination header carries it.
struct DavUrl {
    std::string scheme; // lower case; "http" when the text has none
    std::string host;
    int port = 0;     // the scheme's default when the text has none
    std::string path; // code page 932, unescaped, begins with "/"
};

// The default port of a scheme: 443 for "https", 80 for everything else.
int DefaultPortOf(std::string_view scheme);

// "scheme://host", and ":port" unless it is the scheme's default: where the
// URL's path goes on a request's line or in a Destination header.
std::string OriginOf(const DavUrl& url);

// "[scheme://]host[:port]/path". nullopt when there is no host, no path, a
// bad port, or a blank or control character in the authority.
std::optional<DavUrl> ParseDavUrl(std::string_view url);

struct HostPort {
    std::string scheme; // lower case; empty when the text has none
    std::string host;
    int port = 0; // 0 when the text has none
};

// "host", "host:port", "[v6]:port" or one of them behind "scheme://" with an
// optional trailing "/...". nullopt when the host is empty or the port is
// not a number in 1..65535.
std::optional<HostPort> ParseHostPort(std::string_view text);

// A path of code-page-932 bytes as escaped UTF-8 for a request line. nullopt
// when the bytes are not valid code page 932.
std::optional<std::string> EscapeDavPath(std::string_view cp932Path);

// A server URL (its path code page 932, unescaped, as the client holds it)
// as the URL other programs take: scheme, host, the port unless it is the
// scheme's default, and the path as escaped UTF-8; user information is left
// out. nullopt when the URL does not split (ParseDavUrl) or its path is not
// valid code page 932.
std::optional<std::string> EscapeDavUrl(std::string_view cp932Url);

// A school server's address ("[scheme://]host[:port][/path]", the start
// value "ServerURL"), split once when it is read. The addresses of the
// server's folders and files are made from it by Below and UrlBelow, and a
// URL is told to be on it by Holds, comparing scheme, host, port and path
// elements, never texts.
class ServerAddress {
public:
    // No server: nothing lies below it.
    ServerAddress() = default;
    // nullopt for a text that names no server (ParseDavUrl of it with a
    // "/" behind). One "/" at its end is not part of the address.
    static std::optional<ServerAddress> Parse(std::string_view text);

    bool Empty() const { return text.empty(); }
    // Scheme, host and port; the path as the text gave it ("" without one).
    const DavUrl& Url() const { return url; }
    // The address as it was given (without a "/" at its end), which every
    // address below it begins with.
    const std::string& Text() const { return text; }

    // Text(), "/", the names joined by "/", and a "/" behind them for a
    // folder. Empty when there is no server or a name is no single safe path
    // element (IsSafePathElement), so that no request accepts it.
    std::string Below(std::span<const std::string_view> names, bool folder) const;
    std::string Below(std::initializer_list<std::string_view> names, bool folder) const {
        return Below(std::span(names.begin(), names.size()), folder);
    }
    // The same address split: the server's scheme, host and port, and its
    // path followed by the names. None where Below is empty.
    std::optional<DavUrl> UrlBelow(std::span<const std::string_view> names, bool folder) const;
    std::optional<DavUrl> UrlBelow(std::initializer_list<std::string_view> names,
                                   bool folder) const {
        return UrlBelow(std::span(names.begin(), names.size()), folder);
    }
    // Whether the URL (code page 932, unescaped) lies below the server: the
    // same scheme, host (ignoring case) and port, and a path that goes on
    // from the server's by one or more safe path elements (a trailing "/"
    // allowed), which `names` then holds (when given).
    bool Holds(std::string_view candidate, std::vector<std::string>* names = nullptr) const;

private:
    // The path of the names below the server's; none for an unsafe name.
    std::optional<std::string> PathBelow(std::span<const std::string_view> names,
                                         bool folder) const;

    DavUrl url;
    std::string text;
};

// A request path's %XX escapes decoded into out; false, out unspecified, for
// a "%" not followed by two hex digits (as the WebDAV library's unescape).
bool UnescapeDavPath(std::string_view escaped, std::string& out);

} // namespace service
