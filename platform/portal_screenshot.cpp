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
QString nextToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("valto_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Where the portal puts the Request object of a token: the caller's unique
// name without its ":" and with "_" for each ".".
QString requestPathOf(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QImage readPicture(const QString& path) {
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
    connect(&bound_, &QTimer::timeout, this, &PortalScreenshot::giveUp);
}

void PortalScreenshot::start() {
    if (!bus_.isConnected()) {
        finish(QImage());
        return;
    }
    const QString token = nextToken();
    listen(requestPathOf(bus_, token));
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
        if (ended_)
            return;
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // No portal, or none with a Screenshot; after the bound, no answer
            // is coming either.
            if (finished_)
                end();
            else
                finish(QImage());
            return;
        }
        // A portal older than handle_token names its own Request object.
        const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
        if (path != requestPath_) {
            forget();
            listen(path);
        }
    });
}

void PortalScreenshot::listen(const QString& requestPath) {
    requestPath_ = requestPath;
    bus_.connect(kPortal, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshot::forget() {
    bus_.disconnect(kPortal, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshot::onResponse(uint response, const QVariantMap& results) {
    if (ended_)
        return;
    // Only a file of this machine (file:///) is read or removed: a file URI
    // naming a host is a file elsewhere, which toLocalFile would turn into
    // "//HOST/...", a path of this machine's.
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    const QString path = uri.isLocalFile() && uri.host().isEmpty() ? uri.toLocalFile() : QString();
    // The file was written for this call only: it goes once read, so that
    // no picture of the screen is left among the user's files; also when the
    // answer comes after the bound, too late to be shown.
    QImage picture;
    if (!path.isEmpty()) {
        // 0: taken; 1: the user refused; 2: another end.
        if (response == 0 && !finished_)
            picture = readPicture(path);
        QFile::remove(path);
    }
    if (finished_)
        end();
    else
        finish(picture);
}

void PortalScreenshot::giveUp() {
    // The portal's question, if it still shows one, goes too.
    bus_.send(
        QDBusMessage::createMethodCall(kPortal, requestPath_, kRequest, QStringLiteral("Close")));
    // A portal may answer all the same: the request stays to remove the
    // file of that answer (until the program ends).
    finish(QImage(), /*staysForALateAnswer=*/true);
}

void PortalScreenshot::finish(const QImage& picture, bool staysForALateAnswer) {
    if (finished_)
        return;
    finished_ = true;
    bound_.stop();
    if (context_ && done_)
        done_(picture);
    if (!staysForALateAnswer)
        end();
}

void PortalScreenshot::end() {
    if (ended_)
        return;
    ended_ = true;
    if (!requestPath_.isEmpty())
        forget();
    deleteLater();
}

} // namespace platform
