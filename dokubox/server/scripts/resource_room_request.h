#pragma once
// The folder client's side of the resource-room script: list, register,
// retitle and delete the folders and data items of the school's resource room
// (資料室). One object carries one request at a time and can be reused.
//
// Modal forms run on the user-interface thread: the request runs on a worker
// behind the server-wait dialog. Immediate forms (...Now) run on the calling
// thread, usually a job's worker behind the progress dialog.
//
// Locations are full "http://" URLs of resource-room folders. Texts that users
// type (titles, authors, keywords, folder names, new names) are refused, with
// a warning, when they hold a field separator of the request.

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_records.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace dokubox {

class IClientBoxes;
class IScriptRequestOwner;

class CResourceRoomRequest {
public:
    static constexpr int kAnimationId = 215;

    explicit CResourceRoomRequest(IScriptRequestOwner* owner);
    virtual ~CResourceRoomRequest();
    CResourceRoomRequest(const CResourceRoomRequest&) = delete;
    CResourceRoomRequest& operator=(const CResourceRoomRequest&) = delete;

    // Where an immediate form on a worker thread shows its refusal (the job's
    // dialog); without them only the user-interface thread shows one.
    void SetBoxes(IClientBoxes* jobBoxes) { boxes = jobBoxes; }

    // Modal forms (user-interface thread).
    bool Search(const std::string& path, std::vector<ResourceRoomItem>& results);
    bool DeleteData(const std::string& path, const std::string& folder);
    bool DeleteFolder(const std::string& path, const std::string& folder);
    bool CreateFolder(const std::string& path, const std::string& folder);
    bool RenameDataTitle(const std::string& path, const std::string& folder,
                         const std::string& newName);
    bool RenameFolder(const std::string& path, const std::string& folder,
                      const std::string& newName);

    // Immediate forms (calling thread).
    bool SearchNow(const std::string& path, std::vector<ResourceRoomItem>& results);
    // DeleteFolder or DeleteData, for the delete job's worker.
    bool DeleteNow(const std::string& path, const std::string& folder, bool isFolder);
    // name: the name under which the new data item's hidden folder ".!" + name
    // lies; the server has made that folder.
    bool RequestRegistrationNow(const std::string& path, std::string& name);
    bool RegisterNow(const std::string& path, const ResourceRoomItem& item,
                     const std::string& keyword);
    bool GetDetailNow(const std::string& path, const std::string& folder,
                      std::vector<ResourceRoomItem>& results, std::vector<std::string>& extras);

    // The steps of one request: build, post, read the reply.
    bool Run();
    bool RunNow() { return Run(); }
    // The plain text of the current request; false (nothing is sent) for a
    // location that is not "http://", a func outside 0 to 8 or a separator in
    // a value. Appends "/" to the location and keeps it.
    bool BuildRequest(std::string& plain);
    bool ParseReply(const std::string& reply);

    int GetFunc() const { return func; }
    const std::string& GetPath() const { return path; }

private:
    bool RunModal(const char* waitingTextUtf8);
    bool ValuesAccepted(std::initializer_list<const std::string*> values);

    IScriptRequestOwner* owner;
    CCryptComponent crypt;
    int func = RR_SEARCH;
    std::string path;
    const ResourceRoomItem* item = nullptr;
    std::vector<std::string>* extras = nullptr;
    std::string text;
    std::string newName;
    std::vector<ResourceRoomItem>* results = nullptr;
    IClientBoxes* boxes = nullptr;
};

} // namespace dokubox
