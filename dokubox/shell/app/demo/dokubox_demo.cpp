// dokubox-demo: starts the test school server on 127.0.0.1 with a small demo
// school, registers the cipher component stand-in into a private registry,
// writes a start command for a teacher (or, with --pupil, for a pupil), runs
// the folder client on it and stops the server when the client ends.

#include "dokubox/server/crypt/valto_crypt.h"
#include "outside/demo/demo_program.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/com/registration.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using dokubox::CValtoCrypt;

// Takes the start values from the running server, so the server must exist and hold the demo
// school before this is called. The result is false when the file could not be written, and main
// then gives up before starting the client.
bool WriteStartFile(const std::string& path, const outside::SchoolServer& server, bool pupil) {
    CValtoCrypt start("kSR3kdb");
    start.values = outside::DemoStartValues(server, pupil);
    return start.Write(path); // mode 0600: the file holds passwords
}

} // namespace

int main(int argc, char** argv) {
    bool pupil = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pupil") == 0) {
            pupil = true;
        } else {
            // Any other argument ends the run, even after a valid --pupil, before anything is
            // created on disk.
            std::cerr << "usage: dokubox-demo [--pupil]\n"
                         "  Opens the folder client on a demo school as a teacher (or a pupil).\n";
            return 2;
        }
    }
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    // The demo refuses to start only when all three variables are unset. With
    // QT_QPA_PLATFORM=offscreen, for example, it goes on without a display.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        platformName == nullptr) {
        std::cerr << "dokubox-demo: no display (DISPLAY is not set). Run it on a desktop, or "
                     "under a virtual one: xvfb-run -a "
                  << argv[0] << (pupil ? " --pupil" : "") << "\n";
        return 1;
    }

    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/dokubox-demo-XXXXXX";
    const char* made = ::mkdtemp(pattern); // 0700
    if (made == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // The registry and data variables below replace inherited values and point into this
    // directory. They are set before the component is registered and the client is run, and what
    // lands there goes away with the directory at the end.
    const std::string work = made;
    ::setenv("VALTO_REGISTRY_DIR", (work + "/registry").c_str(), 1);
    ::setenv("VALTO_DATA_DIR", (work + "/data").c_str(), 1);

    int result = 1;
    try {
        const std::string programDir = platform::programDir();
        const std::string component = programDir + "/libValtoCrypt.so";
        if (platform::com::registerModule(component) != platform::com::S_OK) {
            throw std::runtime_error("cannot register the cipher component " + component);
        }
        // The server is local to the try block, so it is destroyed when the block is left,
        // normally or by an exception, and before the work directory is removed.
        outside::SchoolServer server(outside::WithSchoolScripts());
        outside::PutDemoSchool(server);
        const std::string startFile = work + "/start.kSR3kdb";
        if (!WriteStartFile(startFile, server, pupil)) {
            throw std::runtime_error("cannot write the start command " + startFile);
        }
        // std::endl flushes these lines before the client takes over, so the hint is visible while
        // its window is open.
        std::cout << "dokubox-demo: school server at " << server.DavUrl() << "\n"
                  << "dokubox-demo: starting dokubox as " << (pupil ? "a pupil" : "a teacher")
                  << "; close its window to stop the demo" << std::endl;
        result = outside::RunDemoProgram(programDir + "/dokubox", {startFile});
    } catch (const std::exception& error) {
        std::cerr << "dokubox-demo: " << error.what() << "\n";
        result = 1;
    }
    std::error_code ignored;
    // The error_code form does not throw, so a failed clean-up leaves the exit code as it was.
    // This also removes the start file with its passwords.
    std::filesystem::remove_all(work, ignored);
    return result;
}
