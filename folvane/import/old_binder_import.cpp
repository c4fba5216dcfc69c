/*
 * Imports an old binder into the open document: the index gives the number of pages, the numbered
 * page files beside it are converted in turn, and material ids found on a page lead to question
 * pages inserted behind it. ImportOldFormat runs ImportOldBinder and afterwards prepares and loads
 * the question pages; the page loop is in BinderImport::Run. The steps work on the document's
 * current page, so makeCurrent has to select it first. A page that can't be converted stays empty
 * and is noted in the outcome, whereas a status that breaks off the loop leaves completed unset.
 */
#include "folvane/import/old_binder_import.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/document/page/page_document.h"
#include "folvane/download/kyozai_download.h"
#include "folvane/import/markup_reader.h"
#include "folvane/import/old_binder_schemas.h"
#include "folvane/import/old_binder_values.h"
#include "folvane/import/old_import_support.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace folvane {
namespace {

// An index that needs more records or text than this fails in Parse, before the open document is
// touched.
constexpr std::size_t kIndexRecords = 100;
constexpr std::size_t kIndexTextUnits = 65536;
constexpr int32_t kMaxImportedWidth = 1280;
constexpr int32_t kMaxImportedHeight = 1024;

// The page count: the last "FvlPageCnt" meta element's content.
int pageCountOf(const MarkupOutput& index) {
    int count = 0;
    for (const MarkupRecord& record : index.records) {
        // An attribute that was not given is an empty optional and never equals the name. Without
        // a matching element the count stays 0, and the import completes without converting a
        // page.
        if (record.id == OLD_INDEX_META && record.values[kOldMetaName] == u"FvlPageCnt") {
            count = ParseLeadingDecimal(record.values[kOldMetaContent].value_or(u""));
        }
    }
    return count;
}

std::string folderOf(const std::string& indexPath) {
    const std::string folder = std::filesystem::path(indexPath).parent_path().string();
    // "a/b/index.html" gives "a/b/". A bare file name gives an empty string, so the page names
    // stay relative to the current folder.
    return folder.empty() ? std::string() : folder + "/";
}

std::optional<KyozaiServer> serverOf(const StartParameterLookup& parameters) {
    if (!parameters) {
        return std::nullopt;
    }
    std::optional<std::string> url = parameters("ServerURL");
    std::optional<std::string> login = parameters("LoginID");
    std::optional<std::string> password = parameters("LoginPass");
    // All three parameters are needed; if one is missing the import goes on without fetching
    // material.
    if (!url || !login || !password) {
        return std::nullopt;
    }
    // A ServerURL that names no server fetches nothing.
    return KyozaiServer{service::ServerAddress::Parse(*url).value_or(service::ServerAddress()),
                        std::move(*login), std::move(*password)};
}

// Whether the material could be fetched: exec.html at least (a file it
// names that fails ends only the search for its marker).
bool downloaded(KyozaiDownloadResult result) {
    return result == KyozaiDownloadResult::Done || result == KyozaiDownloadResult::SomeFilesFailed;
}

// Holds references to the caller's objects, so it must not outlive them. ImportOldBinder makes one
// for a single Run.
class BinderImport {
public:
    BinderImport(CPageDocument& document, const StartParameterLookup& parameters,
                 OldImportOutcome& outcome)
        : document_(document), parameters_(parameters), outcome_(outcome) {}

    int Run(const std::string& indexPath, int listWidth) {
        MarkupOutput index{kIndexRecords, kIndexTextUnits};
        MarkupReader reader;
        SetImportMessage(document_.page(), {});
        if (reader.LoadFile(indexPath)) {
            // The document has not been reset yet, so the message goes to the page that was open
            // before the import.
            SetImportMessage(document_.page(), reader.message());
            return XFILE_STATUS_IMPORT_NG;
        }
        // The open document is given up only for an index that could be
        // read: a broken one leaves it as it was.
        if (reader.Parse(OldIndexSchema(), index)) {
            SetImportMessage(document_.page(), reader.message());
            return XFILE_STATUS_IMPORT_NG;
        }
        // From here on the former content is gone, and later failures do not bring it back.
        document_.Reset();
        document_.store().SetListWidth(listWidth);
        const int oldPages = pageCountOf(index);
        folder_ = folderOf(indexPath);
        OldPageAttachments attachments{document_.workFolder(), document_.workRoot(),
                                       document_.sounds(), document_.files()};
        bool sizesDiffer = false;
        // n is the index in the new document and p the number of the old file. They drift apart
        // with each question page: if page 1 has two materials, they take indexes 1 and 2, and
        // page0002.html goes to index 3.
        int n = 0;
        for (int p = 1; p <= oldPages; ++p) {
            if (const int status = makeCurrent(n)) {
                return status;
            }
            char name[32];
            std::snprintf(name, sizeof name, "page%04d.html", p);
            OldPageSize size;
            CPageData& page = document_.page();
            const int status = ConvertOldPage(attachments, size, page, folder_ + name, folder_);
            // Running out of memory ends the import, while other failures cost just the one page.
            if (status == XFILE_STATUS_MEMORY_NG) {
                return status;
            }
            if (status != XFILE_STATUS_OK) {
                // The page stays empty; the others are imported all the same.
                if (outcome_.failedPage < 0) {
                    // Only the first failed page is remembered, by its index in the new document,
                    // which ImportOldFormat passes to GoToPage. The message is copied before the
                    // page is reset below.
                    outcome_.failedPage = n;
                    outcome_.message.assign(page.importMessage.data());
                }
                page.Reset();
                // questionPages runs for a failed page too, so ids collected before the failure
                // must not remain.
                ClearMaterialIds(page);
            }
            page.selection().DeselectAll();
            if (status == XFILE_STATUS_OK) {
                const int32_t width = document_.pageWidth();
                const int32_t height = document_.pageHeight();
                // The first page is compared with nothing, as the document's size before it comes
                // from no old page. Smaller pages don't count, because the document keeps the
                // larger size.
                if (p > 1 && (size.width > width || size.height > height)) {
                    sizesDiffer = true;
                }
                // Width and height grow separately: a document of 800 by 600 and a page of 1000 by
                // 500 give 1000 by 600, up to the two limits.
                document_.SetPageSize(std::min(std::max(width, size.width), kMaxImportedWidth),
                                      std::min(std::max(height, size.height), kMaxImportedHeight));
            }
            document_.store().UpdateCurrentPageEntry();
            // Advances n to the last question page it made, so the increment below leads to the
            // next free index.
            if (const int questions = questionPages(n)) {
                return questions;
            }
            // When the document is full, the remaining old pages are left out without an error.
            if (++n >= CPageDocument::kMaxPages) {
                break;
            }
        }
        // Done once after the loop, when the final page size is known.
        if (sizesDiffer) {
            document_.store().RelayoutAllPages();
        }
        // Set even if a page failed. ImportOldFormat uses it to tell an import that ran to its end
        // from one broken off.
        outcome_.completed = true;
        if (outcome_.failedPage >= 0) {
            SetImportMessage(document_.page(), outcome_.message);
            return XFILE_STATUS_IMPORT_NG;
        }
        return XFILE_STATUS_OK;
    }

private:
    // Page n current, appended when the document ends before it.
    int makeCurrent(int n) {
        // n rises by one from call to call, so appending a single page is always enough.
        if (n == document_.pageCount()) {
            if (const int status = document_.store().AppendBlankPage()) {
                return status;
            }
        }
        return document_.GoToPage(n);
    }

    // One question page after page n for each material id found on it.
    int questionPages(int& n) {
        const CPageData& converted = document_.page();
        // The ids are copied first, because makeCurrent below changes the page that converted was
        // taken from.
        std::vector<std::u16string> ids;
        for (int i = 0; i < converted.importedMaterialCount; ++i) {
            ids.emplace_back(WideView(converted.importedMaterialIds[static_cast<std::size_t>(i)]));
        }
        const std::optional<KyozaiServer> server = serverOf(parameters_);
        for (const std::u16string& id : ids) {
            // Index n + 1 must still be below the page limit; further ids are dropped without an
            // error.
            if (n + 1 >= CPageDocument::kMaxPages) {
                break; // no room for its question page
            }
            ++n;
            if (const int status = makeCurrent(n)) {
                return status;
            }
            CPageData& page = document_.page();
            page.Reset();
            page.kyozaiFlag = 1;
            page.kyozai.Reset(true);
            page.kyozai.SetId(id);
            // The question page just made keeps its id, but the ids after it get no page: with
            // three ids n moves on by one, not three.
            if (!server) {
                document_.store().UpdateCurrentPageEntry();
                break; // without a login no material of this page is fetched
            }
            // The material goes where the question pages read it from (the
            // material folder named by its id); the login goes in the
            // authentication header.
            if (!downloaded(KyozaiDownload(*server, id, document_.workFolder()))) {
                // A failed fetch ends the whole import, not just this page. The pages made so far
                // stay in the document, and completed stays false.
                ShowDocumentMessage(platform::sjis("教材の読み込みに失敗しました"),
                                    DocumentMessageIcon::Warning);
                return kOldMaterialNotLoaded;
            }
            document_.store().UpdateCurrentPageEntry();
        }
        return XFILE_STATUS_OK;
    }

    CPageDocument& document_;
    const StartParameterLookup& parameters_;
    OldImportOutcome& outcome_;
    std::string folder_;
};

} // namespace

int ImportOldBinder(CPageDocument& document, const std::string& indexPath, int listWidth,
                    const StartParameterLookup& parameters, OldImportOutcome& outcome) {
    // Clears what an earlier import may have left, so the caller never reads an old failure.
    outcome = {};
    try {
        return BinderImport(document, parameters, outcome).Run(indexPath, listWidth);
    } catch (const std::bad_alloc&) {
        // Covers allocations anywhere in the run, such as the file buffer or the records. The
        // document stays as far as the import had come.
        return XFILE_STATUS_MEMORY_NG;
    }
}

int ImportOldFormat(CPageDocument& document, int listWidth, const std::string& indexPath,
                    const StartParameterLookup& parameters) {
    OldImportOutcome outcome;
    const int status = ImportOldBinder(document, indexPath, listWidth, parameters, outcome);
    // Memory and material failures become the one import status here. An import that completed
    // with a failed page goes on, since its other pages still need preparing.
    if (status != XFILE_STATUS_OK && !outcome.completed) {
        return XFILE_STATUS_IMPORT_NG;
    }
    // Every page is in: its question pages are made ready to be shown.
    if (document.judging().PrepareQuestionPages()) {
        return XFILE_STATUS_IMPORT_NG;
    }
    // Leaves the first failed page open with its reason on it. The status reports a failure
    // although the other pages are in the document.
    if (outcome.failedPage >= 0) {
        if (document.GoToPage(outcome.failedPage) == XFILE_STATUS_OK) {
            SetImportMessage(document.page(), outcome.message);
        }
        return XFILE_STATUS_IMPORT_NG;
    }
    // With a host, loading the current page's material is left to it; without one the document's
    // judging does it directly.
    if (DocumentHost* host = document.context().host) {
        host->LoadKyozai(document.page(), document.currentPage());
    } else {
        document.judging().LoadCurrentKyozai();
    }
    return XFILE_STATUS_OK;
}

} // namespace folvane
