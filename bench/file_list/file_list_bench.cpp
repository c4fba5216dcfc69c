// Times the file list of the folder client on 10,000 server entries: the
// fill (clear, one insert per entry, the sort by name) with the paint that
// follows, in both view styles, and a sort by each column picked with a
// click on the details header. Goals: fill and paint under 100 ms, a column
// sort under 50 ms.
//
//   bench_file_list [entries] [rounds]

#include "bench/drawing_baseline.h"
#include "bench/thread_cpu.h"
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/file_list_view.h"
#include "platform/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall and CPU time of one step; the best of several rounds is kept.
struct Took {
    double wall = 1e9;
    double cpu = 1e9;
    void Keep(const Took& other) {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};

class Watch {
public:
    Took Stop() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - wall).count(),
                bench::ThreadCpuMs() - cpu};
    }

private:
    Clock::time_point wall = Clock::now();
    double cpu = bench::ThreadCpuMs();
};

// Names as a class folder holds them: kana and kanji words, pupils' numbers,
// a few extensions, some folders; in no order.
std::vector<std::unique_ptr<dokubox::CFolderNode>> MakeNodes(int count,
                                                             dokubox::CFolderController& owner) {
    static const char* const kWords[] = {"さくら", "理科",   "カード", "かんさつ", "Report",
                                         "算数",   "ノート", "みどり", "図工",     "memo"};
    static const char* const kEnds[] = {".fvb", ".txt", ".jpg", ".pdf", ""};
    std::mt19937 random(7);
    std::vector<std::unique_ptr<dokubox::CFolderNode>> nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool folder = i % 20 == 0;
        std::string name = platform::sjis(kWords[random() % 10]) +
                           std::to_string(random() % 100000) +
                           platform::sjis(kWords[random() % 10]);
        if (!folder) {
            name += kEnds[random() % 5];
        }
        dokubox::DavEntry entry;
        entry.flags = folder ? 1 : 0;
        entry.size = folder ? 0 : static_cast<decltype(entry.size)>(random() % 5000000);
        entry.creationTime = 1700000000 + static_cast<long long>(random() % 30000000);
        entry.modifiedTime = entry.creationTime + static_cast<long long>(random() % 1000000);
        name.copy(entry.name, sizeof(entry.name) - 1);
        nodes.push_back(std::make_unique<dokubox::CDavItemNode>(
            folder ? dokubox::NODE_DAV_SUBFOLDER : dokubox::NODE_DAV_FILE, entry, &owner));
    }
    return nodes;
}

// Paints what the visible view shows now, as the window system asks.
void Paint(dokubox::CFileListView& list) {
    QApplication::processEvents();
    list.CurrentView()->viewport()->repaint();
}

Took Fill(dokubox::CFileListView& list,
          const std::vector<std::unique_ptr<dokubox::CFolderNode>>& nodes) {
    const Watch watch;
    list.ClearItems();
    for (const auto& node : nodes) {
        list.InsertNode(node.get());
    }
    list.SortByName();
    Paint(list);
    return watch.Stop();
}

Took ClickHeader(dokubox::CFileListView& list, int column) {
    QHeaderView* header = list.DetailsView()->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    const Watch watch;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    Paint(list);
    const Took took = watch.Stop();
    if (list.GetSortColumn() != column) {
        std::printf("  the click on column %d did not sort by it\n", column);
    }
    return took;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QApplication app(argc, argv);

    dokubox::CFolderController controller;
    dokubox::CFileListView list;
    list.Attach(&controller);
    controller.LoadIcons();
    controller.SetListView(&list);
    list.InsertDefaultColumns();
    list.SetColumns(dokubox::LIST_COLUMNS_FILES);
    list.SetImageSource(dokubox::LIST_IMAGES_FILE_TYPES);
    list.resize(800, 600);
    list.show();
    QApplication::processEvents();

    const auto nodes = MakeNodes(entries, controller);
    std::printf("file list of %d entries, best of %d rounds\n", entries, rounds);
    std::printf("  baseline: plain fill of 800 x 600 %.3f ms\n",
                bench::PlainFillMs(QSize(800, 600)));
    for (int style : {dokubox::LIST_STYLE_DETAILS, dokubox::LIST_STYLE_ICONS}) {
        list.SetViewStyle(style);
        Took best;
        for (int r = 0; r < rounds; ++r) {
            best.Keep(Fill(list, nodes));
        }
        std::printf("  fill and paint, %-7s  %7.1f ms wall  %7.1f ms CPU   (goal 100 ms)\n",
                    style == dokubox::LIST_STYLE_DETAILS ? "details" : "icons", best.wall,
                    best.cpu);
    }

    list.SetViewStyle(dokubox::LIST_STYLE_DETAILS);
    Fill(list, nodes);
    static const char* const kColumns[] = {"name", "size", "kind", "modified"};
    for (int column : {1, 2, 3, 0}) {
        Took best;
        for (int r = 0; r < rounds; ++r) {
            best.Keep(ClickHeader(list, column));
        }
        std::printf("  sort by %-8s         %7.1f ms wall  %7.1f ms CPU   (goal 50 ms)\n",
                    kColumns[column], best.wall, best.cpu);
    }
    if (const char* shot = std::getenv("FILE_LIST_SHOT")) {
        list.SetViewStyle(dokubox::LIST_STYLE_ICONS);
        Paint(list);
        list.grab().save(QString::fromLocal8Bit(shot));
    }
    list.ClearItems();
    return 0;
}
