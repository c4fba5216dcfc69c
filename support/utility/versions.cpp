/*
 * Reports versions as text, with failure folded into that text: "-1" for the set-up version, an
 * empty string for a module. Only the set-up version depends on the membership check. Both reports
 * start from values the installer recorded, read through ReadInstallValue.
 */
#include "support/utility/versions.h"

#include "platform/text.h"
#include "service/install/installation_values.h"
#include "service/install/version_note.h"
#include "service/text/path_util.h"
#include "support/utility/utility_settings.h"

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace support::utility {
namespace {

constexpr char kAdministratorsGroup[] = "sudo";
constexpr std::size_t kMaxPathLength = 259;

// The installed modules, in the install layout (the folders of the service's
// installation, the file names of this platform).
struct ModuleRow {
    const char* label;
    const char* path;
};
constexpr ModuleRow kModules[] = {
    {"ValtoCrypt:", "/ValtoCrypt/libValtoCrypt.so"},
    {"Dokubox:", "/valto_dx/dokubox"},
    {"Folvane:", "/valto_app/folvane"},
    {"FolvaneViewer:", "/valto_app/folvane_viewer"},
    {"ValtoUtility:", "/valto_Utility/libValtoUtility.so"},
    {"Pellion:", "/valto_Utility/libPellion.so"},
};

} // namespace

bool IsUserAdministrator() {
    if (::geteuid() == 0) {
        return true;
    }
    const group* administrators = ::getgrnam(kAdministratorsGroup);
    if (administrators == nullptr) {
        return false;
    }
    const gid_t wanted = administrators->gr_gid;
    // The supplementary list need not contain the effective group, so that one is compared apart.
    if (::getegid() == wanted) {
        return true;
    }
    // The first call only asks for the number of groups. If it gives -1, the vector is empty, the
    // second call fails as well and the loop does not run.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == wanted) {
            return true;
        }
    }
    return false;
}

std::string GetClientVersion() {
    if (!IsUserAdministrator()) {
        return "-1";
    }
    return ReadInstallValue(service::install::kSetupVersion).value_or("-1");
}

std::string GetFileProductVersion(const std::string& path) {
    const auto info = service::install::ReadVersionNote(path);
    return info ? service::install::FormatVersion(info->product) : std::string();
}

std::string GetModuleVersion() {
    const std::string install = ReadInstallValue(service::install::kInstallLocation).value_or("");
    if (install.empty()) {
        return {};
    }
    // Each row's path starts with "/", so a separator left at the end would be doubled.
    const std::string folder =
        service::StripTrailingSlash(service::StripTrailingBackslash(install));
    std::string text;
    for (const ModuleRow& row : kModules) {
        if (!text.empty()) {
            text += '\n';
        }
        text += row.label;
        const std::string path = folder + row.path;
        // The length is counted in code page 932 bytes, before the conversion. A longer path keeps
        // its label with no version after it, so the other rows are unaffected.
        if (path.size() <= kMaxPathLength) {
            text += GetFileProductVersion(platform::cp932ToUtf8(path));
        }
    }
    return text;
}

} // namespace support::utility
