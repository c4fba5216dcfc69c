#pragma once
// The worker thread behind a waiting dialog: it runs one job and, when the job
// has returned, reports the end to the dialog's thread by a queued call.

#include <QObject>
#include <functional>
#include <thread>

namespace dokubox {

class CDialogWorker {
public:
    CDialogWorker() = default;
    ~CDialogWorker();
    CDialogWorker(const CDialogWorker&) = delete;
    CDialogWorker& operator=(const CDialogWorker&) = delete;

    // Runs job on a new thread; afterwards finished runs on receiver's thread.
    // False when the thread could not be started (nothing runs then).
    bool Start(QObject* receiver, std::function<void()> job, std::function<void()> finished);
    // Waits for the thread; call once finished has run.
    void Join();

private:
    std::thread thread;
};

} // namespace dokubox
