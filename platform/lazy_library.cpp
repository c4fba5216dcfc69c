#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {
namespace {

// The handles by library, opened once a process whatever thread asks first.
// Nothing here is ever destroyed or on the heap: a thread may still call
// into a library while the process exits (a probe of the sound server that
// the exit waits for), and a library of ours that holds a copy of this
// table may be unloaded, which leaves nothing behind.
struct Opened {
    char soname[64]; // a copy: the name's own text may go with its library
    void* handle;
};
constinit std::mutex openedMutex;
constinit std::array<Opened, 32> opened{};

[[noreturn]] void missing(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace

void* LazyLibrary::Handle() {
    const std::lock_guard lock(openedMutex);
    const std::size_t length = std::strlen(soname_);
    for (Opened& entry : opened) {
        if (entry.soname[0] == '\0' && length < sizeof entry.soname) {
            entry.handle = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
            std::memcpy(entry.soname, soname_, length + 1);
            return entry.handle;
        }
        if (std::strcmp(entry.soname, soname_) == 0)
            return entry.handle;
    }
    // More libraries than the table holds: opened again, which the loader
    // answers with the same handle.
    return ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
}

bool LazyLibrary::Available() {
    return Handle() != nullptr;
}

void* LazyLibrary::Function(const char* name) {
    void* handle = Handle();
    if (handle == nullptr)
        missing(std::string("cannot open ") + soname_);
    void* function = ::dlsym(handle, name);
    if (function == nullptr)
        missing(std::string(soname_) + " has no " + name);
    return function;
}

} // namespace platform
