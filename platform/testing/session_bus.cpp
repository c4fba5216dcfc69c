/*
 * Runs a dbus-daemon for as long as the object lives. The constructor writes the configuration,
 * starts the daemon on it and blocks until the daemon prints its address, leaving either an
 * address or an error text behind. The destructor ends the process and waits for it, so the folder
 * with socket, configuration and log has to outlive the object.
 */
#include "platform/testing/session_bus.h"

#include <fstream>

namespace platform::test_support {
namespace {

// Limits each wait for output, not the start as a whole.
constexpr int kStartMs = 30000;

// Each character is looked at once, so the ampersands it adds are not escaped again: "a&b<c"
// becomes "a&amp;b&lt;c". Quotes stay as they are, which is enough for element text but not for
// attribute values.
std::string escapedXml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string PrivateSessionBus::configuration(const std::string& socket,
                                             const std::vector<std::string>& serviceFolders) {
    // No <include> of the machine's session.conf and no <standard_session_servicedirs/>:
    // that is what keeps the installed services off this bus.
    std::string text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <keep_umask/>\n"
        "  <listen>unix:path=" +
        escapedXml(socket) +
        "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n";
    for (const std::string& folder : serviceFolders)
        text += "  <servicedir>" + escapedXml(folder) + "</servicedir>\n";
    text += "</busconfig>\n";
    return text;
}

PrivateSessionBus::PrivateSessionBus(const std::string& folder,
                                     const std::vector<std::string>& serviceFolders) {
    if (folder.empty()) {
        error_ = "no folder for the session bus";
        return;
    }
    const std::string configFile = folder + "/session-bus.conf";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the daemon reads it.
    std::ofstream(configFile) << configuration(folder + "/bus", serviceFolders);
    // Its complaints (root's file limit it may not raise) to a log of its own.
    daemon_.setStandardErrorFile(QString::fromStdString(folder + "/session-bus.log"));
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + QString::fromStdString(configFile),
                   QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1")});
    QByteArray address;
    // The address comes on standard output (descriptor 1) and may arrive in pieces, so reading
    // goes on to the line's end. The loop also stops when the daemon exits or stays quiet too
    // long; with nothing read, the address is empty and the error is set.
    while (!address.contains('\n') && daemon_.waitForReadyRead(kStartMs))
        address += daemon_.readAllStandardOutput();
    address_ = address.trimmed().toStdString();
    if (address_.empty())
        error_ = "dbus-daemon did not start a session bus: " + daemon_.errorString().toStdString();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    // A daemon that ignores the polite request for 10 s is killed; the wait after that collects it
    // before the QProcess member is destroyed.
    if (!daemon_.waitForFinished(10000))
        daemon_.kill();
    daemon_.waitForFinished(10000);
}

} // namespace platform::test_support
