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

#include "dokubox/model/nodes/folder_node.h"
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

private:
    bool Run(FILE_OPERATION_MODE entryMode, const std::vector<IdNameRecord>& list, int copyFlag);

    CFolderController* owner;
    CDavSession& session;
    CNodeRef target;
    std::string targetUrl;
    FILE_OPERATION_MODE mode = FILEOP_NONE;
    int copy = 1;
    const std::vector<IdNameRecord>* items = nullptr;
    // The last answer to the overwrite question; lives for one job.
    int overwriteAnswer = OVERWRITE_YES;
    bool started = false;
};

} // namespace dokubox
