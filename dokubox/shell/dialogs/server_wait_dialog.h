#pragma once
// Runs one server call on a worker thread while the user-interface thread
// waits in a modal loop. The dialog ("サーバー通信中", an animation and a
// message) comes onto the screen only when the call takes longer than two
// seconds; until then it is hidden, yet the program's other windows take no
// input. Enter and Esc do nothing while the call runs; the user cannot end it.

#include "dokubox/shell/dialogs/dialog_worker.h"
#include "dokubox/shell/dialogs/ui_bridge.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <functional>
#include <string>

class QLabel;

namespace dokubox {

class CBusyAnimation;

class CServerWaitDialog : public QDialog {
    Q_OBJECT
public:
    // The call: runs on the worker thread; non-zero means success.
    using Callback = std::function<int(CServerWaitDialog* dialog, void* argument)>;

    // The call starts once the modal loop runs: the box is off the screen
    // then, so a delay would draw nothing and only hold the call back.
    static constexpr int kStartDelayMs = 0;
    static constexpr int kShowDelayMs = 2000;

    CServerWaitDialog(int animationId, Callback callback, void* argument);
    ~CServerWaitDialog() override;

    // Texts (code page 932); set them before DoModal. An empty caption keeps
    // "サーバー通信中".
    void SetCaption(const std::string& text) { caption = text; }
    void SetMessage(const std::string& text) { message = text; }

    // Runs the call; 1 when it returned non-zero, 2 when it returned 0, its
    // thread could not be started or the program quit while it ran (the call
    // is waited for then). One dialog runs one call once.
    int DoModal(QWidget* parent);

    // For the call: questions and boxes to the user-interface thread.
    IUiBridge& Ui() { return bridge; }

protected:
    void reject() override; // Esc
    void accept() override; // Enter
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void StartWorker();
    void ShowOverParent();
    void OnWorkerFinished();
    void End(int code);

    Callback callback;
    void* argument;
    int result = 0;
    std::atomic<int> done{0};
    CDialogWorker workerThread;
    QLabel* messageText = nullptr;
    CBusyAnimation* animation = nullptr;
    int animationId;
    std::string caption;
    std::string message;

    CUiThreadBridge bridge;
    QEventLoop loop;
    QPointer<QWidget> parentWindow;
    QSet<QWidget*> blockedWindows; // the program's windows while the call runs
    int exitCode = 2;
    bool running = false;
};

} // namespace dokubox
