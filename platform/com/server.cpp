/*
 * Finds the file that holds a given address; realpath makes the loader's name absolute, as
 * registerServer demands, and a failed lookup gives an empty string.
 */
#include "platform/com/server.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace platform::com {

std::string modulePathOf(const void* addressInModule) {
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::unique_ptr<char, decltype(&std::free)> full(realpath(info.dli_fname, nullptr),
                                                           &std::free);
    return full ? std::string(full.get()) : std::string();
}

} // namespace platform::com
