#pragma once
// CPageDocument: the binder's one open document. It holds the settings, one
// page-list entry per page, the document-wide attached files and sounds, the
// answer records of every page and exactly one page object, the current
// page; the other pages live in page files in the work folder.

#include "folvane/document/attachment_tables.h"
#include "folvane/document/kyozai_data.h"
#include "folvane/document/page_data.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace folvane {

class CanvasBitmapPool;
class DocumentHost;
class PageThumbnailCache;
class XFILE;

struct PageListEntry {
    static constexpr std::size_t kNameLength = 64;

    std::array<char16_t, kNameLength> name{};
    int32_t pageWidth = 720;
    int32_t pageHeight = 540;
    int32_t thumbnailLeft = 20;
    int32_t thumbnailTop = 20;
    int32_t thumbnailWidth = 0;
    int32_t thumbnailHeight = 0;
    uint8_t hasQuestion = 0;

    // "無題", 720 x 540, no thumbnail size, no question material.
    void Reset();
    // Thumbnail geometry for a page list listWidth pixels wide.
    void Layout(int listWidth, int32_t width, int32_t height);
};

// The freehand tools' target and undo snapshots; for now only the bitmap the
// document takes from the pool for them.
struct DrawUndoState {
    QImage* bitmap = nullptr;
    uint8_t* pixels = nullptr;
};

class CPageDocument {
public:
    static constexpr int kMaxPages = 100;
    static constexpr int kAnswersPerPage = 10;
    static constexpr int32_t kDefaultPageWidth = 720;
    static constexpr int32_t kDefaultPageHeight = 540;
    // Page sizes accepted from a file (the renderer divides by them).
    static constexpr int32_t kMaxPageSide = 10000;
    static constexpr int32_t kQuestionPageWidth = 650;
    static constexpr int32_t kQuestionPageHeight = 488;
    static constexpr std::string_view kStartTag = "e_data__0";
    static constexpr std::string_view kEndTag = "e_data__9";
    // The page list is 216 pixels wide less a vertical scroll bar.
    static constexpr int kDefaultListWidth = 216 - 17;

    CPageDocument(CanvasBitmapPool& pool, PageThumbnailCache& thumbnails);
    ~CPageDocument();
    CPageDocument(const CPageDocument&) = delete;
    CPageDocument& operator=(const CPageDocument&) = delete;

    void SetHost(DocumentHost* host) { host_ = host; }
    DocumentHost* host() const { return host_; }

    // A new, empty document (page files and paste offsets stay).
    void Reset();
    void ResetAnswerRecords();
    void ClearAllAnswers();

    // Takes the work folders and writes the empty page into every page file.
    // True on failure.
    bool InitPageStore(const std::string& workFolder, const std::string& workRoot);
    // Stores the current page into its page file and loads page n.
    int GoToPage(int n);
    // Adds a blank page "無題" after the last one and makes it current;
    // refused with XFILE_STATUS_BAD_VALUE at 100 pages.
    int AppendBlankPage();

    // Both return an XFILE_STATUS, 0 on success. A failed open leaves the
    // document as it was (nothing read yet) or empty; a failed save leaves
    // the file at path as it was.
    int Open(const std::string& path, int listWidth);
    int Save(const std::string& path);
    int ReadStream(XFILE& stream, int listWidth);
    int WriteStream(XFILE& stream);

    int32_t GetPageWidth() const;
    int32_t GetPageHeight() const;

    std::string PageFilePath(int n) const;

    CPageData& page() { return *page_; }
    const CPageData& page() const { return *page_; }
    int32_t pageCount() const { return pageCount_; }
    int32_t currentPage() const { return currentPage_; }
    int32_t pageWidth() const { return pageWidth_; }
    int32_t pageHeight() const { return pageHeight_; }
    void SetPageSize(int32_t width, int32_t height);
    const std::string& workFolder() const { return workFolder_; }
    const std::string& workRoot() const { return workRoot_; }
    PageListEntry& entry(int n) { return entries_.at(static_cast<std::size_t>(n)); }
    const PageListEntry& entry(int n) const { return entries_.at(static_cast<std::size_t>(n)); }
    AttachedSoundTable& sounds() { return sounds_; }
    AttachedFileTable& files() { return files_; }
    const AttachedSoundTable& sounds() const { return sounds_; }
    const AttachedFileTable& files() const { return files_; }
    AnswerRecord& answer(int page, int k) {
        return answers_.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(k));
    }
    bool modified() const { return modified_ != 0; }
    void SetModified(bool modified) { modified_ = modified ? 1 : 0; }
    PageThumbnailCache& thumbnails() { return thumbnails_; }
    DrawUndoState& freehand() { return freehand_; }

    int32_t pasteOffsetX = 0;
    int32_t pasteOffsetY = 0;
    int32_t outputFlag = 0;
    int32_t questionTotal = 0;
    int32_t questionPages = 0;
    uint32_t startTime = 0;
    std::array<int32_t, kMaxPages> viewerPageHeights{};
    uint8_t soundStarted = 0;

private:
    int storeCurrentPage();
    int loadPageFile(int n);
    int writePageFile(int n, int mode);
    int failRead(int status);
    void copyPageToEntry(int n);

    CanvasBitmapPool& pool_;
    PageThumbnailCache& thumbnails_;
    DocumentHost* host_ = nullptr;

    int32_t pageCount_ = 1;
    int32_t currentPage_ = 0;
    int32_t pageWidth_ = kDefaultPageWidth;
    int32_t pageHeight_ = kDefaultPageHeight;
    int listWidth_ = kDefaultListWidth;
    std::string workFolder_;
    std::string workRoot_;
    std::array<PageListEntry, kMaxPages> entries_;
    std::unique_ptr<CPageData> page_;
    // False while the page object does not hold its page file's content (a
    // page file that could not be read): it is then never stored over it.
    bool pageLoaded_ = true;
    DrawUndoState freehand_;
    AttachedSoundTable sounds_;
    AttachedFileTable files_;
    std::array<std::array<AnswerRecord, kAnswersPerPage>, kMaxPages> answers_;
    uint8_t modified_ = 0;
};

} // namespace folvane
