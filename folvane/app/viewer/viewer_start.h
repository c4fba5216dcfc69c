#pragma once
// The viewer's start: RunViewerWithParameters loads the binder a pupil or
// teacher is to play. A viewer start file (BinderViewerStartFile, magic
// "kSR3fvw", written by the folder client) is checked key by key into the
// session parameters and its binder fetched from the school server; a
// ".qvx" path is opened directly, and without a path the user picks one.

#include "folvane/app/start/application_state.h"
#include "folvane/document/page/page_document.h"

#include <optional>
#include <string>

class QWidget;

namespace folvane {

class FolderDialogClient;

// What the viewer start works on.
struct ViewerStart {
    CPageDocument& document;
    ApplicationState& state;
    const FolderDialogClient& folderDialog;
    QWidget* owner = nullptr;
};

// Whether the file at path (its double quotation marks removed) begins with
// the viewer start file's magic.
bool IsViewerStartFile(const std::string& path);

// True when a binder was opened. The session parameters are then the start
// file's; after a plain binder, a failed start or any other path they are
// empty, so that nothing is reported under an earlier start's ids.
bool RunViewerWithParameters(const std::string& path, const ViewerStart& start);

// A second viewer start while a viewer of this user's is open: the viewer
// takes the start file's path as its pending start and restarts on it.
// False when no viewer took it (this process then plays it itself).
bool HandToOpenViewer(const std::string& path);

// The file dialog of binders ("フォルヴァンデータ (*.qvx)"), for opening or
// saving; the chosen path, or nothing on cancel.
std::optional<std::string> AskBinderPath(QWidget* owner, bool save);

// The open-file dialog for a ".qvx" binder; false on cancel and for another
// kind of file (after saying so).
bool ChooseBinderFile(std::string& path, QWidget* owner);

// A binder fetched by GET from url; true when it was written whole. The
// login answers the challenges of the school server (its host and port)
// only, in the request's authentication, never in the address: a url on
// another server is fetched without it.
bool FetchViewerBinder(const std::string& url, const service::ServerAddress& server,
                       const std::string& loginId, const std::string& loginPass,
                       const std::string& localPath);

} // namespace folvane
