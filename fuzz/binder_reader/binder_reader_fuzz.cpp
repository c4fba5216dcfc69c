// Feeds each input to the binder reader as a whole binder file, and to the
// page-record reader alone, with a document and work folders of its own.

#include "folvane/document/canvas_bitmap_pool.h"
#include "folvane/document/document_messages.h"
#include "folvane/document/page_document.h"
#include "folvane/document/work_folders.h"
#include "folvane/document/xfile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace folvane {
namespace {

namespace fs = std::filesystem;

struct Harness {
    std::string base;
    WorkFolders folders;
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    std::unique_ptr<CPageDocument> document;
    unsigned runs = 0;

    Harness() {
        char pattern[] = "/tmp/fuzz-binder-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::abort();
        }
        base = pattern;
        SetDocumentMessageSink([](const std::string&, DocumentMessageIcon) {});
        folders = *CreateWorkFolders(base, 1700000000);
        document = std::make_unique<CPageDocument>(pool, thumbnails);
        document->InitPageStore(folders.workFolder, folders.workRoot);
    }

    // Inputs leave attached copies and material folders behind; start afresh
    // now and then so the folder stays small.
    void tidy() {
        if (++runs % 500 != 0) {
            return;
        }
        std::error_code ec;
        fs::remove_all(folders.workFolder, ec);
        fs::create_directories(folders.workFolder, ec);
        document->InitPageStore(folders.workFolder, folders.workRoot);
    }
};

void runOne(const uint8_t* data, size_t size) {
    static Harness harness;
    {
        XFILE stream;
        if (!stream.OpenReadBytes(data, size)) {
            harness.document->ReadStream(stream, 200);
        }
    }
    {
        XFILE stream;
        CPageData& page = harness.document->page();
        if (!stream.OpenReadBytes(data, size)) {
            page.Read(stream);
        }
    }
    harness.tidy();
}

} // namespace
} // namespace folvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folvane::runOne(data, size);
    return 0;
}
