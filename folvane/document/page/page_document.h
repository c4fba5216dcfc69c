#pragma once
// CPageDocument: the binder's one open document. It holds the settings, one
// page-list entry per page, the document-wide attached files and sounds, the
// answer records of every page and exactly one page object, the current
// page; the other pages live in page files in the work folder.

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/page/answer_book.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_list.h"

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
    // The page list is 216 pixels wide less a vertical scroll bar.
    static constexpr int kDefaultListWidth = 216 - 17;

    // The application's pool, thumbnails and context outlive the document.
    CPageDocument(CanvasBitmapPool& pool, PageThumbnailCache& thumbnails, DocumentContext& context);
    ~CPageDocument();
    CPageDocument(const CPageDocument&) = delete;
    CPageDocument& operator=(const CPageDocument&) = delete;

    // What the application gives the document: its view, main window,
    // caret and the editor-wide values.
    DocumentContext& context() const { return context_; }

    // A new, empty document (page files and paste offsets stay). Each
    // reset counts: a document opened, made new or imported since has
    // another resetCount().
    void Reset();
    uint32_t resetCount() const { return resetCount_; }
    void ResetAnswerRecords();

    // Takes the work folders and writes the empty page into every page file.
    // True on failure.
    bool InitPageStore(const std::string& workFolder, const std::string& workRoot);
    // Stores the current page into its page file and loads page n.
    int GoToPage(int n);
    // Adds a blank page "無題" after the last one and makes it current;
    // refused with XFILE_STATUS_BAD_VALUE at 100 pages.
    int AppendBlankPage();

    // Page operations. Each returns an XFILE_STATUS: 1 when refused (page
    // limit, first or last page, only page), 17 when a page file cannot be
    // copied or deleted. After one that inserts, deletes or moves a page the
    // last page is current; the caller shows the page it wants.
    int InsertPage(bool copy);
    int InsertQuestionPage(std::u16string_view material, int mode);
    int DeleteCurrentPage();
    int MovePageDown();
    int MovePageUp();
    void ClearCurrentPage();
    void LayoutCurrentPageEntry();
    // Copies the current page's name and flag into its entry and lays it out.
    void UpdateCurrentPageEntry();
    // The width of the page list the entries are laid out for.
    void SetListWidth(int listWidth) { listWidth_ = listWidth; }

    // The page files of pages 0 .. count - 1 were written anew from
    // outside (an undo puts pages back): the document takes them as its
    // pages without storing the page object over any of them; the page-list
    // entries are the caller's to have set. Loads page current and prepares
    // the question pages again, which leaves the last page current.
    int AdoptPageFiles(int count, int current);
    // The page object takes the page record stream holds in place of the
    // current page (an undo puts the page back); its entry and its question
    // material follow. True on failure: the page is then empty and its page
    // file is not written over.
    bool ReplaceCurrentPage(XFILE& stream);

    int RelayoutAllPages();
    // Rebuilds the question material of every page that holds some and
    // clears all answers; leaves the last page current.
    int PrepareQuestionPages();

    // The clipboard files in the work root, shared by every running binder.
    static constexpr std::string_view kPageClipboard = "__e_fovina_p$$$PAGE.dat";
    static constexpr std::string_view kQuestionPageClipboard = "__e_fovina_p$$$KYOZAI.dat";
    static constexpr std::string_view kObjectClipboard = "__e_fovina_p$$$copy.dat";
    int CopyPageToClipboard();
    int PastePageFromClipboard();
    // 0 when the clipboard file name of the work root can be read.
    int TestClipboardFile(std::string_view name) const;
    int CopySelectionToClipboard();
    // Merges the objects of the clipboard file name into the current page as
    // the new selection.
    int PasteFromClipboard(std::string_view name);

    // Both return an XFILE_STATUS, 0 on success. A failed open leaves the
    // document as it was (nothing read yet) or empty; a failed save leaves
    // the file at path as it was.
    int Open(const std::string& path, int listWidth);
    int Save(const std::string& path);
    int ReadStream(XFILE& stream, int listWidth);
    int WriteStream(XFILE& stream);

    // The selection of the current page: moved by (dx, dy) within the page
    // size; deleted (fully locked objects kept when asked); its summary
    // written back. Delete and apply mark the document modified when they
    // changed something.
    void MoveSelectionBy(int32_t dx, int32_t dy);
    void DeleteSelection(bool keepFullyLocked);
    void ApplySelectionInfo(const SelectionInfo& info, TextAttribute textAttribute);

    // Whether a peel seal of the current page is open.
    bool AnyPeelSealOpen() const { return page_->AnyPeelSealOpen(); }

    // Loads the question material of the current page with its answer
    // records (what the application's LoadKyozai does). True on failure.
    bool LoadCurrentKyozai();

    // A click of the viewer on the current page shown viewWidth pixels
    // wide: plays the sound, runs the attached file and opens the link of
    // the object under point (web links only), or answers. Whether the
    // click was taken.
    bool ClickInViewer(bool testOnly, FloatPoint point, int32_t viewWidth,
                       const ViewerServices& services, KyozaiAnswerInput* input);

    // Judging and counting over the answer records. A page result: 1 when a
    // judged question is answered wrong, else 2 when one is answered right,
    // else 0.
    int GetPageResult(int n) const; // -1: the current page
    // Marks page n judged and submits the study result (status 0) for its
    // first question not judged yet; returns the page result.
    int JudgePage(int n);
    void MarkCurrentPageJudged();
    int CountCorrectPages() const;
    int JudgeAndCountCorrectPages();
    int CountWrongPages() const;
    int CountUnansweredPages() const;
    bool IsCurrentPageAnswered() const;
    bool CurrentPageHasQuestion() const;
    bool IsCurrentPageJudged() const;
    bool IsCurrentPageShowingAnswers() const;
    // Prepares every question page again and sums up its questions into
    // questionTotal and questionPages; leaves the last page current.
    int CountQuestions();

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
    // The application's bitmaps, for the freehand undo of its editor.
    CanvasBitmapPool& pool() const { return pool_; }

    int32_t questionTotal = 0;
    int32_t questionPages = 0;
    uint32_t startTime = 0;
    std::array<int32_t, kMaxPages> viewerPageHeights{};
    uint8_t soundStarted = 0;

private:
    int storeCurrentPage();
    int shiftPagesUp(int from);
    int insertAfterCurrent(bool copy, std::u16string_view material, int mode);
    int swapWithPage(int other);
    int finishPageChange();
    void loadKyozai();
    int32_t pageKind(int n) const;
    PasteAttachments pasteAttachments();
    int loadPageFile(int n);
    int writePageFile(int n, int mode);
    int failRead(int status);
    void copyPageToEntry(int n);
    void layoutEntry(int n, bool hasQuestion);

    CanvasBitmapPool& pool_;
    PageThumbnailCache& thumbnails_;
    DocumentContext& context_;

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
    AttachedSoundTable sounds_;
    AttachedFileTable files_;
    AnswerBook<kMaxPages, kAnswersPerPage> answers_;
    uint8_t modified_ = 0;
    uint32_t resetCount_ = 0;
    // While JudgePage marks a page other than the loaded one.
    bool judgingOther_ = false;
};

} // namespace folvane
