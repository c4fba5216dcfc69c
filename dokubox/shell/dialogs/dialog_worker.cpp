/*
 * Runs a job on a thread of its own and posts its completion to a receiver's event loop; the
 * thread can be joined by blocking or while serving events, and destruction joins it too.
 */
#include "dokubox/shell/dialogs/dialog_worker.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <system_error>

namespace dokubox {

CDialogWorker::~CDialogWorker() {
    Join();
}

bool CDialogWorker::Start(QObject* receiver, std::function<void()> job,
                          std::function<void()> finished) {
    try {
        thread =
            std::thread([this, receiver, job = std::move(job), finished = std::move(finished)] {
                job();
                // Set before the call is posted: the loop in JoinServing, woken by that event,
                // must find the flag true or it could sleep again.
                ended = true;
                // Also wakes a JoinServing that waits for the flag.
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

void CDialogWorker::JoinServing() {
    while (thread.joinable() && !ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Join();
}

} // namespace dokubox
