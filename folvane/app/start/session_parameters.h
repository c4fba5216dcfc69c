#pragma once
// SessionParameters: the binder's process-wide start texts and the result
// type, empty (0) at start. A restart fills them from the session file, a
// start command fills UserID, the viewer start every key it finds; the study
// report, the viewer and the exit step read them. Texts are code page 932;
// ServerURL is kept as the server it names, parsed when it is taken.

#include "service/dav/dav_url.h"

#include <array>
#include <string>
#include <string_view>

namespace folvane {

struct SessionParameters {
    std::string StudyCgi;
    std::string AuthID;
    std::string AuthPass;
    std::string SchoolID;
    std::string UserType;
    std::string ExID;
    std::string KyozaiID;
    std::string ResultID;
    std::string UserID;
    std::string LoginID;
    std::string LoginPass;
    service::ServerAddress ServerURL;
    std::string CgiURL;
    std::string GroupID;
    std::string ServerType;
    std::string SchoolName;
    std::string UserName;
    std::string ClassID;
    std::string Grade;
    std::string KyozaiPath;
    int ResultType = 0;
};

// A value of the parameters by its key name: a text, or (text null) the
// server address of ServerURL.
struct SessionKey {
    std::string_view name;
    std::string SessionParameters::*text = nullptr;

    // The value as a file holds it (the address as it was given).
    std::string Get(const SessionParameters& values) const;
    // A value read from a file; a ServerURL that names no server leaves
    // none.
    void Set(SessionParameters& values, std::string value) const;
};

// The keys of the session file's [UserProfile], in the order the exit step
// writes them (KyozaiPath and ResultType are not carried over).
extern const std::array<SessionKey, 19> kSessionFileKeys;

} // namespace folvane
