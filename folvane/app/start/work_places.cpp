#include "folvane/app/start/work_places.h"

#include "folvane/app/start/session_file.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/document/work_folders.h"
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
        std::snprintf(number, sizeof number, "_%02d/", instance);
        places.workFolder = places.programFolder + StripTrailingSeparator(name, '/') + number;
    }
    places.workRoot = places.programFolder + kWorkRootName + "/";
    places.viewerDownloadFile = places.programFolder + "$$tmpViewerFile$$.QVX";
    places.restartFile = places.programFolder + kSessionFileName;
    places.restartDocument = places.programFolder + "$$TEMPFOLVANE015$$.qvx";
    return places;
}

} // namespace folvane
