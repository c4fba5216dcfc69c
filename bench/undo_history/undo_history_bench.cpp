// The binder editor's undo history over a binder of 100 full pages (every
// slot of each page in use: 10 photograph-like pictures, 100 seals, 100
// sticky notes, 100 shapes, 50 text frames, 20 link units): a run of mixed
// changes as the editor makes them (objects moved, text typed, a picture
// drawn over, pages deleted, copied and moved), each one step,
// then every step taken back and done again.
//
// Prints what the history keeps (in memory and in the work folder's files)
// against the size of the saved binder, and the time a step costs the
// history against a baseline of the same run: for a change of one page, one
// write of that page's records (what storing the page costs; a picture drawn
// over is encoded by the history's write, which the next save then reuses);
// for a change of the page list, the operation itself; for an undo or a redo
// of one page, one page shown (a page file read back), of the page list, the
// operation as it was made. The bound, which the run checks (exit status 2
// when outside it): 100 steps kept, the history's memory at most 5 % of the
// binder, its files at most 1.5 x the binder (every page once and the
// pictures the run drew).
//
//   bench_undo_history [steps]

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/document/testing/photo.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace folvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kPictureSide = 200;

// Every slot of the page in use but the one the add operations keep free.
void FillPage(CPageData& page, int n) {
    for (int k = 0; k < kPictureSlots - 1; ++k) {
        PRIM_DRAW& picture =
            PlacePicture(page, k, {60 + 60 * k, 80 + 30 * (k % 4), kPictureSide, 150, k + 1});
        picture.picture.LoadFromImage(Photo(kPictureSide, 150, n * 16 + k));
    }
    int z = kPictureSlots;
    for (int k = 0; k < kLabelSlots - 1; ++k) {
        PlaceSeal(page, k, {40 + 6 * k, 300, 40, 24, z++}).SetText(u"めくり");
    }
    for (int k = 0; k < kBalloonSlots - 1; ++k) {
        PlaceBalloon(page, k, {20 + 7 * k, 360, 40, 24, z++}).SetText(u"ふせん");
    }
    for (int k = 0; k < kShapeSlots - 1; ++k) {
        PlaceShape(page, k, {20 + 7 * k, 420, 30, 30, z++});
    }
    for (int k = 0; k < kRichTextSlots - 1; ++k) {
        PlaceText(page, k, {30 + 14 * k, 480, 60, 30, z++}, "abc");
    }
    for (int k = 0; k < kLinkUnitSlots - 1; ++k) {
        PlaceLinkUnit(page, k, {30 + 30 * k, 520, 20, 20, z++});
    }
}

std::size_t RecordBytes(const CPageData& page) {
    XFILE out;
    if (out.OpenWriteBytes() || page.Write(out, WRITE_ALL)) {
        return 0;
    }
    return static_cast<std::size_t>(out.position());
}

// The resident memory of the process (kB), as the kernel counts it.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

struct Times {
    double history = 0; // the history's part: the snapshots before and after
    double baseline = 0;
    int count = 0;
    void Add(double h, double b) {
        history += h;
        baseline += b;
        ++count;
    }
    void Print(const char* what, const char* baselineName) const {
        if (count == 0) {
            return;
        }
        std::printf("%-22s %4d steps  %8.2f ms each  %7.2f x %s (%.2f ms)\n", what, count,
                    history / count, history / std::max(baseline, 1e-9), baselineName,
                    baseline / count);
    }
};

int run(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
    char pattern[] = "/tmp/bench-undo-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string base = pattern;
    SetDocumentMessageSink([](const std::string&, DocumentMessageIcon) {});
    const auto folders = CreateWorkFolders(base + "/work", 1700000000);
    if (!folders) {
        std::fprintf(stderr, "cannot create work folders under %s\n", base.c_str());
        return 1;
    }
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    auto document = std::make_unique<CPageDocument>(pool, thumbnails, context);
    document->InitPageStore(folders->workFolder, folders->workRoot);
    for (int n = 0; n < CPageDocument::kMaxPages; ++n) {
        if (n > 0 && document->store().AppendBlankPage() != XFILE_STATUS_OK) {
            std::fprintf(stderr, "cannot add page %d\n", n);
            return 1;
        }
        FillPage(document->page(), n);
    }
    const std::string binder = base + "/bench.qvx";
    if (document->GoToPage(0) != XFILE_STATUS_OK || document->Save(binder) != XFILE_STATUS_OK) {
        std::fprintf(stderr, "cannot save the binder\n");
        return 1;
    }
    const auto binderBytes = static_cast<double>(fs::file_size(binder));
    const std::size_t pageBytes = RecordBytes(document->page());
    const int pagesMade = document->pageCount();
    document->SetModified(false);

    DocumentHistory history(*document);
    const long residentBefore = ResidentKb();
    Times moved, typed, drawn, pages, undonePage, undonePages, redonePage, redonePages;
    int made = 0;
    std::vector<bool> pageListSteps; // of each step made, in order
    for (int i = 0; i < steps; ++i) {
        // The page shown first, as the page list shows it: no step.
        history.Flush();
        const int p = (i * 37) % document->pageCount();
        if (document->GoToPage(p) != XFILE_STATUS_OK) {
            std::fprintf(stderr, "cannot show page %d\n", p);
            return 1;
        }
        CPageData& page = document->page();
        const int kind = i % 5;
        const ChangeReach reach = kind == 4 ? ChangeReach::Pages : ChangeReach::Page;
        const auto start = Clock::now();
        history.Begin(reach);
        const double taken = msSince(start);
        const auto changing = Clock::now();
        int status = XFILE_STATUS_OK;
        switch (kind) {
        case 0: // ten seals moved
            page.selection().DeselectAll();
            for (int k = 0; k < 10; ++k) {
                page.Slot<PRIM_LABEL>((i + k) % (kLabelSlots - 1)).prim.selected = 1;
            }
            document->MoveSelectionBy(i % 2 == 0 ? 3 : -3, 2);
            break;
        case 1: // a word typed into a text frame
            page.Slot<PRIM_RichTEXT>(i % (kRichTextSlots - 1)).AppendText(" typed");
            break;
        case 2: // a picture drawn over
        case 3:
            page.Slot<PRIM_DRAW>(i % (kPictureSlots - 1))
                .picture.LoadFromImage(Photo(kPictureSide, 150, 100000 + i));
            break;
        default: // the page list: a page deleted, copied, moved, copied or deleted
            switch ((i / 5) % 4) {
            case 0:
                status = document->store().DeleteCurrentPage();
                break;
            case 1:
                status = document->store().InsertPage(true);
                break;
            case 2:
                status = p + 1 < document->pageCount() ? document->store().MovePageDown()
                                                       : document->store().MovePageUp();
                break;
            default:
                status = document->pageCount() < CPageDocument::kMaxPages
                             ? document->store().InsertPage(true)
                             : document->store().DeleteCurrentPage();
                break;
            }
            break;
        }
        document->SetModified(true);
        const double change = msSince(changing);
        const auto closing = Clock::now();
        history.End();
        const double closed = msSince(closing);
        if (status != XFILE_STATUS_OK) {
            std::fprintf(stderr, "step %d failed: %d\n", i, status);
            return 1;
        }
        // Each change is a step (the steps undone below are told apart by
        // the order they were made in).
        if (made < static_cast<int>(DocumentHistory::kSteps) &&
            history.Measure().steps != static_cast<std::size_t>(made) + 1) {
            std::fprintf(stderr, "step %d (kind %d) made no step\n", i, kind);
            return 1;
        }
        ++made;
        pageListSteps.push_back(kind == 4);
        if (kind == 4) {
            pages.Add(taken + closed, change);
        } else {
            const auto writing = Clock::now();
            RecordBytes(document->page());
            const double write = msSince(writing);
            (kind == 0 ? moved : kind == 1 ? typed : drawn).Add(taken + closed, write);
        }
    }
    const DocumentHistory::Footprint footprint = history.Measure();
    const long residentAfter = ResidentKb();

    // Every step back and forward again, against a page shown.
    const auto showPage = [&] {
        const auto start = Clock::now();
        document->GoToPage((document->currentPage() + 1) % document->pageCount());
        return msSince(start);
    };
    // The steps kept: the last ones made.
    pageListSteps.erase(pageListSteps.begin(),
                        pageListSteps.end() - static_cast<long>(footprint.steps));
    for (bool back : {true, false}) {
        std::size_t next = back ? pageListSteps.size() : 0;
        while (back ? history.CanUndo() : history.CanRedo()) {
            const bool pageList = pageListSteps[back ? --next : next++];
            const auto start = Clock::now();
            const int status = back ? history.Undo() : history.Redo();
            const double moved = msSince(start);
            if (status != XFILE_STATUS_OK) {
                std::fprintf(stderr, "%s failed: %d\n", back ? "undo" : "redo", status);
                return 1;
            }
            Times& times = back ? (pageList ? undonePages : undonePage)
                                : (pageList ? redonePages : redonePage);
            // A page list put back rewrites the page files the operation
            // moved: its baseline is the operation as it was made.
            const double shown = showPage();
            times.Add(moved, pageList ? pages.baseline / std::max(pages.count, 1) : shown);
            // The page shown again, so that the next step finds it where
            // the step left it.
            if (back ? history.CanUndo() : history.CanRedo()) {
                history.Flush();
            }
        }
    }

    const double memory = static_cast<double>(footprint.memoryBytes);
    const double disk = static_cast<double>(footprint.diskBytes);
    std::printf("binder: %d pages, %.1f MB saved, %.1f MB one page's records\n", pagesMade,
                binderBytes / 1e6, static_cast<double>(pageBytes) / 1e6);
    std::printf("steps made %d, kept %zu\n", made, footprint.steps);
    std::printf("history memory %8.2f MB  %6.2f %% of the binder (bound 5 %%), resident grew "
                "%.1f MB\n",
                memory / 1e6, 100 * memory / binderBytes,
                static_cast<double>(residentAfter - residentBefore) / 1e3);
    std::printf("history files  %8.2f MB  %6.2f x the binder (bound 1.50)\n", disk / 1e6,
                disk / binderBytes);
    moved.Print("seals moved", "one page write");
    typed.Print("text typed", "one page write");
    drawn.Print("picture drawn over", "one page write");
    pages.Print("page list changed", "the operation");
    undonePage.Print("undo of a page", "one page shown");
    redonePage.Print("redo of a page", "one page shown");
    undonePages.Print("undo of the page list", "the operation");
    redonePages.Print("redo of the page list", "the operation");
    const bool within = footprint.steps == DocumentHistory::kSteps &&
                        memory <= 0.05 * binderBytes && disk <= 1.5 * binderBytes;
    std::printf("%s\n", within ? "within the bound" : "OUTSIDE THE BOUND");

    document.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
    return within ? 0 : 2;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    // The pictures' PNGs are Qt's.
    QGuiApplication app(argc, argv);
    return folvane::run(argc, argv);
}
