/*
 * Starts an X server, a private session bus and at-spi-bus-launcher, and reads accessible trees
 * through a separate Python process. The constructor stops at the first part that fails and keeps
 * the reason in error_; a desktop that came up whole is recorded in gDesktop. The tree, window,
 * focus and action functions go through runReader(), which gives the reader that desktop's
 * environment, or this process's own when gDesktop is null. onAccessibilityDesktop() runs the test
 * again in a copy of the program, and the marker variable in the copy's environment keeps it from
 * starting yet another desktop.
 */
#include "platform/testing/atspi_desktop.h"

#include "platform/testing/sanitizers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdlib>

namespace platform::test_support {
namespace {

// Applies twice in the constructor: 30 s for the launcher to start and another 30 s for its bus
// address.
constexpr int kStartMs = 30000;
constexpr const char* kDesktopMarker = "VALTO_ATSPI_DESKTOP";
const QString kA11yBus = QStringLiteral("org.a11y.Bus");

// The desktop this process started, whose bus the reader asks; none when
// the process runs on one itself.
const AccessibilityDesktop* gDesktop = nullptr;

// The first executable path wins; an empty string means none, which onAccessibilityDesktop() turns
// into a skip and the constructor into an error.
QString launcherProgram() {
    for (const char* path :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (QFileInfo(QLatin1String(path)).isExecutable())
            return QLatin1String(path);
    }
    return {};
}

// Debian's own interpreter, where python3-pyatspi is installed (a python
// of the user's own earlier on the PATH has no pyatspi).
QString pythonProgram() {
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
               ? QStringLiteral("/usr/bin/python3")
               : QStringLiteral("python3");
}

// Only a real import tells whether the module is there for this interpreter. An interpreter that
// is missing, crashes or hangs counts as not installed.
bool pyatspiInstalled() {
    QProcess probe;
    probe.start(pythonProgram(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// When ok is false, error is never empty. When ok is true, error may still hold what the reader
// wrote to stderr.
struct ReaderResult {
    bool ok = false;
    std::string out;
    std::string error;
};

// Runs the reader with this thread's events served meanwhile (when the tree
// read is this process's own, Qt answers from them).
ReaderResult runReader(const QStringList& arguments, int timeoutMs) {
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These values replace inherited ones of the same name, so the reader asks the desktop's bus
    // and not the one this process was started with.
    if (gDesktop != nullptr) {
        for (const auto& [variable, value] : gDesktop->clientEnvironment())
            environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
    }
    reader.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    reader.start(pythonProgram(), QStringList{QStringLiteral(VALTO_ATSPI_READER)} + arguments);
    bound.start(timeoutMs);
    // A quit() before exec() is lost, so if the start failed at once the loop would sit there
    // until the timer fired.
    if (reader.state() != QProcess::NotRunning)
        loop.exec();
    ReaderResult result;
    // The time ran out. The reader is killed and reaped, and its partial output is left unread, so
    // that no caller parses half a tree.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(5000);
        result.error = "the AT-SPI reader gave no answer in time";
        return result;
    }
    result.out = reader.readAllStandardOutput().toStdString();
    result.error = reader.readAllStandardError().trimmed().toStdString();
    result.ok = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    // Covers a reader that wrote nothing to stderr, such as an interpreter that could not be
    // started.
    if (!result.ok && result.error.empty())
        result.error = "the AT-SPI reader failed: " + reader.errorString().toStdString();
    return result;
}

} // namespace

// Failures are reported through error_ and not thrown, so the destructor still runs and ends
// whatever had started.
AccessibilityDesktop::AccessibilityDesktop(int width, int height) : xvfb_(width, height) {
    if (runtime_.path().empty()) {
        error_ = "no runtime folder";
        return;
    }
    if (xvfb_.display().empty()) {
        error_ = "Xvfb did not start";
        return;
    }
    bus_ = std::make_unique<PrivateSessionBus>(runtime_.path());
    if (!bus_->error().empty()) {
        error_ = bus_->error();
        return;
    }
    const QString program = launcherProgram();
    if (program.isEmpty()) {
        error_ = "at-spi2-core's at-spi-bus-launcher is not installed";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Needs bus_ to be set already: before that, clientEnvironment() gives "disabled:" as the bus
    // address and the launcher would have no session bus to own its name on.
    for (const auto& [variable, value] : clientEnvironment())
        environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
    // Its settings from memory: the machine's dconf would be a service of
    // the bus, which starts none.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    launcher_.setProcessEnvironment(environment);
    // Both output streams go into one file in the runtime folder, so nothing has to read them
    // while the launcher runs.
    launcher_.setProcessChannelMode(QProcess::MergedChannels);
    launcher_.setStandardOutputFile(QString::fromStdString(runtime_.file("launcher.log")));
    launcher_.start(program, {QStringLiteral("--launch-immediately")});
    if (!launcher_.waitForStarted(kStartMs)) {
        error_ = "at-spi-bus-launcher did not start: " + launcher_.errorString().toStdString();
        return;
    }
    // Up once it owns its name on the session bus and its own bus answers.
    const QString connectionName = QStringLiteral("valto-atspi-%1").arg(quintptr(this));
    {
        // The inner block drops this handle before disconnectFromBus() below, since Qt keeps a
        // connection open while a copy of it exists.
        QDBusConnection session =
            QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), connectionName);
        QDeadlineTimer deadline(kStartMs);
        QString address;
        while (address.isEmpty() && launcher_.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            if (session.isConnected() && session.interface()->isServiceRegistered(kA11yBus)) {
                // Owning the name is not enough: an error reply or an empty address leads to
                // another try, until the launcher exits or the deadline passes.
                const QDBusMessage reply = session.call(
                    QDBusMessage::createMethodCall(kA11yBus, QStringLiteral("/org/a11y/bus"),
                                                   kA11yBus, QStringLiteral("GetAddress")));
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    address = reply.arguments().constFirst().toString();
            }
            // This is the pause between tries, up to 10 ms. It also lets QProcess notice an exit,
            // which the loop's state() test relies on as no event loop runs here.
            if (address.isEmpty())
                launcher_.waitForFinished(10);
        }
        if (address.isEmpty())
            error_ = "at-spi-bus-launcher gave no accessibility bus";
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // Only a complete desktop is published; if several exist, the one finished last is used.
    if (error_.empty())
        gDesktop = this;
}

AccessibilityDesktop::~AccessibilityDesktop() {
    // Withdrawn before anything stops, so that no later read is sent to a dying bus. A newer
    // desktop's entry is left alone.
    if (gDesktop == this)
        gDesktop = nullptr;
    if (launcher_.state() != QProcess::NotRunning) {
        // The launcher ends the accessibility bus it started, and with it
        // the registry daemon.
        launcher_.terminate();
        // The launcher gets 10 s to end by itself, since a killed one cannot clean up what it
        // started.
        if (!launcher_.waitForFinished(10000))
            launcher_.kill();
        launcher_.waitForFinished(10000);
    }
    // The session bus goes after the launcher that is its client. The X server and then the
    // runtime folder follow, as members are destroyed in reverse order of declaration.
    bus_.reset();
}

Environment AccessibilityDesktop::clientEnvironment() const {
    // Callers lay these over an inherited environment, so without a bus the address is set to
    // "disabled:"; leaving it out would let the inherited address through.
    Environment environment = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"DISPLAY", xvfb_.display()},
        {"DBUS_SESSION_BUS_ADDRESS", bus_ ? bus_->address() : std::string("disabled:")},
        {"XDG_RUNTIME_DIR", runtime_.path()},
        {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
        {kDesktopMarker, "1"}};
    // The X keyboard library's strndup over its keymap reply trips
    // AddressSanitizer's strict string checks in a program on the X server.
    if (std::getenv("ASAN_OPTIONS") != nullptr)
        environment.emplace_back("ASAN_OPTIONS", sanitizerOptionsWith("strict_string_checks=0"));
    return environment;
}

bool onAccessibilityDesktop(int width, int height, const Environment& extra) {
    if (std::getenv(kDesktopMarker) != nullptr &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    if (launcherProgram().isEmpty() || !pyatspiInstalled()) {
        // GTEST_SKIP() returns from the enclosing function without a value, which a function
        // returning bool cannot do, so the lambda takes that return.
        [] {
            GTEST_SKIP() << "at-spi2-core or python3-pyatspi is not installed (tools/setup.sh "
                            "installs them): this test read no accessible tree";
        }();
        return false;
    }
    // Must live until inFreshProcess() is done, because the copy of the test runs on its X server
    // and bus.
    const AccessibilityDesktop desktop(width, height);
    if (!desktop.error().empty()) {
        ADD_FAILURE() << "no accessibility desktop for the test: " << desktop.error();
        return false;
    }
    Environment environment = desktop.clientEnvironment();
    environment.insert(environment.end(), extra.begin(), extra.end());
    inFreshProcess(environment);
    return false;
}

// Unlike waitForAccessibleWindow(), this records no test failure; error is written only when no
// tree is returned.
std::optional<AccessibleNode> readAccessibleTree(qint64 pid, std::string* error) {
    const ReaderResult result = runReader({QStringLiteral("tree"), QString::number(pid)}, 60000);
    std::optional<AccessibleNode> tree;
    if (result.ok)
        tree = parseAccessibleTree(result.out);
    if (!tree && error != nullptr)
        *error = result.ok ? "the reader's answer is no tree" : result.error;
    return tree;
}

std::optional<AccessibleNode> waitForAccessibleWindow(qint64 pid, std::string_view title,
                                                      int timeoutMs) {
    // The reader gets the limit in seconds, 1500 ms becoming "1.5", and runReader() allows 30 s
    // more, so that the reader can report its own timeout before it is killed.
    const ReaderResult result =
        runReader({QStringLiteral("wait"), QString::number(pid),
                   QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                   QString::number(timeoutMs / 1000.0)},
                  timeoutMs + 30000);
    std::optional<AccessibleNode> tree;
    if (result.ok)
        tree = parseAccessibleTree(result.out);
    if (!tree)
        ADD_FAILURE() << "no accessible window \u300c" << title << "\u300d: " << result.error;
    return tree;
}

namespace {

// A path of 0, 2, 1 becomes "0/2/1", and an empty path an empty string.
QString pathText(const AccessibleNode& node) {
    QString path;
    for (const int index : node.path)
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + QString::number(index);
    return path;
}

} // namespace

std::optional<AccessibleNode> waitForAccessibleFocus(qint64 pid, const AccessibleNode* away,
                                                     int timeoutMs) {
    QStringList arguments{QStringLiteral("focus"), QString::number(pid),
                          QString::number(timeoutMs / 1000.0)};
    // Without this last argument the reader is given no node that the focus has to leave.
    if (away != nullptr)
        arguments << pathText(*away);
    const ReaderResult result = runReader(arguments, timeoutMs + 30000);
    return result.ok ? parseAccessibleTree(result.out) : std::nullopt;
}

// Only the process id, the index path and the action's name are sent. The node's other fields
// serve the failure message alone, so a path from an outdated tree is not noticed here.
bool doAccessibleAction(qint64 pid, const AccessibleNode& node, std::string_view action) {
    QString path;
    for (const int index : node.path)
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + QString::number(index);
    const ReaderResult result =
        runReader({QStringLiteral("action"), QString::number(pid), path,
                   QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size()))},
                  60000);
    if (!result.ok)
        ADD_FAILURE() << "action " << action << " of " << node.describe() << ": " << result.error;
    return result.ok;
}

} // namespace platform::test_support
