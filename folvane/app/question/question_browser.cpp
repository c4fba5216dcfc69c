#include "folvane/app/question/question_browser.h"

#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/window_directory/widget_window.h"

#include <QAuthenticator>
#include <QCloseEvent>
#include <QEventLoop>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <set>
#include <utility>

namespace folvane {

namespace {

// The browser window of one browse. Its profile is off the record, so what
// the pages leave (cookies, cache, the login) goes with the window.
class QuestionBrowserWindow final : public QWebEngineView {
public:
    QuestionBrowserWindow(const QUrl& server, const QuestionServerLogin& login)
        : server_(server), login_(login), profile_(new QWebEngineProfile()),
          page_(new QWebEnginePage(profile_)) {
        profile_->setHttpAcceptLanguage(QStringLiteral("ja"));
        // The window shows no page icon; fetched, it goes to the server
        // without the login and comes back refused.
        page_->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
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
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, this,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                             failed_ = status != QWebEnginePage::NormalTerminationStatus;
                             end();
                         });
    }

    ~QuestionBrowserWindow() override {
        entry_.close();
        // The page goes before its profile.
        delete page_;
        delete profile_;
    }

    QuestionBrowse Run(const QUrl& page) {
        move(0, 0);
        resize(1024, 670);
        load(page);
        show();
        entry_.open(*this);
        if (!ended_) {
            loop_.exec();
        }
        return {failed_, picked_};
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
    bool failed_ = false;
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

QuestionBrowse RunQuestionBrowserWindow(const QUrl& teacherPage, const QuestionServerLogin& login) {
    QuestionBrowserWindow window(teacherPage, login);
    return window.Run(teacherPage);
}

} // namespace folvane
