#pragma once
// Server items dragged or copied out of the client, brought onto the local
// disk before the other program takes them: downloaded, whole folder trees
// included, into the instance temporary folder behind the progress dialog
// ("ダウンロードしています・・・"). Every server name becomes one safe local
// name (SafeLocalName), so nothing is written outside that folder. An item
// that could not be fetched (gone from the server, a failed listing or GET,
// a local file or folder that cannot be made) is named in one warning at the
// end and left out of the local paths, so a drop never names a file that is
// not there. Registered resource-room items are saved under their titles: an
// item whose folder holds one file as that file, with the file's extension;
// one with several as a folder holding them all.

#include "dokubox/server/dav/dav_entry.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/resource_room_request.h"
#include "dokubox/server/scripts/script_records.h"

#include <map>
#include <optional>

#include <string>
#include <vector>

namespace dokubox {

class CDavSession;
class CFolderController;
class IJobProgress;

enum DOWNLOAD_KIND : int {
    DOWNLOAD_NONE = 0,
    DOWNLOAD_DAV_ITEMS = 1,      // WebDAV files and folders
    DOWNLOAD_BINDER_ITEMS = 2,   // binder documents: the same steps
    DOWNLOAD_RESOURCE_ITEMS = 3, // registered resource-room items, under their titles
};

class CDownloadJob {
public:
    explicit CDownloadJob(CFolderController* owner);

    // items: id = NODE_KIND, name = server URL. True when the job ended
    // without a failure (also when the user stopped it). The local paths
    // (UTF-8), one per item that arrived, in the items' order; empty after
    // a stop.
    bool DownloadItems(const std::vector<IdNameRecord>& items);
    bool DownloadBinderItems(const std::vector<IdNameRecord>& items);
    bool DownloadResourceItems(const std::vector<IdNameRecord>& items);
    const std::vector<std::string>& LocalPaths() const { return localPaths; }

    // The job's body (worker thread).
    int RunDavItems(IJobProgress& dialog);
    int RunResourceItems(IJobProgress& dialog);

private:
    bool Run(DOWNLOAD_KIND runKind, const std::vector<IdNameRecord>& list);
    // Downloads serverFolder + name into localFolder (ending in "/"), under
    // localName when one is given (code page 932, made one safe local name
    // like the server's); `made` gets the local path when the item arrived.
    // `entry`: the item's entry when a listing gave it.
    void DownloadTree(IJobProgress& dialog, const std::string& serverFolder,
                      const std::string& name, const std::string& localFolder, std::string* made,
                      std::optional<DavEntry> entry, const std::string& localName = {});
    // Downloads one dragged item and notes its local path; false when the
    // user stopped the job (the local paths are then emptied).
    bool Fetch(IJobProgress& dialog, const std::string& folder, const std::string& name,
               const std::string& localName);
    // Writes the warning that names the failures; 0.
    int ReportFailures(IJobProgress& dialog);
    void CountFiles(const std::string& folder, const std::string& name, int& counter);
    // The folder's listing, read once a job (the counting pass reads what
    // the download then takes); null when it could not be read.
    const DavEntryList* Listing(const std::string& folderUrl);
    // The entry of exactly that name in the folder's listing.
    std::optional<DavEntry> Listed(const std::string& folder, const std::string& name);

    CFolderController* owner;
    CDavSession& session;
    CResourceRoomRequest resourceRequest;
    // Whether each file steps the bar with its name (resource-room items
    // step it per item).
    bool showProgress = true;
    DOWNLOAD_KIND kind = DOWNLOAD_NONE;
    std::string localRoot; // the instance folder, ending in "/"
    const std::vector<IdNameRecord>* items = nullptr;
    std::vector<std::string> localPaths;
    std::vector<std::string> failures; // server names, UTF-8
    std::map<std::string, std::optional<DavEntryList>> listings;
};

} // namespace dokubox
