#pragma once
// A DocumentHost for tests: records every call; ShowPage switches pages
// through the document as the child view does and LoadKyozai loads the
// page's material.

#include "folvane/document/page/document_host.h"
#include "folvane/document/page/page_document.h"

#include <vector>

namespace folvane {

class RecordingDocumentHost : public DocumentHost {
public:
    explicit RecordingDocumentHost(CPageDocument* document = nullptr) : document_(document) {}

    void RefreshAll() override { ++refreshCount; }
    void ShowPage(int page) override {
        shownPages.push_back(page);
        if (document_) {
            showStatuses.push_back(document_->GoToPage(page));
        }
        RefreshAll();
    }
    void SubmitStudyResult(int status) override { submittedStatuses.push_back(status); }
    // Loads the material as the application does.
    void LoadKyozai(CPageData&, int pageNumber) override {
        loadedPages.push_back(pageNumber);
        if (document_) {
            loadFailures.push_back(document_->judging().LoadCurrentKyozai());
        }
    }

    int refreshCount = 0;
    std::vector<int> shownPages;
    std::vector<int> showStatuses;
    std::vector<int> submittedStatuses;
    std::vector<int> loadedPages;
    std::vector<bool> loadFailures;

private:
    CPageDocument* document_;
};

} // namespace folvane
