#include "dokubox/shell/dialogs/dialog_worker.h"

#include <system_error>

namespace dokubox {

CDialogWorker::~CDialogWorker() {
    Join();
}

bool CDialogWorker::Start(QObject* receiver, std::function<void()> job,
                          std::function<void()> finished) {
    try {
        thread = std::thread([receiver, job = std::move(job), finished = std::move(finished)] {
            job();
            QMetaObject::invokeMethod(receiver, finished, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CDialogWorker::Join() {
    if (thread.joinable())
        thread.join();
}

} // namespace dokubox
