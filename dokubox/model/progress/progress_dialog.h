#pragma once
// Runs one job of the folder client (delete, copy, register, download,
// upload, home folder) on a worker thread behind a modal dialog with an
// animation, a text, a progress bar and a "キャンセル" button.
//
// The worker reports progress through SetCaption, SetText, SetRange, StepIt
// and Complete; from the worker thread these are queued to the dialog. It
// polls IsCancelled between its steps. The dialog ends only when the worker
// has returned: Enter, Esc, the close box and the button never end it early.

#include "dokubox/server/wait/dialog_worker.h"
#include "dokubox/server/wait/ui_bridge.h"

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

class CProgressDialog : public QDialog {
    Q_OBJECT
public:
    // The job: runs on the worker thread; non-zero means success.
    using Worker = std::function<int(CProgressDialog* dialog, void* context)>;

    static constexpr int kStartDelayMs = 100;

    // caption: code page 932. animationId: 211 for transfers, 212 for deleting.
    CProgressDialog(std::string caption, int animationId, Worker worker, void* context);
    ~CProgressDialog() override;

    // 1 when the worker returned non-zero, 2 when it returned 0 or its thread
    // could not be started. One dialog runs one job once.
    int DoModal(QWidget* owner);

    // Progress, from either thread. Texts are code page 932.
    void SetCaption(const std::string& text);
    void SetText(const std::string& text);
    void SetRange(std::uint16_t lower, std::uint16_t upper);
    void StepIt();   // one step; past the upper bound the bar starts again
    void Complete(); // the bar to its upper bound

    // The stop request of the button, or of a job's own question.
    void Cancel() { stopFlag = true; }
    bool IsCancelled() const { return stopFlag; }

    // The answer of the job's last overwrite question; the worker's own.
    int overwriteAnswer = 0;

    // For the worker: questions and boxes to the user-interface thread.
    IUiBridge& Ui() { return bridge; }

    // The bar as the user sees it; user-interface thread only.
    int Position() const { return position; }
    int RangeLower() const { return lower; }
    int RangeUpper() const { return upper; }
    QString Text() const;

protected:
    void reject() override; // Esc, close box
    void accept() override; // Enter
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void StartWorker();
    void OnWorkerFinished();
    void ShowBar();
    // Runs change on the dialog's thread: at once there, queued from a worker.
    void OnUiThread(std::function<void()> change);

    Worker worker;
    void* context;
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
    CUiThreadBridge bridge;
};

} // namespace dokubox
