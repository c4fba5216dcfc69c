// Times CDavSession::ListFolder of a folder of 10,000 files against one raw
// PROPFIND of the same six properties sent with neon in the same run (body
// read and dropped), the floor of the same request, and prints both with
// their ratio, in wall time and in the CPU time of this thread. Goal: wall
// time at most 1.2 times the raw request, also with a CPU load beside it of
// as many spinning threads as the machine has cores (the listing parses its
// reply while the body arrives, so it must not fall behind the raw read when
// it has to share the machine).
//
//   bench_dav_listing [entries] [rounds] [load threads]

#include "bench/cpu_load.h"
#include "bench/thread_cpu.h"
#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/school_server_core.h"

#include "service/dav/http_session.h"

#include <ne_request.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char kBody[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<propfind xmlns=\"DAV:\"><prop>"
                     "<creationdate xmlns=\"DAV:\"/><getlastmodified xmlns=\"DAV:\"/>"
                     "<getcontentlength xmlns=\"DAV:\"/><resourcetype xmlns=\"DAV:\"/>"
                     "<template xmlns=\"QIMB:\"/><auther xmlns=\"QIMB:\"/>"
                     "</prop></propfind>\n";

int Drop(void* bytes, const char*, std::size_t len) {
    *static_cast<std::size_t*>(bytes) += len;
    return 0;
}

// One PROPFIND on a new session, as the client sends it; the body's size.
std::size_t RawPropfind(int port, const char* path) {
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
    std::size_t bytes = 0;
    ne_add_response_body_reader(r, ne_accept_2xx, &Drop, &bytes);
    if (ne_request_dispatch(r) != NE_OK || ne_get_status(r)->code != 207) {
        std::fprintf(stderr, "raw PROPFIND failed: %s\n", ne_get_error(s));
        std::exit(1);
    }
    ne_request_destroy(r);
    return bytes;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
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
    RawPropfind(server.Port(), "/dav/bench/");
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
    return 0;
}
