/*
 * Makes the shared work root and below it a run folder named from the local start time, for
 * example 20240131_090507. The paths are kept with their closing slash, which is taken off for
 * makeDirs; a failure at any step gives no folders.
 */
#include "folvane/document/file/work_folders.h"

#include "platform/paths.h"

namespace folvane {

std::optional<WorkFolders> CreateWorkFolders(const std::string& base, std::time_t startTime) {
    std::tm local{};
    if (!localtime_r(&startTime, &local)) {
        return std::nullopt;
    }
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    WorkFolders folders;
    folders.workRoot = base + "/" + kWorkRootName + "/";
    folders.workFolder = folders.workRoot + stamp + "/";
    const auto withoutSlash = [](const std::string& p) { return p.substr(0, p.size() - 1); };
    if (!platform::makeDirs(withoutSlash(folders.workRoot)) ||
        !platform::makeDirs(withoutSlash(folders.workFolder))) {
        return std::nullopt;
    }
    return folders;
}

std::optional<WorkFolders> CreateWorkFolders(std::time_t startTime) {
    return CreateWorkFolders(platform::writableProgramDir(), startTime);
}

} // namespace folvane
