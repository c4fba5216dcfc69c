// Splitting server URLs and proxy texts, and escaping paths for requests.

#include "service/dav/dav_url.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <ne_alloc.h>
#include <ne_uri.h>

namespace {

// The rows cover the defaults: no scheme means http, and no port means 80, or 443 for https. The
// scheme comes back in lower case, while the host keeps its case and an IPv6 address its brackets.
TEST(ParseDavUrlTest, SplitsSchemeHostPortAndPath) {
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://school.example/dav/a/", "http", "school.example", 80, "/dav/a/"},
        {"school.example/dav/", "http", "school.example", 80, "/dav/"},
        {"127.0.0.1:8080/dav/", "http", "127.0.0.1", 8080, "/dav/"},
        {"https://s/p", "https", "s", 443, "/p"},
        {"HTTP://Host:81/x y", "http", "Host", 81, "/x y"},
        {"http://[::1]:8080/dav/", "http", "[::1]", 8080, "/dav/"},
        {"[fe80::1]/dav/", "http", "[fe80::1]", 80, "/dav/"},
    };
    for (const auto& c : cases) {
        const auto url = service::ParseDavUrl(c.text);
        // Stops the test on a refused text, since the lines below read through the optional.
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
    }
    // Code page 932 bytes and blanks of the path stay as they are.
    const std::string japanese = "http://s/" + platform::sjis("資料 1/表示.txt");
    ASSERT_TRUE(service::ParseDavUrl(japanese));
    EXPECT_EQ(service::ParseDavUrl(japanese)->path, "/" + platform::sjis("資料 1/表示.txt"));
}

// Ports 0 and 65536 lie just outside the valid range of 1 to 65535, and "8x" has a digit first but
// is no number. The last three rows are brackets that are empty, never closed, or followed by
// something other than a port or path.
TEST(ParseDavUrlTest, RefusesTextsWithoutHostOrPath) {
    for (const char* text : {"not a url", "http://host", "http:///dav/", "", "http://h:0/p",
                             "http://h:65536/p", "http://h:8x/p", "http://a b/p", "/dav/only",
                             "http://[]/p", "http://[::1/p", "http://[::1]x/p"}) {
        EXPECT_FALSE(service::ParseDavUrl(text)) << text;
    }
}

// Unlike ParseDavUrl, this needs no path and fills in no defaults: a missing scheme stays empty
// and a missing port is 0, even for https, so the caller can tell that none was given.
TEST(ParseHostPortTest, ReadsNamesAndNumericAddresses) {
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
    } cases[] = {
        {"proxyhost:3128", "", "proxyhost", 3128},
        {"127.0.0.1:3128", "", "127.0.0.1", 3128},
        {"proxyhost", "", "proxyhost", 0},
        {"http://proxy.example:8080/", "http", "proxy.example", 8080},
        {"HTTPS://school.example", "https", "school.example", 0},
        {"[::1]:3128", "", "[::1]", 3128},
    };
    for (const auto& c : cases) {
        const auto hp = service::ParseHostPort(c.text);
        ASSERT_TRUE(hp) << c.text;
        EXPECT_EQ(hp->scheme, c.scheme) << c.text;
        EXPECT_EQ(hp->host, c.host) << c.text;
        EXPECT_EQ(hp->port, c.port) << c.text;
    }
    // A colon promises a port: "host:" is refused and not read as port 0, which would look the
    // same as a plain "host".
    for (const char* text : {"", ":3128", "host:", "host:abc", "host:70000"}) {
        EXPECT_FALSE(service::ParseHostPort(text)) << text;
    }
}

TEST(EscapeDavPathTest, ConvertsToUtf8AndEscapes) {
    // The first character is two bytes in code page 932 but three in UTF-8, so the expected
    // %e8%b3%87 shows that the text is converted before it is escaped. The slashes stay, as they
    // separate the path's elements.
    const auto escaped = service::EscapeDavPath("/" + platform::sjis("資料 1/a b.doc"));
    ASSERT_TRUE(escaped);
    EXPECT_EQ(*escaped, "/%e8%b3%87%e6%96%99%201/a%20b.doc");
    // A lead byte without its second byte is no code page 932 text.
    EXPECT_FALSE(service::EscapeDavPath("/a\x82"));
}

// What the folder client hands the browser for a server path.
TEST(EscapeDavUrlTest, GivesOtherProgramsAnEscapedUrlWithoutLogin) {
    // The scheme's default port and the login are dropped from the result, while port 81 stays. In
    // the last row an unescaped "#" or "?" would end the path and start a fragment or a query, so
    // the browser would ask for another file.
    const struct {
        std::string serverUrl;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:8080/dx/" + platform::sjis("授業メモ.txt"),
         "http://127.0.0.1:8080/dx/%e6%8e%88%e6%a5%ad%e3%83%a1%e3%83%a2.txt"},
        {"http://s/dx/a b.txt", "http://s/dx/a%20b.txt"},
        {"http://s/" + platform::sjis("ソフト 一覧.doc"),
         "http://s/%e3%82%bd%e3%83%95%e3%83%88%20%e4%b8%80%e8%a6%a7.doc"},
        {"HTTPS://s:443/x", "https://s/x"},
        {"http://s:80/x", "http://s/x"},
        {"http://teacher:secret@s:81/x", "http://s:81/x"},
        {"http://[::1]:8080/dav/", "http://[::1]:8080/dav/"},
        // Server names, not parts of a URL: they are escaped.
        {"http://s/a%b#c?d.txt", "http://s/a%25b%23c%3fd.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(service::EscapeDavUrl(c.serverUrl), c.url) << c.serverUrl;
    }
    // One text that is no URL, one path that ends in the middle of a code page 932 character, and
    // one host with a blank.
    for (const std::string& bad :
         {std::string("not a url"), std::string("http://s/a\x82"), std::string("http://a b/x")}) {
        EXPECT_FALSE(service::EscapeDavUrl(bad)) << bad;
    }
}

// The school server's address parsed once: addresses below it made only
// of safe names, in the bytes of the start value, and URLs told to be on it
// by their parts, not their texts.
TEST(ServerAddressTest, MakesAndKnowsTheAddressesBelowIt) {
    // A server address may lack a path, which ParseDavUrl refuses; the path is then empty, not
    // "/".
    const auto server = service::ServerAddress::Parse("http://School.example:8080");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Url().host, "School.example");
    EXPECT_EQ(server->Url().port, 8080);
    EXPECT_EQ(server->Url().path, "");
    // The second byte of this character in code page 932 is 0x5C, the value of a backslash. The
    // name must pass here although "a\\b" is refused below, so a check byte by byte would fail
    // this line.
    const std::string table = platform::sjis("表");
    // The last argument tells a folder from a file: true ends the address with "/", false leaves
    // the name last.
    EXPECT_EQ(server->Below({"dav", "dx", "12", table}, true),
              "http://School.example:8080/dav/dx/12/" + table + "/");
    EXPECT_EQ(server->Below({"dav", "a.txt"}, false), "http://School.example:8080/dav/a.txt");
    // One bad name spoils the whole address, even after a good one. Names that are empty, dots, or
    // hold a separator could lead to another place than the one named, and a control character
    // does not belong in a URL.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\x01"}) {
        EXPECT_EQ(server->Below({"dav", bad}, true), "") << bad;
    }
    // An address that was never parsed gives an empty text, not a path without a server.
    EXPECT_EQ(service::ServerAddress().Below({"dav"}, true), "");
    EXPECT_EQ(service::ServerAddress::Parse("http://[::1]:18276")->Below({"dav"}, true),
              "http://[::1]:18276/dav/");
    EXPECT_FALSE(service::ServerAddress::Parse("http://a b"));
    EXPECT_FALSE(service::ServerAddress::Parse(""));
    // One "/" at the end of the start value is not part of the address; the
    // address below it split keeps the server's parts.
    const auto slashed = service::ServerAddress::Parse("https://s:8443/school/");
    ASSERT_TRUE(slashed);
    // Without the final "/" Below can put its own before each name, and "/school/" does not turn
    // into "/school//dav/".
    EXPECT_EQ(slashed->Text(), "https://s:8443/school");
    EXPECT_EQ(slashed->Below({"dav"}, true), "https://s:8443/school/dav/");
    // UrlBelow follows the same rules as Below but returns the parts, and an empty optional where
    // Below returns an empty text.
    const auto below = slashed->UrlBelow({"sw", "kyozai", "kq"}, true);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->scheme, "https");
    EXPECT_EQ(below->host, "s");
    EXPECT_EQ(below->port, 8443);
    EXPECT_EQ(below->path, "/school/sw/kyozai/kq/");
    EXPECT_EQ(slashed->UrlBelow({"a.txt"}, false)->path, "/school/a.txt");
    EXPECT_FALSE(slashed->UrlBelow({"sw", ".."}, true));
    EXPECT_FALSE(service::ServerAddress().UrlBelow({"sw"}, true));

    const struct {
        const char* server;
        const char* url;
        std::vector<std::string> names; // empty: not below the server
    } cases[] = {
        {"http://s:81", "http://s:81/dav/dx/", {"dav", "dx"}},
        {"http://s:81", "http://S:81/dav/a.txt", {"dav", "a.txt"}},
        {"http://s", "HTTP://s:80/dav", {"dav"}},
        {"http://s/school", "http://s/school/dav/", {"dav"}},
        {"http://[::1]:81", "http://[::1]:81/dav/", {"dav"}},
        {"http://s:81", "http://s:81/", {}},
        {"http://s:81", "http://s:82/dav/", {}},
        {"http://s:81", "http://s:81.evil/dav/", {}},
        {"http://s:81", "http://s:81@evil/dav/", {}},
        {"http://s", "http://s.evil/dav/", {}},
        {"http://s", "https://s:80/dav/", {}},
        {"http://s", "s/dav/", {}},
        {"http://s/school", "http://s/schoolx/dav/", {}},
        {"http://s/school", "http://s/dav/", {}},
        {"http://s:81", "http://s:81/dav//a/", {}},
        {"http://s:81", "http://s:81/dav/../a/", {}},
        {"http://s:81", "not a url", {}},
    };
    for (const auto& c : cases) {
        const auto address = service::ServerAddress::Parse(c.server);
        ASSERT_TRUE(address) << c.server;
        // Fresh for each row, so the comparison below also shows that a refusal leaves no names
        // behind, such as the "dav" that precedes the empty element in "/dav//a/".
        std::vector<std::string> names;
        EXPECT_EQ(address->Holds(c.url, &names), !c.names.empty()) << c.server << " " << c.url;
        EXPECT_EQ(names, c.names) << c.server << " " << c.url;
    }
    // The list of names may be left out when only the yes or no matters.
    EXPECT_FALSE(service::ServerAddress().Holds("http://s/dav/"));
}

// The listing decodes every member's path: the same results as the WebDAV
// library's unescape, refusals included.
TEST(DavUrlTest, UnescapeAgreesWithTheLibrary) {
    // The rows hold escapes in both letter cases, escapes cut short ("%", "%4") and ones with
    // wrong digits. "%25%2525" must become "%%25": decoding runs once, and what it yields is not
    // decoded again.
    const char* paths[] = {
        "/dav/a%20b/", "/dav/%E8%A1%A8.txt", "/x%2f%2F", "%", "%4", "%zz", "/a%4g", "/plain", "",
        "%25%2525"};
    for (const char* path : paths) {
        std::string ours;
        const bool ok = service::UnescapeDavPath(path, ours);
        // The library returns null for a bad escape, otherwise a string that the caller must
        // release with ne_free.
        char* theirs = ne_path_unescape(path);
        EXPECT_EQ(ok, theirs != nullptr) << path;
        // The texts are compared only when both accept the path; after a refusal just the refusal
        // itself has to agree.
        if (ok && theirs != nullptr) {
            EXPECT_EQ(ours, theirs) << path;
        }
        ne_free(theirs);
    }
}

} // namespace
