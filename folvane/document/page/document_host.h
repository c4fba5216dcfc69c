#pragma once
// What the document calls back in the binder application: the child view's
// refresh and page switch, the loading of a page's question material and the
// report of a study result to the question server. The application
// implements it and hands it in as the host of the document's context
// (document_context.h); tests use RecordingDocumentHost
// (folvane/document/testing/).

namespace folvane {

class CPageData;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Copies the current page's name and flag into its page-list entry,
    // updates the tool bars and repaints the page windows.
    virtual void RefreshAll() = 0;
    // Ends text editing and freehand drawing, makes the page current
    // (CPageDocument::GoToPage), shows a failing status and refreshes.
    virtual void ShowPage(int page) = 0;
    // Sends the document's study result; blocks until the server answered
    // or failed.
    virtual void SubmitStudyResult(int status) = 0;
    // Loads the question material of the page just made current (page
    // number pageNumber) with its answer records.
    virtual void LoadKyozai(CPageData& page, int pageNumber) = 0;
};

} // namespace folvane
