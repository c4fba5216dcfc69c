/*
 * Copies local files and folders to a WebDAV folder, and for the resource room registers them as
 * data items as well. The public calls check the target, lend the caller's list to the job through
 * members and run a body behind the progress dialog. Both bodies end in UploadTree, which walks a
 * folder recursively and hands files to UploadFile. These two ask Lookup what the server already
 * holds, and report what they create to Made, so that the cached listings stay true. Failed paths
 * gather in one shared list, from which the warning is built.
 */
#include "dokubox/model/ops/transfer/upload_job.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/model/ops/transfer/local_names.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace dokubox {
namespace {

enum class LocalKind { Missing, File, Folder, LinkedFolder };

// What the path is, a symbolic link followed for files only: a linked
// folder could lead back into itself.
LocalKind KindOf(const std::string& path) {
    // lstat looks at the link itself and stat at what it points to; both are needed to tell a
    // linked folder from a real one. A link whose target is gone counts as Missing.
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return LocalKind::Missing;
    }
    struct stat target = own;
    if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) {
        return LocalKind::Missing;
    }
    if (S_ISDIR(target.st_mode)) {
        return S_ISLNK(own.st_mode) ? LocalKind::LinkedFolder : LocalKind::Folder;
    }
    return LocalKind::File;
}

// The names in a local folder, sorted; nothing when it cannot be read.
std::optional<std::vector<std::string>> FolderEntries(const std::string& path) {
    std::error_code error;
    std::filesystem::directory_iterator entries(path, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A failed increment turns the iterator into the end iterator, so the loop stops by itself.
    // The check after it keeps a half-read folder from passing as a complete one.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    // Directory iteration has no specified order; sorting makes the upload order repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string FailureList(const std::string& heading, const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 20;
    std::string text = heading + "\n";
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        text += "\n" + platform::utf8ToCp932(names[i]);
    }
    // With 23 names, 20 are listed and the last line gives the number 3.
    if (names.size() > kShown) {
        text += service::FormatString(platform::sjis("\n（ほか %d 個）").c_str(),
                                      static_cast<int>(names.size() - kShown));
    }
    return text;
}

CUploadJob::CUploadJob(CFolderNode* target, CFolderController* controller)
    : owner(controller), session(controller->GetDavSession()),
      targetUrl(target != nullptr ? target->GetPath() : std::string()),
      resourceRequest(controller) {}

bool CUploadJob::Upload(const std::vector<IdNameRecord>& list, int /*unused*/) {
    if (list.empty()) {
        return true;
    }
    // The login goes to the school server only.
    if (!session.IsSchoolServerUrl(targetUrl)) {
        owner->ShowWarning("%s", platform::sjis("コピーは許可されていません").c_str());
        return false;
    }
    files = &list;
    started = true;
    // The body reads the list through the borrowed pointer, which is set before the run and
    // cleared after it. RunUpload gives 1 after a cancel too, as long as nothing had failed by
    // then.
    const int result = owner->RunJob(platform::sjis("アップロードしています・・・"), 211,
                                     [this](IJobProgress& dialog) { return RunUpload(dialog); });
    files = nullptr;
    return result == 1;
}

bool CUploadJob::UploadAndRegister(const std::vector<IdNameRecord>& list, int /*unused*/) {
    if (list.empty()) {
        return true;
    }
    if (!session.IsSchoolServerUrl(targetUrl)) {
        owner->ShowWarning("%s", platform::sjis("コピーは許可されていません").c_str());
        return false;
    }
    RegisterSettings asked;
    // Leaving the settings returns before started is set, so Started() tells this true result from
    // that of a finished job.
    if (!asked.Ask(*owner, list)) {
        return true;
    }
    // The settings are a local object lent to the job; the pointer must not outlive this call and
    // is cleared below.
    settings = &asked;
    files = &list;
    started = true;
    const int result =
        owner->RunJob(platform::sjis("アップロードしています・・・"), 211,
                      [this](IJobProgress& dialog) { return RunUploadAndRegister(dialog); });
    files = nullptr;
    settings = nullptr;
    return result == 1;
}

std::string CUploadJob::NewRegistrationName(IJobProgress& dialog) {
    std::string name;
    // A request that succeeds with an empty name skips the warning, and the empty string itself
    // tells the caller to stop. A name that is not empty has to pass the check because it becomes
    // part of a folder URL.
    if (!resourceRequest.RequestRegistrationNow(targetUrl, name) ||
        (!name.empty() && !IsRegistrationName(*owner, name))) {
        JobWarning(dialog, platform::sjis("ファイルの登録に失敗しました"));
        return {};
    }
    return name;
}

bool CUploadJob::UploadInto(IJobProgress& dialog, const std::string& localPath,
                            const std::string& itemFolder) {
    std::string folder;
    std::string name;
    service::SplitLocalPath(service::StripTrailingSlash(localPath), folder, name);
    UploadTree(dialog, folder, name, itemFolder);
    // The list is shared by the whole job and not emptied between calls. Both callers stop at the
    // first false, so it holds failures of this one item only.
    if (failures.empty()) {
        return true;
    }
    JobWarning(dialog,
               FailureList(platform::sjis("ファイルのアップロードに失敗しました"), failures));
    return false;
}

int CUploadJob::RunUploadAndRegister(IJobProgress& dialog) {
    resourceRequest.SetBoxes(&dialog.Boxes());
    showProgress = false;
    // A text the request would refuse stops the job before the server makes
    // anything for it.
    if (!settings->Fit(files->size()) || !RegistrationTextsAccepted(dialog, *settings)) {
        return 0;
    }
    // For a target "room" and a handed-out name "7", the files go into "room/.!7/". UploadTree
    // makes only folders below that one, not the hidden folder itself.
    const std::string into = service::AddTrailingSlash(targetUrl) + ".!";
    const std::string failed = platform::sjis("ファイルの登録に失敗しました");
    dialog.SetSteps(files->size());
    if (settings->method == REGISTER_PER_FILE) {
        for (std::size_t i = 0; i < files->size(); ++i) {
            // Records and keyword texts run parallel to the files, so one index serves all three;
            // Fit was asked about the file count before.
            ResourceRoomItem& record = settings->records[i];
            dialog.SetText(record.title);
            dialog.StepIt();
            const std::string name = NewRegistrationName(dialog);
            if (name.empty()) {
                return 0;
            }
            record.folder = name;
            if (!UploadInto(dialog, (*files)[i].name, into + name + "/")) {
                return 0;
            }
            if (!resourceRequest.RegisterNow(targetUrl, record, settings->keywordTexts[i])) {
                JobWarning(dialog, failed);
                return 0;
            }
            // The cancel is looked at only after the registration, so an item whose upload has
            // just ended is not left unregistered.
            if (dialog.IsCancelled()) {
                break; // the files registered so far stay registered
            }
        }
        return 1;
    }
    // For a group, one record and one hidden folder serve all the files. The bar still steps once
    // per entry of the list, and the registration comes after the loop.
    ResourceRoomItem& record = settings->records.front();
    dialog.SetText(record.title);
    const std::string name = NewRegistrationName(dialog);
    if (name.empty()) {
        return 0;
    }
    record.folder = name;
    for (const IdNameRecord& file : *files) {
        dialog.StepIt();
        if (!UploadInto(dialog, file.name, into + name + "/")) {
            return 0;
        }
        if (dialog.IsCancelled()) {
            break; // what was uploaded is registered
        }
    }
    if (!resourceRequest.RegisterNow(targetUrl, record, settings->keywordTexts.front())) {
        JobWarning(dialog, failed);
        return 0;
    }
    return 1;
}

int CUploadJob::RunUpload(IJobProgress& dialog) {
    // Files are counted before anything is sent, because the bar needs its total first. A cancel
    // during the count ends the job as a success with nothing uploaded.
    int total = 0;
    for (const IdNameRecord& file : *files) {
        CountLocalFiles(service::StripTrailingSlash(file.name), total);
    }
    if (dialog.IsCancelled()) {
        return 1;
    }
    dialog.SetSteps(static_cast<std::size_t>(std::max(total, 0)));
    for (const IdNameRecord& file : *files) {
        std::string folder;
        std::string name;
        // UploadTree joins folder and name without adding a slash, so the folder part has to keep
        // its own: "/home/a/b/" goes in as "/home/a/" and "b".
        service::SplitLocalPath(service::StripTrailingSlash(file.name), folder, name);
        UploadTree(dialog, folder, name, service::AddTrailingSlash(targetUrl));
        if (dialog.IsCancelled()) {
            break;
        }
    }
    if (failures.empty()) {
        return 1;
    }
    JobWarning(dialog,
               FailureList(platform::sjis("ファイルのアップロードに失敗しました"), failures));
    return 0;
}

void CUploadJob::CountLocalFiles(const std::string& path, int& counter) {
    switch (KindOf(path)) {
    case LocalKind::File:
        ++counter;
        break;
    case LocalKind::Folder:
        // A folder that cannot be read counts as empty here; UploadTree reports it later.
        for (const std::string& name : FolderEntries(path).value_or(std::vector<std::string>{})) {
            CountLocalFiles(path + "/" + name, counter);
        }
        break;
    // Missing items and linked folders add nothing, since UploadTree refuses them before any step
    // of the bar.
    default:
        break;
    }
}

void CUploadJob::UploadTree(IJobProgress& dialog, const std::string& localFolder,
                            const std::string& name, const std::string& serverFolder) {
    const std::string path = localFolder + name;
    const LocalKind kind = KindOf(path);
    const std::optional<std::string> serverName = ServerNameOf(name);
    if (kind == LocalKind::Missing || kind == LocalKind::LinkedFolder || !serverName) {
        failures.push_back(path);
        return;
    }
    if (kind == LocalKind::File) {
        UploadFile(dialog, path, name, *serverName, serverFolder);
        return;
    }
    // A folder: the server's own when it has one of that name, else a new one.
    std::string folderUrl = serverFolder + *serverName + "/";
    DavEntry found;
    const int lookup = Lookup(serverFolder, *serverName, found);
    // MakeCollection runs only when the look-up says not found. A plain file holding the name, or
    // a failed look-up, makes the first half of the second condition true, so no folder is made
    // and the local one is noted as failed.
    if (lookup == kDavOk && found.IsCollection() != 0) {
        folderUrl = serverFolder + found.name + "/";
    } else if (lookup != kDavNotFound || MakeCollection(session, folderUrl) != kDavOk) {
        // Its content cannot go anywhere.
        failures.push_back(path);
        return;
    } else {
        // Recording the new folder also gives it an empty listing, so the look-ups for its content
        // need no request.
        Made(serverFolder, *serverName, true);
    }
    const std::optional<std::vector<std::string>> entries = FolderEntries(path);
    if (!entries) {
        failures.push_back(path);
        return;
    }
    for (const std::string& entry : *entries) {
        UploadTree(dialog, path + "/", entry, folderUrl);
        if (dialog.IsCancelled()) {
            return;
        }
    }
}

void CUploadJob::UploadFile(IJobProgress& dialog, const std::string& localPath,
                            const std::string& name, const std::string& serverName,
                            const std::string& serverFolder) {
    std::string url = serverFolder + serverName;
    DavEntry found;
    const int lookup = Lookup(serverFolder, serverName, found);
    // Negative values are failed look-ups. kDavNotFound must not be among them, as it is the
    // normal case of a new file and is handled further down.
    if (lookup < 0) {
        failures.push_back(localPath);
        return;
    }
    bool send = true;
    if (lookup == kDavOk) {
        if (found.IsCollection() != 0) {
            failures.push_back(localPath); // a folder holds the name
            return;
        }
        // The file the server has, in its spelling, is the one replaced.
        url = serverFolder + found.name;
        // Only OVERWRITE_ALL lasts: once given, no later file of the job is asked about. After any
        // other answer the next existing file brings the question again, and its answer replaces
        // this one.
        if (overwriteAnswer != OVERWRITE_ALL) {
            overwriteAnswer =
                dialog.AskOverwrite("'" + std::string(found.name) + "'" +
                                    platform::sjis("ファイルは既に存在します。上書きしますか？"));
            if (overwriteAnswer == OVERWRITE_CANCEL) {
                dialog.Cancel();
            }
        }
        send = overwriteAnswer == OVERWRITE_YES || overwriteAnswer == OVERWRITE_ALL;
    }
    // The bar moves before the decision to send is applied, because skipped files were counted in
    // the total too.
    if (showProgress) {
        dialog.SetText(platform::utf8ToCp932(name));
        dialog.StepIt();
    }
    if (!send) {
        // A file the user chose to keep is no failure and does not enter the warning.
        return;
    }
    if (session.PutFile(localPath, url) != kDavOk) {
        failures.push_back(localPath);
    } else if (lookup == kDavNotFound) {
        Made(serverFolder, serverName, false);
    }
}

int CUploadJob::Lookup(const std::string& serverFolder, const std::string& name, DavEntry& entry) {
    auto known = listings.find(serverFolder);
    if (known == listings.end()) {
        DavEntryList entries;
        const int status = session.ListFolder(serverFolder, entries);
        // A failed listing is not cached, so one passing error does not condemn the remaining
        // items of the folder.
        if (status < 0) {
            return status; // asked again for the next item
        }
        known = listings.emplace(serverFolder, std::move(entries)).first;
    }
    const DavEntry* found = CDavSession::FindInListing(known->second, name);
    if (found == nullptr) {
        return kDavNotFound;
    }
    // The entry is copied out because a later Made can grow the list and move its elements, which
    // would leave a pointer into it dangling.
    entry = *found;
    return kDavOk;
}

void CUploadJob::Made(const std::string& serverFolder, const std::string& name, bool folder) {
    DavEntry entry;
    // copy writes no terminating zero, and the length leaves the last byte untouched, so the name
    // relies on a new DavEntry starting out zeroed.
    name.copy(entry.name, sizeof entry.name - 1);
    entry.flags = folder ? DavEntry::FlagCollection : 0;
    listings[serverFolder].push_back(entry);
    if (folder) {
        // The bare subscript is there for its effect: it creates the empty listing that Lookup
        // will then find.
        listings[serverFolder + name + "/"]; // a new folder holds nothing yet
    }
}

} // namespace dokubox
