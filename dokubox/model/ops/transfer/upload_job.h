#pragma once
// Local files and folders pasted or dropped onto a server folder: uploaded
// with PUT behind the progress dialog ("アップロードしています・・・"), the
// missing server folders made with MKCOL, an existing file replaced only
// after the overwrite question (which names the file as the server spells
// it). Every item that could not be uploaded (gone from the disk, unreadable,
// a name the server cannot hold, a failed look-up, MKCOL or PUT, a 404 to a
// PUT) is named in one warning at the end; the job goes on with the others.
//
// Onto the resource room the files are registered too: after the
// registration settings, each file (or the whole group) goes into a hidden
// folder ".!" + the name the resource room hands out, and is registered; a
// file that cannot be uploaded stops the job there, before its registration.

#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/server/dav/dav_entry.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/resource_room_request.h"
#include "dokubox/server/scripts/script_records.h"
#include "dokubox/server/wait/job_progress.h"

#include <map>
#include <string>
#include <vector>

namespace dokubox {

class CDavSession;
class CFolderController;

class CUploadJob {
public:
    // target: the server folder the files go into; its URL is taken here.
    CUploadJob(CFolderNode* target, CFolderController* owner);

    // files: local paths (UTF-8) of files and folders. True when every item
    // was uploaded or skipped by the user, or the job was stopped.
    bool Upload(const std::vector<IdNameRecord>& files, int unused);
    // Into new data items of the resource room, after the registration
    // settings; true also when the user cancelled them (nothing is sent).
    bool UploadAndRegister(const std::vector<IdNameRecord>& files, int unused);
    // Whether the job ran behind its dialog.
    bool Started() const { return started; }

    // The job's body (worker thread).
    int RunUpload(IJobProgress& dialog);
    int RunUploadAndRegister(IJobProgress& dialog);

private:
    // Uploads localFolder (ending in "/") + name into serverFolder (ending
    // in "/"); what fails is noted in `failures`.
    void UploadTree(IJobProgress& dialog, const std::string& localFolder, const std::string& name,
                    const std::string& serverFolder);
    void UploadFile(IJobProgress& dialog, const std::string& localPath, const std::string& name,
                    const std::string& serverName, const std::string& serverFolder);
    static void CountLocalFiles(const std::string& path, int& counter);
    // Uploads the local file or folder into the data item's hidden folder;
    // false after a failure, already shown.
    bool UploadInto(IJobProgress& dialog, const std::string& localPath,
                    const std::string& itemFolder);
    // The name of a new data item in the target; empty after a failure
    // (shown, unless the resource room answered with no name).
    std::string NewRegistrationName(IJobProgress& dialog);
    // The server folder's entry for the name (FindInParentListing's rules)
    // in its listing, read once a job and kept up to date with what the job
    // makes: a status of the WebDAV layer.
    int Lookup(const std::string& serverFolder, const std::string& name, DavEntry& entry);
    void Made(const std::string& serverFolder, const std::string& name, bool folder);

    CFolderController* owner;
    CDavSession& session;
    std::string targetUrl;
    const std::vector<IdNameRecord>* files = nullptr;
    CResourceRoomRequest resourceRequest;
    RegisterSettings* settings = nullptr; // registration only
    // Whether each file steps the bar with its name (registration steps it
    // per data item instead).
    bool showProgress = true;
    int overwriteAnswer = OVERWRITE_YES;
    std::vector<std::string> failures;            // local names, UTF-8
    std::map<std::string, DavEntryList> listings; // server folder URL -> entries
    bool started = false;
};

// The warning that names the items a transfer could not carry (code page
// 932): the heading, then one name a line (at most 20, then their number).
std::string FailureList(const std::string& heading, const std::vector<std::string>& names);

} // namespace dokubox
