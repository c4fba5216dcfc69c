#include "platform/testing/wayland_session.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::test_support {
namespace {

constexpr int kStartMs = 30000;
constexpr const char* kSocket = "wayland-valto";

bool westonInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty();
}

} // namespace

WaylandSession::WaylandSession(int width, int height) {
    if (runtime_.path().empty()) {
        error_ = "no runtime folder for weston";
        return;
    }
    const QString runtime = QString::fromStdString(runtime_.path());
    // Qt's Wayland platform leaves a few protocol objects of the Wayland
    // library to the process's end, which a sanitized client's leak check
    // would report at every exit.
    std::ofstream(runtime_.file("leaks.supp")) << "leak:libwayland-client.so\n";
    // A configuration of the tests' own, never the machine's or the user's:
    // no panel (a picture of the screen holds the desktop and the windows
    // alone, no clock), the desktop there at once (no fade-in at the start),
    // and windows closing as weston closes them by default, fading out: what
    // a picture of the screen must wait for.
    std::ofstream(runtime_.file("weston.ini")) << "[shell]\n"
                                                  "panel-position=none\n"
                                                  "startup-animation=none\n"
                                                  "close-animation=fade\n"
                                                  "locking=false\n";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));

    bus_.emplace(runtime_.path());
    if (!bus_->error().empty()) {
        error_ = bus_->error();
        return;
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromStdString(bus_->address()));
    weston_.setProcessEnvironment(environment);
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.setStandardOutputFile(runtime + QStringLiteral("/weston.out"));
    // Drawn by its CPU renderer and with its screenshooter served to any
    // client (--debug), so that a test's portal can answer with the screen
    // as weston shows it (outside::DesktopPortal::Screenshot).
    weston_.start(QStringLiteral("weston"),
                  {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                   QStringLiteral("--debug"), QStringLiteral("--socket=") + QLatin1String(kSocket),
                   QStringLiteral("--width=%1").arg(width),
                   QStringLiteral("--height=%1").arg(height), QStringLiteral("--idle-time=0"),
                   QStringLiteral("--config=") + runtime + QStringLiteral("/weston.ini"),
                   QStringLiteral("--log=") + runtime + QStringLiteral("/weston.log")});
    if (!weston_.waitForStarted(kStartMs)) {
        error_ = "weston did not start: " + weston_.errorString().toStdString();
        return;
    }
    // Weston makes its socket once its back end, output and shell are up;
    // the clients it takes are served from then on.
    const std::string socket = runtime_.file(kSocket);
    QDeadlineTimer deadline(kStartMs);
    while (!std::filesystem::exists(socket) && weston_.state() == QProcess::Running &&
           !deadline.hasExpired())
        weston_.waitForFinished(10);
    if (!std::filesystem::exists(socket))
        error_ = "weston did not come up:\n" + logTail();
}

WaylandSession::~WaylandSession() {
    if (weston_.state() != QProcess::NotRunning) {
        weston_.terminate();
        if (!weston_.waitForFinished(10000))
            weston_.kill();
        weston_.waitForFinished(10000);
    }
    // The bus goes after the compositor, which is its client.
}

std::string WaylandSession::logTail() const {
    std::stringstream text;
    for (const char* name : {"weston.log", "weston.out"}) {
        std::ifstream file(runtime_.file(name));
        text << file.rdbuf();
    }
    const std::string all = text.str();
    return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

Environment WaylandSession::clientEnvironment() const {
    std::string leaks = "suppressions=" + runtime_.file("leaks.supp");
    if (const char* more = std::getenv("LSAN_OPTIONS"); more && *more)
        leaks = std::string(more) + ":" + leaks;
    return {{"QT_QPA_PLATFORM", "wayland"},
            // The socket's whole path: a client that gives its own children
            // another runtime folder (a program's own locks) leaves them
            // on this desktop.
            {"WAYLAND_DISPLAY", runtime_.file(kSocket)},
            {"XDG_RUNTIME_DIR", runtime_.path()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_ ? bus_->address() : std::string()},
            {"LSAN_OPTIONS", leaks},
            // The headless compositor has no graphics card: the clients
            // paint into shared memory. Left to find one, the EGL library
            // loads Mesa's driver and drops it again, leaking what the leak
            // check can no longer name.
            {"__EGL_VENDOR_LIBRARY_FILENAMES", runtime_.file("no-egl-vendor.json")}};
}

bool onWaylandDesktop(int width, int height, const Environment& extra) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    if (!westonInstalled()) {
        [] {
            GTEST_SKIP() << "weston is not installed (tools/setup.sh installs it): this test "
                            "did not run on a Wayland desktop";
        }();
        return false;
    }
    const WaylandSession session(width, height);
    if (!session.error().empty()) {
        ADD_FAILURE() << "no Wayland desktop for the test: " << session.error();
        return false;
    }
    Environment environment = session.clientEnvironment();
    environment.insert(environment.end(), extra.begin(), extra.end());
    inFreshProcess(environment);
    return false;
}

} // namespace platform::test_support
