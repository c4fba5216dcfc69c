#pragma once
// The start-command values the folder controller keeps for the run (code
// page 932 texts), read by the shell from the start file.

#include "dokubox/model/profile/user_profile.h"
#include "service/dav/dav_url.h"

#include <map>
#include <string>

namespace dokubox {

struct StartValues {
    service::ServerAddress server; // "ServerURL": the school server's base address
    std::string schoolName;        // "SchoolName": the tree's top node
    std::string userId;            // "UserID"
    std::string requestId;         // "RequestID"
    std::string saveLoad;          // "SaveLoad": "Save" or "Load"
    int schoolId = 0;              // "SchoolID"
    int serverType = 0;            // "ServerType": 1 and 2 select the municipality folder's form
    int groupId = 0;               // "GroupID": the municipality number
    int mode = 0;                  // "Mode": 0 normal, 3 the binder chooses a place, else exercise
    ScriptUrls scripts;            // "CgiURL"
    std::string davRootName;       // empty stands for "dav"
    // Every key of the start file with its value, as read: looked up for the
    // binder's window ("HWND"), copied into the viewer's hand-off file and
    // written back as the kick file of the version check.
    std::map<std::string, std::string> parameters;
};

} // namespace dokubox
