#pragma once
// The teacher page shown by the browser program (browser_program.h) while
// the binder waits, serving its own windows: the number the teacher picked,
// or that the browser could not start or broke off. A browser that fails
// never takes the binder with it.

#include "folvane/app/question/browser_program.h"

#include <string>

namespace folvane {

// Runs the browser program beside this program on the teacher page until
// its window ends; without a page (or with one that is no http or https
// address) nothing is started and nothing fails.
QuestionBrowse BrowseQuestionPages(const std::optional<service::DavUrl>& teacherPage,
                                   const QuestionServerLogin& login);

} // namespace folvane
