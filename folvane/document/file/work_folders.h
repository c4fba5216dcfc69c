#pragma once
// The binder's work folders: the work root "@FvWork$Dir@" shared by all
// running instances (clipboard files) and this instance's run folder named
// by its start time, which holds the page files and attached copies. Both
// paths end with "/".

#include <ctime>
#include <optional>
#include <string>

namespace folvane {

struct WorkFolders {
    std::string workRoot;
    std::string workFolder;
};

inline constexpr const char* kWorkRootName = "@FvWork$Dir@";

// Creates base/@FvWork$Dir@/YYYYMMDD_HHMMSS/ (local time); nothing when a
// folder cannot be made.
std::optional<WorkFolders> CreateWorkFolders(const std::string& base, std::time_t startTime);
// The same under the program folder, or the per-user data folder when the
// program folder is not writable.
std::optional<WorkFolders> CreateWorkFolders(std::time_t startTime);

} // namespace folvane
