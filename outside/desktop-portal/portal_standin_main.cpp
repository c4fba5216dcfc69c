// The desktop portal's Screenshot for the tests, on the session bus the
// environment names, as org.freedesktop.portal.Desktop:
//
//   desktop-portal-standin --answer PICTURE [--late MS] [--on-host]
//                          --folder DIR --log FILE
//   desktop-portal-standin --screenshot --folder DIR --log FILE
//   desktop-portal-standin --refuse CODE --log FILE
//   desktop-portal-standin --silent --log FILE
//
// --answer writes a copy of PICTURE into DIR for each call and answers with
// its URI; the answer goes out before the call's reply, as a portal that is
// quick may send it, so a caller that subscribes only after the reply loses
// it. With --late it answers MS after the reply instead; with --on-host its
// URI names the file's first folder as a host (file://tmp/x.png for
// /tmp/x.png). --screenshot answers
// with the compositor's own picture of the screen as it is: weston's
// screenshooter (weston-screenshooter, which weston serves to any client
// when started with --debug), its file moved into DIR. --refuse answers
// with the response CODE (1: the user refused, 2: another end). --silent
// replies to the call and never answers. Each call is a line in FILE:
// "screenshot <handle_token> interactive=<0|1> parent=<parent_window>", and
// "close <request path>" for each Request's Close. Prints "ready" once it
// holds the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

namespace outside {
namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

enum class Behaviour { Answer, Screenshot, Refuse, Silent };

struct Settings {
    Behaviour behaviour = Behaviour::Silent;
    QString picture;
    QString folder;
    QString log;
    uint refusal = 1;
    int lateMs = 0;
    bool onHost = false;
};

class ScreenshotPortal : public QDBusVirtualObject {
public:
    explicit ScreenshotPortal(Settings settings) : settings_(std::move(settings)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Request") &&
            message.member() == QLatin1String("Close")) {
            Note("close " + message.path());
            bus.send(message.createReply());
            return true;
        }
        if (message.path() != kPortalPath ||
            message.interface() != QLatin1String("org.freedesktop.portal.Screenshot") ||
            message.member() != QLatin1String("Screenshot") || message.arguments().size() != 2) {
            bus.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                         QStringLiteral("no such method")));
            return true;
        }
        const QString parent = message.arguments().at(0).toString();
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        Note(QStringLiteral("screenshot %1 interactive=%2 parent=%3")
                 .arg(token)
                 .arg(options.value(QStringLiteral("interactive")).toBool() ? 1 : 0)
                 .arg(parent));
        QString sender = message.service();
        sender.remove(0, 1).replace(u'.', u'_');
        const QString request = kPortalPath + "/request/" + sender + "/" + token;
        if (settings_.behaviour == Behaviour::Silent) {
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            return true;
        }
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        const bool refused = settings_.behaviour == Behaviour::Refuse;
        response << (refused ? settings_.refusal : 0u)
                 << QVariantMap{{QStringLiteral("uri"), refused ? QString() : WritePicture()}};
        if (settings_.lateMs > 0) {
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            QTimer::singleShot(settings_.lateMs, [bus, response] { bus.send(response); });
            return true;
        }
        bus.send(response);
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        return true;
    }

private:
    // A fresh file for each call, as a portal writes one; its URI.
    QString WritePicture() {
        const QString path =
            QStringLiteral("%1/Screenshot-%2.png").arg(settings_.folder).arg(++pictures_);
        QFile::remove(path);
        if (settings_.behaviour == Behaviour::Screenshot)
            Shoot(path);
        else
            QFile::copy(settings_.picture, path);
        if (settings_.onHost) {
            // The file's first folder as the host: file://tmp/x/y for
            // /tmp/x/y, which a reader taking the host for a folder finds.
            return QStringLiteral("file:/") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded);
        }
        return QUrl::fromLocalFile(path).toString();
    }

    // Weston's picture of the screen into path. The screenshooter names its
    // file after the time, in the folder it runs in: a folder of its own.
    void Shoot(const QString& path) const {
        QDir shots(path + ".shooter");
        shots.mkpath(QStringLiteral("."));
        QProcess shooter;
        shooter.setWorkingDirectory(shots.path());
        shooter.setProcessChannelMode(QProcess::ForwardedChannels);
        shooter.start(QStringLiteral("weston-screenshooter"), QStringList());
        if (!shooter.waitForFinished(30000))
            shooter.kill();
        const QStringList made = shots.entryList({QStringLiteral("*.png")}, QDir::Files);
        if (!made.isEmpty())
            QFile::rename(shots.filePath(made.front()), path);
        shots.removeRecursively();
    }

    void Note(const QString& line) const {
        QFile file(settings_.log);
        if (file.open(QIODevice::Append))
            file.write((line + "\n").toUtf8());
    }

    Settings settings_;
    int pictures_ = 0;
};

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    // Gone with the test that started it, also one that died.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    outside::Settings settings;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == "--answer") {
            settings.behaviour = outside::Behaviour::Answer;
            settings.picture = next;
            ++i;
        } else if (arg == "--screenshot") {
            settings.behaviour = outside::Behaviour::Screenshot;
        } else if (arg == "--late") {
            settings.lateMs = next.toInt();
            ++i;
        } else if (arg == "--on-host") {
            settings.onHost = true;
        } else if (arg == "--refuse") {
            settings.behaviour = outside::Behaviour::Refuse;
            settings.refusal = next.toUInt();
            ++i;
        } else if (arg == "--silent") {
            settings.behaviour = outside::Behaviour::Silent;
        } else if (arg == "--folder") {
            settings.folder = next;
            ++i;
        } else if (arg == "--log") {
            settings.log = next;
            ++i;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    outside::ScreenshotPortal portal(settings);
    if (!bus.registerVirtualObject(outside::kPortalPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "desktop-portal-standin: cannot take the portal's name: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
