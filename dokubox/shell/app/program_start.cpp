/*
 * Finds the program that opens a file type and starts programs detached from the client. The
 * registry way goes from the extension to a program id and from there to its open command, which
 * ProgramOfCommand cuts down to the program; the desktop way asks xdg-mime whether a program
 * exists and leaves the opening to xdg-open. OpenWithDesktop and OpenInBrowser both end in
 * StartProgram, whose result tells of the start and not of what the program does afterwards.
 */
#include "dokubox/shell/app/program_start.h"

#include "platform/registry.h"

#include <QMimeDatabase>
#include <QProcess>
#include <cstdlib>

namespace dokubox {

namespace {

constexpr int kQueryTimeout = 3000; // ms: a desktop query that hangs is no answer

// An empty default value counts as none, so the search goes on from the user's hive to the
// machine's. The user's entry wins when both have one.
std::optional<std::string> DefaultValue(std::string_view key) {
    const std::string path = "Software\\Classes\\" + std::string(key);
    for (const platform::Hive hive : {platform::Hive::CurrentUser, platform::Hive::LocalMachine}) {
        if (const auto opened = platform::RegistryKey::open(hive, path)) {
            if (auto text = opened->readText(""); text && !text->empty()) {
                return text;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindAssociatedCommand(std::string_view extension) {
    // The extension becomes one key name under the class root; a backslash in it would lead to a
    // deeper key instead.
    if (extension.empty() || extension.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> progId = DefaultValue(extension);
    // The program id read from the store becomes part of a key path in its turn, so the same rule
    // holds for it.
    if (!progId || progId->find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return DefaultValue(*progId + "\\shell\\open\\command");
}

// Keeps what stands before the first quotation mark, less one blank: `viewer "%1"` has the mark at
// 7 and the blank at 6, which gives `viewer`. A text without a mark, or with one at the very
// start, comes back whole; that test also keeps `end - 1` from running below zero.
std::string ProgramOfCommand(std::string_view command) {
    const std::size_t quote = command.find('"');
    if (quote == std::string_view::npos || quote == 0) {
        return std::string(command);
    }
    std::size_t end = quote;
    if (command[end - 1] == ' ') {
        --end;
    }
    return std::string(command.substr(0, end));
}

bool StartProgram(const std::string& program, const QStringList& arguments) {
    if (program.empty()) {
        return false;
    }
    // Detached: the program lives on after the client; only its start is awaited.
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

bool DesktopHasProgramFor(std::string_view extension) {
    // Matching by extension looks at the name alone, so the made-up file "x.pdf" need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QString::fromStdString("x" + std::string(extension)), QMimeDatabase::MatchExtension);
    // Qt answers an extension it does not know with the default type, application/octet-stream,
    // which says nothing about a program.
    if (!type.isValid() || type.isDefault()) {
        return false;
    }
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {"query", "default", type.name()});
    // False also covers an xdg-mime that could not be started. After the kill, the second wait
    // lets the process end before `query` is destroyed.
    if (!query.waitForFinished(kQueryTimeout)) {
        query.kill();
        query.waitForFinished(kQueryTimeout);
        return false;
    }
    // A normal end with empty output means that no default program is set, so the text is tested
    // as well as the exit code.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool OpenWithDesktop(const std::string& localPath) {
    return StartProgram("xdg-open", {QString::fromStdString(localPath)});
}

std::string BrowserCommand() {
    const char* browser = std::getenv("VALTO_BROWSER");
    // A variable set to nothing counts as unset. Its whole text is taken as the program's name;
    // arguments in it are not split off.
    return browser != nullptr && *browser != '\0' ? std::string(browser) : std::string("xdg-open");
}

bool OpenInBrowser(const std::string& url) {
    return StartProgram(BrowserCommand(), {QString::fromStdString(url)});
}

} // namespace dokubox
