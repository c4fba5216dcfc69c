// The copy engine's resource-room modes: registration of WebDAV material and
// binder documents, duplication of registered items into another
// resource-room folder, and copies of registered material into a WebDAV
// folder under the items' titles.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/resource_room_nodes.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <algorithm>
#include <limits>

namespace dokubox {
namespace {

// A hidden folder of a data item, its name from the resource room.
constexpr char kItemFolderMark[] = ".!";

// Resource-room folders lie inside one another as the script says; a reply
// that makes them endless ends the walk here.
constexpr int kMaxFolderDepth = 32;

} // namespace

// The trailing slash goes first so that a folder URL yields its own name: room/docs/ gives docs,
// not an empty name.
void SplitItemUrl(const std::string& url, std::string& folder, std::string& name) {
    service::SplitLocalPath(service::StripTrailingSlash(url), folder, name);
}

// Finds the pair under which the resource room knows an item. A registered item is listed by its
// file, so it is split twice: room/.!abc/report.pdf first gives report.pdf, then the room and
// .!abc. Other kinds are split once.
void SplitListedItem(const IdNameRecord& item, std::string& folder, std::string& name) {
    SplitItemUrl(item.name, folder, name);
    if (item.id == NODE_RESOURCE_ITEM) {
        SplitItemUrl(folder, folder, name);
    }
}

// Gives one detail per item, in the order of the list. The first failed or empty look-up ends it
// with false, and `details` then holds just the items before that one.
bool ReadListedItemDetails(CResourceRoomRequest& request, const std::vector<IdNameRecord>& items,
                           std::vector<ListedItemDetail>& details) {
    details.clear();
    for (const IdNameRecord& item : items) {
        std::string folder;
        std::string name;
        SplitListedItem(item, folder, name);
        std::vector<ResourceRoomItem> rows;
        std::vector<std::string> extras;
        if (!request.GetDetailNow(folder, name, rows, extras) || rows.empty()) {
            return false;
        }
        ListedItemDetail& listed = details.emplace_back();
        // This split differs from the pair asked for above: for a registered item it stores the
        // hidden folder and the file in it, which the copy needs later.
        SplitItemUrl(item.name, listed.folder, listed.name);
        listed.detail = rows.front();
    }
    return true;
}

// The title takes over the file's extension: Plan with a.pdf gives Plan.pdf, and so does Plan.old,
// whose own ending is replaced. A file name without a dot leaves the title as it is.
std::string TitleWithExtension(const std::string& title, const std::string& fileName) {
    // "." is below 0x40, so it is never the second byte of a double-byte
    // character: a byte search is exact.
    const std::size_t fileDot = fileName.rfind('.');
    if (fileDot == std::string::npos) {
        return title;
    }
    const std::size_t titleDot = title.rfind('.');
    // For a title without a dot, titleDot is npos and substr takes the whole title.
    return title.substr(0, titleDot) + fileName.substr(fileDot);
}

// The parent's listing tells first whether the URL is a folder at all. The result 0 stands for an
// empty folder, for something that is no folder and for a failed request alike, so callers cannot
// tell these apart.
int CountFolderEntries(CDavSession& session, const std::string& folder) {
    const std::string url = service::AddTrailingSlash(folder);
    DavEntry entry;
    if (session.FindInParentListing(url, entry) != kDavOk || entry.IsCollection() == 0) {
        return 0;
    }
    DavEntryList entries;
    if (session.ListFolder(url, entries) < 0) {
        return 0;
    }
    // Capped before the cast so that the count fits an int.
    return static_cast<int>(std::min<std::size_t>(entries.size(), std::numeric_limits<int>::max()));
}

bool RegisterSettings::Ask(CFolderController& owner, const std::vector<IdNameRecord>& items) {
    // The settings go with the binder titles of the last paste; without a
    // frame nothing is registered.
    bool perFile = false;
    IFrameWindow* frame = owner.GetOwnerWindow();
    if (frame == nullptr || frame->RunRegisterFlow(items, owner.GetClipboard().GetPasteTitles(),
                                                   records, keywordTexts, perFile) != 1) {
        return false;
    }
    // Set only after the frame has answered 1; on any other answer `method` keeps its old value.
    method = perFile ? REGISTER_PER_FILE : REGISTER_AS_GROUP;
    return true;
}

// Three items registered per file need three records and three keyword texts; as a group they need
// one of each. RunRegisterItems indexes both vectors by item or takes their front, and relies on
// this check.
bool RegisterSettings::Fit(std::size_t itemCount) const {
    const std::size_t wanted = method == REGISTER_PER_FILE ? itemCount : 1;
    return records.size() == wanted && keywordTexts.size() == wanted;
}

// After the first refusal `accepted` stays false and short-circuits the rest, so no later text
// reaches AcceptTypedValues.
bool RegistrationTextsAccepted(IJobProgress& dialog, const RegisterSettings& settings) {
    bool accepted = true;
    for (const ResourceRoomItem& record : settings.records) {
        accepted = accepted && AcceptTypedValues({&record.title, &record.author, &record.file},
                                                 false, &dialog.Boxes());
    }
    for (const std::string& keywords : settings.keywordTexts) {
        accepted = accepted && AcceptTypedValues({&keywords}, false, &dialog.Boxes());
    }
    return accepted;
}

// The name comes from the server and becomes one element of the target path, so it is checked
// before use. A refusal shows up in the log alone.
bool IsRegistrationName(CFolderController& owner, const std::string& name) {
    if (service::IsSafePathElement(name)) {
        return true;
    }
    owner.GetLog().Trace("[dr] registration name refused: %s", name.c_str());
    return false;
}

bool CFileOperation::PasteResourceItems(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Admits(list, -1) &&
           RunBody(FILEOP_COPY_RESOURCE_ITEMS, "コピーしています...", list, copyFlag);
}

bool CFileOperation::RegisterDavItems(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Register(FILEOP_REGISTER, list, copyFlag);
}

bool CFileOperation::RegisterBinderDocuments(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Register(FILEOP_REGISTER_BINDER_DOCUMENTS, list, copyFlag);
}

// Both ways of registering share this path and differ in the mode given to RunBody. The order is
// admission, questions, job, so the user is not asked about a list that would be turned down.
bool CFileOperation::Register(FILE_OPERATION_MODE entryMode, const std::vector<IdNameRecord>& list,
                              int copyFlag) {
    if (!Admits(list, -1)) {
        return false;
    }
    // The dialog is gone before the job starts.
    RegisterSettings asked;
    if (!asked.Ask(*owner, list)) {
        // No answer from the dialog is not an error: the caller gets true although nothing was
        // registered.
        return true;
    }
    // The job reads the answers through this pointer to a local object, so it is valid while
    // RunBody runs and is cleared before `asked` goes away.
    settings = &asked;
    const bool done = RunBody(entryMode, "資料室へ登録しています...", list, copyFlag);
    settings = nullptr;
    return done;
}

bool CFileOperation::DuplicateResourceItems(const std::vector<IdNameRecord>& list, int copyFlag) {
    // Resource-room folders are left out of the copy, so the target need
    // not take them.
    if (!Admits(list, NODE_RESOURCE_FOLDER)) {
        return false;
    }
    // One question covers any number of folders in the list. The folders stay in the list, and
    // RunDuplicateResourceItems steps over them.
    const bool withFolder = std::any_of(list.begin(), list.end(), [](const IdNameRecord& item) {
        return item.id == NODE_RESOURCE_FOLDER;
    });
    if (withFolder &&
        owner->Confirm({}, 6, "%s",
                       platform::sjis("資料室のフォルダはコピーできません。フォルダを除いてコピー"
                                      "します。よろしいですか？")
                           .c_str()) != 6) {
        return false;
    }
    return RunBody(FILEOP_DUPLICATE_RESOURCE_ITEMS, "コピーしています...", list, copyFlag);
}

// Asks the server for the name of a new registration in the target folder. An empty result is the
// one sign of failure, whether the request failed, the reply was empty or the name was refused, so
// callers must test for it before building a path.
std::string CFileOperation::NewRegistrationName() {
    std::string name;
    if (!resourceRequest.RequestRegistrationNow(targetUrl, name) || name.empty() ||
        !IsRegistrationName(*owner, name)) {
        return {};
    }
    return name;
}

// Moves the progress on to the item before asking for its name. The new name is written into the
// record as well as returned, because RegisterNow gets the record and the copy needs the name for
// its path.
std::string CFileOperation::BeginItem(IJobProgress& dialog, ResourceRoomItem& record) {
    dialog.SetText(record.title);
    dialog.StepIt();
    std::string name = NewRegistrationName();
    if (!name.empty()) {
        record.folder = name;
    }
    return name;
}

// Guards a server-supplied text that is about to become part of a path; `what` merely labels the
// log line.
bool CFileOperation::SafeServerName(const std::string& name, const char* what) {
    if (service::IsSafePathElement(name)) {
        return true;
    }
    owner->GetLog().Trace("[dr] %s refused as a name: %s", what, name.c_str());
    return false;
}

// A title becomes the name of the copy, so one that cannot be a path element is logged and
// reported to the user. The callers then pass over that item and go on with the next.
bool CFileOperation::UsableTitle(IJobProgress& dialog, const std::string& title) {
    if (SafeServerName(title, "title")) {
        return true;
    }
    JobWarning(dialog, platform::sjis("「") + title +
                           platform::sjis(
                               "」はファイル名に使えない文字を含むため、コピーできませんでした。"));
    return false;
}

// Registers the items in one of two ways. Per file, every item gets its own name, hidden folder
// and registration; as a group, one name and one registration cover them together. The result is 0
// as soon as a name, a copy or a registration fails.
int CFileOperation::RunRegisterItems(IJobProgress& dialog) {
    // Set before the first request, so that its messages use the boxes of this job's dialog.
    resourceRequest.SetBoxes(&dialog.Boxes());
    // A text the request would refuse stops the job before the server makes
    // anything for it.
    if (!settings->Fit(items->size()) || !RegistrationTextsAccepted(dialog, *settings)) {
        return 0;
    }
    const std::string into = service::AddTrailingSlash(targetUrl);
    dialog.SetSteps(items->size());
    if (settings->method == REGISTER_PER_FILE) {
        for (std::size_t i = 0; i < items->size(); ++i) {
            // A reference, so that the folder BeginItem fills in is in the record that RegisterNow
            // receives.
            ResourceRoomItem& record = settings->records[i];
            const std::string name = BeginItem(dialog, record);
            if (name.empty()) {
                return 0;
            }
            // A folder goes into the item's folder under its own name, as
            // in a group.
            std::string folder;
            std::string file;
            SplitItemUrl((*items)[i].name, folder, file);
            // With the target room, the name abc and the file a.pdf, the copy goes to
            // room/.!abc/a.pdf. It comes before the registration, so a failed copy leaves no entry
            // behind.
            if (CopyItem(dialog, service::StripTrailingSlash((*items)[i].name),
                         into + kItemFolderMark + name + "/" + file, 1, 0) == 0 ||
                !resourceRequest.RegisterNow(targetUrl, record, settings->keywordTexts[i])) {
                return 0;
            }
            // Looked at after the registration, so that a cancel does not leave the item just
            // copied unregistered.
            if (dialog.IsCancelled()) {
                break;
            }
        }
        return 1;
    }
    ResourceRoomItem& record = settings->records.front();
    dialog.SetText(record.title);
    // Asked for once, ahead of the loop, because the whole group shares one hidden folder.
    // BeginItem is not used here, as it would also advance the progress, which the loop does per
    // item.
    const std::string name = NewRegistrationName();
    if (name.empty()) {
        return 0;
    }
    record.folder = name;
    for (const IdNameRecord& item : *items) {
        dialog.StepIt();
        std::string folder;
        std::string file;
        SplitItemUrl(item.name, folder, file);
        if (CopyItem(dialog, service::StripTrailingSlash(item.name),
                     into + kItemFolderMark + name + "/" + file, 1, 0) == 0) {
            return 0;
        }
        if (dialog.IsCancelled()) {
            break; // what was copied is registered
        }
    }
    return resourceRequest.RegisterNow(targetUrl, record, settings->keywordTexts.front()) ? 1 : 0;
}

// Makes a second registration of every item: read the old detail, get a new name, copy the hidden
// folder, register the copy. An item whose detail comes back empty is passed over, while a failed
// request ends the job with 0.
int CFileOperation::RunDuplicateResourceItems(IJobProgress& dialog) {
    resourceRequest.SetBoxes(&dialog.Boxes());
    const std::string into = service::AddTrailingSlash(targetUrl);
    dialog.SetSteps(items->size());
    for (const IdNameRecord& item : *items) {
        if (item.id == NODE_RESOURCE_FOLDER) {
            dialog.StepIt();
            continue;
        }
        std::string room;
        std::string hidden;
        std::string file;
        // Two splits take room/.!abc/report.pdf apart: the first leaves room/.!abc and the file,
        // the second the room and .!abc, the pair the detail is asked by.
        SplitItemUrl(item.name, room, file);
        SplitItemUrl(room, room, hidden);
        std::vector<ResourceRoomItem> detail;
        std::vector<std::string> extras;
        if (!resourceRequest.GetDetailNow(room, hidden, detail, extras)) {
            return 0;
        }
        if (detail.empty()) {
            continue;
        }
        // The copy keeps the title, author and file; only its folder is new.
        ResourceRoomItem record = detail.front();
        const std::string name = BeginItem(dialog, record);
        if (name.empty()) {
            return 0;
        }
        // The hidden folder is copied whole, so no file name is added to the target as in
        // RunRegisterItems. The extras of the old item are joined with carriage returns into the
        // single text that RegisterNow takes.
        if (CopyItem(dialog, service::AddTrailingSlash(room) + hidden,
                     into + kItemFolderMark + name, 1, 0) == 0 ||
            !resourceRequest.RegisterNow(targetUrl, record, service::JoinStrings(extras, '\r'))) {
            return 0;
        }
        if (dialog.IsCancelled()) {
            break;
        }
    }
    return 1;
}

// Copies registered material into a WebDAV folder, named by title instead of by hidden folder. A
// listed folder is handed to CopyResourceFolder, while an item goes over as a file or as a folder
// depending on what it holds.
int CFileOperation::RunCopyResourceItems(IJobProgress& dialog) {
    resourceRequest.SetBoxes(&dialog.Boxes());
    dialog.SetSteps(items->size());
    std::vector<ListedItemDetail> listed;
    // The details of the whole list are read before the first copy, so a failed look-up stops the
    // job with the target untouched.
    if (!ReadListedItemDetails(resourceRequest, *items, listed)) {
        return 0;
    }
    for (const ListedItemDetail& item : listed) {
        const std::string& folder = item.folder;
        const std::string& name = item.name;
        dialog.SetText(name);
        dialog.StepIt();
        const ResourceRoomItem& detail = item.detail;
        if (detail.isFolder != 0) {
            // A folder name that fails the check is logged and passed over; the items after it are
            // still copied.
            if (SafeServerName(detail.folder, "folder")) {
                CopyResourceFolder(dialog, service::AddTrailingSlash(folder) + detail.folder,
                                   targetUrl, copy);
            }
        } else {
            // `folder` is the item's hidden folder, `name` its file.
            std::string title = detail.title;
            std::string source = folder;
            // With at most one entry the file itself is copied and the title gets its extension:
            // Plan with report.pdf becomes Plan.pdf. With two or more entries the hidden folder is
            // copied as a folder called Plan.
            if (CountFolderEntries(session, folder) <= 1) {
                source = folder + name;
                title = TitleWithExtension(title, name);
            }
            if (UsableTitle(dialog, title)) {
                // Changes `title` in place. The target is listed anew for every item, so two items
                // with the same title in one job get different names.
                if (MakeUniqueName(targetUrl, title) == 0) {
                    return 0;
                }
                if (CopyItem(dialog, source, service::AddTrailingSlash(targetUrl) + title, copy,
                             1) == 0) {
                    break;
                }
            }
        }
        if (dialog.IsCancelled()) {
            break;
        }
    }
    return 1;
}

// Copies the items of a resource-room folder and of the folders below it. The destination stays
// the same at every depth, so the items end up side by side and the subfolders are not made again
// there. Walk is a local type so that the recursion can share the job, the dialog and the
// destination.
int CFileOperation::CopyResourceFolder(IJobProgress& dialog, std::string source,
                                       std::string destination, int copyFlag) {
    struct Walk {
        CFileOperation& job;
        IJobProgress& dialog;
        const std::string& destination;
        int copyFlag;

        int Folder(const std::string& folderUrl, int depth) {
            // The starting folder has depth 0, so folders down to depth 32 are listed and one at
            // 33 is refused.
            if (depth > kMaxFolderDepth) {
                job.owner->GetLog().Trace("[dr] folders too deep: %s", folderUrl.c_str());
                return 0;
            }
            std::vector<ResourceRoomItem> rows;
            job.resourceRequest.SearchNow(folderUrl, rows); // a failed search lists nothing
            // Done before any folder name in the rows is joined to a URL.
            RemoveUnsafeRows(job.owner, rows);
            for (ResourceRoomItem& row : rows) {
                if (row.isFolder != 0) {
                    // The slash keeps the rule that folderUrl ends in one, since names are
                    // appended to it directly.
                    Folder(folderUrl + row.folder + "/", depth + 1);
                    continue;
                }
                // The title is the last part of the target path; an empty one would address the
                // destination folder itself.
                if (row.title.empty()) {
                    row.title = platform::sjis("無題");
                }
                if (!job.UsableTitle(dialog, row.title)) {
                    continue;
                }
                if (job.MakeUniqueName(destination, row.title) == 0 ||
                    job.CopyItem(dialog, folderUrl + row.folder,
                                 service::AddTrailingSlash(destination) + row.title, copyFlag,
                                 1) == 0) {
                    return 0;
                }
            }
            return 1;
        }
    };
    Walk walk{*this, dialog, destination, copyFlag};
    return walk.Folder(service::AddTrailingSlash(source), 0);
}

// Changes `name` to one that the folder does not hold yet. With report.pdf taken the next try is
// report(2).pdf, then report(3).pdf; a name without a dot gets the number at its end. If the
// folder cannot be listed the result is 0 and the name stays as it was.
int CFileOperation::MakeUniqueName(const std::string& folder, std::string& name) {
    DavEntryList entries;
    if (session.ListFolder(service::AddTrailingSlash(folder), entries) < 0) {
        return 0;
    }
    const std::size_t dot = name.rfind('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The loop has no bound of its own but ends, since the candidates all differ and the listing
    // is finite.
    for (int n = 0;; ++n) {
        // "%s(%d)%s", built without the formatting buffer's bound.
        const std::string candidate =
            n == 0 ? name : base + "(" + std::to_string(n + 1) + ")" + extension;
        // Case is ignored for ASCII letters, so an existing Report.PDF also blocks report.pdf.
        const bool taken = std::any_of(entries.begin(), entries.end(), [&](const DavEntry& entry) {
            return platform::equalsIgnoringAsciiCaseCp932(entry.name, candidate);
        });
        if (!taken) {
            name = candidate;
            return 1;
        }
    }
}

} // namespace dokubox
