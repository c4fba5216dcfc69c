/*
 * Looks up programs for file types and starts them detached. The desktop and browser openers both
 * end in StartProgram, so their true means that a process started, not that the file or page was
 * shown.
 */
#include "dokubox/shell/app/open/program_start.h"

#include "platform/file_association.h"

#include <QMimeDatabase>
#include <QProcess>
#include <cstdlib>

namespace dokubox {

namespace {

constexpr int kQueryTimeout = 3000; // ms: a desktop query that hangs is no answer

} // namespace

std::optional<std::string> FindAssociatedCommand(std::string_view extension) {
    return platform::findAssociatedCommand(extension);
}

std::string ProgramOfCommand(std::string_view command) {
    return platform::programOfCommand(command);
}

bool StartProgram(const std::string& program, const QStringList& arguments) {
    if (program.empty()) {
        return false;
    }
    // Detached: the program lives on after the client; only its start is awaited.
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

bool DesktopHasProgramFor(std::string_view extension) {
    // Matches by name alone, so no file has to exist: ".docx" is looked up as "x.docx". An unknown
    // extension yields the default type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QString::fromStdString("x" + std::string(extension)), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return false;
    }
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {"query", "default", type.name()});
    // Also false when xdg-mime cannot be started. After a timeout the killed process gets a second
    // wait, about 6 s in all at most.
    if (!query.waitForFinished(kQueryTimeout)) {
        query.kill();
        query.waitForFinished(kQueryTimeout);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool OpenWithDesktop(const std::string& localPath) {
    return StartProgram("xdg-open", {QString::fromStdString(localPath)});
}

std::string BrowserCommand() {
    // An empty variable counts as unset. The value is the program as a whole, without arguments.
    const char* browser = std::getenv("VALTO_BROWSER");
    return browser != nullptr && *browser != '\0' ? std::string(browser) : std::string("xdg-open");
}

bool OpenInBrowser(const std::string& url) {
    return StartProgram(BrowserCommand(), {QString::fromStdString(url)});
}

} // namespace dokubox
