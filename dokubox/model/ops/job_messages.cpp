#include "dokubox/model/ops/job_messages.h"

#include "dokubox/server/util/message_boxes.h"
#include "dokubox/server/wait/job_progress.h"
#include "dokubox/server/wait/ui_bridge.h"

namespace dokubox {

void JobWarning(IJobProgress& progress, const std::string& text) {
    progress.Ui().run([&text](QWidget* parent) {
        WarningMessageBox(parent, "%s", text.c_str());
        return 1;
    });
}

} // namespace dokubox
