#pragma once
// The values of the binder process that start-up fixes and the frame, the
// view and the commands read: where it works, who uses it, the login data
// and where the open binder is saved.

#include "folvane/app/start/document_path.h"
#include "folvane/app/start/session_parameters.h"
#include "folvane/app/start/valto_crypt.h"
#include "folvane/app/start/work_places.h"
#include "platform/window_directory/window_directory.h"

#include <optional>
#include <string>

namespace folvane {

class MciSound;

// Where the open binder was opened from or saved to (the file commands keep
// it): its path (a local file, or the server location, which the path
// knows) and whether it has one that overwriting may use, which a new or
// imported binder has not, nor one whose open failed.
struct SaveLocation {
    DocumentPath documentPath;
    bool hasSaveLocation = false;
    // The running hand-off to the folder client is a save (or an open).
    bool serverSave = false;
    // The folder client's frame, as its "+HWND+" answer gave it.
    platform::WindowHandle folderClientWindow = 0;
};

struct ApplicationState {
    WorkPlaces places;
    bool teacherMode = true;
    bool standAlone = false;
    // The school server's teacher page (start_data.h); none without one.
    std::optional<service::DavUrl> teacherPage;
    // The folder of the question material in the work folder.
    std::string kyozaiFolderName;
    SessionParameters session;
    // The start command's or the restart's key/value map; absent in
    // stand-alone starts. A server hand-off copies it whole.
    std::optional<CValtoCrypt> startCommand;
    // Set by the viewer's edit command: the binder the next editor opens.
    std::string restartDocumentPath;
    bool restartMode = false;
    // The viewer start a viewer restart runs: the start file of the command
    // line, or the one a second viewer start handed over. The process has
    // one thread, so it needs no lock.
    std::string pendingViewerPath;
    SaveLocation saveLocation;
    // The process's sound player (the application's), for the viewer.
    MciSound* sound = nullptr;
};

} // namespace folvane
