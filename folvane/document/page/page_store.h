#pragma once
// PageStore: the document's pages as its work folder keeps them, one page
// file each, and the page list's entry of each; the operations that insert,
// delete, move, copy and paste pages, and the clipboard files of pages and
// objects (page_store.cpp). Each operation returns an XFILE_STATUS: 1 when
// refused (page limit, first or last page, only page), 17 when a page file
// cannot be copied or deleted. After one that inserts, deletes or moves a
// page the last page is current; the caller shows the page it wants.

#include "folvane/document/page/page_list.h"

#include <array>
#include <string_view>

namespace folvane {

class CPageDocument;
class XFILE;

class PageStore {
public:
    // As many entries as a document has pages.
    static constexpr int kEntries = 100;
    // The page list is 216 pixels wide less a vertical scroll bar.
    static constexpr int kDefaultListWidth = 216 - 17;
    // The clipboard files in the work root, shared by every running binder:
    // the last copy wins.
    static constexpr std::string_view kPageClipboard = "__e_fovina_p$$$PAGE.dat";
    static constexpr std::string_view kQuestionPageClipboard = "__e_fovina_p$$$KYOZAI.dat";
    static constexpr std::string_view kObjectClipboard = "__e_fovina_p$$$copy.dat";

    explicit PageStore(CPageDocument& document) : document_(document) {}
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Adds a blank page "無題" after the last one and makes it current;
    // refused with XFILE_STATUS_BAD_VALUE at 100 pages.
    int AppendBlankPage();
    int InsertPage(bool copy);
    int InsertQuestionPage(std::u16string_view material, int mode);
    int DeleteCurrentPage();
    int MovePageDown();
    int MovePageUp();
    void ClearCurrentPage();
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

    int CopyPageToClipboard();
    int PastePageFromClipboard();
    // 0 when the clipboard file name of the work root can be read.
    int TestClipboardFile(std::string_view name) const;
    int CopySelectionToClipboard();
    // Merges the objects of the clipboard file name into the current page as
    // the new selection.
    int PasteFromClipboard(std::string_view name);

    // The page list.
    PageListEntry& entry(int n) { return entries_.at(static_cast<std::size_t>(n)); }
    const PageListEntry& entry(int n) const { return entries_.at(static_cast<std::size_t>(n)); }
    // The width of the page list the entries are laid out for.
    void SetListWidth(int listWidth) { listWidth_ = listWidth; }
    void LayoutCurrentPageEntry();
    // Copies the current page's name and flag into its entry and lays it out.
    void UpdateCurrentPageEntry();
    int RelayoutAllPages();

private:
    friend class CPageDocument;
    friend class DocumentJudging;

    void resetEntries();
    // Entry n takes the page object's name and flag.
    void copyPageToEntry(int n);
    void layoutEntry(int n, bool hasQuestion);
    int shiftPagesUp(int from);
    int insertAfterCurrent(bool copy, std::u16string_view material, int mode);
    int swapWithPage(int other);
    int finishPageChange();

    CPageDocument& document_;
    std::array<PageListEntry, kEntries> entries_;
    int listWidth_ = kDefaultListWidth;
};

} // namespace folvane
