#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace platform {
namespace {

// The handles by library, opened once a process whatever thread asks first.
// Never destroyed: a thread may still call into a library while the process
// exits (a probe of the sound server that the exit waits for).
struct Opened {
    std::mutex mutex;
    std::map<std::string, void*> handles;
};

Opened& opened() {
    static Opened* const o = new Opened;
    return *o;
}

[[noreturn]] void missing(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace

void* LazyLibrary::Handle() {
    Opened& o = opened();
    const std::lock_guard lock(o.mutex);
    const auto [at, added] = o.handles.try_emplace(soname_, nullptr);
    if (added)
        at->second = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    return at->second;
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
