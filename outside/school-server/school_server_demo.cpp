// Starts the school server with the demo school and waits until it is
// interrupted (Ctrl+C) or, with --seconds N, for N seconds. Prints the
// server URL and the users on the first lines. With --web-objects the
// server also holds the WebDAV self-test's init script and an update
// server, and prints the address to give the self-test.

#include "outside/school-server/school_server_core.h"
#include "outside/web-scripts/web_scripts_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) {
    stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    int seconds = -1;
    bool webObjects = false;
    outside::SchoolServerOptions options;
    options.demoTree = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--digest") == 0) {
            options.auth = outside::AuthKind::Digest;
        } else if (std::strcmp(argv[i], "--web-objects") == 0) {
            webObjects = true;
        } else {
            std::cerr << "usage: school-server-demo [--digest] [--web-objects] [--seconds N]\n";
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (webObjects) {
        options = outside::WithUpdateScripts(outside::WithPellioScript(options));
    }
    try {
        outside::SchoolServer server(options);
        std::cout << "url=" << server.DavUrl() << "\n"
                  << "teacher=" << outside::SchoolServer::kTeacher << " "
                  << outside::SchoolServer::kTeacherPassword << "\n"
                  << "pupil=" << outside::SchoolServer::kPupil << " "
                  << outside::SchoolServer::kPupilPassword << "\n"
                  << "root=" << server.DavRoot() << "\n";
        if (webObjects) {
            std::cout << "pellion=" << outside::PellioServerAddress(server) << "\n"
                      << "update=" << server.HostPort() << "\n";
        }
        std::cout.flush();
        for (int waited = 0; !stop && (seconds < 0 || waited < seconds * 10); ++waited) {
            ::usleep(100 * 1000);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
