/*
 * Runs the current test on a virtual X screen when the program has none. onVirtualScreen starts
 * Xvfb, reads the display number from its output and passes it on in the environment of a fresh
 * copy of the program, where the same call returns true and the test body runs. The server is a
 * local object, so it ends when the function returns in the first process.
 */
#include "platform/testing/xvfb_server.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace platform::test_support {

XvfbServer::XvfbServer(int width, int height) {
    // -displayfd writes the number of the display it found free.
    process_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
    if (!process_.waitForStarted(10000))
        return;
    QByteArray number;
    // Output may come in parts; the newline shows that the number is whole.
    while (!number.contains('\n') && process_.waitForReadyRead(10000))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        display_ = ":" + number.toStdString();
}

XvfbServer::~XvfbServer() {
    // A polite end first, a kill after five seconds, then a wait that collects the process.
    process_.terminate();
    if (!process_.waitForFinished(5000))
        process_.kill();
    process_.waitForFinished(5000);
}

bool onVirtualScreen(int width, int height, const Environment& extra) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    const XvfbServer server(width, height);
    if (server.display().empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    // No session bus: libdbus would otherwise try to start one for the
    // display (and leak doing so).
    Environment environment{{"QT_QPA_PLATFORM", "xcb"},
                            {"DISPLAY", server.display()},
                            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
    environment.insert(environment.end(), extra.begin(), extra.end());
    inFreshProcess(environment);
    return false;
}

} // namespace platform::test_support
