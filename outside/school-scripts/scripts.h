#pragma once
// The script stand-ins. Each answers in its reply format (UTF-8 here;
// main sends it as code page 932): the first line is the format's magic, then
// "OK" and the data, or "NG" and a reason.

#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/script_request.h"

#include <string>

namespace outside::school {

struct DavPlace {
    std::string root;   // the WebDAV document root (local folder)
    std::string prefix; // its URL path, "/dav/"
};

std::string ResourceRoomScript(SchoolDb& db, const DavPlace& dav, const ScriptRequest& request);
std::string UserDirectoryScript(SchoolDb& db, const ScriptRequest& request);
std::string HomeFolderScript(SchoolDb& db, const ScriptRequest& request);
std::string RetrieveScript(SchoolDb& db, const ScriptRequest& request);
// The binder's study results: "OK", or "NG" and why for a record not of
// the binder's form.
std::string StudyScript(SchoolDb& db, const ScriptRequest& request);

} // namespace outside::school
