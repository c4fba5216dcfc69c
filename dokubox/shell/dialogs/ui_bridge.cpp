/*
 * Carries a question from a worker thread to the thread the bridge object lives on, and its
 * integer answer back. ask() and the three client boxes wrap their work in a callable for run(),
 * which picks the thread.
 */
#include "dokubox/shell/dialogs/ui_bridge.h"

#include "dokubox/shell/dialogs/message_boxes.h"

#include <QThread>
#include <QWidget>

namespace dokubox {

CUiThreadBridge::CUiThreadBridge(QWidget* parent) : parentWidget(parent) {}

int CUiThreadBridge::ask(const platform::MessageBoxRequest& request) {
    return run([&request](QWidget*) { return platform::showMessageBox(request); });
}

int CUiThreadBridge::run(const std::function<int(QWidget* parent)>& question) {
    // A blocking queued call to the caller's own thread would deadlock, so the question is asked
    // directly here.
    if (QThread::currentThread() == thread())
        return question(parentWidget.data());
    int answer = 0;
    // Capturing locals by reference works because this call returns only after the lambda has run.
    QMetaObject::invokeMethod(
        this, [&] { answer = question(parentWidget.data()); }, Qt::BlockingQueuedConnection);
    return answer;
}

void CBridgedBoxes::ShowInfo(const std::string& text) {
    bridge.run([&text](QWidget* parent) {
        InfoMessageBox(parent, "%s", text.c_str());
        return 1;
    });
}

void CBridgedBoxes::ShowWarning(const std::string& text) {
    bridge.run([&text](QWidget* parent) {
        WarningMessageBox(parent, "%s", text.c_str());
        return 1;
    });
}

int CBridgedBoxes::Confirm(const std::string& caption, int defaultAnswer, const std::string& text) {
    return bridge.run([&](QWidget* parent) {
        return ConfirmMessageBox(parent, caption, defaultAnswer, "%s", text.c_str());
    });
}

} // namespace dokubox
