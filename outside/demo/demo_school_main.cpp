// demo-school-server START-FILE [--pupil]: the demo school (the school
// server with its scripts and the demo's folders) on 127.0.0.1, and a start
// file of the folder client for its teacher (or pupil), enciphered through
// the cipher component the registry names. Prints "url=<server>" once both
// are there, then each request the server logs as "access: <line>", until
// SIGTERM or SIGINT. For trying an installed folder client against a school
// server (tools/package_check.sh).

#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "service/cipher/enciphered_parameter_file.h"

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;

void OnSignal(int) {
    stop = 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool pupil = argc == 3 && std::strcmp(argv[2], "--pupil") == 0;
    if (argc < 2 || (argc == 3 && !pupil) || argc > 3) {
        std::cerr << "usage: demo-school-server START-FILE [--pupil]\n";
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        outside::SchoolServer server(outside::WithSchoolScripts());
        outside::PutDemoSchool(server);
        service::EncipheredParameterFile start("kSR3kdb");
        start.values = outside::DemoStartValues(server, pupil);
        if (!start.Write(argv[1])) {
            std::cerr << "demo-school-server: cannot write the start file " << argv[1]
                      << " (is the cipher component registered?)\n";
            return 1;
        }
        std::cout << "url=" << server.DavUrl() << std::endl;
        // The server's requests as they come, each "access: <log line>".
        for (std::size_t told = 0; !stop; ::usleep(100 * 1000)) {
            const std::vector<std::string> log = server.AccessLog();
            for (; told < log.size(); ++told)
                std::cout << "access: " << log[told] << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << "demo-school-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
