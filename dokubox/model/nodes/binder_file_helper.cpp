/*
 * Lists one binder folder over WebDAV and turns each entry into a BinderEntry. Search leaves the
 * address and the caller's vector in members, and RunSearch, handed to RunServerCall as the call's
 * work, reads them back, so it may run only inside a Search. Each document costs one more request
 * for its author and creation time, while a subfolder's record is built from the listing alone.
 */
#include "dokubox/model/nodes/binder_file_helper.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/text/path_util.h"

namespace dokubox {

namespace {
constexpr int kSearchAnimation = 215;
} // namespace

bool CBinderFileHelper::Search(std::string url, std::vector<BinderEntry>& found) {
    found.clear();
    folderUrl = std::move(url);
    results = &found;
    const bool done = owner->RunServerCall(platform::sjis("フォルヴァンデータを検索しています..."),
                                           kSearchAnimation, [this] { return RunSearch(); }) == 1;
    // The pointer refers to the caller's vector, so it must not outlast this call.
    results = nullptr;
    return done;
}

int CBinderFileHelper::RunSearch() {
    results->clear();
    const std::string folder = service::AddTrailingSlash(folderUrl);
    if (!service::IsHttpUrl(folder)) {
        return 0;
    }
    CDavSession& session = owner->GetDavSession();
    DavEntryList entries;
    // A box that cannot be read is not empty: the caller keeps what it shows.
    if (session.ListFolder(folder, entries) < 0) {
        return 0;
    }
    // Unsafe names have to go before the loop, which joins each name to the folder's address for
    // the look-up.
    RemoveUnsafeEntries(entries);
    for (const DavEntry& entry : entries) {
        BinderEntry record;
        record.folderUrl = folder;
        record.name = entry.name;
        record.davEntry = entry;
        if (!entry.IsCollection()) {
            // A document moved, gone or closed since the listing hides
            // itself only: the box lists the others.
            DavEntry details;
            // folder already ends in a slash, so "box/" and "a.doc" join to "box/a.doc".
            const std::string url = folder + entry.name;
            if (const int status = session.StatPath(url, details); status != kDavOk) {
                owner->GetLog().ErrorTagged("[binder search]", url +
                                                                   " left out: its look-up gave " +
                                                                   std::to_string(status));
                continue;
            }
            record.author = details.author;
            record.creationTime = details.creationTime;
            record.isTemplate = entry.IsTemplate() ? 1 : 0;
        }
        results->push_back(std::move(record));
    }
    return 1;
}

} // namespace dokubox
