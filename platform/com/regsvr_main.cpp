// valto-regsvr: registers (or with -u unregisters) an in-process server in the
// machine's registry (in the folder VALTO_REGISTRY_DIR names, when set), by
// running its own registration entry point; as a user who may only read
// that registry it fails with 0x80070005, access denied.

#include "platform/com/registration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    bool unregister = false;
    const char* module = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 || std::strcmp(argv[i], "--unregister") == 0)
            unregister = true;
        else if (module == nullptr)
            module = argv[i];
        else
            module = "";
    }
    if (module == nullptr || *module == '\0') {
        std::fprintf(stderr, "usage: valto-regsvr [-u] <server library>\n");
        return 2;
    }
    const std::unique_ptr<char, decltype(&std::free)> path(realpath(module, nullptr), &std::free);
    if (!path) {
        std::fprintf(stderr, "valto-regsvr: %s: not found\n", module);
        return 1;
    }
    const platform::com::HResult hr = unregister ? platform::com::unregisterModule(path.get())
                                                 : platform::com::registerModule(path.get());
    if (platform::com::failed(hr)) {
        std::fprintf(stderr, "valto-regsvr: %s: %s failed (0x%08X)%s\n", path.get(),
                     unregister ? "unregistration" : "registration", static_cast<unsigned>(hr),
                     hr == platform::com::E_ACCESSDENIED
                         ? ": access denied; the machine's registry is written by root"
                         : "");
        return 1;
    }
    return 0;
}
