// Times CDavSession::ListFolder of a folder of 10,000 files against one raw
// PROPFIND of the same six properties sent with neon in the same run (body
// read and dropped), the floor of the same request, and prints both with
// their ratio, in wall time and in the CPU time of this thread. Goal: wall
// time at most 1.2 times the raw request, also with a CPU load beside it of
// as many spinning threads as the machine has cores (the listing parses its
// reply while the body arrives, so it must not fall behind the raw read when
// it has to share the machine).
//
// Then the reader's bounds: that listing's own reply, served again by a
// scripted peer on the loopback, beside replies of the same size built to
// cost the reader the most it accepts (every element with the most
// attributes, the dictionary full of names, members as small as they come,
// elements nested as deep as allowed), each read by ListFolder, with the
// ratio of the worst to the plain one. Goal: at most 1.5. Last, the time
// the reader takes to refuse the hostile replies that once held the window
// for minutes (goal: well under a second each).
//
//   bench_dav_listing [entries] [rounds] [load threads]

#include "bench/cpu_load.h"
#include "bench/thread_cpu.h"
#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/school_server_core.h"
#include "platform/testing/fake_http_peer.h"
#include "service/dav/propfind_reader.h"

#include "service/dav/http_session.h"

#include <ne_request.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using platform::test_support::FakeHttpPeer;
using platform::test_support::PeerScript;

const char kBody[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<propfind xmlns=\"DAV:\"><prop>"
                     "<creationdate xmlns=\"DAV:\"/><getlastmodified xmlns=\"DAV:\"/>"
                     "<getcontentlength xmlns=\"DAV:\"/><resourcetype xmlns=\"DAV:\"/>"
                     "<template xmlns=\"QIMB:\"/><auther xmlns=\"QIMB:\"/>"
                     "</prop></propfind>\n";

struct Received {
    std::size_t bytes = 0;
    std::string* kept = nullptr;
};

int Drop(void* userdata, const char* block, std::size_t len) {
    auto* received = static_cast<Received*>(userdata);
    received->bytes += len;
    if (received->kept != nullptr) {
        received->kept->append(block, len);
    }
    return 0;
}

// One PROPFIND on a new session, as the client sends it; the body's size.
// The body itself goes to `kept` when given.
std::size_t RawPropfind(int port, const char* path, std::string* kept = nullptr) {
    service::ServerLogin login;
    login.SetServer("127.0.0.1:" + std::to_string(port));
    login.SetCredentials(outside::SchoolServer::kTeacher, outside::SchoolServer::kTeacherPassword);
    service::SessionOptions options;
    options.login = &login;
    const service::NeSessionPtr session =
        service::OpenHttpSession({"http", "127.0.0.1", port, "/"}, options);
    ne_session* s = session.get();
    ne_request* r = ne_request_create(s, "PROPFIND", path);
    ne_add_request_header(r, "Depth", "1");
    ne_add_request_header(r, "Content-Type", "application/xml");
    ne_set_request_body_buffer(r, kBody, sizeof kBody - 1);
    Received received{0, kept};
    ne_add_response_body_reader(r, ne_accept_2xx, &Drop, &received);
    if (ne_request_dispatch(r) != NE_OK || ne_get_status(r)->code != 207) {
        std::fprintf(stderr, "raw PROPFIND failed: %s\n", ne_get_error(s));
        std::exit(1);
    }
    ne_request_destroy(r);
    return received.bytes;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The replies of the second part: a multistatus of the folder /dav/bench/
// grown to a size by repeating one response (given its number).
constexpr const char* kOpen = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<D:multistatus xmlns:D=\"DAV:\">\n";
constexpr const char* kClose = "</D:multistatus>\n";

std::string Grown(std::size_t size, const std::string& head,
                  const std::function<std::string(int)>& response) {
    std::string body = kOpen + head;
    for (int i = 0; body.size() + std::strlen(kClose) < size; ++i) {
        body += response(i);
    }
    return body + kClose;
}

std::string Href(int i) {
    return "<D:href>/dav/bench/m" + std::to_string(i) + "</D:href>";
}

// A file as the school server lists it, with the attributes of each element.
std::string FileResponse(int i, const std::string& attributes) {
    const std::string a = attributes;
    return "<D:response" + a + "><D:href" + a + ">/dav/bench/file-" + std::to_string(i) +
           ".txt</D:href><D:propstat" + a + "><D:prop" + a + "><D:creationdate" + a +
           ">2026-01-02T03:04:05Z</D:creationdate><D:getlastmodified" + a +
           ">Fri, 02 Jan 2026 03:04:05 GMT</D:getlastmodified><D:getcontentlength" + a +
           ">1</D:getcontentlength><D:resourcetype" + a + "/></D:prop><D:status" + a +
           ">HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
}

// Every element with as many attributes as the reader takes.
std::string MostAttributes(std::size_t size) {
    std::string attributes;
    for (std::size_t i = 0; i < service::PropfindReader::kMaxAttributes; ++i) {
        attributes += " a" + std::to_string(i) + "=\"\"";
    }
    return Grown(size, {}, [&](int i) { return FileResponse(i, attributes); });
}

// The dictionary filled with names almost to its bound, then members that
// name them again (dead properties nothing reads), so that every name is a
// look-up in a full dictionary.
std::string FullDictionary(std::size_t size) {
    constexpr int kNames = 10000; // of about 7 bytes each: just below the bound
    std::string head;
    for (int i = 0; i < kNames; ++i) {
        head += "<n" + std::to_string(i) + "/>";
    }
    head += "\n";
    return Grown(size, head, [](int i) {
        std::string dead;
        for (int k = 0; k < 20; ++k) {
            dead += "<n" + std::to_string((i * 20 + k) % kNames) + "/>";
        }
        return "<D:response>" + Href(i) + "<D:propstat><D:prop><D:resourcetype/>" + dead +
               "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
    });
}

// As many members as a byte can carry: one property each.
std::string SmallestMembers(std::size_t size) {
    return Grown(size, {}, [](int i) {
        return "<D:response>" + Href(i) +
               "<D:propstat><D:prop><D:resourcetype/></D:prop>"
               "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
    });
}

// In each member, a property nested as deep as the reader goes, many times.
std::string DeepestElements(std::size_t size) {
    std::string deep;
    for (int repeat = 0; repeat < 8; ++repeat) {
        for (std::size_t level = 6; level < service::PropfindReader::kMaxDepth; ++level) {
            deep += "<x>";
        }
        for (std::size_t level = 6; level < service::PropfindReader::kMaxDepth; ++level) {
            deep += "</x>";
        }
    }
    return Grown(size, {}, [&](int i) {
        return "<D:response>" + Href(i) + "<D:propstat><D:prop><D:resourcetype/><y>" + deep +
               "</y></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
    });
}

// Each member's name and author as long as a text may be: a name of
// escaped Japanese, cut to fit, and an author that decodes to more than fits.
std::string LongestTexts(std::size_t size) {
    std::string name;
    while (name.size() + 9 < service::PropfindReader::kMaxText - 32) {
        name += "%E3%81%82"; // "あ"
    }
    const std::string author((service::PropfindReader::kMaxText / 4) * 4, 'g');
    return Grown(size, {}, [&](int i) {
        return "<D:response><D:href>/dav/bench/" + std::to_string(i) + name +
               "</D:href><D:propstat><D:prop><D:resourcetype/><auther xmlns=\"QIMB:\">" + author +
               "</auther></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
               "</D:response>\n";
    });
}

// What took the window for minutes: 50 MB of small dead properties of ever
// new names, and 60 MB of tags of 8,000 attributes.
std::string NewNamesEverywhere() {
    return Grown(50u << 20, "<D:response><D:href>/dav/bench/x</D:href><D:propstat><D:prop>",
                 [](int i) { return "<p" + std::to_string(i) + "/>"; });
}

std::string TagsOfThousandsOfAttributes() {
    std::string attributes;
    for (int i = 0; i < 8000; ++i) {
        attributes += " a" + std::to_string(i) + "=''";
    }
    return Grown(60u << 20, {}, [&](int i) {
        return "<D:response" + attributes + ">" + Href(i) + "</D:response>";
    });
}

struct Timed {
    double ms = 0;
    int status = 0;
    std::size_t listed = 0;
};

// ListFolder of a reply served by a scripted peer: the median of the rounds.
Timed ListServed(const std::string& body, int rounds) {
    FakeHttpPeer peer(PeerScript::reply(platform::test_support::httpResponse(
        207, body, "Content-Type: application/xml; charset=\"utf-8\"\r\n")));
    dokubox::CDavSession session(nullptr);
    Timed timed;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        dokubox::DavEntryList list;
        const auto t0 = Clock::now();
        timed.status = session.ListFolder(peer.url("/dav/bench/"), list);
        times.push_back(Ms(Clock::now() - t0));
        timed.listed = list.size();
    }
    timed.ms = Median(times);
    return timed;
}

} // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int loadThreads = argc > 3 ? std::atoi(argv[3]) : 0;
    outside::SchoolServer server;
    for (int i = 0; i < entries; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "bench/file-%05d.txt", i);
        server.PutFile(name, "x");
    }
    server.MakeFolder("bench/sub");

    dokubox::CDavSession session(nullptr);
    session.SetServerHost(server.HostPort());
    session.SetCredentials(outside::SchoolServer::kTeacher,
                           outside::SchoolServer::kTeacherPassword);
    const std::string url = server.DavUrl("bench/");

    std::vector<double> client;
    std::vector<double> raw;
    std::vector<double> clientCpu;
    std::vector<double> rawCpu;
    std::size_t bodyBytes = 0;
    std::size_t listed = 0;
    auto load = std::make_unique<bench::CpuLoad>(loadThreads);
    // One warm-up of each, then alternating rounds.
    std::string plain;
    RawPropfind(server.Port(), "/dav/bench/", &plain);
    for (int round = 0; round <= rounds; ++round) {
        dokubox::DavEntryList list;
        const double c0 = bench::ThreadCpuMs();
        const auto t0 = Clock::now();
        if (session.ListFolder(url, list) != 0) {
            std::fprintf(stderr, "listing failed\n");
            return 1;
        }
        const auto t1 = Clock::now();
        const double c1 = bench::ThreadCpuMs();
        bodyBytes = RawPropfind(server.Port(), "/dav/bench/");
        const auto t2 = Clock::now();
        const double c2 = bench::ThreadCpuMs();
        listed = list.size();
        if (round > 0) {
            client.push_back(Ms(t1 - t0));
            raw.push_back(Ms(t2 - t1));
            clientCpu.push_back(c1 - c0);
            rawCpu.push_back(c2 - c1);
        }
    }
    load.reset();
    const double c = Median(client);
    const double r = Median(raw);
    std::printf("CPU load beside       %d spinning threads\n", loadThreads);
    std::printf("entries listed        %zu\n", listed);
    std::printf("reply body            %zu bytes\n", bodyBytes);
    std::printf("ListFolder (median)   %.1f ms\n", c);
    std::printf("raw PROPFIND (median) %.1f ms\n", r);
    std::printf("ratio                 %.2f (goal 1.20)\n", c / r);
    const double cc = Median(clientCpu);
    const double rc = Median(rawCpu);
    const double perEntry = 1000.0 / static_cast<double>(listed);
    std::printf("ListFolder CPU        %.1f ms, %.2f us per entry\n", cc, cc * perEntry);
    std::printf("raw PROPFIND CPU      %.1f ms, %.2f us per entry\n", rc, rc * perEntry);
    std::printf("CPU ratio             %.2f\n", cc / rc);

    // The bounds of the reader, on replies of the plain one's size.
    const std::size_t size = plain.size();
    std::printf("\nreplies of %.1f MB from a scripted peer, ListFolder (median)\n",
                static_cast<double>(size) / (1 << 20));
    const Timed base = ListServed(plain, rounds);
    std::printf("  %-34s %8.1f ms  %7zu entries\n", "the school server's own", base.ms,
                base.listed);
    const struct {
        const char* name;
        std::string (*build)(std::size_t);
    } shapes[] = {
        {"every element of 32 attributes", &MostAttributes},
        {"the dictionary full of names", &FullDictionary},
        {"members of one property", &SmallestMembers},
        {"elements nested 32 deep", &DeepestElements},
        {"names and authors of 64 KB", &LongestTexts},
    };
    double worst = 0;
    const char* worstName = "";
    for (const auto& shape : shapes) {
        const Timed t = ListServed(shape.build(size), rounds);
        if (t.status != 0) {
            std::printf("  %-34s refused (%d): no bound of the reader's is met\n", shape.name,
                        t.status);
            return 1;
        }
        std::printf("  %-34s %8.1f ms  %7zu entries  ratio %.2f\n", shape.name, t.ms, t.listed,
                    t.ms / base.ms);
        if (t.ms > worst) {
            worst = t.ms;
            worstName = shape.name;
        }
    }
    std::printf("worst accepted ratio  %.2f (%s; goal 1.50)\n", worst / base.ms, worstName);

    std::printf("\nhostile replies, refused by ListFolder\n");
    const struct {
        const char* name;
        std::string (*build)();
    } hostile[] = {
        {"50 MB of dead properties of new names", &NewNamesEverywhere},
        {"60 MB of tags of 8,000 attributes", &TagsOfThousandsOfAttributes},
    };
    for (const auto& reply : hostile) {
        const Timed t = ListServed(reply.build(), 1);
        std::printf("  %-40s %s in %.1f ms (goal well under 1000)\n", reply.name,
                    t.status == 0 ? "ACCEPTED" : "refused", t.ms);
    }
    return 0;
}
