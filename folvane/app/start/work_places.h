#pragma once
// Where one binder process works. What the binder kept in its program folder
// (its run folder, the shared work root, the session file, the downloaded
// and the restart binders) lives in a per-user state folder instead, since
// an installed program folder is shared and not writable:
//   <state>/YYYYMMDD_HHMMSS_NN/        this process's work folder (NN: its
//                                      instance number, so that binders
//                                      started in the same second differ)
//   <state>/@FvWork$Dir@/              the work root, shared by all running
//                                      binders, removed by the last one
//   <state>/folvanesw.ini              the session file of a restart
//   <state>/$$tmpViewerFile$$.QVX      a viewer binder fetched by URL
//   <state>/$$TEMPFOLVANE015$$.qvx     the binder a restart opens
// Folder paths end with "/".

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

struct WorkPlaces {
    std::string programFolder; // the state folder
    std::string workFolder;    // empty when no name could be made
    std::string workRoot;
    std::string viewerDownloadFile;
    std::string restartFile;
    std::string restartDocument;
};

// userDataDir()/folvane, a private folder (0700) of this user's, made when
// missing; empty when it cannot be had.
std::string BinderStateFolder();

// The places below stateFolder for a process started at `startTime` holding
// instance number `instance`.
WorkPlaces MakeWorkPlaces(const std::string& stateFolder, std::time_t startTime, int instance);

// The instance number of a run folder's name "YYYYMMDD_HHMMSS_NN"; none for
// any other name.
std::optional<int> RunFolderInstance(std::string_view name);

// Removes the run folders of stateFolder whose binders are gone without
// their exit steps (killed, crashed): those whose instance mutex nobody
// holds. A running binder's folder stays.
void RemoveAbandonedRunFolders(const std::string& stateFolder);

} // namespace folvane
