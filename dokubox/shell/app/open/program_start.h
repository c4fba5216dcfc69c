#pragma once
// Starting other programs for the folder client: the programs the system's
// associations in the registry store name (an extension's class and its
// "shell\open\command"), the desktop's program for a file type, and the
// browser. Every program gets its arguments as separate argv elements,
// never through a shell, and no start waits without a bound.

#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

namespace dokubox {

// The open command of the extension (with its dot, ".ksrfvw"): the default
// value of Software\Classes\<ext> names a class, whose
// Software\Classes\<class>\shell\open\command default value is the command.
// The current user's classes are asked before the machine's. Nothing is
// created on the way.
std::optional<std::string> FindAssociatedCommand(std::string_view extension);

// The program of an association command: the text before its first double
// quotation mark, less the one blank in front of it; the whole command when
// it has no such mark or begins with one.
std::string ProgramOfCommand(std::string_view command);

// Starts the program (UTF-8 path) with the arguments and does not wait for
// it; false when it could not be started.
bool StartProgram(const std::string& program, const QStringList& arguments);

// Whether the desktop has a program for files of this extension
// (xdg-mime's default for the type's MIME type), and opening a local file
// with it (xdg-open).
bool DesktopHasProgramFor(std::string_view extension);
bool OpenWithDesktop(const std::string& localPath);

// The browser command: VALTO_BROWSER when set, else "xdg-open". Opens the
// address (which must carry no login) in it.
std::string BrowserCommand();
bool OpenInBrowser(const std::string& url);

} // namespace dokubox
