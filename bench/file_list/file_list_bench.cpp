// Times the file list of the folder client on 10,000 server entries: the
// fill (clear, one insert per entry, the sort by name) with the paint that
// follows, in both view styles, and a sort by each column picked with a
// click on the details header, each the first click after a fill. The
// floor of the same work, measured in the same run, is Qt's own views of
// the same look over a bare model of the same rows, their texts made
// beforehand: the rows taken, sorted and painted.
// Goals: fill and paint under 100 ms, a column sort under 50 ms; for 50,000
// entries each within 3 times its floor, and twice the entries twice the
// time (bench_file_list 100000).
//
//   bench_file_list [entries] [rounds]

#include "bench/thread_cpu.h"
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/file_list_view.h"
#include "platform/text.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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
void Paint(QAbstractItemView* view) {
    QApplication::processEvents();
    view->viewport()->repaint();
}

void Paint(dokubox::CFileListView& list) {
    Paint(list.CurrentView());
}

// The floor: the same rows as texts made beforehand, in a bare model under
// views set up as the list's are.
struct Row {
    QIcon icon;
    QString name;
    qint64 size = 0;
    QString sizeText;
    QString kind;
    int kindOrder = 0;    // of the kind among all kinds
    QString modifiedText; // sorts as the time does
    bool folder = false;
};

class BareModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        const Row& r = rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DecorationRole && index.column() == 0) {
            return r.icon;
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case 0:
            return r.name;
        case 1:
            return r.sizeText;
        case 2:
            return r.kind;
        default:
            return r.modifiedText;
        }
    }
    void Fill(const std::vector<Row>& all) {
        beginResetModel();
        rows = all;
        SortRows(0);
        endResetModel();
    }
    void Sort(int column) {
        emit layoutAboutToBeChanged();
        SortRows(column);
        emit layoutChanged();
    }

private:
    void SortRows(int column) {
        std::sort(rows.begin(), rows.end(), [column](const Row& a, const Row& b) {
            if (a.folder != b.folder) {
                return a.folder;
            }
            switch (column) {
            case 1:
                return a.size < b.size;
            case 2:
                return a.kindOrder < b.kindOrder;
            case 3:
                return a.modifiedText < b.modifiedText;
            default:
                return a.name < b.name;
            }
        });
    }

    std::vector<Row> rows;
};

class BareViews {
public:
    BareViews() {
        icons.setViewMode(QListView::IconMode);
        icons.setMovement(QListView::Static);
        icons.setResizeMode(QListView::Adjust);
        icons.setWrapping(true);
        icons.setWordWrap(true);
        icons.setIconSize(QSize(32, 32));
        icons.setGridSize(QSize(100, 70));
        icons.setUniformItemSizes(true);
        icons.setModel(&model);
        details.setRootIsDecorated(false);
        details.setItemsExpandable(false);
        details.setUniformRowHeights(true);
        details.setAllColumnsShowFocus(true);
        details.setIconSize(QSize(16, 16));
        details.setModel(&model);
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(&icons), static_cast<QAbstractItemView*>(&details)}) {
            view->resize(800, 600);
        }
    }
    // The best of the rounds of the work and the paint that follows, the
    // list hidden meanwhile.
    Took Floor(dokubox::CFileListView& list, bool iconStyle, int rounds,
               const std::function<void()>& work) {
        QAbstractItemView* shown = iconStyle ? static_cast<QAbstractItemView*>(&icons) : &details;
        list.hide();
        shown->show();
        QApplication::processEvents();
        Took best;
        for (int r = 0; r < rounds; ++r) {
            const Watch watch;
            work();
            Paint(shown);
            best.Keep(watch.Stop());
        }
        shown->hide();
        list.show();
        QApplication::processEvents();
        return best;
    }

    BareModel model;
    QListView icons;
    QTreeView details;
};

// The rows as the list shows them, read back from it once it holds them.
std::vector<Row> BareRows(dokubox::CFileListView& list) {
    const QAbstractItemModel* shown = list.CurrentView()->model();
    std::vector<Row> rows;
    for (int r = 0; r < shown->rowCount(); ++r) {
        Row row;
        row.icon = shown->index(r, 0).data(Qt::DecorationRole).value<QIcon>();
        row.name = shown->index(r, 0).data().toString();
        row.sizeText = shown->index(r, 1).data().toString();
        for (const QChar c : row.sizeText) {
            if (c.isDigit()) {
                row.size = row.size * 10 + c.digitValue();
            }
        }
        row.kind = shown->index(r, 2).data().toString();
        row.modifiedText = shown->index(r, 3).data().toString();
        row.folder = row.sizeText.isEmpty();
        rows.push_back(std::move(row));
    }
    std::map<QString, int> kinds;
    for (const Row& row : rows) {
        kinds.emplace(row.kind, 0);
    }
    int order = 0;
    for (auto& kind : kinds) {
        kind.second = order++;
    }
    for (Row& row : rows) {
        row.kindOrder = kinds[row.kind];
    }
    return rows;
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
    Fill(list, nodes);
    const std::vector<Row> rows = BareRows(list);
    BareViews bare;
    std::printf("file list of %d entries, best of %d rounds; floor: Qt's views over a bare model "
                "of the same rows\n",
                entries, rounds);
    const auto print = [](const char* what, const Took& took, const Took& floor, int goal) {
        std::printf("  %-22s %7.1f ms wall  %7.1f ms CPU   floor %6.1f ms wall %6.1f ms CPU   "
                    "ratio %5.2f wall %5.2f CPU   (goal %d ms)\n",
                    what, took.wall, took.cpu, floor.wall, floor.cpu, took.wall / floor.wall,
                    took.cpu / floor.cpu, goal);
    };
    for (int style : {dokubox::LIST_STYLE_DETAILS, dokubox::LIST_STYLE_ICONS}) {
        list.SetViewStyle(style);
        Took best;
        for (int r = 0; r < rounds; ++r) {
            best.Keep(Fill(list, nodes));
        }
        const Took floor = bare.Floor(list, style == dokubox::LIST_STYLE_ICONS, rounds,
                                      [&] { bare.model.Fill(rows); });
        print(style == dokubox::LIST_STYLE_DETAILS ? "fill and paint, details"
                                                   : "fill and paint, icons",
              best, floor, 100);
    }

    list.SetViewStyle(dokubox::LIST_STYLE_DETAILS);
    static const char* const kColumns[] = {"sort by name", "sort by size", "sort by kind",
                                           "sort by modified"};
    for (int column : {1, 2, 3, 0}) {
        Took best;
        for (int r = 0; r < rounds; ++r) {
            Fill(list, nodes); // the folder as it is shown, sorted by name
            best.Keep(ClickHeader(list, column));
        }
        const Took floor = bare.Floor(list, false, rounds, [&] { bare.model.Sort(column); });
        print(kColumns[column], best, floor, 50);
    }
    if (const char* shot = std::getenv("FILE_LIST_SHOT")) {
        list.SetViewStyle(dokubox::LIST_STYLE_ICONS);
        Paint(list);
        list.grab().save(QString::fromLocal8Bit(shot));
    }
    list.ClearItems();
    return 0;
}
