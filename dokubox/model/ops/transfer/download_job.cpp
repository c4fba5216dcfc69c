/*
 * Brings server items onto the local disk along one path: each public entry goes through Run,
 * which notes the kind and the list and starts the worker body under the progress dialog. The body
 * passes each item to Fetch, and DownloadTree recurses through the folders from there. Folder
 * listings are shared for the whole job, and failures are gathered for the end instead of stopping
 * the run. A body returns 1 for a finished or stopped job and 0 when something failed.
 */
#include "dokubox/model/ops/transfer/download_job.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/model/ops/transfer/local_names.h"
#include "dokubox/model/ops/transfer/upload_job.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/text.h"
#include "service/text/path_util.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace dokubox {

CDownloadJob::CDownloadJob(CFolderController* controller)
    : owner(controller), session(controller->GetDavSession()), resourceRequest(controller) {}

bool CDownloadJob::DownloadItems(const std::vector<IdNameRecord>& list) {
    return Run(DOWNLOAD_DAV_ITEMS, list);
}

bool CDownloadJob::DownloadBinderItems(const std::vector<IdNameRecord>& list) {
    return Run(DOWNLOAD_BINDER_ITEMS, list);
}

bool CDownloadJob::DownloadResourceItems(const std::vector<IdNameRecord>& list) {
    return Run(DOWNLOAD_RESOURCE_ITEMS, list);
}

bool CDownloadJob::Run(DOWNLOAD_KIND runKind, const std::vector<IdNameRecord>& list) {
    // Cleared before the early returns, so neither a missing temporary folder nor an empty list
    // leaves the paths of an earlier run behind.
    localPaths.clear();
    const std::string folder = owner->GetInstanceTempFolder();
    if (folder.empty()) {
        return false;
    }
    if (list.empty()) {
        return true;
    }
    kind = runKind;
    localRoot = service::AddTrailingSlash(folder);
    // The list is borrowed, so the caller's vector has to live until RunJob returns; the pointer
    // is dropped right after.
    items = &list;
    const int result = owner->RunJob(platform::sjis("ダウンロードしています・・・"), 211,
                                     [this](IJobProgress& dialog) {
                                         switch (kind) {
                                         case DOWNLOAD_DAV_ITEMS:
                                         case DOWNLOAD_BINDER_ITEMS:
                                             return RunDavItems(dialog);
                                         case DOWNLOAD_RESOURCE_ITEMS:
                                             return RunResourceItems(dialog);
                                         default:
                                             return 0;
                                         }
                                     });
    items = nullptr;
    return result == 1;
}

int CDownloadJob::RunDavItems(IJobProgress& dialog) {
    localPaths.clear();
    failures.clear();
    listings.clear();
    int total = 0;
    for (const IdNameRecord& item : *items) {
        std::string folder;
        std::string name;
        SplitItemUrl(item.name, folder, name);
        // Besides counting, this pass fills the listings the download reads again. A folder
        // holding two files plus one single file gives a total of 3; folders themselves add
        // nothing.
        CountFiles(folder, name, total);
        if (dialog.IsCancelled()) {
            return 1;
        }
    }
    dialog.SetSteps(static_cast<std::size_t>(std::max(total, 0)));
    for (const IdNameRecord& item : *items) {
        std::string folder;
        std::string name;
        SplitItemUrl(item.name, folder, name);
        if (!Fetch(dialog, folder, name, {})) {
            return 1;
        }
    }
    // After a failure the items that did arrive stay in localPaths, so the caller can still use
    // them despite the false result.
    return failures.empty() ? 1 : ReportFailures(dialog);
}

bool CDownloadJob::Fetch(IJobProgress& dialog, const std::string& folder, const std::string& name,
                         const std::string& localName) {
    std::string made;
    DownloadTree(dialog, service::AddTrailingSlash(folder), name, localRoot, &made, {}, localName);
    // Checked before made is looked at: after a stop even an item that came through whole is
    // dropped with the earlier ones.
    if (dialog.IsCancelled()) {
        localPaths.clear();
        return false;
    }
    if (!made.empty()) {
        localPaths.push_back(made);
    }
    return true;
}

int CDownloadJob::ReportFailures(IJobProgress& dialog) {
    JobWarning(dialog,
               FailureList(platform::sjis("ファイルのダウンロードに失敗しました"), failures));
    return 0;
}

int CDownloadJob::RunResourceItems(IJobProgress& dialog) {
    localPaths.clear();
    failures.clear();
    listings.clear();
    // The bar has one step per listed item here, so DownloadTree must not step it again for the
    // files inside.
    showProgress = false;
    resourceRequest.SetBoxes(&dialog.Boxes());
    dialog.SetSteps(items->size());
    std::vector<ListedItemDetail> listed;
    if (!ReadListedItemDetails(resourceRequest, *items, listed)) {
        JobWarning(dialog, platform::sjis("ダウンロードするフォルヴァンの情報が取得できません"));
        return 0;
    }
    for (ListedItemDetail& item : listed) {
        std::string& folder = item.folder;
        std::string& name = item.name;
        const std::string& title = item.detail.title;
        dialog.SetText(title);
        dialog.StepIt();
        std::string localName;
        if (CountFolderEntries(session, folder) > 1) {
            // The whole hidden folder, as a local folder named after the title.
            SplitItemUrl(folder, folder, name);
            localName = title;
        } else {
            localName = TitleWithExtension(title, name);
        }
        if (!Fetch(dialog, folder, name, localName)) {
            return 1;
        }
    }
    return failures.empty() ? 1 : ReportFailures(dialog);
}

// A failed read is kept as nullopt, so an unreadable folder is asked for once per job. The
// returned pointer stays valid while deeper calls add listings, because std::map does not move its
// elements; the recursive loops depend on that. Keys are compared as text, so the URL must come
// with its closing slash.
const DavEntryList* CDownloadJob::Listing(const std::string& folderUrl) {
    auto known = listings.find(folderUrl);
    if (known == listings.end()) {
        DavEntryList entries;
        const int status = session.ListFolder(folderUrl, entries);
        known =
            listings.emplace(folderUrl, status < 0 ? std::nullopt : std::optional(entries)).first;
    }
    return known->second ? &*known->second : nullptr;
}

std::optional<DavEntry> CDownloadJob::Listed(const std::string& folder, const std::string& name) {
    if (const DavEntryList* entries = Listing(service::AddTrailingSlash(folder))) {
        for (const DavEntry& entry : *entries) {
            if (name == entry.name) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

// An item missing from its listing or a subfolder that cannot be read adds nothing and is not
// reported here; the total serves the bar alone.
void CDownloadJob::CountFiles(const std::string& folder, const std::string& name, int& counter) {
    const std::optional<DavEntry> found = Listed(folder, name);
    if (!found) {
        return;
    }
    if (found->IsCollection() == 0) {
        ++counter;
        return;
    }
    const std::string inner = service::AddTrailingSlash(folder) + found->name + "/";
    if (const DavEntryList* entries = Listing(inner)) {
        for (const DavEntry& entry : *entries) {
            CountFiles(inner, entry.name, counter);
        }
    }
}

void CDownloadJob::DownloadTree(IJobProgress& dialog, const std::string& serverFolder,
                                const std::string& name, const std::string& localFolder,
                                std::string* made, std::optional<DavEntry> entry,
                                const std::string& localName) {
    const std::string url = serverFolder + name;
    // The entry is sought in order: the one passed by the parent's loop, the folder's listing,
    // then a direct query of the URL, first plain and then with a slash.
    if (!entry) {
        entry = Listed(serverFolder, name);
    }
    DavEntry stat;
    if (!entry &&
        (session.StatPath(url, stat) == kDavOk || session.StatPath(url + "/", stat) == kDavOk)) {
        entry = stat;
    }
    if (!entry) {
        failures.push_back(platform::cp932ToUtf8(name));
        return;
    }
    // Children are called without a localName, so a title renames the top item alone.
    const std::string local = localFolder + SafeLocalName(localName.empty() ? name : localName);
    if (entry->IsCollection() == 0) {
        if (showProgress) {
            dialog.SetText(name);
            dialog.StepIt();
        }
        // Not found now, or a local file that cannot be made: not there.
        if (session.GetFile(local, url, *entry) != kDavOk) {
            failures.push_back(platform::cp932ToUtf8(name));
            return;
        }
        *made = local;
        return;
    }
    struct stat info {};
    // A folder already there is reused and its contents merged. lstat does not follow links, so a
    // symbolic link of that name is a failure, not a folder to write through.
    const bool folderThere =
        ::mkdir(local.c_str(), 0700) == 0 ||
        (errno == EEXIST && ::lstat(local.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    const std::string inner = url + "/";
    const DavEntryList* entries = folderThere ? Listing(inner) : nullptr;
    // made is still empty here, so a folder that was created but could not be listed stays out of
    // the local paths.
    if (entries == nullptr) {
        failures.push_back(platform::cp932ToUtf8(name));
        return;
    }
    *made = local;
    for (const DavEntry& child : *entries) {
        // The folder's path covers its children. A child that fails is named in failures while the
        // folder itself still counts as arrived.
        std::string ignored;
        DownloadTree(dialog, inner, child.name, local + "/", &ignored, child);
        if (dialog.IsCancelled()) {
            return;
        }
    }
}

} // namespace dokubox
