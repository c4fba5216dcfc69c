/*
 * Runs a question on the bridge's own thread and hands its int answer to the caller, whichever
 * thread asks.
 */
#include "dokubox/server/wait/ui_bridge.h"

#include <QThread>
#include <QWidget>

namespace dokubox {

CUiThreadBridge::CUiThreadBridge(QWidget* parent) : parentWidget(parent) {}

int CUiThreadBridge::ask(const platform::MessageBoxRequest& request) {
    return run([&request](QWidget*) { return platform::showMessageBox(request); });
}

int CUiThreadBridge::run(const std::function<int(QWidget* parent)>& question) {
    // A blocking queued call to the caller's own thread would deadlock, so the question runs
    // directly here.
    if (QThread::currentThread() == thread())
        return question(parentWidget.data());
    int answer = 0;
    QMetaObject::invokeMethod(
        this, [&] { answer = question(parentWidget.data()); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace dokubox
