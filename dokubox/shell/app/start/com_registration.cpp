/*
 * Recognises the COM switches on a command line and writes or removes the client's application id
 * in the local machine's registry. ScanComSwitch only classifies the line; acting on the result is
 * left to the caller. RegisterAppId and UnregisterAppId work on the same two keys and answer in
 * the manner of an exit code, 0 for success.
 */
#include "dokubox/shell/app/start/com_registration.h"

#include "platform/registry.h"

#include <strings.h>

namespace dokubox {

namespace {

constexpr const char* kAppIdRoot = "Software\\Classes\\AppID";
constexpr const char* kAppName = "dokubix3b";
constexpr const char* kExeKey = "dokubix3b.EXE";

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

ComSwitch ScanComSwitch(const std::string& commandLine) {
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // In "/tmp/RegServer" the first slash is followed by "tmp/RegServer", which is no switch,
        // and the second stands after "p", so it is passed over and the result is None.
        if ((c != '-' && c != '/') || (i > 0 && commandLine[i - 1] != ' ')) {
            continue;
        }
        const std::string rest = commandLine.substr(i + 1);
        if (EqualsIgnoringCase(rest, "UnregServer")) {
            return ComSwitch::UnregServer;
        }
        if (EqualsIgnoringCase(rest, "RegServer")) {
            return ComSwitch::RegServer;
        }
        if (EqualsIgnoringCase(rest, "Automation") || EqualsIgnoringCase(rest, "Embedding")) {
            return ComSwitch::ServerMode;
        }
    }
    return ComSwitch::None;
}

int RegisterAppId() {
    const std::string root = kAppIdRoot;
    // Both keys are created before either value is written, so no value is written when one of
    // them cannot be created.
    auto idKey = platform::RegistryKey::create(platform::Hive::LocalMachine, root + "\\" + kAppId);
    auto exeKey =
        platform::RegistryKey::create(platform::Hive::LocalMachine, root + "\\" + kExeKey);
    if (!idKey || !exeKey || !idKey->writeText("", kAppName) ||
        !exeKey->writeText("AppID", kAppId)) {
        return 1;
    }
    return 0;
}

int UnregisterAppId() {
    const std::string root = kAppIdRoot;
    bool ok = true;
    for (const char* name : {kAppId, kExeKey}) {
        const std::string path = root + "\\" + name;
        // A key that is not there counts as removed, so a second run succeeds too.
        if (platform::RegistryKey::open(platform::Hive::LocalMachine, path)) {
            // deleteTree stands to the left of `&& ok` so that the second key is still removed
            // after the first one failed.
            ok = platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, path) && ok;
        }
    }
    return ok ? 0 : 1;
}

} // namespace dokubox
