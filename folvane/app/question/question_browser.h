#pragma once
// The school server's teacher page in the binder's browser window, where a
// teacher picks a question material: the window ends with the pick.
// The teacher page lists the question pages; the page a teacher opens is
// titled with the material's number. The login goes with the requests, as
// the answer to the server's authentication, and only to the teacher page's
// own server; it is never part of an address. The browser keeps nothing
// after the window: no cookies, cache or history on disk.

#include "folvane/app/question/browser_program.h"

#include <QString>

#include <optional>
#include <string>

namespace folvane {

// The number a page title names: for a title that is not empty, does not
// hold "ヴァルト" (the service's own pages) and is exactly 8 bytes in code
// page 932, its first blank-separated part (code page 932); else none.
std::optional<std::string> QuestionNumberFromTitle(const QString& title);

// Shows the teacher page (an http or https address without a login,
// TeacherPageUrl) at the top left of the screen, 1024 by 670, in this
// process, until a page names a question number or the teacher closes the
// window; what the browse gave. It fails when the page's renderer ends
// abnormally; a browser engine that cannot start at all may end the process
// (the browser program runs it, browser_program.h).
QuestionBrowse RunQuestionBrowserWindow(const QUrl& teacherPage, const QuestionServerLogin& login);

} // namespace folvane
