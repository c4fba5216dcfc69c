#include "dokubox/server/util/event_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

namespace dokubox {

int PumpOneMessage() {
    if (QCoreApplication::instance() == nullptr) {
        return 0;
    }
    // Only a thread with an event loop has a dispatcher; workers have none.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return 0;
    }
    return dispatcher->processEvents(QEventLoop::AllEvents) ? 1 : 0;
}

} // namespace dokubox
