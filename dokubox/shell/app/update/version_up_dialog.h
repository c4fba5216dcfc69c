#pragma once
// "バージョンアップ" (dialog 251): runs the version check on a worker thread
// while the user-interface thread waits in its modal loop. The worker talks
// to the dialog only through queued calls and the stop flag; the dialog ends
// only once the worker has returned: 1 when it returned non-zero, else 2.

#include "dokubox/shell/app/update/version_check.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dokubox {

class CVersionUpDialog : public QDialog, public IVersionProgress {
public:
    using Worker = std::function<int(IVersionProgress&)>;

    explicit CVersionUpDialog(Worker worker, QWidget* parent = nullptr);
    ~CVersionUpDialog() override;

    int DoModal(QWidget* parent);

    // IVersionProgress, for the worker thread.
    void SetTitle(const std::string& text) override;
    void SetMessage(const std::string& text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPos(int position) override;
    void FillProgress() override;
    bool IsStopRequested() const override { return stopRequested.load(); }

    QPushButton* StopButton() const { return stopButton; }
    QLabel* MessageText() const { return messageText; }

protected:
    void accept() override {} // IDOK: nothing
    void reject() override;   // Esc, the close box: only once the worker has returned

private:
    void StartWorker();

    Worker worker;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> finished{false};
    int result = 0;
    QLabel* messageText = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* stopButton = nullptr;
};

} // namespace dokubox
