// valto-installer: records or removes an installation of the service in the
// registry store, as the service's installer would.

#include "outside/installer/installer.h"

#include "platform/text.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace outside {
namespace {

constexpr const char* kUsage =
    "usage: valto-installer record [--access-site HOST] [--setup-version TEXT]\n"
    "                              [--install-location FOLDER]\n"
    "       valto-installer remove\n"
    "Writes into the local machine's hive of VALTO_REGISTRY_DIR. Texts are UTF-8.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int record(int argc, char** argv) {
    InstallationRecord r;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::optional<std::string>* field = option == "--access-site"        ? &r.accessSite
                                            : option == "--setup-version"    ? &r.setupVersion
                                            : option == "--install-location" ? &r.installLocation
                                                                             : nullptr;
        std::string cp932;
        if (field == nullptr || i + 1 == argc || !platform::tryUtf8ToCp932(argv[++i], cp932))
            return usage();
        *field = std::move(cp932);
    }
    if (!recordInstallation(r)) {
        std::fputs("valto-installer: cannot write the registry store\n", stderr);
        return 1;
    }
    return 0;
}

int run(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "record")
        return record(argc, argv);
    if (command == "remove" && argc == 2)
        return removeInstallation() ? 0 : 1;
    return usage();
}

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    return outside::run(argc, argv);
}
