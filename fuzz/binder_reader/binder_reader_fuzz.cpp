// Feeds each input to the binder reader as a whole binder file, and to the
// page-record reader alone, with a document and work folders of its own; the
// text frames read are laid out in rows and in columns.

#include "folvane/document/canvas_bitmap_pool.h"
#include "folvane/document/document_context.h"
#include "folvane/document/document_messages.h"
#include "folvane/document/page_document.h"
#include "folvane/document/rich_text.h"
#include "folvane/document/rich_text_layout.h"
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
    DocumentContext context;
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
        document = std::make_unique<CPageDocument>(pool, thumbnails, context);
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

// Sizes from the point size alone: the fuzzer runs without fonts.
class FixedMeasurer final : public TextMeasurer {
public:
    TextExtent CharExtent(const CSharedFont& font, char16_t unit, float scale) override {
        const float points = static_cast<float>(font.GetKey().height) * scale;
        return {unit < 0x100 ? points / 2 : points, points};
    }
    float StringStartPadding(float points) override { return points / 6; }
    int MeasureParagraph(const CSharedFont&, float pixels, std::u16string_view text, float width,
                         CharBox* boxes) override {
        float x = 0;
        float y = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k > 0 && x + pixels > width) {
                x = 0;
                y += pixels;
            }
            boxes[k] = {x, y, pixels, pixels};
            x += pixels;
        }
        return static_cast<int>(text.size());
    }
};

void layOutTexts(const CPageData& page) {
    static FixedMeasurer measurer;
    for (const PRIM_RichTEXT& frame : page.richTexts) {
        if (!frame.prim.inUse) {
            continue;
        }
        const float w = static_cast<float>(frame.prim.width / 2);
        const float h = static_cast<float>(frame.prim.height / 2);
        frame.LayoutVertical(measurer, 1, -w, -h, w, h);
        frame.LayoutHorizontal(measurer, 1, -w, -h, w, h);
        (void)frame.HitTest(0, 0);
        (void)frame.GetCaretRect();
    }
}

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
            layOutTexts(page);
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
