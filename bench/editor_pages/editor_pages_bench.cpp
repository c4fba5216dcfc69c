// The binder editor on a 100-page binder of 60 objects a page, in a real
// child view: how long a page switch takes until the new page is painted
// (budget 50 ms), and how many frames a second the page list scrolls line
// by line (budget 60). Each figure is printed with its ratio to a baseline
// of the same run: one render of the page into an image, one paint of the
// page list's visible entries into an image.
//
//   bench_editor_pages [switches]

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/editor/page_edit_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace folvane {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void fillPage(CPageData& page, int n) {
    for (int i = 0; i < 40; ++i) {
        PRIM_LABEL& seal = page.Slot<PRIM_LABEL>(i);
        seal.InitNew({60 + (i % 8) * 85, 50 + (i / 8) * 100, 80, 44},
                     u"こたえ" + std::u16string(1, static_cast<char16_t>(u'0' + (i + n) % 10)));
        seal.prim.zOrder = i + 1;
    }
    for (int i = 0; i < 20; ++i) {
        PRIM_LINKUNIT& unit = page.Slot<PRIM_LINKUNIT>(i);
        unit.InitNew({70 + (i % 5) * 140, 300 + (i / 5) * 50, 100, 40}, i % 3);
        unit.SetCaption(u"もんだい");
        unit.prim.zOrder = 41 + i;
    }
}

int run(int argc, char** argv) {
    const int switches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    char base[] = "/tmp/bench-editor-XXXXXX";
    if (mkdtemp(base) == nullptr) {
        return 1;
    }
    const auto folders = CreateWorkFolders(base, 1700000000);
    if (!folders) {
        return 1;
    }
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    CPageDocument document(pool, thumbnails, context);
    document.InitPageStore(folders->workFolder, folders->workRoot);
    fillPage(document.page(), 0);
    for (int n = 1; n < 100; ++n) {
        document.store().InsertPage(false);
        fillPage(document.page(), n);
    }

    ApplicationState app;
    QWidget frame;
    frame.resize(1016, 740);
    auto* view = new CChildView(&frame, document, app);
    view->setGeometry(frame.rect());
    view->CreateToolBars();
    view->CreatePageWindows();
    view->LayoutChildren(view->width(), view->height(), false);
    frame.show();
    QApplication::processEvents();
    view->PrepareThumbnails();

    // Baseline: the page rendered once into an image.
    QImage image(720, 540, QImage::Format_RGB32);
    double baselineRender = 1e9;
    for (int r = 0; r < 20; ++r) {
        image.fill(Qt::white);
        const auto start = Clock::now();
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        document.page().Render(target, 1.0f, false, 0, ObjectRef{});
        painter.end();
        baselineRender = std::min(baselineRender, msSince(start));
    }

    // The document's share: the page stored and the next one loaded.
    double documentWorst = 0;
    double documentTotal = 0;
    for (int s = 0; s < switches; ++s) {
        const auto start = Clock::now();
        document.GoToPage((s * 37) % 100);
        const double ms = msSince(start);
        documentWorst = std::max(documentWorst, ms);
        documentTotal += ms;
    }

    double worst = 0;
    double total = 0;
    double showWorst = 0;
    for (int s = 0; s < switches; ++s) {
        const int page = (s * 37) % 100;
        const auto start = Clock::now();
        view->ShowPage(page);
        showWorst = std::max(showWorst, msSince(start));
        view->PageEdit()->repaint();
        const double ms = msSince(start);
        worst = std::max(worst, ms);
        total += ms;
    }
    const double mean = total / switches;

    // The page list: line steps down and back up, each repainted at once.
    CPageListWindow& list = *view->PageList();
    QImage listImage(list.viewport()->size(), QImage::Format_RGB32);
    double baselineList = 1e9;
    for (int r = 0; r < 20; ++r) {
        const auto start = Clock::now();
        list.viewport()->render(&listImage);
        baselineList = std::min(baselineList, msSince(start));
    }
    int frames = 0;
    const auto start = Clock::now();
    for (int r = 0; r < 4; ++r) {
        const ScrollCode code = r % 2 == 0 ? ScrollCode::LineDown : ScrollCode::LineUp;
        for (int k = 0; k < 100; ++k) {
            list.OnVScroll(code, 0);
            list.viewport()->repaint();
            ++frames;
        }
    }
    const double fps = frames / (msSince(start) / 1000.0);

    std::printf("page switch, 100 pages: mean %.2f ms, worst %.2f ms (budget 50 ms); "
                "baseline page render %.2f ms, ratio %.2f\n",
                mean, worst, baselineRender, mean / baselineRender);
    std::printf("  of which the document's page change: mean %.2f ms, worst %.2f ms; "
                "ShowPage before the paint: worst %.2f ms\n",
                documentTotal / switches, documentWorst, showWorst);
    std::printf("page list scrolling: %.0f frames/s (budget 60); baseline list paint %.2f ms, "
                "ratio %.2f\n",
                fps, baselineList, (1000.0 / fps) / baselineList);
    std::filesystem::remove_all(base);
    return worst < 50 && fps >= 60 ? 0 : 1;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return folvane::run(argc, argv);
}
