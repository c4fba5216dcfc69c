/*
 * Copies or moves server items into a target folder by requests to the server, behind a progress
 * dialog. A public paste call picks a mode, the whole list is checked before anything starts, and
 * the job then takes the items one by one, descending into folders that already exist in the
 * target. The mode, the copy flag and a borrowed pointer to the caller's list are stored in the
 * object before the job starts, because the job body reads them from there. The last overwrite
 * answer is kept there too, so one reply can govern later items.
 */
#include "dokubox/model/ops/server_paste.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/text.h"
#include "service/text/path_util.h"

#include <algorithm>
#include <limits>

namespace dokubox {

// The controller is dereferenced here for its session and must not be null; a null node just
// leaves the target URL empty.
CFileOperation::CFileOperation(CFolderNode* node, CFolderController* controller)
    : owner(controller), session(controller->GetDavSession()), target(node),
      targetUrl(node != nullptr ? node->GetPath() : std::string()), resourceRequest(controller) {}

CFileOperation::~CFileOperation() = default;

bool CFileOperation::PasteDavItems(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Run(FILEOP_COPY_ITEMS, list, copyFlag);
}

bool CFileOperation::PasteBinderDocuments(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Run(FILEOP_COPY_BINDER_DOCUMENTS, list, copyFlag);
}

bool CFileOperation::PasteIntoBinderFolder(const std::vector<IdNameRecord>& list, int copyFlag) {
    return Run(FILEOP_COPY_INTO_BINDER, list, copyFlag);
}

bool CFileOperation::Run(FILE_OPERATION_MODE entryMode, const std::vector<IdNameRecord>& list,
                         int copyFlag) {
    // A refused list stops before RunBody, so Started() stays false and no dialog opens. The -1
    // exempts only items with that id from the CanAccept test.
    return Admits(list, -1) && RunBody(entryMode, "コピーしています...", list, copyFlag);
}

bool CFileOperation::Admits(const std::vector<IdNameRecord>& list, int passedOver) {
    // The items and the target must lie on the school server, which alone
    // gets the user's login; the target must take each item, and no item
    // may be the target itself or a folder above it.
    const std::string into = service::AddTrailingSlash(targetUrl);
    bool allowed = !list.empty() && session.IsSchoolServerUrl(targetUrl);
    // One bad item refuses the whole list. Both paths end in "/" before the prefix test, so item
    // "/a/b" blocks the targets "/a/b/" and "/a/b/c/" but not "/a/bc/". An item of the passed-over
    // kind skips only CanAccept; its URL is still checked.
    for (const IdNameRecord& item : list) {
        const std::string folder = service::AddTrailingSlash(item.name);
        allowed = allowed && session.IsSchoolServerUrl(item.name) &&
                  (item.id == passedOver || target.CanAccept(item.id, item.name)) &&
                  into.compare(0, folder.size(), folder) != 0;
    }
    if (!allowed) {
        owner->ShowWarning("%s", platform::sjis("コピーは許可されていません").c_str());
    }
    return allowed;
}

bool CFileOperation::RunBody(FILE_OPERATION_MODE entryMode, const char* captionUtf8,
                             const std::vector<IdNameRecord>& list, int copyFlag) {
    mode = entryMode;
    copy = copyFlag;
    items = &list;
    started = true;
    const int result = owner->RunJob(platform::sjis(captionUtf8), 211,
                                     [this](IJobProgress& dialog) { return Worker(dialog, this); });
    // The list belongs to the caller and is borrowed for the job only, so the pointer is dropped
    // once RunJob returns.
    items = nullptr;
    return result == 1;
}

int CFileOperation::Worker(IJobProgress& dialog, CFileOperation* job) {
    switch (job->mode) {
    case FILEOP_COPY_ITEMS:
        return job->RunCopyItems(dialog);
    case FILEOP_COPY_BINDER_DOCUMENTS:
    case FILEOP_COPY_INTO_BINDER:
        // The mode is rewritten, so after the job Mode() reports FILEOP_COPY_ITEMS for binder
        // pastes as well.
        job->mode = FILEOP_COPY_ITEMS;
        return job->RunCopyItems(dialog);
    case FILEOP_REGISTER_BINDER_DOCUMENTS:
        job->mode = FILEOP_REGISTER;
        return job->RunRegisterItems(dialog);
    case FILEOP_REGISTER:
        return job->RunRegisterItems(dialog);
    case FILEOP_COPY_RESOURCE_ITEMS:
        return job->RunCopyResourceItems(dialog);
    case FILEOP_DUPLICATE_RESOURCE_ITEMS:
        return job->RunDuplicateResourceItems(dialog);
    default:
        // A mode without a body counts as failure: RunBody accepts only 1 as success.
        return 0;
    }
}

int CFileOperation::RunCopyItems(IJobProgress& dialog) {
    // Steps count the pasted items only; entries of a merged folder do not move the bar.
    dialog.SetSteps(items->size());
    for (const IdNameRecord& item : *items) {
        std::string folder;
        std::string name;
        // The slash is stripped first so that a folder URL yields its own name: "/a/b/" pasted
        // into "/t" becomes "/t/b".
        service::SplitLocalPath(service::StripTrailingSlash(item.name), folder, name);
        const std::string destination = service::AddTrailingSlash(targetUrl) + name;
        dialog.SetText(name);
        dialog.StepIt();
        if (CopyItem(dialog, item.name, destination, copy, 1) == 0) {
            return 0;
        }
        // Stopping by the user ends the loop but still returns 1, unlike a failure.
        if (dialog.IsCancelled()) {
            break;
        }
    }
    return 1;
}

// Looks up both ends in their parent listings, then either sends one request or, when a folder
// meets a folder, calls itself for the entries. A 0 from any depth is passed straight up and ends
// the job.
int CFileOperation::CopyItem(IJobProgress& dialog, const std::string& source,
                             std::string destination, int copyFlag, int ask) {
    DavEntry from;
    const int found = session.FindInParentListing(source, from);
    if (found < 0) {
        JobWarning(dialog, GetDavErrorText(found));
        return 0;
    }
    if (found == kDavNotFound) {
        return 1; // gone meanwhile: skipped
    }
    DavEntry to;
    const int clash = session.FindInParentListing(destination, to);
    if (clash < 0) {
        JobWarning(dialog, GetDavErrorText(clash));
        return 0;
    }
    const bool folder = from.IsCollection() != 0;
    // Without a clash only an earlier cancel holds the item back. After "いいえ" for one file, the
    // next file with a free name is still sent.
    bool transfer = overwriteAnswer != OVERWRITE_CANCEL;
    if (clash == kDavOk) {
        // The existing item, as the server spells it, is the one replaced.
        std::string parent;
        std::string name;
        service::SplitLocalPath(destination, parent, name);
        destination = service::AddTrailingSlash(parent) + to.name;
        if (folder != (to.IsCollection() != 0)) {
            JobWarning(
                dialog,
                platform::sjis(
                    "同じ名前でファイルからフォルダ、フォルダからファイルへコピーできません。"));
            return 0;
        }
        // OVERWRITE_ALL silences later questions, while OVERWRITE_YES covers one item and the next
        // clash asks again. With ask zero the previous answer stands, initially OVERWRITE_YES.
        if (ask != 0 && overwriteAnswer != OVERWRITE_ALL) {
            const std::string question = "'" + std::string(to.name) + "'" +
                                         platform::sjis(folder ? "フォルダ" : "ファイル") +
                                         platform::sjis("は既に存在します。上書きしますか？");
            overwriteAnswer = dialog.AskOverwrite(question);
            if (overwriteAnswer == OVERWRITE_CANCEL) {
                dialog.Cancel();
            }
        }
        if (folder) {
            // Folders on both sides are merged: the source folder itself is
            // never sent, its entries are, each with its own question.
            if (dialog.IsCancelled()) {
                return 1;
            }
            const std::string sourceFolder = service::AddTrailingSlash(source);
            DavEntryList entries;
            const int listed = session.ListFolder(sourceFolder, entries);
            if (listed < 0) {
                JobWarning(dialog, GetDavErrorText(listed));
                return 0;
            }
            // The listing is complete before the first entry is sent, so moving entries out of the
            // source folder does not disturb the loop.
            for (const DavEntry& entry : entries) {
                if (CopyItem(dialog, sourceFolder + entry.name,
                             service::AddTrailingSlash(destination) + entry.name, copyFlag,
                             1) == 0) {
                    return 0;
                }
                if (dialog.IsCancelled()) {
                    return 1;
                }
            }
            return 1;
        }
        // "いいえ" and "ｷｬﾝｾﾙ" leave this file as it is.
        transfer = overwriteAnswer == OVERWRITE_YES || overwriteAnswer == OVERWRITE_ALL;
    }
    if (!transfer) {
        return 1;
    }
    // Folder URLs get a trailing "/", the WebDAV form for a collection; file URLs go as they are.
    const std::string fromUrl = folder ? service::AddTrailingSlash(source) : source;
    const std::string toUrl = folder ? service::AddTrailingSlash(destination) : destination;
    const int status = session.CopyOrMove(fromUrl, toUrl, copyFlag);
    if (status < 0) {
        JobWarning(dialog, GetDavErrorText(status));
        return 0;
    }
    return 1;
}

} // namespace dokubox
