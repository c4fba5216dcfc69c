/*
 * Holds back the frame's painting for the lock's lifetime, and resumes it only if this lock
 * stopped it.
 */
#include "dokubox/model/core/window_update_lock.h"

#include "dokubox/model/core/view_interfaces.h"

namespace dokubox {

CWindowUpdateLock::CWindowUpdateLock(IFrameWindow* frame) : frame(frame) {
    locked = frame != nullptr && frame->HoldPainting();
}

CWindowUpdateLock::~CWindowUpdateLock() {
    if (locked) {
        frame->ResumePainting();
    }
}

} // namespace dokubox
