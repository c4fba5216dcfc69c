#pragma once
// A document with its own work folders, as the application sets it up.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/document/testing/recording_document_host.h"

#include "folvane/document/testing/test_area.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace folvane {

struct DocumentFixture {
    TempDir base;
    WorkFolders folders = *CreateWorkFolders(base.path(), 1700000000);
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    std::unique_ptr<CPageDocument> document = makeDocument();
    RecordingDocumentHost host{document.get()};
    // Foreign data makes the stream complain; the tests only count.
    int messages = 0;
    ScopedDocumentMessageSink sink{[this](const std::string&, DocumentMessageIcon) { ++messages; }};

    DocumentFixture() { context.host = &host; }

    // Where pasted objects bring their attachments in.
    PasteAttachments pasteAttachments() {
        return {document->sounds(), document->files(), folders.workRoot, folders.workFolder};
    }

    // The downloaded question material of this number: an exec.html that
    // holds the parameter block.
    void AddMaterial(std::u16string_view id, const std::string& parameters) {
        const std::string folder = KyozaiData::MaterialFolder(id, folders.workFolder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/exec.html", std::ios::binary)
            << "<HTML>\n<script language=JavaScript>\n" + parameters +
                   "\nInitHead();\n</script>\n</HTML>\n";
    }

private:
    std::unique_ptr<CPageDocument> makeDocument() {
        auto doc = std::make_unique<CPageDocument>(pool, thumbnails, context);
        doc->InitPageStore(folders.workFolder, folders.workRoot);
        return doc;
    }
};

} // namespace folvane
