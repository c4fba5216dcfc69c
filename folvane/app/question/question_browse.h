#pragma once
// The teacher page shown by the browser program (browser_program.h) while
// the binder waits, serving its own windows: the number the teacher picked,
// or that the browser could not start or broke off. A browser that fails
// never takes the binder with it.

#include "folvane/app/question/browser_program.h"

#include <string>

namespace folvane {

// Runs the browser program beside this program on the teacher page (an
// http or https address; for any other nothing is started and nothing
// fails) until its window ends.
QuestionBrowse BrowseQuestionPages(const std::string& teacherPage,
                                   const QuestionServerLogin& login);

} // namespace folvane
