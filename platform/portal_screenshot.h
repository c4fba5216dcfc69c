#pragma once
// One Screenshot call to the desktop portal (screen_picture.h is its user).
// The portal answers by the Response signal of a Request object whose path
// the caller knows ahead from its handle_token, so the signal is subscribed
// to before the call: a portal may answer before its reply to the call
// arrives. Ends once, with the picture or a null one, and deletes itself;
// given up at the bound, it stays to remove the file of a late answer.

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace platform {

class PortalScreenshot : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const QImage& picture)>;

    // done is not called once context is gone.
    PortalScreenshot(const QObject* context, Done done, int waitMs);
    // Sends the call; the answer, a failure or the bound ends it later.
    void start();

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void listen(const QString& requestPath);
    void forget();
    void giveUp();
    void finish(const QImage& picture, bool staysForALateAnswer = false);
    // No more listening; the object goes.
    void end();

    QDBusConnection bus_;
    QPointer<const QObject> context_;
    Done done_;
    QTimer bound_;
    QString requestPath_;
    bool finished_ = false;
    bool ended_ = false;
};

} // namespace platform
