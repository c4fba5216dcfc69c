// The page store's operations: pages inserted, deleted, moved, copied and
// pasted. Every page lives in its page file in the work folder; the files
// and the page-list entries move together. The clipboard files lie in the
// work root, which every running binder shares: the last copy wins.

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

constexpr std::string_view kSwapFile = "__e_fovina_p$$$temp.dat";
constexpr std::string_view kAttachedFiles = "__e_fovina_f*.*";
constexpr std::string_view kAttachedSounds = "__e_fovina_s*.*";

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

void removeIfThere(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Copies every file of a folder into another, overwriting.
void copyFolderFiles(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || !platform::makeDirs(to)) {
        return;
    }
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc)) {
            copyFile(entry.path().string(), (fs::path(to) / entry.path().filename()).string());
        }
    }
}

// The page clipboard's copy of a material: "kyozai_data/<id>" in the root.
std::string clipboardMaterialFolder(std::u16string_view id, const std::string& workRoot) {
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
    if (glob.size() >= 3 && glob.compare(glob.size() - 3, 3, "*.*") == 0) {
        glob.resize(glob.size() - 2);
    }
    FolderListing listing;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeEc;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(typeEc) && ::fnmatch(glob.c_str(), name.c_str(), 0) == 0) {
            listing.names.push_back(name);
            listing.paths.push_back(entry.path().string());
        }
    }
    return listing;
}

PasteAttachments CPageDocument::pasteAttachments() {
    return {sounds_, files_, workRoot_, workFolder_};
}

void CPageDocument::LayoutCurrentPageEntry() {
    layoutEntry(currentPage_, page_->kyozaiFlag != 0);
}

void CPageDocument::UpdateCurrentPageEntry() {
    copyPageToEntry(currentPage_);
    LayoutCurrentPageEntry();
}

int CPageDocument::RelayoutAllPages() {
    // The entries carry each page's flag, kept with the page files, so the
    // pages need not be visited for their layout.
    copyPageToEntry(currentPage_);
    for (int n = 0; n < pageCount_; ++n) {
        layoutEntry(n, n == currentPage_ ? page_->kyozaiFlag != 0 : entry(n).hasQuestion != 0);
    }
    return XFILE_STATUS_OK;
}

int CPageDocument::PrepareQuestionPages() {
    ResetAnswerRecords();
    copyPageToEntry(currentPage_);
    for (int n = 0; n < pageCount_; ++n) {
        if (entry(n).hasQuestion == 0) {
            continue; // nothing to prepare; its page file stays as it is
        }
        if (const int status = GoToPage(n)) {
            return status;
        }
        int32_t height = KyozaiData::kDefaultViewerHeight;
        int count = 0;
        page_->kyozai.Prepare(height, workFolder_, n, answers_[static_cast<std::size_t>(n)], count);
        viewerPageHeights[static_cast<std::size_t>(n)] = height;
    }
    return GoToPage(pageCount_ - 1);
}

void CPageDocument::ClearCurrentPage() {
    page_->Reset();
    copyPageToEntry(currentPage_);
    LayoutCurrentPageEntry();
}

int CPageDocument::shiftPagesUp(int from) {
    for (int i = pageCount_ - 1; i >= from; --i) {
        if (!copyFile(PageFilePath(i), PageFilePath(i + 1))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        PageListEntry::Copy(entry(i), entry(i + 1));
    }
    return XFILE_STATUS_OK;
}

int CPageDocument::finishPageChange() {
    if (const int status = PrepareQuestionPages()) {
        return status;
    }
    loadKyozai();
    return RelayoutAllPages();
}

int CPageDocument::AdoptPageFiles(int count, int current) {
    if (count < 1 || count > kMaxPages || current < 0 || current >= count) {
        return XFILE_STATUS_BAD_VALUE;
    }
    for (int n = count; n < pageCount_; ++n) {
        entry(n).Reset();
    }
    pageCount_ = count;
    currentPage_ = current;
    if (const int status = loadPageFile(current)) {
        return status;
    }
    copyPageToEntry(current);
    return finishPageChange();
}

bool CPageDocument::ReplaceCurrentPage(XFILE& stream) {
    if (page_->Read(stream)) {
        pageLoaded_ = false;
        return true;
    }
    pageLoaded_ = true;
    UpdateCurrentPageEntry();
    loadKyozai();
    return false;
}

int CPageDocument::insertAfterCurrent(bool copy, std::u16string_view material, int mode) {
    if (pageCount_ >= kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    if (const int status = storeCurrentPage()) {
        return status;
    }
    copyPageToEntry(currentPage_);
    const int c = currentPage_;
    if (const int status = shiftPagesUp(c)) {
        return status;
    }
    ++pageCount_;
    if (!copy) {
        // A blank copy: the current page's name and flag, no object.
        if (const int status = writePageFile(c + 1, WRITE_BLANK)) {
            return status;
        }
    }
    if (const int status = GoToPage(c + 1)) {
        return status;
    }
    if (mode != 0) {
        page_->kyozaiFlag = mode;
        page_->kyozai.Reset(true);
        page_->kyozai.SetId(material);
    } else if (!copy) {
        page_->Reset();
    }
    copyPageToEntry(c + 1);
    return finishPageChange();
}

int CPageDocument::InsertPage(bool copy) {
    return insertAfterCurrent(copy, {}, 0);
}

int CPageDocument::InsertQuestionPage(std::u16string_view material, int mode) {
    // A question page is 1 or 2; anything else would make an ordinary page.
    return insertAfterCurrent(false, material, mode != 0 ? mode : 1);
}

int CPageDocument::DeleteCurrentPage() {
    if (pageCount_ <= 1) {
        return XFILE_STATUS_BAD_VALUE;
    }
    if (const int status = storeCurrentPage()) {
        return status;
    }
    copyPageToEntry(currentPage_);
    const int c = currentPage_;
    for (int i = c; i <= pageCount_ - 2; ++i) {
        if (!copyFile(PageFilePath(i + 1), PageFilePath(i))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        PageListEntry::Copy(entry(i + 1), entry(i));
    }
    if (const int status = loadPageFile(c)) {
        return status;
    }
    copyPageToEntry(c);
    --pageCount_;
    std::error_code ec;
    if (!fs::remove(PageFilePath(pageCount_), ec) || ec) {
        return XFILE_STATUS_WIN32_FILE_NG;
    }
    entry(pageCount_).Reset();
    return finishPageChange();
}

int CPageDocument::swapWithPage(int other) {
    const int c = currentPage_;
    const std::string swap = workFolder_ + std::string(kSwapFile);
    {
        XFILE stream;
        if (stream.OpenWrite(swap)) {
            return stream.status();
        }
        const bool failed = page_->Write(stream, WRITE_ALL);
        if (stream.Close() || failed) {
            return stream.status();
        }
    }
    if (const int status = loadPageFile(other)) {
        return status;
    }
    copyPageToEntry(c);
    // Stores the former page other into page file c.
    if (const int status = GoToPage(other)) {
        return status;
    }
    {
        XFILE stream;
        if (stream.OpenRead(swap) || page_->Read(stream)) {
            page_->Reset();
            pageLoaded_ = false;
            return stream.status();
        }
    }
    removeIfThere(swap);
    copyPageToEntry(other);
    return finishPageChange();
}

int CPageDocument::MovePageDown() {
    if (currentPage_ >= pageCount_ - 1) {
        return XFILE_STATUS_BAD_VALUE;
    }
    return swapWithPage(currentPage_ + 1);
}

int CPageDocument::MovePageUp() {
    if (currentPage_ <= 0) {
        return XFILE_STATUS_BAD_VALUE;
    }
    return swapWithPage(currentPage_ - 1);
}

namespace {

void clearClipboard(const std::string& workRoot) {
    for (const std::string_view name :
         {CPageDocument::kQuestionPageClipboard, CPageDocument::kPageClipboard,
          CPageDocument::kObjectClipboard}) {
        removeIfThere(workRoot + std::string(name));
    }
    for (const std::string_view pattern : {kAttachedFiles, kAttachedSounds}) {
        for (const std::string& path : ListFolderFiles(workRoot, pattern).paths) {
            removeIfThere(path);
        }
    }
}

void copyAttachmentsToClipboard(const std::string& workFolder, const std::string& workRoot) {
    for (const std::string_view pattern : {kAttachedFiles, kAttachedSounds}) {
        const FolderListing listing = ListFolderFiles(workFolder, pattern);
        for (std::size_t i = 0; i < listing.paths.size(); ++i) {
            copyFile(listing.paths[i], workRoot + listing.names[i]);
        }
    }
}

} // namespace

int CPageDocument::CopyPageToClipboard() {
    if (pageCount_ >= kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    if (const int status = storeCurrentPage()) {
        return status;
    }
    clearClipboard(workRoot_);
    XFILE stream;
    if (page_->kyozaiFlag != 0) {
        if (stream.OpenWrite(workRoot_ + std::string(kQuestionPageClipboard))) {
            return stream.status();
        }
        const bool failed = page_->Write(stream, WRITE_ALL);
        if (stream.Close() || failed) {
            return stream.status();
        }
        KyozaiData::CopyToClipboardFolder(page_->kyozai.Id(), workRoot_, workFolder_);
        return XFILE_STATUS_OK;
    }
    copyAttachmentsToClipboard(workFolder_, workRoot_);
    if (stream.OpenWrite(workRoot_ + std::string(kPageClipboard))) {
        return stream.status();
    }
    const bool failed = page_->Write(stream, WRITE_ALL);
    if (stream.Close() || failed) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

int CPageDocument::PastePageFromClipboard() {
    if (pageCount_ >= kMaxPages) {
        return XFILE_STATUS_BAD_VALUE;
    }
    modified_ = 1;
    if (const int status = storeCurrentPage()) {
        return status;
    }
    const int c = currentPage_;
    if (const int status = shiftPagesUp(c)) {
        return status;
    }
    ++pageCount_;
    const std::string questionPage = workRoot_ + std::string(kQuestionPageClipboard);
    const std::string page = workRoot_ + std::string(kPageClipboard);
    std::error_code ec;
    if (fs::exists(questionPage, ec)) {
        thumbnails_.MoveUp(c + 1);
        if (!copyFile(questionPage, PageFilePath(c + 1))) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
        if (const int status = GoToPage(c + 1)) {
            return status;
        }
        copyFolderFiles(clipboardMaterialFolder(page_->kyozai.Id(), workRoot_),
                        KyozaiData::MaterialFolder(page_->kyozai.Id(), workFolder_));
        if (const int status = finishPageChange()) {
            return status;
        }
        copyPageToEntry(currentPage_);
        if (context_.host) {
            context_.host->ShowPage(c + 1);
        }
    } else if (fs::exists(page, ec)) {
        thumbnails_.MoveUp(c + 1);
        if (const int status = GoToPage(c + 1)) {
            return status;
        }
        page_->Reset();
        if (const int status = PasteFromClipboard(kPageClipboard)) {
            return status;
        }
        copyPageToEntry(c + 1);
        if (const int status = finishPageChange()) {
            return status;
        }
        if (context_.host) {
            context_.host->ShowPage(c + 1);
        }
    }
    return RelayoutAllPages();
}

int CPageDocument::TestClipboardFile(std::string_view name) const {
    XFILE stream;
    if (stream.OpenRead(workRoot_ + std::string(name))) {
        return stream.status();
    }
    stream.Close();
    return XFILE_STATUS_OK;
}

int CPageDocument::CopySelectionToClipboard() {
    clearClipboard(workRoot_);
    copyAttachmentsToClipboard(workFolder_, workRoot_);
    XFILE stream;
    if (stream.OpenWrite(workRoot_ + std::string(kObjectClipboard))) {
        return stream.status();
    }
    const bool failed = page_->Write(stream, WRITE_SELECTED);
    if (stream.Close() || failed) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

int CPageDocument::PasteFromClipboard(std::string_view name) {
    modified_ = 1;
    XFILE stream;
    if (stream.OpenRead(workRoot_ + std::string(name))) {
        return stream.status();
    }
    PasteAttachments attachments = pasteAttachments();
    if (page_->merge().MergeFromStream(stream, attachments)) {
        return stream.status();
    }
    return XFILE_STATUS_OK;
}

} // namespace folvane
