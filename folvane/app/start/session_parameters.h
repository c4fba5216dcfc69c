#pragma once
// SessionParameters: the binder's process-wide start texts and the result
// type, empty (0) at start. A restart fills them from the session file, a
// start command fills UserID, the viewer start every key it finds; the study
// report, the viewer and the exit step read them. Texts are code page 932.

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
    std::string ServerURL;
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

// A text of the parameters by its key name.
struct SessionKey {
    std::string_view name;
    std::string SessionParameters::*text;
};

// The keys of the session file's [UserProfile], in the order the exit step
// writes them (KyozaiPath and ResultType are not carried over).
extern const std::array<SessionKey, 19> kSessionFileKeys;

} // namespace folvane
