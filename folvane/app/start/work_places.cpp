/*
 * Builds the paths one process works under from a state folder, a start time and an instance
 * number, and later finds folders of that same shape whose owner is gone. MakeWorkPlaces writes
 * the run folder's name and RunFolderInstance reads it back, so the two must change together, or
 * the sweep no longer recognises the folders.
 */
#include "folvane/app/start/work_places.h"

#include "folvane/app/start/instance_limit.h"
#include "folvane/app/start/session_file.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/document/file/work_folders.h"
#include "platform/abandoned_folders.h"
#include "platform/paths.h"

#include <cstdio>

namespace folvane {

std::string BinderStateFolder() {
    const std::string folder = platform::userDataDir() + "/folvane";
    return platform::ensurePrivateDir(folder) ? folder : std::string();
}

WorkPlaces MakeWorkPlaces(const std::string& stateFolder, std::time_t startTime, int instance) {
    WorkPlaces places;
    places.programFolder = service::AddTrailingSlash(stateFolder);
    if (const std::string name = MakeWorkFolderName(startTime); !name.empty()) {
        char number[16];
        // The width of 2 is a minimum, so only instance numbers 0 to 99 give a name that
        // RunFolderInstance accepts.
        std::snprintf(number, sizeof number, "_%02d/", instance);
        places.workFolder = places.programFolder + StripTrailingSeparator(name, '/') + number;
    }
    places.workRoot = places.programFolder + kWorkRootName + "/";
    places.viewerDownloadFile = places.programFolder + "$$tmpViewerFile$$.QVX";
    places.restartFile = places.programFolder + kSessionFileName;
    places.restartDocument = places.programFolder + "$$TEMPFOLVANE015$$.qvx";
    return places;
}

std::optional<int> RunFolderInstance(std::string_view name) {
    // "%Y%m%d_%H%M%S" and "_%02d".
    constexpr std::string_view kShape = "99999999_999999_99";
    // The exact length also makes the fixed indexes 16 and 17 below valid.
    if (name.size() != kShape.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (kShape[i] == '9' ? !digit : name[i] != kShape[i]) {
            return std::nullopt;
        }
    }
    // A name ending in _07 gives 0 * 10 + 7 = 7.
    return (name[16] - '0') * 10 + (name[17] - '0');
}

void RemoveAbandonedRunFolders(const std::string& stateFolder) {
    if (stateFolder.empty()) {
        return;
    }
    platform::removeAbandonedFolders(stateFolder, [](std::string_view name) {
        const std::optional<int> instance = RunFolderInstance(name);
        // Only run folder names yield a mutex name; the work root yields none.
        return instance ? std::optional<std::string>(InstanceMutexName(*instance)) : std::nullopt;
    });
}

} // namespace folvane
