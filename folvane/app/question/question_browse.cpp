/*
 * Shows the teacher page from a child process and turns that process's end into a result. The
 * address goes to the child as its argument and the login through its standard input, which is
 * then closed. A nested event loop waits for the exit; then the exit status gives the failed flag
 * and the first output line the number.
 */
#include "folvane/app/question/question_browse.h"

#include "platform/qt_text.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <cstdio>
#include <optional>
#include <string_view>

namespace folvane {

namespace {

// The number of the program's output: its first line, at most a number's
// 8 bytes.
std::optional<std::string> NumberOf(const QByteArray& output) {
    const int end = output.indexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    // "kq654321" arrives as "a3E2NTQzMjE=" and a line break; the limit of 8 counts the decoded
    // bytes.
    std::optional<std::string> number =
        BrowserProgramValue(std::string_view(output.constData(), static_cast<std::size_t>(end)));
    if (!number || number->empty() || number->size() > 8) {
        return std::nullopt;
    }
    return number;
}

} // namespace

QuestionBrowse BrowseQuestionPages(const std::optional<service::DavUrl>& teacherPage,
                                   const QuestionServerLogin& login) {
    QuestionBrowse browse;
    if (!teacherPage || (teacherPage->scheme != "http" && teacherPage->scheme != "https")) {
        return browse;
    }
    QProcess browser;
    browser.setProgram(QCoreApplication::applicationDirPath() + "/" + kQuestionBrowserProgram);
    browser.setArguments({BrowserAddress(*teacherPage).toString(QUrl::FullyEncoded)});
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    // A quit before exec() has no effect, so the loop below is entered only while the process
    // still runs.
    QObject::connect(&browser, &QProcess::finished, &loop, &QEventLoop::quit);
    browser.start();
    if (!browser.waitForStarted()) {
        std::fprintf(stderr, "folvane: the browser program cannot be started: %s\n",
                     browser.errorString().toLocal8Bit().constData());
        browse.failed = true;
        return browse;
    }
    browser.write(QByteArray::fromStdString(BrowserProgramLine(login.loginId) +
                                            BrowserProgramLine(login.password)));
    browser.closeWriteChannel();
    // The binder's windows are served meanwhile; a loop that ends early (the
    // binder ends) takes the browser down with the process object.
    if (browser.state() == QProcess::Running) {
        loop.exec();
    }
    // Still running means the loop was ended from elsewhere: no number, but no failure to report
    // either.
    if (browser.state() != QProcess::NotRunning) {
        return browse;
    }
    browse.failed = browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0;
    browse.number = NumberOf(browser.readAllStandardOutput());
    return browse;
}

} // namespace folvane
