// PROPFIND replies read as they arrive: the values of each response, and
// replies built to exhaust memory or the parser.

#include "service/dav/dav_request.h"
#include "service/dav/testing/dav_replies.h"

#include "platform/testing/fake_http_peer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <map>
#include <string>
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
