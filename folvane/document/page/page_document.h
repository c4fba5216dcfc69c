#pragma once
// CPageDocument: the binder's one open document. It holds the settings, the
// document-wide attached files and sounds and exactly one page object, the
// current page; the other pages live in page files in the work folder. It
// is the face the rest calls: the page files with their page-list entries
// and the clipboard (store()), and the answer records of every page with
// their judging (judging()), are its parts.

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/page/document_judging.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_store.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

class CanvasBitmapPool;
struct DocumentContext;
class PageThumbnailCache;
class XFILE;
struct SelectionInfo;

// What a viewer click may use: the multimedia command sink of the sound
// module and the opener of web links (code page 932).
struct ViewerServices {
    std::function<void(const std::string& command)> sendCommand;
    std::function<void(const std::string& link)> openLink;
};

// The files of a folder that match a pattern ("*.*" matches every name):
// names and full paths.
struct FolderListing {
    std::vector<std::string> names;
    std::vector<std::string> paths;
};
FolderListing ListFolderFiles(const std::string& folder, std::string_view pattern);

class CPageDocument {
public:
    static constexpr int kMaxPages = 100;
    static constexpr int kAnswersPerPage = 10;
    static constexpr int32_t kDefaultPageWidth = 720;
    static constexpr int32_t kDefaultPageHeight = 540;
    // Page sizes accepted from a file.
    static constexpr int32_t kMaxPageSide = kMaxStoredPageSide;
    static constexpr int32_t kQuestionPageWidth = 650;
    static constexpr int32_t kQuestionPageHeight = 488;
    static constexpr std::string_view kStartTag = "e_data__0";
    static constexpr std::string_view kEndTag = "e_data__9";

    // The application's pool, thumbnails and context outlive the document.
    CPageDocument(CanvasBitmapPool& pool, PageThumbnailCache& thumbnails, DocumentContext& context);
    ~CPageDocument();
    CPageDocument(const CPageDocument&) = delete;
    CPageDocument& operator=(const CPageDocument&) = delete;

    // What the application gives the document: its view, its text editor
    // and the editor-wide values.
    DocumentContext& context() const { return context_; }
    // The document's parts: its pages as the work folder keeps them, with
    // the page list and the clipboard; the answers and their judging.
    PageStore& store() { return store_; }
    const PageStore& store() const { return store_; }
    DocumentJudging& judging() { return judging_; }
    const DocumentJudging& judging() const { return judging_; }

    // A new, empty document (page files and paste offsets stay). Each
    // reset counts: a document opened, made new or imported since has
    // another resetCount().
    void Reset();
    uint32_t resetCount() const { return resetCount_; }

    // Takes the work folders and writes the empty page into every page file.
    // True on failure.
    bool InitPageStore(const std::string& workFolder, const std::string& workRoot);
    // Stores the current page into its page file and loads page n.
    int GoToPage(int n);
    // Both return an XFILE_STATUS, 0 on success. A failed open leaves the
    // document as it was (nothing read yet) or empty; a failed save leaves
    // the file at path as it was.
    int Open(const std::string& path, int listWidth);
    int Save(const std::string& path);
    // A binder file's content read from a stream, as Open reads its file.
    int ReadStream(XFILE& stream, int listWidth);

    // The selection of the current page: moved by (dx, dy) within the page
    // size; deleted (fully locked objects kept when asked); its summary
    // written back. Delete and apply mark the document modified when they
    // changed something.
    void MoveSelectionBy(int32_t dx, int32_t dy);
    void DeleteSelection(bool keepFullyLocked);
    void ApplySelectionInfo(const SelectionInfo& info, TextAttribute textAttribute);

    // A click of the viewer on the current page shown viewWidth pixels
    // wide: plays the sound, runs the attached file and opens the link of
    // the object under point (web links only), or answers. Whether the
    // click was taken.
    bool ClickInViewer(bool testOnly, FloatPoint point, int32_t viewWidth,
                       const ViewerServices& services, KyozaiAnswerInput* input);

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
    AttachedSoundTable& sounds() { return sounds_; }
    AttachedFileTable& files() { return files_; }
    const AttachedSoundTable& sounds() const { return sounds_; }
    const AttachedFileTable& files() const { return files_; }
    bool modified() const { return modified_ != 0; }
    void SetModified(bool modified) { modified_ = modified ? 1 : 0; }
    PageThumbnailCache& thumbnails() { return thumbnails_; }
    // The application's bitmaps, for the freehand undo of its editor.
    CanvasBitmapPool& pool() const { return pool_; }

    uint32_t startTime = 0;
    std::array<int32_t, kMaxPages> viewerPageHeights{};
    uint8_t soundStarted = 0;

private:
    friend class PageStore;
    friend class DocumentJudging;

    int WriteStream(XFILE& stream);
    int storeCurrentPage();
    void loadKyozai();
    PasteAttachments pasteAttachments();
    int loadPageFile(int n);
    int writePageFile(int n, int mode);
    int failRead(int status);

    CanvasBitmapPool& pool_;
    PageThumbnailCache& thumbnails_;
    DocumentContext& context_;

    int32_t pageCount_ = 1;
    int32_t currentPage_ = 0;
    int32_t pageWidth_ = kDefaultPageWidth;
    int32_t pageHeight_ = kDefaultPageHeight;
    std::string workFolder_;
    std::string workRoot_;
    std::unique_ptr<CPageData> page_;
    // False while the page object does not hold its page file's content (a
    // page file that could not be read): it is then never stored over it.
    bool pageLoaded_ = true;
    AttachedSoundTable sounds_;
    AttachedFileTable files_;
    uint8_t modified_ = 0;
    uint32_t resetCount_ = 0;
    PageStore store_{*this};
    DocumentJudging judging_{*this};
};

static_assert(PageStore::kEntries == CPageDocument::kMaxPages &&
              DocumentJudging::kPages == CPageDocument::kMaxPages &&
              DocumentJudging::kAnswersPerPage == CPageDocument::kAnswersPerPage);

} // namespace folvane
