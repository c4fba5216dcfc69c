#pragma once
// Pasting or dropping server items onto a server folder: nothing travels
// through the client, every item is copied (COPY) or moved (MOVE) on the
// server, behind the progress dialog ("コピーしています...").
//
// An item whose name is taken in the target raises the overwrite question,
// which names the existing item as the server spells it (the name matched
// may differ in case, kana type or width) and replaces exactly that item. A
// clashing folder is merged item by item. "いいえ" leaves only the item that
// raised the question alone; later items are still transferred.
//
// The resource room's modes (resource_paste.cpp): material pasted onto a
// resource-room node is copied into a hidden folder ".!" + the name the
// resource-room script hands out and registered there; registered items
// pasted onto another resource-room folder are registered again as copies;
// registered items and resource-room folders pasted onto a WebDAV folder
// become ordinary files and folders named after their titles.

#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/resource_room_request.h"
#include "dokubox/server/scripts/script_records.h"
#include "dokubox/server/wait/job_progress.h"

#include <string>
#include <vector>

namespace dokubox {

class CDavSession;
class CFolderController;
class IJobProgress;

enum FILE_OPERATION_MODE : int {
    FILEOP_NONE = 0,
    FILEOP_COPY_ITEMS = 1,
    FILEOP_REGISTER = 3,
    FILEOP_COPY_BINDER_DOCUMENTS = 4,
    FILEOP_COPY_INTO_BINDER = 5,
    FILEOP_REGISTER_BINDER_DOCUMENTS = 6,
    FILEOP_COPY_RESOURCE_ITEMS = 7,
    FILEOP_DUPLICATE_RESOURCE_ITEMS = 9,
};

// How pasted material is registered in the resource room.
enum REGISTER_METHOD : int {
    REGISTER_AS_GROUP = 1, // all items one data item: one record, one keyword text
    REGISTER_PER_FILE = 2, // a data item per item: a record and keyword text each
};

// The registration settings of one run, filled by the registration dialog;
// they live on the entry point's stack for the whole run.
struct RegisterSettings {
    REGISTER_METHOD method = REGISTER_AS_GROUP;
    // One per pasted item (REGISTER_PER_FILE), in the items' order, or one
    // for the group; the job sets each record's folder.
    std::vector<ResourceRoomItem> records;
    // The search keywords of each record, joined with carriage returns.
    std::vector<std::string> keywordTexts;

    // Runs the dialog for the items; false when the user cancelled it.
    bool Ask(CFolderController& owner, const std::vector<IdNameRecord>& items);
    // Whether the lists fit the method for that many items.
    bool Fit(std::size_t itemCount) const;
};

// The folder part (ending in "/") and the name of a URL, one trailing "/"
// dropped first.
void SplitItemUrl(const std::string& url, std::string& folder, std::string& name);
// A registered item's URL (a file in its hidden folder) or a resource-room
// folder's URL as the resource-room folder that lists it and the name it is
// listed under (the hidden folder's or the folder's own).
void SplitListedItem(const IdNameRecord& item, std::string& folder, std::string& name);

// A registered item or a resource-room folder as a copy out of the room
// and a download take it: its URL split by SplitItemUrl (a registered
// item's hidden folder and its file) and the first row of its details.
struct ListedItemDetail {
    std::string folder;
    std::string name;
    ResourceRoomItem detail;
};
// The details of every item, in the items' order, each asked of the
// resource room under SplitListedItem's folder and name. False as soon as
// one cannot be read or has no row; details then holds those read before.
bool ReadListedItemDetails(CResourceRoomRequest& request, const std::vector<IdNameRecord>& items,
                           std::vector<ListedItemDetail>& details);

// A registered item's title as a name for its one file: the file's
// extension replaces the title's ("資料.txt" with "a.doc" gives "資料.doc";
// a file without one keeps the title as it is).
std::string TitleWithExtension(const std::string& title, const std::string& fileName);

// The number of entries of a server folder; 0 when it is a file, missing or
// cannot be listed.
int CountFolderEntries(CDavSession& session, const std::string& folder);

// Whether the registration settings may be sent: no title, author, file or
// keyword text holds a field separator of the request. The refusal is shown
// over the job's dialog.
bool RegistrationTextsAccepted(IJobProgress& dialog, const RegisterSettings& settings);

// Whether a registration name the resource room handed out may become the
// server path element ".!" + name; a bad one is logged.
bool IsRegistrationName(CFolderController& owner, const std::string& name);

class CFileOperation {
public:
    // target: the node the items go into; its server URL is taken here, on
    // the user-interface thread.
    CFileOperation(CFolderNode* target, CFolderController* owner);
    virtual ~CFileOperation();
    CFileOperation(const CFileOperation&) = delete;
    CFileOperation& operator=(const CFileOperation&) = delete;

    // The entry points; items: id = NODE_KIND, name = server URL. copy
    // non-zero copies, zero moves. True when every item was transferred,
    // skipped or merged, or the user stopped the job. Refused before any
    // request, with "コピーは許可されていません", when the target or an item
    // is not on the school server or the target does not take an item (a
    // folder into itself or below itself).
    bool PasteDavItems(const std::vector<IdNameRecord>& items, int copy);
    bool PasteBinderDocuments(const std::vector<IdNameRecord>& items, int copy);
    bool PasteIntoBinderFolder(const std::vector<IdNameRecord>& items, int copy);
    // Onto a WebDAV folder: registered items and resource-room folders.
    bool PasteResourceItems(const std::vector<IdNameRecord>& items, int copy);
    // Onto a resource-room node: WebDAV files and folders or binder
    // documents, after the registration settings; true also when the user
    // cancelled them (nothing is registered).
    bool RegisterDavItems(const std::vector<IdNameRecord>& items, int copy);
    bool RegisterBinderDocuments(const std::vector<IdNameRecord>& items, int copy);
    // Onto a resource-room node: registered items, registered again as
    // copies. Resource-room folders among them are left out after one
    // question; No returns false.
    bool DuplicateResourceItems(const std::vector<IdNameRecord>& items, int copy);

    // Whether the job ran behind its dialog (the target is then refreshed,
    // whatever the result).
    bool Started() const { return started; }
    FILE_OPERATION_MODE Mode() const { return mode; }

    // The job: dispatches on the mode. Worker thread.
    static int Worker(IJobProgress& dialog, CFileOperation* job);
    // Every item into the target under its own name; 0 after a failure,
    // which stops the job (items before it stay transferred).
    int RunCopyItems(IJobProgress& dialog);
    // Copies or moves the item at `source` to become `destination`; ask
    // non-zero allows the overwrite question. 1 when transferred, skipped,
    // merged or stopped; 0 after a failure, already shown.
    int CopyItem(IJobProgress& dialog, const std::string& source, std::string destination, int copy,
                 int ask);

    // The resource room's bodies; 0 after a failure, which stops the job
    // (copies and registrations before it stay).
    int RunRegisterItems(IJobProgress& dialog);
    int RunDuplicateResourceItems(IJobProgress& dialog);
    int RunCopyResourceItems(IJobProgress& dialog);
    // Every registered item below the resource-room folder `source`, from
    // every level, into the WebDAV folder `destination` side by side, each
    // named after its title ("無題" without one).
    int CopyResourceFolder(IJobProgress& dialog, std::string source, std::string destination,
                           int copy);
    // The name, or the first of "base(2).ext", "base(3).ext", ... that no
    // entry of the folder carries (ASCII case ignored); 0 when the folder
    // cannot be listed (the name is then unchanged).
    int MakeUniqueName(const std::string& folder, std::string& name);

private:
    bool Run(FILE_OPERATION_MODE entryMode, const std::vector<IdNameRecord>& list, int copyFlag);
    // Whether the items may go onto the target (the refusal is shown);
    // items of the kind `passedOver` are left out of the job and not asked.
    bool Admits(const std::vector<IdNameRecord>& list, int passedOver);
    // Runs the mode's body behind the progress dialog.
    bool RunBody(FILE_OPERATION_MODE entryMode, const char* captionUtf8,
                 const std::vector<IdNameRecord>& list, int copyFlag);
    bool Register(FILE_OPERATION_MODE entryMode, const std::vector<IdNameRecord>& list,
                  int copyFlag);
    // A name the server handed out, or one made of its titles, that may
    // become a server path element; a bad one is logged.
    bool SafeServerName(const std::string& name, const char* what);
    // A title (with the extension it takes) that is to name a copy: one that
    // cannot (a "/" or a backslash in it) is told to the user over the
    // dialog, and the item is left out.
    bool UsableTitle(IJobProgress& dialog, const std::string& title);
    // The registration name of a new data item in the target; empty when
    // the request failed or the name is no single safe path element.
    std::string NewRegistrationName();
    // A data item of its own begins: the bar steps with its title, and the
    // record gets the new item's name (empty after a failure).
    std::string BeginItem(IJobProgress& dialog, ResourceRoomItem& record);

    CFolderController* owner;
    CDavSession& session;
    CNodeRef target;
    std::string targetUrl;
    FILE_OPERATION_MODE mode = FILEOP_NONE;
    int copy = 1;
    const std::vector<IdNameRecord>* items = nullptr;
    CResourceRoomRequest resourceRequest;
    RegisterSettings* settings = nullptr; // registration only
    // The last answer to the overwrite question; lives for one job.
    int overwriteAnswer = OVERWRITE_YES;
    bool started = false;
};

} // namespace dokubox
