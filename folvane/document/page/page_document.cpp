/*
 * Keeps a whole binder in memory one page at a time: the single page object holds the current
 * page, and the others wait in numbered page files in the work folder. GoToPage is the hinge,
 * storing the object before loading another page into it, and both reading and writing a binder
 * walk the pages through that same object. Opening splits the binder into page files; saving
 * gathers them again into a replacement file. The XFILE calls return true on failure and leave the
 * reason in status(), whereas methods returning int give 0 for success. The work folder must be
 * set before pages are stored or loaded.
 */
#include "folvane/document/page/page_document.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/document/page/multimedia_clock.h"
#include "folvane/document/page/page_thumbnails.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace folvane {

// The count wraps after 2^32 milliseconds, about 49.7 days, so compare two readings by unsigned
// subtraction: from 4294967290 to 4 gives 10.
uint32_t MultimediaClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

CPageDocument::CPageDocument(CanvasBitmapPool& pool, PageThumbnailCache& thumbnails,
                             DocumentContext& context)
    : pool_(pool), thumbnails_(thumbnails), context_(context),
      page_(std::make_unique<CPageData>(&pool, &context)) {
    sounds_.Clear();
    files_.Clear();
    Reset();
}

// The body runs before the members are destroyed, so the page object still exists when the
// decoded-ahead pictures are dropped.
CPageDocument::~CPageDocument() {
    DropPicturesDecodedAhead();
}

void CPageDocument::Reset() {
    ++resetCount_;
    pageCount_ = 1;
    currentPage_ = 0;
    modified_ = 0;
    pageWidth_ = kDefaultPageWidth;
    pageHeight_ = kDefaultPageHeight;
    store_.resetEntries();
    page_->Reset();
    pageLoaded_ = true;
    sounds_.Clear();
    files_.Clear();
    judging_.Reset();
    viewerPageHeights.fill(KyozaiData::kDefaultViewerHeight);
    startTime = MultimediaClock();
    soundStarted = 0;
    thumbnails_.ResetAll();
}

void CPageDocument::SetPageSize(int32_t width, int32_t height) {
    pageWidth_ = width;
    pageHeight_ = height;
}

// Question pages have a fixed width: with a document width of 720, such a page still reports 650.
// pageWidth() gives the document's own value instead.
int32_t CPageDocument::GetPageWidth() const {
    return page_->kyozaiFlag != 0 ? kQuestionPageWidth : pageWidth_;
}

int32_t CPageDocument::GetPageHeight() const {
    return page_->kyozaiFlag != 0 ? viewerPageHeights[static_cast<std::size_t>(currentPage_)]
                                  : pageHeight_;
}

std::string CPageDocument::PageFilePath(int n) const {
    char name[40];
    std::snprintf(name, sizeof name, "__e_fovina_p$$$%04d.dat", n);
    return workFolder_ + name;
}

// Writes whatever the page object holds, under any number n; InitPageStore relies on this to put
// the same empty page into several files.
int CPageDocument::writePageFile(int n, int mode) {
    XFILE stream;
    if (stream.OpenWrite(PageFilePath(n))) {
        return stream.status();
    }
    const bool failed = page_->Write(stream, mode);
    // Close runs even after a failed write, and its own failure counts too: a page is stored only
    // when both succeed.
    const bool closeFailed = stream.Close();
    return failed || closeFailed ? stream.status() : XFILE_STATUS_OK;
}

int CPageDocument::loadPageFile(int n) {
    XFILE stream;
    if (stream.OpenRead(PageFilePath(n)) || page_->Read(stream)) {
        page_->Reset();
        pageLoaded_ = false;
        return stream.status();
    }
    stream.Close();
    pageLoaded_ = true;
    return XFILE_STATUS_OK;
}

int CPageDocument::storeCurrentPage() {
    // A page whose file could not be read is not written over that file.
    return pageLoaded_ ? writePageFile(currentPage_, WRITE_ALL) : XFILE_STATUS_OK;
}

void CPageDocument::loadKyozai() {
    if (context_.host) {
        context_.host->LoadKyozai(*page_, currentPage_);
    }
}

PasteAttachments CPageDocument::pasteAttachments() {
    return {sounds_, files_, workRoot_, workFolder_};
}

bool CPageDocument::InitPageStore(const std::string& workFolder, const std::string& workRoot) {
    workFolder_ = workFolder;
    workRoot_ = workRoot;
    pageWidth_ = kDefaultPageWidth;
    pageHeight_ = kDefaultPageHeight;
    modified_ = 0;
    page_->Reset();
    pageLoaded_ = true;
    // The page object is empty here, so each pass writes the same blank content. A failure returns
    // at once, before the page list and the current page are reset.
    for (int n = 0; n < pageCount_; ++n) {
        if (writePageFile(n, WRITE_ALL) != XFILE_STATUS_OK) {
            return true;
        }
    }
    store_.resetEntries();
    currentPage_ = 0;
    return false;
}

int CPageDocument::GoToPage(int n) {
    // Only a plain page is skipped when it is already current. A question page goes the full way,
    // so it is stored, read back and its material loaded again.
    if (page_->kyozaiFlag == 0 && n == currentPage_) {
        return XFILE_STATUS_OK;
    }
    // Checked before anything is stored, so a bad number changes nothing. With three pages, 0 to 2
    // pass and 3 is refused.
    if (n < 0 || n >= pageCount_) {
        return XFILE_STATUS_BAD_VALUE;
    }
    // Loading overwrites the only page object, so the edits in it must reach their file first. If
    // that fails, the old page stays current with its content intact.
    if (const int status = storeCurrentPage()) {
        return status;
    }
    const int status = loadPageFile(n);
    // The move happens even when loading failed: page n is then current but empty, with
    // pageLoaded_ false, so leaving it later does not overwrite its file.
    currentPage_ = n;
    store_.copyPageToEntry(n);
    if (status == XFILE_STATUS_OK) {
        loadKyozai();
    }
    return status;
}

namespace {

// A save killed before its copy was put in place leaves the copy hidden
// beside the binder; each open and save in a folder removes those of its
// binders that nobody is writing.
void RemoveKilledSavesBeside(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "a/b.qvx" gives "a" and a bare name gives ".". For "/b.qvx" the slash is at 0, and the
    // minimum length of 1 keeps "/" rather than an empty folder.
    const std::string folder =
        slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
    platform::removeAbandonedReplacements(folder, ".qvx");
}

} // namespace

int CPageDocument::Open(const std::string& path, int listWidth) {
    RemoveKilledSavesBeside(path);
    XFILE stream;
    if (stream.OpenRead(path)) {
        return stream.status();
    }
    const int status = ReadStream(stream, listWidth);
    stream.Close();
    if (status != XFILE_STATUS_OK) {
        return status;
    }
    // Every question page is prepared again; the last page is then current
    // and the caller shows the page it wants.
    if (const int prepared = judging_.PrepareQuestionPages()) {
        return prepared;
    }
    loadKyozai();
    // The window's first paint shows this page: its pictures decode while
    // the window is made.
    page_->DecodePicturesAhead();
    return XFILE_STATUS_OK;
}

// The status is passed through unchanged, whatever the write of page 0 returns, so the caller
// learns the first cause.
int CPageDocument::failRead(int status) {
    // Pages of the file already read replaced page files of the previous
    // document; what remains must not show through: the document becomes
    // empty.
    Reset();
    writePageFile(0, WRITE_ALL);
    return status;
}

int CPageDocument::ReadStream(XFILE& stream, int listWidth) {
    store_.SetListWidth(listWidth);
    int version = 0;
    // The version is tested before Reset, so a stream refused here leaves the pages of the open
    // document untouched.
    stream.CheckVersion(kStartTag, version);
    if (version < kOldestFileVersion) {
        return XFILE_STATUS_BAD_VERSION;
    }
    Reset();
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (stream.GetInt(count) || stream.GetInt(width) || stream.GetInt(height)) {
        return failRead(stream.status());
    }
    // Checked before the loop because the page number indexes arrays of kMaxPages elements, such
    // as viewerPageHeights.
    if (count < 1 || count > kMaxPages || width < 1 || width > kMaxPageSide || height < 1 ||
        height > kMaxPageSide) {
        return failRead(XFILE_STATUS_BAD_VALUE);
    }
    pageWidth_ = width;
    pageHeight_ = height;
    for (int n = 0; n < count; ++n) {
        // Pages are counted as they arrive, so a failure never leaves pages
        // beyond those read.
        pageCount_ = n + 1;
        currentPage_ = n;
        if (page_->Read(stream)) {
            return failRead(stream.status());
        }
        // A question page is followed directly by its pack, which must be consumed here or the
        // next page would be read from the wrong position.
        if (page_->kyozaiFlag != 0) {
            int empty = 0;
            if (KyozaiData::ReadPack(stream, page_->kyozai.Id(), empty, workFolder_)) {
                return failRead(stream.status());
            }
        }
        store_.layoutEntry(n, page_->kyozaiFlag != 0);
        // The next pass reads over the page object, so each page must be in its file before the
        // loop goes on.
        if (const int status = writePageFile(n, WRITE_ALL)) {
            return failRead(status);
        }
        store_.copyPageToEntry(n);
    }
    if (sounds_.Read(stream, workFolder_) || files_.Read(stream, workFolder_)) {
        return failRead(stream.status());
    }
    int endVersion = 0;
    stream.CheckVersion(kEndTag, endVersion);
    if (endVersion < kOldestFileVersion) {
        return failRead(XFILE_STATUS_BAD_VERSION);
    }
    // Both tags must carry the same version; an end tag that is merely recent enough is not
    // accepted.
    if (endVersion != version) {
        return failRead(XFILE_STATUS_VERSION_NG);
    }
    // After the loop the last page is in memory, so this stores it and loads page 0. In a binder
    // of one plain page, page 0 is already current and nothing moves.
    if (const int status = GoToPage(0)) {
        return failRead(status);
    }
    return XFILE_STATUS_OK;
}

// The order must match ReadStream: start tag, page count, width, height, the pages with their
// packs, sounds, files, end tag.
int CPageDocument::WriteStream(XFILE& stream) {
    if (stream.PutTag(XFILE::VersionTag(kStartTag, kFileVersion)) || stream.PutInt(pageCount_) ||
        stream.PutInt(pageWidth_) || stream.PutInt(pageHeight_)) {
        return stream.status();
    }
    const int remembered = currentPage_;
    int status = XFILE_STATUS_OK;
    for (int n = 0; n < pageCount_ && status == XFILE_STATUS_OK; ++n) {
        // Going through GoToPage also stores the page being edited before it is replaced, so its
        // latest changes reach the binder.
        if ((status = GoToPage(n)) != XFILE_STATUS_OK) {
            break;
        }
        if (page_->Write(stream, WRITE_ALL)) {
            status = stream.status();
            break;
        }
        if (page_->kyozaiFlag != 0) {
            int empty = 0;
            if (KyozaiData::WritePack(page_->kyozai.Id(), stream, empty, workFolder_)) {
                status = stream.status();
            }
        }
    }
    if (status == XFILE_STATUS_OK &&
        (sounds_.Write(stream, workFolder_) || files_.Write(stream, workFolder_) ||
         stream.PutTag(XFILE::VersionTag(kEndTag, kFileVersion)))) {
        status = stream.status();
    }
    // The user's page is brought back after a failure too. An earlier error takes precedence over
    // one from this return.
    const int back = GoToPage(remembered);
    return status != XFILE_STATUS_OK ? status : back;
}

int CPageDocument::Save(const std::string& path) {
    // The binder goes to a replacement of the file that is put in place only
    // once complete and on the disk, so a failed save never costs the old
    // file; links, owner, group and mode stay the file's.
    RemoveKilledSavesBeside(path);
    platform::ReplaceOptions options;
    options.durable = true;
    platform::FileReplacement replacement(path, options);
    if (replacement.error()) {
        return XFILE_STATUS_CREATE_NG;
    }
    int status = XFILE_STATUS_OK;
    {
        // The inner block ends the stream's life before commit, so the file is closed by the time
        // it takes the old one's place.
        XFILE stream;
        if (stream.OpenWrite(replacement.path())) {
            return stream.status();
        }
        status = WriteStream(stream);
        const bool closeFailed = stream.Close();
        // A close error is reported only if writing succeeded; otherwise the earlier status is
        // kept.
        if (status == XFILE_STATUS_OK && closeFailed) {
            status = stream.status();
        }
    }
    if (status != XFILE_STATUS_OK) {
        return status; // the replacement is discarded: the old file stays
    }
    return replacement.commit() ? XFILE_STATUS_WRITE_NG : XFILE_STATUS_OK;
}

} // namespace folvane
