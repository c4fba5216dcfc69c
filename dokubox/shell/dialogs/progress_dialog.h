#pragma once
// Runs one job of the folder client (delete, copy, register, download,
// upload, home folder) on a worker thread behind a modal dialog with an
// animation, a text, a progress bar and a "キャンセル" button.
//
// The job reports progress through its IJobProgress (the dialog itself);
// from the worker thread these calls are queued to the dialog. It polls
// IsCancelled between its steps. The dialog ends only when the job has
// returned: Enter, Esc, the close box and the button never end it early.

#include "dokubox/server/wait/job_progress.h"
#include "dokubox/shell/dialogs/dialog_worker.h"
#include "dokubox/shell/dialogs/ui_bridge.h"

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dokubox {

class CBusyAnimation;

class CProgressDialog : public QDialog, public IJobProgress {
    Q_OBJECT
public:
    // The job starts once the dialog has been drawn, so that the user sees
    // what runs before the job takes the server connection; at the latest
    // this long after the dialog came up.
    static constexpr int kStartDelayMs = 100;

    // caption: code page 932. animationId: 211 for transfers, 212 for deleting.
    CProgressDialog(std::string caption, int animationId, Job job);
    ~CProgressDialog() override;

    // 1 when the job returned non-zero, 2 when it returned 0, its thread
    // could not be started or the program quit while it ran (the job is
    // stopped then and waited for). One dialog runs one job once.
    int DoModal(QWidget* owner);
    // Work of the user-interface thread for the time the job runs: started
    // once the job has (the box is on the screen then), before the dialog
    // ends; call before DoModal. Where the job never starts, it is not run.
    void SetWorkWhileWaiting(std::function<void()> work) { whileWaiting = std::move(work); }

    // IJobProgress, from either thread.
    void SetCaption(const std::string& text) override;
    void SetText(const std::string& text) override;
    void SetRange(std::uint16_t lower, std::uint16_t upper) override;
    void StepIt() override;
    void Complete() override;
    void Cancel() override { stopFlag = true; }
    bool IsCancelled() const override { return stopFlag; }
    const std::atomic<bool>* CancelFlag() const override { return &stopFlag; }

    IClientBoxes& Boxes() override { return boxes; }
    // COverwriteDialog over this dialog.
    int AskOverwrite(const std::string& question) override;

    // The bar as the user sees it; user-interface thread only.
    int Position() const { return position; }
    int RangeLower() const { return lower; }
    int RangeUpper() const { return upper; }
    QString Text() const;

protected:
    void reject() override; // Esc, close box
    void accept() override; // Enter
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Build();
    void StartWorker();
    void OnWorkerFinished();
    void ShowBar();
    // Runs change on the dialog's thread: at once there, queued from a worker.
    void OnUiThread(std::function<void()> change);

    Job job;
    std::function<void()> whileWaiting;
    int result = 0;
    std::atomic<bool> stopFlag{false};
    bool finished = false; // the worker has returned
    CDialogWorker workerThread;
    QProgressBar* progressBar = nullptr;
    QLabel* textControl = nullptr;
    CBusyAnimation* animation = nullptr;
    QPushButton* cancelButton = nullptr;
    int animationId;
    std::string caption;

    int lower = 0;
    int upper = 100;
    int position = 0;
    bool started = false;
    bool workerStarted = false;
    CUiThreadBridge bridge;
    CBridgedBoxes boxes{bridge};
};

} // namespace dokubox
