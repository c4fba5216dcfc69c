/*
 * Shows a job's warning through the message boxes of its progress object.
 */
#include "dokubox/model/ops/job_messages.h"

#include "dokubox/server/wait/job_progress.h"

namespace dokubox {

void JobWarning(IJobProgress& progress, const std::string& text) {
    progress.Boxes().ShowWarning(text);
}

} // namespace dokubox
