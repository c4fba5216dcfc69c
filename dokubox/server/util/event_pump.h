#pragma once

namespace dokubox {

// Runs one round of the calling thread's waiting events. Non-zero when an
// event was handled; 0 when there is nothing to do or the thread has no
// event loop (a worker).
int PumpOneMessage();

} // namespace dokubox
