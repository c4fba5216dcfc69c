// Draws a 720 x 540 page holding 60 objects (peel seals and link units)
// and builds the thumbnails of 100 such pages; prints milliseconds per page
// and per thumbnail, each beside the floor of the same work in the same run:
// a plain fill of the page, plain fills of the thumbnails, and the drawn
// page shrunk by Qt without smoothing. Goals: a page under 16 ms, a
// thumbnail under 1 ms (a binder's 100 within a tenth of a second).
//
// Then the page written as a GIF (the binder's picture export: reduced to
// 256 colours by libimagequant), beside Qt's own reduction of the same page
// to 256 colours, with the process's CPU time over the writes beside their
// wall time. Goal: no more CPU than wall time (one core, no spinning
// threads).
//
//   bench_binder_render [rounds] [--png folder]
//
// With --png it also writes the page and a page list of five entries as
// page.png and page_list.png into folder.

#include "bench/drawing_baseline.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_thumbnails.h"
#include "platform/gif_writer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace folvane {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The CPU time of every thread of the process, in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// 40 seals with texts, some turned and one selected, and 20 link units.
void fillPage(CPageData& page) {
    for (int i = 0; i < 40; ++i) {
        PRIM_LABEL& seal = page.Slot<PRIM_LABEL>(i);
        seal.InitNew({60 + (i % 8) * 85, 50 + (i / 8) * 100, 80, 44},
                     i % 3 == 0 ? u"" : u"こたえ" + std::u16string(1, u'0' + i % 10));
        seal.prim.zOrder = i + 1;
        seal.fillColour = 0x00FF80FF - static_cast<uint32_t>(i * 0x040400);
        if (i % 5 == 0) {
            seal.Rotate(nullptr, 15.0f * static_cast<float>(i % 4));
        }
    }
    page.Slot<PRIM_LABEL>(7).prim.selected = 1;
    for (int i = 0; i < 20; ++i) {
        PRIM_LINKUNIT& unit = page.Slot<PRIM_LINKUNIT>(i);
        unit.InitNew({70 + (i % 5) * 140, 300 + (i / 5) * 50, 100, 40}, i % 3);
        unit.SetCaption(u"もんだい");
        unit.prim.zOrder = 41 + i;
    }
}

void writePictures(const CPageData& page, const std::string& folder) {
    QImage image(720, 540, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        page.Render(target, 1.0f, false, 0, ObjectRef{});
    }
    image.save(QString::fromStdString(folder + "/page.png"));

    PageThumbnailCache cache;
    StorePageThumbnail(image, 0, 720, 540, cache);
    CPageData blank;
    for (int n = 1; n < 5; ++n) {
        RenderPageThumbnail(n % 2 ? blank : page, 720, 540, n, cache);
    }
    const int width = 216 - 17;
    QImage list(width, 5 * 170 + 20, QImage::Format_RGB32);
    list.fill(QColor(0xC0, 0xC0, 0xC0));
    {
        QPainter painter(&list);
        for (int n = 0; n < 5; ++n) {
            PageListEntry entry;
            entry.Reset();
            entry.Layout(width, 720, 540);
            DrawPageList(painter, entry, cache, n, 20 + n * 170, width, n == 0);
        }
    }
    list.save(QString::fromStdString(folder + "/page_list.png"));
}

// One GIF figure: the best write, Qt's best reduction, the CPU and wall
// time of all the writes.
struct GifLine {
    const char* what;
    double best;
    double qtBest;
    double cpu;
    double wall;
};

int run(int argc, char** argv) {
    int rounds = 200;
    std::string pngFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            pngFolder = argv[++i];
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    CPageData page;
    fillPage(page);
    if (!pngFolder.empty()) {
        writePictures(page, pngFolder);
    }

    QImage image(720, 540, QImage::Format_RGB32);
    double bestPage = 1e9;
    for (int r = 0; r < rounds; ++r) {
        image.fill(Qt::white);
        const auto start = Clock::now();
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        page.Render(target, 1.0f, false, 0, ObjectRef{});
        painter.end();
        bestPage = std::min(bestPage, msSince(start));
    }

    PageThumbnailCache cache;
    double bestThumbnails = 1e9;
    for (int r = 0; r < std::max(1, rounds / 20); ++r) {
        const auto start = Clock::now();
        for (int n = 0; n < PageThumbnailCache::kPages; ++n) {
            RenderPageThumbnail(page, 720, 540, n, cache);
        }
        bestThumbnails = std::min(bestThumbnails, msSince(start));
    }
    double bestShrink = 1e9;
    for (int r = 0; r < std::max(1, rounds / 20); ++r) {
        const auto start = Clock::now();
        for (int n = 0; n < PageThumbnailCache::kPages; ++n) {
            StorePageThumbnail(image, n, 720, 540, cache);
        }
        bestShrink = std::min(bestShrink, msSince(start));
    }
    double bestScaled = 1e9;
    const QSize thumbnail(PageThumbnailCache::kSize, PageThumbnailCache::kSize * 540 / 720);
    for (int r = 0; r < std::max(1, rounds / 20); ++r) {
        const auto start = Clock::now();
        for (int n = 0; n < PageThumbnailCache::kPages; ++n) {
            const QImage scaled = image.scaled(thumbnail, Qt::IgnoreAspectRatio);
            if (scaled.isNull()) {
                return 1;
            }
        }
        bestScaled = std::min(bestScaled, msSince(start));
    }
    std::vector<GifLine> gifLines;
    // The drawn page as a GIF, and Qt's reduction of it: as drawn (fewer
    // than 256 colours, kept exactly) and with a photograph of a picture
    // frame on it (reduced by the quantizer, dithered).
    QImage photoPage = image.copy();
    {
        QPainter painter(&photoPage);
        QRadialGradient light(QPointF(520, 380), 220, QPointF(470, 330));
        light.setColorAt(0, QColor(255, 236, 180));
        light.setColorAt(0.5, QColor(90, 160, 220));
        light.setColorAt(1, QColor(20, 60, 30));
        painter.fillRect(QRect(380, 260, 320, 240), light);
    }
    // And its grain.
    std::srand(7);
    const auto grain = [] { return std::rand() % 64 - 32; };
    for (int y = 260; y < 500; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photoPage.scanLine(y));
        for (int x = 380; x < 700; ++x) {
            line[x] = qRgb(std::clamp(qRed(line[x]) + grain(), 0, 255),
                           std::clamp(qGreen(line[x]) + grain(), 0, 255),
                           std::clamp(qBlue(line[x]) + grain(), 0, 255));
        }
    }
    QTemporaryDir gifFolder;
    const std::string gifPath = gifFolder.filePath(QStringLiteral("page.gif")).toStdString();
    const int gifRounds = std::max(1, rounds / 20);
    for (const QImage* written : {&image, &photoPage}) {
        double bestGif = 1e9;
        double gifWall = 0;
        const double cpuBefore = processCpuMs();
        for (int r = 0; r < gifRounds; ++r) {
            const auto start = Clock::now();
            if (!platform::writeGif(*written, gifPath)) {
                return 1;
            }
            const double ms = msSince(start);
            gifWall += ms;
            bestGif = std::min(bestGif, ms);
        }
        const double gifCpu = processCpuMs() - cpuBefore;
        double bestReduce = 1e9;
        for (int r = 0; r < gifRounds; ++r) {
            const auto start = Clock::now();
            const QImage reduced = written->convertToFormat(QImage::Format_Indexed8);
            if (reduced.isNull()) {
                return 1;
            }
            bestReduce = std::min(bestReduce, msSince(start));
        }
        gifLines.push_back({written == &image ? "GIF of the page  " : "GIF with a photo ", bestGif,
                            bestReduce, gifCpu, gifWall});
    }

    const double fill = bench::PlainFillMs(QSize(720, 540));
    const double thumbnailFill = bench::PlainFillMs(thumbnail) * PageThumbnailCache::kPages;
    std::printf("page of 60 objects (40 seals, 20 link units), best of %d rounds\n", rounds);
    std::printf("draw page         %8.3f ms per page   floor (plain fill of 720 x 540) %.3f ms, "
                "ratio %.1f (goal: under 16 ms)\n",
                bestPage, fill, bestPage / fill);
    std::printf("100 thumbnails    %8.2f ms, %.3f ms per thumbnail drawn at thumbnail size   floor "
                "(plain fills) %.2f ms, ratio %.1f (goal: under 1 ms each)\n",
                bestThumbnails, bestThumbnails / PageThumbnailCache::kPages, thumbnailFill,
                bestThumbnails / thumbnailFill);
    std::printf("100 shrinks       %8.2f ms, %.3f ms per thumbnail from a drawn page   floor "
                "(Qt's shrink) %.2f ms, ratio %.1f (goal: under 1 ms each)\n",
                bestShrink, bestShrink / PageThumbnailCache::kPages, bestScaled,
                bestShrink / bestScaled);
    for (const GifLine& line : gifLines) {
        std::printf("%s %8.2f ms per page   Qt's reduction to 256 colours %.2f ms, ratio %.1f; "
                    "CPU %.1f ms over %.1f ms of wall time, %.2f cores (goal: at most 1)\n",
                    line.what, line.best, line.qtBest, line.best / line.qtBest, line.cpu, line.wall,
                    line.cpu / line.wall);
    }
    return 0;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return folvane::run(argc, argv);
}
