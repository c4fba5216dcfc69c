#pragma once
// One Screenshot call to the desktop portal (screen_picture.h is its user).
// The portal answers by the Response signal of a Request object whose path
// the caller knows ahead from its handle_token, so the signal is subscribed
// to before the call: a portal may answer before its reply to the call
// arrives. Ends once, with the picture or a null one, and deletes itself.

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
    void Start();

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void Forget();
    void GiveUp();
    void Finish(const QImage& picture);

    QDBusConnection bus_;
    QPointer<const QObject> context_;
    Done done_;
    QTimer bound_;
    QString requestPath_;
    bool finished_ = false;
};

} // namespace platform
