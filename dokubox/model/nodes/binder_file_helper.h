#pragma once
// The listing of a binder box or binder subfolder: one record per entry, a
// document's author and creation time read by a look-up of its own. The
// requests run as one server call of the controller, behind the server-wait
// dialog.

#include "dokubox/model/nodes/content_list.h"

#include <string>
#include <vector>

namespace dokubox {

class CFolderController;

class CBinderFileHelper {
public:
    explicit CBinderFileHelper(CFolderController* owner) : owner(owner) {}
    virtual ~CBinderFileHelper() = default;
    CBinderFileHelper(const CBinderFileHelper&) = delete;
    CBinderFileHelper& operator=(const CBinderFileHelper&) = delete;

    // Fills results with the folder's entries (folders first, then the
    // documents by name). False when the folder cannot be listed. A
    // document that cannot be looked up is left out (and logged); a folder
    // that does not exist gives an empty list.
    bool Search(std::string url, std::vector<BinderEntry>& results);

    // Worker thread: 1 completed, 0 failed.
    int RunSearch();

private:
    CFolderController* owner;
    std::string folderUrl;
    std::vector<BinderEntry>* results = nullptr;
};

} // namespace dokubox
