#pragma once
// Loads and stores the user's home-folder setting through the home-folder
// script. Both operations run their request as a job of the owner (behind
// the progress dialog) and are called on the user-interface thread.

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_records.h"

#include <string>

namespace dokubox {

class IJobProgress;
class IScriptRequestOwner;

class CHomeFolderRequest {
public:
    static constexpr int kAnimationId = 211;

    explicit CHomeFolderRequest(IScriptRequestOwner* owner);
    virtual ~CHomeFolderRequest();
    CHomeFolderRequest(const CHomeFolderRequest&) = delete;
    CHomeFolderRequest& operator=(const CHomeFolderRequest&) = delete;

    // Stores home; it becomes the request's record only when the server
    // confirmed it. A path or key holding a field separator (0x09, 0x0B,
    // 0x0C) is refused with a warning and nothing is sent.
    bool Save(const HomeFolderInfo& home);
    // Loads the stored record into out; on failure out stays as it was.
    bool Load(HomeFolderInfo& out);
    bool HasHome() const { return info.kind != 0; }
    const HomeFolderInfo& GetInfo() const { return info; }

private:
    // The job of a load or a store; true when the server answered it.
    bool Exchange(IJobProgress& progress, bool store);

    IScriptRequestOwner* owner;
    CCryptComponent crypt;
    HomeFolderInfo info;
    std::string text; // the record's text form: sent by a store, read by a load
};

} // namespace dokubox
