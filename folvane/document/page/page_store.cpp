// The page store's operations: pages inserted, deleted, moved, copied and
// pasted. Every page lives in its page file in the work folder; the files
// and the page-list entries move together. The clipboard files lie in the
// work root, which every running binder shares: the last copy wins.

#include "folvane/document/page/page_store.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "platform/paths.h"

#include <filesystem>
#include <fnmatch.h>
#include <system_error>

namespace folvane {

namespace fs = std::filesystem;

namespace {

// Carries out page operations as file copies in the work folder, with one page object in memory
// for the current page. An operation typically stores that object in its file, shifts files and
// entries to open or close a gap, loads the page now due, and ends in finishPageChange, which
// prepares the question pages and lays the list out again. Loading with loadPageFile leaves the
// files alone, while GoToPage first stores the current page, so the choice between them matters.
// Copy and paste go through files in the work root. The first non-zero status ends an operation.
constexpr std::string_view kSwapFile = "__e_fovina_p$$$temp.dat";
constexpr std::string_view kAttachedFiles = "__e_fovina_f*.*";
constexpr std::string_view kAttachedSounds = "__e_fovina_s*.*";

bool copyFile(const std::string& from, const std::string& to) {
    // The error_code overload reports a failed copy through the result instead of an exception.
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// A file that is missing or cannot be removed is passed over silently.
void removeIfThere(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Copies every file of a folder into another, overwriting.
void copyFolderFiles(const std::string& from, const std::string& to) {
    // An empty name means there is no material folder, as clipboardMaterialFolder reports it;
    // nothing is copied then.
    if (from.empty() || to.empty() || !platform::makeDirs(to)) {
        return;
    }
    std::error_code ec;
    // Takes the folder's own files only and does not descend into subfolders. A folder that cannot
    // be opened yields no entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc)) {
            copyFile(entry.path().string(), (fs::path(to) / entry.path().filename()).string());
        }
    }
}

// The page clipboard's copy of a material: "kyozai_data/<id>" in the root.
std::string clipboardMaterialFolder(std::u16string_view id, const std::string& workRoot) {
    // MaterialFolder is asked only for the folder's last name component, which is then placed
    // under the clipboard folder instead.
    const std::string folder = KyozaiData::MaterialFolder(id, workRoot);
    if (folder.empty()) {
        return {};
    }
    return workRoot + std::string(KyozaiData::kClipboardFolders) + "/" +
           fs::path(folder).filename().string();
}

} // namespace

FolderListing ListFolderFiles(const std::string& folder, std::string_view pattern) {
    // "*.*" matches every name, dotted or not, as on the original system.
    std::string glob(pattern);
    // fnmatch would insist on a dot, so "__e_fovina_f*.*" is cut to "__e_fovina_f*". Only a
    // pattern ending in "*.*" is changed.
    if (glob.size() >= 3 && glob.compare(glob.size() - 3, 3, "*.*") == 0) {
        glob.resize(glob.size() - 2);
    }
    FolderListing listing;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeEc;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(typeEc) && ::fnmatch(glob.c_str(), name.c_str(), 0) == 0) {
            // Both lists grow together, so names[i] and paths[i] are the same file;
            // copyAttachmentsToClipboard relies on this. The order is whatever the directory
            // yields.
            listing.names.push_back(name);
            listing.paths.push_back(entry.path().string());
        }
    }
    return listing;
}

void PageStore::resetEntries() {
    for (PageListEntry& entry : entries_) {
        entry.Reset();
    }
}

void PageStore::copyPageToEntry(int n) {
    entry(n).TakePageName(document_.page());
}

// The flag is passed in because only the current page is in memory; for other pages it has to come
// from their entries.
void PageStore::layoutEntry(int n, bool hasQuestion) {
    if (hasQuestion) {
        entry(n).Layout(listWidth_, CPageDocument::kQuestionPageWidth,
                        CPageDocument::kQuestionPageHeight);
    } else {
        entry(n).Layout(listWidth_, document_.pageWidth(), document_.pageHeight());
    }
}

int PageStore::AppendBlankPage() {
    if (document_.pageCount_ >= CPageDocument::kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    // The count is still the old one and so is the new page's index: with 3 pages, file 3 is
    // written, the count becomes 4 and page 3 is loaded.
    if (const int status = document_.writePageFile(document_.pageCount_, WRITE_BLANK)) {
        return status;
    }
    ++document_.pageCount_;
    if (const int status = document_.GoToPage(document_.pageCount_ - 1)) {
        return status;
    }
    // The blank file still carries the name and flag of the page that was current; the reset
    // replaces them before the entry copies them.
    document_.page().Reset();
    copyPageToEntry(document_.currentPage_);
    if (const int status = document_.judging().PrepareQuestionPages()) {
        return status;
    }
    LayoutCurrentPageEntry();
    return XFILE_STATUS_OK;
}

void PageStore::LayoutCurrentPageEntry() {
    layoutEntry(document_.currentPage_, document_.page().kyozaiFlag != 0);
}

void PageStore::UpdateCurrentPageEntry() {
    copyPageToEntry(document_.currentPage_);
    LayoutCurrentPageEntry();
}

int PageStore::RelayoutAllPages() {
    // The entries carry each page's flag, kept with the page files, so the
    // pages need not be visited for their layout.
    copyPageToEntry(document_.currentPage_);
    for (int n = 0; n < document_.pageCount_; ++n) {
        layoutEntry(n, n == document_.currentPage_ ? document_.page().kyozaiFlag != 0
                                                   : entry(n).hasQuestion != 0);
    }
    return XFILE_STATUS_OK;
}

void PageStore::ClearCurrentPage() {
    // Works on the page object and its entry; the page file is not written here.
    document_.page().Reset();
    copyPageToEntry(document_.currentPage_);
    LayoutCurrentPageEntry();
}

int PageStore::shiftPagesUp(int from) {
    // Runs from the end so that no file is overwritten before it has been copied. With 4 pages and
    // from 1, the copies are 3 to 4, 2 to 3 and 1 to 2, which leaves pages 1 and 2 alike. The
    // caller raises pageCount_ afterwards and must have checked the page limit, as the highest
    // copy goes to entry(pageCount_).
    for (int i = document_.pageCount_ - 1; i >= from; --i) {
        if (!copyFile(document_.PageFilePath(i), document_.PageFilePath(i + 1))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        PageListEntry::Copy(entry(i), entry(i + 1));
    }
    return XFILE_STATUS_OK;
}

int PageStore::finishPageChange() {
    // Leaves the last page current, so the material loaded next and the layout belong to that
    // page, not to the one the operation worked on.
    if (const int status = document_.judging().PrepareQuestionPages()) {
        return status;
    }
    document_.loadKyozai();
    return RelayoutAllPages();
}

int PageStore::AdoptPageFiles(int count, int current) {
    if (count < 1 || count > CPageDocument::kMaxPages || current < 0 || current >= count) {
        return XFILE_STATUS_BAD_VALUE;
    }
    // Needs the old count, so it precedes the assignment: going from 5 pages to 3 resets entries 3
    // and 4. When the count grows, nothing is reset.
    for (int n = count; n < document_.pageCount_; ++n) {
        entry(n).Reset();
    }
    document_.pageCount_ = count;
    document_.currentPage_ = current;
    // GoToPage would not do here: it would first store the old page object over one of the files
    // just put in place.
    if (const int status = document_.loadPageFile(current)) {
        return status;
    }
    copyPageToEntry(current);
    return finishPageChange();
}

bool PageStore::ReplaceCurrentPage(XFILE& stream) {
    if (document_.page().Read(stream)) {
        document_.pageLoaded_ = false;
        return true;
    }
    // Lets the page be stored again, even if an earlier read had failed and cleared the flag.
    document_.pageLoaded_ = true;
    UpdateCurrentPageEntry();
    // The number of pages is unchanged, so finishPageChange is not called and the current page
    // stays current.
    document_.loadKyozai();
    return false;
}

int PageStore::insertAfterCurrent(bool copy, std::u16string_view material, int mode) {
    if (document_.pageCount_ >= CPageDocument::kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    // The shift copies files, so unsaved edits must reach the page file first.
    if (const int status = document_.storeCurrentPage()) {
        return status;
    }
    copyPageToEntry(document_.currentPage_);
    const int c = document_.currentPage_;
    // Starts at c, not c + 1, so the current page is doubled: with 3 pages and c = 1, file 2 goes
    // to 3 and file 1 to 2. For a copy this already is the new page; otherwise file c + 1 is
    // overwritten with a blank one.
    if (const int status = shiftPagesUp(c)) {
        return status;
    }
    ++document_.pageCount_;
    if (!copy) {
        // A blank copy: the current page's name and flag, no object.
        if (const int status = document_.writePageFile(c + 1, WRITE_BLANK)) {
            return status;
        }
    }
    if (const int status = document_.GoToPage(c + 1)) {
        return status;
    }
    // A question page keeps the name taken from the page before it and gets its own flag and
    // material. The material record is reset before the id is set, so nothing of the former
    // material remains beside it.
    if (mode != 0) {
        document_.page().kyozaiFlag = mode;
        document_.page().kyozai.Reset(true);
        document_.page().kyozai.SetId(material);
    } else if (!copy) {
        document_.page().Reset();
    }
    // The shift gave this entry the values of page c, so it has to be taken again from the
    // finished page.
    copyPageToEntry(c + 1);
    return finishPageChange();
}

int PageStore::InsertPage(bool copy) {
    return insertAfterCurrent(copy, {}, 0);
}

int PageStore::InsertQuestionPage(std::u16string_view material, int mode) {
    // A question page is 1 or 2; anything else would make an ordinary page.
    return insertAfterCurrent(false, material, mode != 0 ? mode : 1);
}

int PageStore::DeleteCurrentPage() {
    if (document_.pageCount_ <= 1) {
        return XFILE_STATUS_BAD_VALUE;
    }
    if (const int status = document_.storeCurrentPage()) {
        return status;
    }
    copyPageToEntry(document_.currentPage_);
    const int c = document_.currentPage_;
    // Runs upward, each file taking its successor's content: with 4 pages and c = 1, 2 goes to 1
    // and 3 to 2, and the spare file 3 is removed below.
    for (int i = c; i <= document_.pageCount_ - 2; ++i) {
        if (!copyFile(document_.PageFilePath(i + 1), document_.PageFilePath(i))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        PageListEntry::Copy(entry(i + 1), entry(i));
    }
    // Loads without storing; GoToPage would write the deleted page over the successor that now
    // lies in file c.
    if (const int status = document_.loadPageFile(c)) {
        return status;
    }
    copyPageToEntry(c);
    // Lowered first, so that the count is the index of the file left over at the end.
    --document_.pageCount_;
    std::error_code ec;
    // remove returns false without an error when the file does not exist; that counts as a failure
    // too.
    if (!fs::remove(document_.PageFilePath(document_.pageCount_), ec) || ec) {
        return XFILE_STATUS_WIN32_FILE_NG;
    }
    entry(document_.pageCount_).Reset();
    return finishPageChange();
}

// Exchanges two pages through a swap file. For c = 2 and other = 3: page 2 goes to the swap file,
// file 3 is loaded while 2 is still current, GoToPage(3) stores it in file 2, and the swap file is
// then read into the page object as page 3.
int PageStore::swapWithPage(int other) {
    const int c = document_.currentPage_;
    const std::string swap = document_.workFolder() + std::string(kSwapFile);
    {
        XFILE stream;
        // XFILE calls return true on failure, and status() holds the reason.
        if (stream.OpenWrite(swap)) {
            return stream.status();
        }
        const bool failed = document_.page().Write(stream, WRITE_ALL);
        // Close stands first in the condition so that the stream is closed even when the write
        // failed.
        if (stream.Close() || failed) {
            return stream.status();
        }
    }
    if (const int status = document_.loadPageFile(other)) {
        return status;
    }
    copyPageToEntry(c);
    // Stores the former page other into page file c.
    if (const int status = document_.GoToPage(other)) {
        return status;
    }
    {
        XFILE stream;
        if (stream.OpenRead(swap) || document_.page().Read(stream)) {
            // An empty page marked as not loaded is kept from being stored, so the page file is
            // not overwritten with it.
            document_.page().Reset();
            document_.pageLoaded_ = false;
            return stream.status();
        }
    }
    // Removed only once the page has been read back, since until then the swap file is the sole
    // file holding its current state.
    removeIfThere(swap);
    copyPageToEntry(other);
    return finishPageChange();
}

int PageStore::MovePageDown() {
    if (document_.currentPage_ >= document_.pageCount_ - 1) {
        return XFILE_STATUS_BAD_VALUE;
    }
    return swapWithPage(document_.currentPage_ + 1);
}

int PageStore::MovePageUp() {
    if (document_.currentPage_ <= 0) {
        return XFILE_STATUS_BAD_VALUE;
    }
    return swapWithPage(document_.currentPage_ - 1);
}

namespace {

void clearClipboard(const std::string& workRoot) {
    // All three files go, whatever is copied next. Pasting looks for a question page first, so a
    // leftover one would win over an ordinary page copied later.
    for (const std::string_view name : {PageStore::kQuestionPageClipboard,
                                        PageStore::kPageClipboard, PageStore::kObjectClipboard}) {
        removeIfThere(workRoot + std::string(name));
    }
    for (const std::string_view pattern : {kAttachedFiles, kAttachedSounds}) {
        // The listing is complete before the first removal, so the folder does not change while it
        // is being read.
        for (const std::string& path : ListFolderFiles(workRoot, pattern).paths) {
            removeIfThere(path);
        }
    }
}

void copyAttachmentsToClipboard(const std::string& workFolder, const std::string& workRoot) {
    for (const std::string_view pattern : {kAttachedFiles, kAttachedSounds}) {
        const FolderListing listing = ListFolderFiles(workFolder, pattern);
        for (std::size_t i = 0; i < listing.paths.size(); ++i) {
            // The root and the name are joined without a separator, so workRoot has to end in one.
            copyFile(listing.paths[i], workRoot + listing.names[i]);
        }
    }
}

} // namespace

int PageStore::CopyPageToClipboard() {
    // Copying is refused at the page limit too, not just pasting.
    if (document_.pageCount_ >= CPageDocument::kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    if (const int status = document_.storeCurrentPage()) {
        return status;
    }
    clearClipboard(document_.workRoot());
    XFILE stream;
    // A question page goes into its own file together with its material folder; attached files and
    // sounds are copied for ordinary pages only.
    if (document_.page().kyozaiFlag != 0) {
        if (stream.OpenWrite(document_.workRoot() + std::string(kQuestionPageClipboard))) {
            return stream.status();
        }
        const bool failed = document_.page().Write(stream, WRITE_ALL);
        if (stream.Close() || failed) {
            return stream.status();
        }
        KyozaiData::CopyToClipboardFolder(document_.page().kyozai.Id(), document_.workRoot(),
                                          document_.workFolder());
        return XFILE_STATUS_OK;
    }
    copyAttachmentsToClipboard(document_.workFolder(), document_.workRoot());
    if (stream.OpenWrite(document_.workRoot() + std::string(kPageClipboard))) {
        return stream.status();
    }
    const bool failed = document_.page().Write(stream, WRITE_ALL);
    if (stream.Close() || failed) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

int PageStore::PastePageFromClipboard() {
    if (document_.pageCount_ >= CPageDocument::kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    document_.modified_ = 1;
    if (const int status = document_.storeCurrentPage()) {
        return status;
    }
    const int c = document_.currentPage_;
    if (const int status = shiftPagesUp(c)) {
        return status;
    }
    ++document_.pageCount_;
    const std::string questionPage = document_.workRoot() + std::string(kQuestionPageClipboard);
    const std::string page = document_.workRoot() + std::string(kPageClipboard);
    std::error_code ec;
    // The file that exists tells which kind of page was copied.
    if (fs::exists(questionPage, ec)) {
        document_.thumbnails().MoveUp(c + 1);
        // Must precede GoToPage, which loads file c + 1; until now that file is a duplicate of
        // page c.
        if (!copyFile(questionPage, document_.PageFilePath(c + 1))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        if (const int status = document_.GoToPage(c + 1)) {
            return status;
        }
        // The material's id is known only once the page is loaded, and the folder must be in place
        // before finishPageChange loads the material.
        copyFolderFiles(
            clipboardMaterialFolder(document_.page().kyozai.Id(), document_.workRoot()),
            KyozaiData::MaterialFolder(document_.page().kyozai.Id(), document_.workFolder()));
        if (const int status = finishPageChange()) {
            return status;
        }
        copyPageToEntry(document_.currentPage_);
        if (document_.context().host) {
            // finishPageChange left the last page current, so the host is asked for the pasted
            // one. The host may be absent.
            document_.context().host->ShowPage(c + 1);
        }
    } else if (fs::exists(page, ec)) {
        document_.thumbnails().MoveUp(c + 1);
        if (const int status = document_.GoToPage(c + 1)) {
            return status;
        }
        // Page c + 1 is still a duplicate of page c; without the reset the pasted objects would be
        // merged in among that page's own.
        document_.page().Reset();
        if (const int status = PasteFromClipboard(kPageClipboard)) {
            return status;
        }
        copyPageToEntry(c + 1);
        if (const int status = finishPageChange()) {
            return status;
        }
        if (document_.context().host) {
            document_.context().host->ShowPage(c + 1);
        }
    }
    return RelayoutAllPages();
}

int PageStore::TestClipboardFile(std::string_view name) const {
    XFILE stream;
    // Only opening is tried; no record is read, so the content is not checked.
    if (stream.OpenRead(document_.workRoot() + std::string(name))) {
        return stream.status();
    }
    stream.Close();
    return XFILE_STATUS_OK;
}

int PageStore::CopySelectionToClipboard() {
    clearClipboard(document_.workRoot());
    // Takes every attached file and sound of the work folder, not just those the selected objects
    // use.
    copyAttachmentsToClipboard(document_.workFolder(), document_.workRoot());
    XFILE stream;
    if (stream.OpenWrite(document_.workRoot() + std::string(kObjectClipboard))) {
        return stream.status();
    }
    // Writes from the page object in memory, so the page need not be stored first.
    const bool failed = document_.page().Write(stream, WRITE_SELECTED);
    if (stream.Close() || failed) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

int PageStore::PasteFromClipboard(std::string_view name) {
    document_.modified_ = 1;
    XFILE stream;
    if (stream.OpenRead(document_.workRoot() + std::string(name))) {
        return stream.status();
    }
    PasteAttachments attachments = document_.pasteAttachments();
    // True means the merge failed; the reason is then in the stream's status.
    if (document_.page().merge().MergeFromStream(stream, attachments)) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

} // namespace folvane
