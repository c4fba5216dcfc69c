#include "platform/portal_screenshot.h"

#include "platform/image_reading.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QUrl>

#include <atomic>

namespace platform {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// A token no other call of this process uses: letters, digits and "_", as
// an element of an object path must be.
QString NextToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("valto_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Where the portal puts the Request object of a token: the caller's unique
// name without its ":" and with "_" for each ".".
QString RequestPathOf(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QImage ReadPicture(const QString& path) {
    // The portals write PNG; another format is read all the same.
    QImage picture = readImageAs(path, "png");
    if (picture.isNull())
        picture = QImage(path);
    return picture;
}

} // namespace

PortalScreenshot::PortalScreenshot(const QObject* context, Done done, int waitMs)
    : bus_(QDBusConnection::sessionBus()), context_(context), done_(std::move(done)) {
    bound_.setSingleShot(true);
    bound_.setInterval(waitMs);
    connect(&bound_, &QTimer::timeout, this, &PortalScreenshot::GiveUp);
}

void PortalScreenshot::Start() {
    if (!bus_.isConnected()) {
        Finish(QImage());
        return;
    }
    const QString token = NextToken();
    Listen(RequestPathOf(bus_, token));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), false}};
    call << QString() << options;
    bound_.start();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, bound_.interval()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (finished_)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // No portal, or none with a Screenshot.
            Finish(QImage());
            return;
        }
        // A portal older than handle_token names its own Request object.
        const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
        if (path != requestPath_) {
            Forget();
            Listen(path);
        }
    });
}

void PortalScreenshot::Listen(const QString& requestPath) {
    requestPath_ = requestPath;
    bus_.connect(kPortal, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
}

void PortalScreenshot::Forget() {
    bus_.disconnect(kPortal, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
}

void PortalScreenshot::OnResponse(uint response, const QVariantMap& results) {
    if (finished_)
        return;
    // 0: taken; 1: the user refused; 2: another end.
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (response != 0 || !uri.isLocalFile()) {
        Finish(QImage());
        return;
    }
    // The file was written for this call only: it goes once read, so that
    // no picture of the screen is left among the user's files.
    const QString path = uri.toLocalFile();
    const QImage picture = ReadPicture(path);
    QFile::remove(path);
    Finish(picture);
}

void PortalScreenshot::GiveUp() {
    // The portal's question, if it still shows one, goes too.
    bus_.send(
        QDBusMessage::createMethodCall(kPortal, requestPath_, kRequest, QStringLiteral("Close")));
    Finish(QImage());
}

void PortalScreenshot::Finish(const QImage& picture) {
    if (finished_)
        return;
    finished_ = true;
    bound_.stop();
    if (!requestPath_.isEmpty())
        Forget();
    if (context_ && done_)
        done_(picture);
    deleteLater();
}

} // namespace platform
