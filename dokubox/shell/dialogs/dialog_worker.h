#pragma once
// The worker thread behind a waiting dialog: it runs one job and, when the job
// has returned, reports the end to the dialog's thread by a queued call.

#include <QObject>
#include <atomic>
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
    // Waits for the job's end while this thread serves its events, the
    // questions the job asks it among them: for a dialog whose loop the
    // program's quit ended before the job did.
    void JoinServing();

private:
    std::thread thread;
    std::atomic<bool> ended{false};
};

} // namespace dokubox
