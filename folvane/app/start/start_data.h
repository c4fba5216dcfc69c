#pragma once
// What the binder's command line starts it with: nothing (a local start), a
// binder file, the session file of a restart, or an enciphered start
// command (BinderEditorStartFile, magic "kSR3fvt"); and what start-up takes
// from the start data: teacher or pupil, with or without the school server,
// the login values and the start-command map that a server hand-off copies.

#include "folvane/app/start/session_parameters.h"
#include "folvane/app/start/valto_crypt.h"
#include "service/dav/dav_url.h"

#include <optional>
#include <string>
#include <string_view>

namespace folvane {

enum class StartMode {
    Local,        // an empty command line
    BinderFile,   // a path ending ".qvx"
    Restart,      // a path ending ".ini": the session file of the state folder
    StartCommand, // anything else: the path of a start command
};

struct BinderCommandLine {
    std::string text; // as given
    std::string path; // without any double quotation mark
    StartMode mode = StartMode::Local;
    // The text names "folvanesw.ini" (letter case as written): the restart
    // waits for the viewer windows of the binder before it to close.
    bool waitsForViewer = false;
};

// Endings are compared without regard to case, after every double
// quotation mark has been removed.
BinderCommandLine ReadBinderCommandLine(std::string_view text);

struct StartData {
    bool teacherMode = true;
    bool standAlone = false;
    // The school server's teacher page; the login goes with the request,
    // never in the address.
    std::optional<service::DavUrl> teacherPage;
};

// "http://<host[:port]>/sw/folvane_teiji/index.html" on the server: its
// host, and its port unless that is its scheme's default; none without a
// server.
std::optional<service::DavUrl> TeacherPageAddress(const service::ServerAddress& server);

// A start command read into `map`: a missing ServerURL, LoginID, LoginPass
// or UserType, or a ServerURL that names no server, gives stand-alone mode;
// UserType "2" a pupil; UserID goes to the session parameters, and "0" is
// stand-alone.
StartData TakeStartCommand(const CValtoCrypt& map, SessionParameters& session);

// The session file of a restart read into the session parameters and into
// `map` (every key, empty values too): stand-alone unless UserType is "1" or
// "2", and with UserID "0".
StartData TakeRestartFile(const std::string& sessionFile, CValtoCrypt& map,
                          SessionParameters& session);

} // namespace folvane
