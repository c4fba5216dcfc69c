// Feeds each input to the binder reader as a whole binder file, and to the
// page-record reader alone, with a document and work folders of its own; the
// text frames read are laid out in rows and in columns, and the pages read
// are drawn as the editor, the printout and the page list draw them.

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_thumbnails.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// The drawing needs a GUI application; the offscreen platform needs no
// display.
QGuiApplication& guiApplication() {
    static int argc = 1;
    static char name[] = "fuzz_binder_reader";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

struct Harness {
    std::string base;
    WorkFolders folders;
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    std::unique_ptr<CPageDocument> document;
    unsigned runs = 0;

    Harness() {
        guiApplication();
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
    for (const PRIM_RichTEXT& frame : page.Slots<PRIM_RichTEXT>()) {
        if (!frame.prim.inUse) {
            continue;
        }
        const float w = static_cast<float>(frame.prim.width / 2);
        const float h = static_cast<float>(frame.prim.height / 2);
        frame.LayoutVertical(measurer, 1, -w, -h, w, h);
        frame.LayoutHorizontal(measurer, 1, -w, -h, w, h);
        (void)frame.HitTest(0, 0);
        (void)frame.CaretRectAt(frame.EndOfText().start);
    }
}

// The page as the editor draws it with the selection's marks (the first
// objects read are selected), as it is printed, and as its thumbnail.
void drawPage(const CPageData& page, int32_t width, int32_t height, int index,
              PageThumbnailCache& thumbnails) {
    QImage image(360, 270, QImage::Format_RGB32);
    for (const int32_t output : {0, 1}) {
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        page.Render(target, output == 0 ? 0.5f : 0.25f, output == 0, output, ObjectRef{});
    }
    RenderPageThumbnail(page, width, height, index, thumbnails);
}

// The first pages of a binder read; each is loaded from its page file as the
// editor goes to it.
void drawPages(CPageDocument& document, PageThumbnailCache& thumbnails) {
    constexpr int kPagesDrawn = 3;
    for (int n = 0; n < document.pageCount() && n < kPagesDrawn; ++n) {
        if (n > 0 && document.GoToPage(n) != 0) {
            return;
        }
        drawPage(document.page(), document.GetPageWidth(), document.GetPageHeight(), n, thumbnails);
    }
}

void runOne(const uint8_t* data, size_t size) {
    static Harness harness;
    {
        XFILE stream;
        if (!stream.OpenReadBytes(data, size) && harness.document->ReadStream(stream, 200) == 0) {
            drawPages(*harness.document, harness.thumbnails);
        }
    }
    {
        XFILE stream;
        CPageData& page = harness.document->page();
        if (!stream.OpenReadBytes(data, size)) {
            const bool failed = page.Read(stream);
            layOutTexts(page);
            if (!failed) {
                drawPage(page, 720, 540, 0, harness.thumbnails);
            }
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
