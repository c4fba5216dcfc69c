// PROPFIND replies read as they arrive: the values of each response however
// the reply was cut into blocks, what fails a reply, and replies built to
// exhaust memory or the parser.

#include "service/dav/dav_request.h"
#include "service/dav/testing/dav_replies.h"

#include "platform/testing/fake_http_peer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::PeerScript;
using test_support::Member;
using test_support::Multistatus;
using test_support::XmlReply;

enum { kCreated, kLength, kType };
const PropertyName kNames[] = {
    {"DAV:", "creationdate"}, {"DAV:", "getcontentlength"}, {"DAV:", "resourcetype"}};

struct Listing {
    DavReply reply;
    // href path: the values present, by index; "-" for an absent one.
    std::map<std::string, std::vector<std::string>> members;
};

Listing List(const PeerScript& script) {
    FakeHttpPeer server(script);
    const NeSessionPtr session = OpenDavSession(*ParseDavUrl(server.url("/dav/a/")), {}, nullptr);
    Listing listing;
    listing.reply =
        DispatchPropfind(session.get(), "/dav/a/", 1, kNames,
                         [&listing](const ne_uri& href, const PropfindReader::Values& values) {
                             std::vector<std::string>& texts = listing.members[href.path];
                             for (std::size_t i = 0; i < std::size(kNames); ++i) {
                                 texts.push_back(values.Has(i) ? values.Get(i) : "-");
                             }
                         });
    return listing;
}

bool Listed(const Listing& listing) {
    return listing.reply.neonResult == NE_OK && listing.reply.httpStatus == 207;
}

// The reader fed a body directly, as the request's body reader feeds it.
struct Body {
    std::string responses; // "path{value|value|-}" for each
    std::string error;     // empty when the reply was read
};

Body ReadBody(std::string_view body, const std::vector<std::size_t>& blocks) {
    ne_uri base{};
    base.scheme = const_cast<char*>("http");
    base.host = const_cast<char*>("127.0.0.1");
    base.port = 80;
    base.path = const_cast<char*>("/dav/a/");
    Body read;
    PropfindReader reader(
        kNames, [&read](const ne_uri& href, const PropfindReader::Values& values) {
            read.responses.append(href.path).append("{");
            for (std::size_t i = 0; i < std::size(kNames); ++i) {
                read.responses.append(i > 0 ? "|" : "").append(values.Has(i) ? values.Get(i) : "-");
            }
            read.responses += "}";
        });
    reader.Begin(base);
    std::size_t at = 0;
    for (std::size_t i = 0; at < body.size(); ++i) {
        const std::size_t n =
            std::min(blocks.empty() ? body.size() : blocks[i % blocks.size()], body.size() - at);
        reader.Take(body.data() + at, n);
        at += n;
    }
    reader.Take(nullptr, 0);
    read.error = reader.Error();
    return read;
}

// The body whole, cut in two at every place, and in blocks of a few sizes
// (byte by byte, and about the size the reader gathers for its parser).
std::vector<std::vector<std::size_t>> Cuts(std::string_view body) {
    std::vector<std::vector<std::size_t>> cuts{{}, {1}, {7}, {4096}, {16383}, {16385}, {1, 20000}};
    for (std::size_t cut = 1; cut < body.size() && body.size() < 4096; ++cut) {
        cuts.push_back({cut, body.size()});
    }
    return cuts;
}

// A response whose propstat gives the properties with 200.
std::string Response(const std::string& href, const std::string& props) {
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props +
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

TEST(PropfindReader, ReadsRepliesAsServersWriteThemHoweverTheyAreCut) {
    // Enough members that the reply passes the reader's gathered chunks.
    std::string many;
    std::string manyRead;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "/dav/a/\xE5\x90\x8D-" + std::to_string(i);
        many += Response(name, "<D:getcontentlength>" + std::to_string(i) +
                                   "</D:getcontentlength><D:resourcetype/>");
        manyRead += name + "{-|" + std::to_string(i) + "|}";
    }
    const struct {
        const char* name;
        std::string body;
        std::string responses;
    } cases[] = {
        {"prefixes declared on each response, as Apache writes them",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<D:multistatus xmlns:D=\"DAV:\" xmlns:ns0=\"DAV:\">\n"
         "<D:response xmlns:lp1=\"DAV:\">\n<D:href>/dav/a/sub/</D:href>\n<D:propstat>\n<D:prop>\n"
         "<lp1:resourcetype><D:collection/></lp1:resourcetype>\n"
         "<lp1:creationdate>2026-01-02T03:04:05Z</lp1:creationdate>\n</D:prop>\n"
         "<D:status>HTTP/1.1 200 OK</D:status>\n</D:propstat>\n</D:response>\n"
         "</D:multistatus>\n",
         "/dav/a/sub/{2026-01-02T03:04:05Z|-|collection}"},
        {"a default namespace, references, CDATA and comments in values",
         "<multistatus xmlns=\"DAV:\"><response><href> /dav/a/b&amp;c.txt\n</href><propstat>"
         "<prop><getcontentlength>1<!-- x -->2<![CDATA[3]]>&#52;</getcontentlength>"
         "<creationdate xmlns=\"other:\">no</creationdate></prop>"
         "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>",
         "/dav/a/b&c.txt{-|1234|-}"},
        {"a reply declared in another encoding, handed on in UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><D:multistatus xmlns:D=\"DAV:\">" +
             Response("/dav/a/caf\xE9", "<D:getcontentlength>5</D:getcontentlength>") +
             "</D:multistatus>",
         "/dav/a/caf\xC3\xA9{-|5|-}"},
        {"many members", Multistatus(many), manyRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<std::size_t>& cut : Cuts(c.body)) {
            const Body read = ReadBody(c.body, cut);
            ASSERT_EQ(read.error, "") << "cut " << (cut.empty() ? 0 : cut[0]);
            ASSERT_EQ(read.responses, c.responses) << "cut " << (cut.empty() ? 0 : cut[0]);
        }
    }
}

TEST(PropfindReader, RefusesWhatNoListingHolds) {
    const std::string notWellFormed = "the reply is no well-formed XML";
    const std::string noMultistatus = "the reply is no multistatus but <";
    const auto inside = [](const std::string& value) {
        return Multistatus(
            Response("/dav/a/x", "<D:getcontentlength>" + value + "</D:getcontentlength>"));
    };
    const struct {
        const char* name;
        std::string body;
        std::string error; // what the error begins with
    } cases[] = {
        {"a document type",
         "<!DOCTYPE m [<!ENTITY e \"x\">]><D:multistatus xmlns:D=\"DAV:\">&e;</D:multistatus>",
         "a document type in the reply"},
        {"an entity never declared", inside("&e;"), notWellFormed},
        {"an attribute given twice", "<D:multistatus xmlns:D=\"DAV:\" a='1' a='2'/>",
         notWellFormed},
        {"an end tag of another element", inside("<D:x></D:y>"), notWellFormed},
        {"a root never closed", "<D:multistatus xmlns:D=\"DAV:\"><D:response>", notWellFormed},
        {"text past the root", Multistatus("") + "x", notWellFormed},
        {"nothing", "", notWellFormed},
        {"an overlong encoding", inside("\xC0\xAF"), notWellFormed},
        {"a lone continuation byte", inside("\x80"), notWellFormed},
        {"a surrogate", inside("\xED\xA0\x80"), notWellFormed},
        {"a sequence cut by the end", Multistatus("") + "\xE3\x81", notWellFormed},
        {"a control character", inside("\x01"), notWellFormed},
        {"a zero byte",
         inside(std::string("1\0"
                            "2",
                            3)),
         notWellFormed},
        {"a reference to a zero", inside("&#0;"), notWellFormed},
        {"UTF-16 without a byte order mark", std::string("<\0m\0/\0>\0", 8), notWellFormed},
        {"a proxy's page", "<html><body><p>Sign in.</p></body></html>", noMultistatus + "html>"},
        {"a multistatus of another namespace", "<multistatus xmlns='urn:x'/>", noMultistatus},
        {"a multistatus of no namespace", "<multistatus/>", noMultistatus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<std::size_t>& cut :
             {std::vector<std::size_t>{}, std::vector<std::size_t>{1}}) {
            const Body read = ReadBody(c.body, cut);
            EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << read.error;
            EXPECT_EQ(read.responses, "");
        }
    }
}

// The bounds on what one text, one unfinished construct and one element may
// hold and on the names of a reply, and their outcome whatever blocks the
// reply came in: a tag of a few kilobytes trickling in a byte at a time is
// read; an element of thousands of attributes (which cost the parser time
// that grows with their square), a reply of ever new names (which cost its
// dictionary time that grows with the square of their number) and a text
// past its bound fail as soon as they pass it. Replies of 60 MB of tags of
// 8,000 attributes, and of 50 MB of dead properties of different names,
// used to hold the window for a minute and for two.
TEST(PropfindReader, BoundsTextsConstructsAttributesAndNamesWhateverTheCuts) {
    constexpr std::size_t kText = PropfindReader::kMaxText;
    constexpr std::size_t kUnfinished = PropfindReader::kMaxUnfinished;
    const std::string longText = "the reply holds a text longer than";
    const std::string longTag = "the reply holds a tag or other construct longer than";
    const std::string manyAttributes = "the reply holds an element of more than 32 attributes";
    const std::string manyNames = "the reply holds more distinct names than";
    const auto numbered = [](const char* format, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char one[64];
            std::snprintf(one, sizeof one, format, i);
            text += one;
        }
        return text;
    };
    // Each name between the responses, where nothing reads it.
    const auto names = [&](int count) {
        return Multistatus(numbered("<n%d/>", count) + Response("/dav/a/x", ""));
    };
    const auto href = [](const std::string& path, const std::string& inTag = "") {
        return Multistatus("<D:response><D:href" + inTag + ">" + path + "</D:href></D:response>");
    };
    const auto value = [](const std::string& text) {
        return Multistatus(
            Response("/dav/a/x", "<D:getcontentlength>" + text + "</D:getcontentlength>"));
    };
    std::string attributes;
    for (int i = 0; i < 40000; ++i) {
        attributes += " a" + std::to_string(i) + "=''";
    }
    std::string children; // their names, a blank between each two, a byte past the bound
    for (std::size_t i = 0; i < (kText + 1) / 11 + 1; ++i) {
        children += "<D:collection/>";
    }
    const std::string longest = "/dav/a/" + std::string(kText - 7, 'n');
    const struct {
        const char* name;
        std::string body;
        std::string responses; // when read
        std::string error;     // what the error begins with, when it fails
    } cases[] = {
        {"an href of the longest text", href(longest), longest + "{-|-|-}", ""},
        {"an href a byte longer", href(longest + "n"), "", longText},
        {"a value a byte longer", value(std::string(kText + 1, '7')), "", longText},
        {"a status a byte longer",
         Multistatus("<D:response><D:href>/dav/a/x</D:href><D:propstat><D:status>" +
                     std::string(kText + 1, ' ') + "</D:status></D:propstat></D:response>"),
         "", longText},
        {"the child names of a value past the bound",
         Multistatus(Response("/dav/a/x", "<D:resourcetype>" + children + "</D:resourcetype>")), "",
         longText},
        {"a tag of a few kilobytes", href("/dav/a/x", " a=\"" + std::string(8192, '>') + "\""),
         "/dav/a/x{-|-|-}", ""},
        {"a tag of forty thousand attributes", href("/dav/a/x", attributes), "", longTag},
        {"an element of the most attributes", href("/dav/a/x", numbered(" a%d=''", 32)),
         "/dav/a/x{-|-|-}", ""},
        {"an element of one attribute more", href("/dav/a/x", numbered(" a%d=''", 33)), "",
         manyAttributes},
        {"namespace declarations counted with the attributes",
         href("/dav/a/x", numbered(" a%d=''", 31) + " xmlns:p='urn:p' xmlns:q='urn:q'"), "",
         manyAttributes},
        {"a tag of eight thousand attributes in 56 KB", href("/dav/a/x", numbered(" a%d=''", 8000)),
         "", manyAttributes},
        {"thousands of names", names(3000), "/dav/a/x{-|-|-}", ""},
        {"ever new names", names(30000), "", manyNames},
        {"an attribute past the bound",
         href("/dav/a/x", " a='" + std::string(4 * kUnfinished, '>') + "'"), "", longTag},
        {"a comment past the bound", value("<!--" + std::string(4 * kUnfinished, '-') + "-->"), "",
         longTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Body whole = ReadBody(c.body, {});
        EXPECT_EQ(whole.error.substr(0, c.error.size()), c.error) << whole.error;
        EXPECT_EQ(whole.responses, c.responses);
        for (const std::vector<std::size_t>& cut : Cuts(c.body)) {
            const Body read = ReadBody(c.body, cut);
            ASSERT_EQ(read.error, whole.error) << "cut " << (cut.empty() ? 0 : cut[0]);
            ASSERT_EQ(read.responses, whole.responses) << "cut " << (cut.empty() ? 0 : cut[0]);
        }
    }
}

// A reply past a bound is not read any further: an endless start tag fails
// the listing with the reader's reason.
TEST(PropfindReader, AnEndlessTagFailsTheListing) {
    const Listing listing = List(PeerScript::endless(
        "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n"
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href",
        " a=''"));
    EXPECT_FALSE(Listed(listing));
    EXPECT_NE(listing.reply.errorText.find("the reply holds a tag or other construct longer than"),
              std::string::npos)
        << listing.reply.errorText;
    EXPECT_TRUE(listing.members.empty());
}

TEST(PropfindReader, GivesTheValuesOfEachResponse) {
    const std::string folder =
        "<D:response><D:href>http://127.0.0.1/dav/a/sub/</D:href><D:propstat><D:prop>"
        "<D:creationdate>2026-01-02T03:04:05Z</D:creationdate>"
        "<D:resourcetype><D:collection/></D:resourcetype></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    const Listing listing =
        List(PeerScript::reply(XmlReply(207, Multistatus(Member("/dav/a/b.txt") + folder))));
    ASSERT_TRUE(Listed(listing)) << listing.reply.errorText;
    using Texts = std::vector<std::string>;
    EXPECT_EQ(listing.members.at("/dav/a/b.txt"), (Texts{"2026-01-02T03:04:05Z", "7", ""}));
    EXPECT_EQ(listing.members.at("/dav/a/sub/"),
              (Texts{"2026-01-02T03:04:05Z", "-", "collection"}));
}

// A property counts only where its propstat says 2xx.
TEST(PropfindReader, TakesPropertiesOnlyFromSuccessfulPropstats) {
    const std::string failedDate =
        "<D:response><D:href>/dav/a/gone.txt</D:href>"
        "<D:propstat><D:prop><D:getcontentlength>3</D:getcontentlength></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><D:creationdate>2026-01-02T03:04:05Z</D:creationdate></D:prop>"
        "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>";
    const Listing listing = List(PeerScript::reply(XmlReply(207, Multistatus(failedDate))));
    ASSERT_TRUE(Listed(listing));
    EXPECT_EQ(listing.members.at("/dav/a/gone.txt"), (std::vector<std::string>{"-", "3", "-"}));
}

TEST(PropfindReader, AReplyNestedDeeperThanAnyListingFails) {
    std::string nested;
    for (int i = 0; i < 40; ++i) {
        nested += "<D:x>";
    }
    for (int i = 0; i < 40; ++i) {
        nested += "</D:x>";
    }
    const std::string deep = "<D:response><D:href>/dav/a/deep.txt</D:href><D:propstat><D:prop>"
                             "<D:resourcetype>" +
                             nested +
                             "</D:resourcetype></D:prop>"
                             "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    EXPECT_FALSE(Listed(List(PeerScript::reply(XmlReply(207, Multistatus(deep))))));
    EXPECT_FALSE(
        Listed(List(PeerScript::reply(XmlReply(207, "<D:multistatus xmlns:D=\"DAV:\">")))));
}

// Runs the rest of the test in a fresh copy of this program with at most
// 512 MB of address space (a forked child of this threaded process could
// inherit a lock held by another thread); false in the calling process.
bool InBoundedProcess() {
    if (!platform::test_support::inFreshProcess({{"VALTO_BOUNDED_LISTING", "1"}})) {
        return false;
    }
    // The sanitizer's shadow memory alone passes such a limit.
    if (!platform::test_support::kAddressSanitizer) {
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    return true;
}

// Each of these used to grow the reader's memory without bound.
TEST(PropfindReader, RepliesBuiltToExhaustMemoryFailCleanly) {
    if (!InBoundedProcess()) {
        return;
    }
    std::string deep = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x</D:href>"
                       "<D:propstat><D:prop><D:resourcetype>";
    for (int i = 0; i < 200000; ++i) {
        deep += "<n>";
    }
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE m [\n<!ENTITY l0 \"lollollollol\">\n";
    for (int i = 1; i < 12; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            doctype += "&l" + std::to_string(i - 1) + ";";
        }
        doctype += "\">\n";
    }
    doctype += "]>\n";
    const std::string entities = doctype +
                                 "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x"
                                 "</D:href><D:propstat><D:prop><D:creationdate>&l11;"
                                 "</D:creationdate></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                                 "</D:propstat></D:response></D:multistatus>";
    const struct {
        const char* name;
        PeerScript script;
    } cases[] = {
        {"endless value",
         PeerScript::endless("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                             "Connection: close\r\n\r\n<D:multistatus xmlns:D=\"DAV:\">"
                             "<D:response><D:href>/dav/a/x</D:href><D:propstat><D:prop>"
                             "<D:creationdate>",
                             std::string(1 << 16, '7'))},
        {"deep nesting", PeerScript::reply(XmlReply(207, deep))},
        {"entity expansion", PeerScript::reply(XmlReply(207, entities))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Listing listing = List(c.script);
        EXPECT_FALSE(Listed(listing));
        EXPECT_LE(listing.members.size(), 1u);
    }
}

} // namespace
} // namespace service
