#pragma once
// The school server's teacher page in a browser window of the binder's own,
// where a teacher picks a question material: the window ends with the pick.
// The teacher page lists the question pages; the page a teacher opens is
// titled with the material's number. The login goes with the requests, as
// the answer to the server's authentication, and only to the teacher page's
// own server; it is never part of an address. The browser keeps nothing
// after the window: no cookies, cache or history on disk.

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace folvane {

struct QuestionServerLogin {
    std::string loginId; // code page 932
    std::string password;
};

// The number a page title names: for a title that is not empty, does not
// hold "ヴァルト" (the service's own pages) and is exactly 8 bytes in code
// page 932, its first blank-separated part (code page 932); else none.
std::optional<std::string> QuestionNumberFromTitle(const QString& title);

// Shows the teacher page (an http or https address without a login) at the
// top left of the screen, 1024 by 670, until a page names a question
// number or the teacher closes the window; the number picked, or none
// (also when the address is not a web address). The binder's own windows
// are served meanwhile.
std::optional<std::string> BrowseQuestionPages(const std::string& teacherPage,
                                               const QuestionServerLogin& login);

// Qt WebEngine, linked into the binder, has Qt create an OpenGL context as
// the application object is made: with a software renderer a good part of
// the binder's start. Called before the application object is made, this
// leaves that context uncreated until the first browser window needs it.
void DeferBrowserGraphics();

} // namespace folvane
