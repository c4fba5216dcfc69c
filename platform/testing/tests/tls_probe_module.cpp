// A library with thread-local data, loaded at run time: the dynamic linker
// gives each thread its own block of it on the thread's first use.

namespace {
thread_local long slot[2];
}

extern "C" __attribute__((visibility("default"))) long* ValtoTlsProbeSlot() {
    return slot;
}
