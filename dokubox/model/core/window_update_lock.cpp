#include "dokubox/model/core/window_update_lock.h"

namespace dokubox {

CWindowUpdateLock::CWindowUpdateLock(QWidget* target) : window(target) {
    if (window && window->updatesEnabled()) {
        window->setUpdatesEnabled(false);
        locked = true;
    }
}

CWindowUpdateLock::~CWindowUpdateLock() {
    if (locked && window) {
        window->setUpdatesEnabled(true);
    }
}

} // namespace dokubox
