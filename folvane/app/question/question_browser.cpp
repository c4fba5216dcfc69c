#include "folvane/app/question/question_browser.h"

#include "folvane/app/util/binder_utils.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/window_directory/widget_window.h"

#include <QAuthenticator>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <set>
#include <utility>

// Qt's global share context, which Qt WebEngine shares its contexts with.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace folvane {

namespace {

// The share context DeferBrowserGraphics() put in place, not created yet.
QOpenGLContext* deferredShareContext = nullptr;

void CreateDeferredShareContext() {
    if (deferredShareContext == nullptr || deferredShareContext->isValid()) {
        return;
    }
    deferredShareContext->setScreen(QGuiApplication::primaryScreen());
    deferredShareContext->create();
    // What Qt WebEngine sets beside a share context of its own.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void DeleteDeferredShareContext() {
    if (qt_gl_global_share_context() == deferredShareContext) {
        qt_gl_set_global_share_context(nullptr);
    }
    delete deferredShareContext;
    deferredShareContext = nullptr;
}

// The browser window of one browse. Its profile is off the record, so what
// the pages leave (cookies, cache, the login) goes with the window.
class QuestionBrowserWindow final : public QWebEngineView {
public:
    QuestionBrowserWindow(const QUrl& server, const QuestionServerLogin& login)
        : server_(server), login_(login), profile_(new QWebEngineProfile()),
          page_(new QWebEnginePage(profile_)) {
        profile_->setHttpAcceptLanguage(QStringLiteral("ja"));
        setPage(page_);
        setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(page_, &QWebEnginePage::authenticationRequired, this,
                         [this](const QUrl& url, QAuthenticator* authenticator) {
                             answerLogin(url, authenticator);
                         });
        QObject::connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            setWindowTitle(title);
            if (std::optional<std::string> number = QuestionNumberFromTitle(title)) {
                picked_ = std::move(number);
                hide();
                end();
            }
        });
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] { end(); });
    }

    ~QuestionBrowserWindow() override {
        entry_.Close();
        // The page goes before its profile.
        delete page_;
        delete profile_;
    }

    std::optional<std::string> Run(const QUrl& page) {
        move(0, 0);
        resize(1024, 670);
        load(page);
        show();
        entry_.Open(*this);
        if (!ended_) {
            loop_.exec();
        }
        return picked_;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        end();
    }

private:
    // The login goes only to the teacher page's server, once for each of
    // its realms: a second challenge means it was refused, and the request
    // is cancelled rather than asked again and again.
    void answerLogin(const QUrl& url, QAuthenticator* authenticator) {
        const bool ownServer = url.scheme() == server_.scheme() && url.host() == server_.host() &&
                               url.port(defaultPort(url)) == server_.port(defaultPort(server_));
        if (!ownServer || !answeredRealms_.insert(authenticator->realm()).second) {
            *authenticator = QAuthenticator();
            return;
        }
        authenticator->setUser(platform::toQString(login_.loginId));
        authenticator->setPassword(platform::toQString(login_.password));
    }

    static int defaultPort(const QUrl& url) { return url.scheme() == "https" ? 443 : 80; }

    void end() {
        ended_ = true;
        loop_.quit();
    }

    const QUrl server_;
    const QuestionServerLogin login_;
    QWebEngineProfile* profile_;
    QWebEnginePage* page_;
    platform::WidgetWindowEntry entry_;
    std::set<QString> answeredRealms_;
    std::optional<std::string> picked_;
    QEventLoop loop_;
    bool ended_ = false;
};

} // namespace

std::optional<std::string> QuestionNumberFromTitle(const QString& title) {
    const std::string text = platform::fromQString(title);
    if (text.empty() || text.size() != 8 || title.contains(platform::qsjis("ヴァルト"))) {
        return std::nullopt;
    }
    return text.substr(0, text.find(' '));
}

std::optional<std::string> BrowseQuestionPages(const std::string& teacherPage,
                                               const QuestionServerLogin& login) {
    std::string scheme, host, path;
    if (!SplitUrl(teacherPage, &scheme, &host, nullptr, nullptr, &path) ||
        (scheme != "http" && scheme != "https")) {
        return std::nullopt;
    }
    // The page's own address, without a login in it whatever it held.
    QUrl page(platform::toQString(teacherPage));
    page.setUserInfo(QString());
    if (!page.isValid() || page.host().isEmpty()) {
        return std::nullopt;
    }
    CreateDeferredShareContext();
    QuestionBrowserWindow window(page, login);
    return window.Run(page);
}

void DeferBrowserGraphics() {
    // Qt WebEngine makes its share context while the application object is
    // made, unless there is one already: an uncreated one stands in for it.
    if (QCoreApplication::instance() != nullptr || qt_gl_global_share_context() != nullptr) {
        return;
    }
    deferredShareContext = new QOpenGLContext;
    qt_gl_set_global_share_context(deferredShareContext);
    qAddPostRoutine(DeleteDeferredShareContext);
}

} // namespace folvane
