// The sort order of the file list's columns.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/file_list_model.h"
#include "dokubox/shell/app/views/list_columns.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

using Names = std::vector<std::string>;

DavEntry Entry(const std::string& name, bool folder, std::int64_t size, std::uint32_t time) {
    DavEntry entry;
    entry.flags = folder ? 1 : 0;
    entry.size = size;
    entry.modifiedTime = time;
    // The copy adds no terminator and cuts a longer name: the last byte of the array stays as
    // DavEntry initialises it.
    name.copy(entry.name, sizeof(entry.name) - 1);
    return entry;
}

// An item whose column texts the test chooses (resource room and binder layouts).
class TextNode : public CDavItemNode {
public:
    // The node type follows the entry's collection flag, so the `folder` argument of Add decides
    // which group the row sorts into.
    TextNode(const DavEntry& entry, CFolderController* owner, std::vector<std::string> texts)
        : CDavItemNode(entry.IsCollection() ? NODE_DAV_SUBFOLDER : NODE_DAV_FILE, entry, owner),
          texts(std::move(texts)) {}
    // A column without a text gives an empty one, so tests that sort by name, size or time can
    // leave the texts out.
    std::string GetColumnText(int column) const override {
        return column >= 0 && column < static_cast<int>(texts.size()) ? texts[column] : "";
    }
    std::vector<std::string> texts;
};

// Holds the rows of a test in the order they were added and sorts them through the real list
// model, with keys from CFileListColumns. Each call of Sorted starts again from the added order,
// so one sort cannot influence the next.
class ListColumnsTest : public ::testing::Test {
protected:
    void Add(const std::string& name, bool folder, std::int64_t size, std::uint32_t time,
             std::vector<std::string> texts = {}) {
        nodes.push_back(std::make_unique<TextNode>(Entry(name, folder, size, time), &controller,
                                                   std::move(texts)));
    }
    // The names in the list's order once it has sorted by the column.
    Names Sorted(int mode, int column, bool ascending) {
        CFileListColumns columns;
        columns.SetMode(mode);
        CFileListModel list(nullptr);
        for (const auto& node : nodes) {
            // The list gets plain pointers; the fixture keeps owning the nodes, which outlive this
            // local list.
            list.Append(node.get());
        }
        // The model asks for keys through this function and knows neither the mode nor the column
        // itself.
        list.Sort(ascending,
                  [&](const CFolderNode* node) { return columns.SortKey(node, column); });
        Names names;
        for (int row = 0; row < list.Count(); ++row) {
            names.push_back(list.NodeAt(row)->GetName());
        }
        return names;
    }
    // Declared before the nodes because members are destroyed in reverse order: the nodes hold a
    // pointer to the controller and must go first.
    CFolderController controller;
    std::vector<std::unique_ptr<CFolderNode>> nodes;
};

// Sorts the same five rows by each column of the files layout. Both folders have size 0, and A and
// B.txt share the time 900, which shows that ties keep the order of adding and that the folder
// byte outranks the column's value.
TEST_F(ListColumnsTest, FileColumnsPutFoldersFirstAscendingAndLastDescending) {
    Add("c.txt", false, 10, 500);
    Add("b", true, 0, 300);
    Add("a.txt", false, 30, 100);
    Add("A", true, 0, 900);
    Add("B.txt", false, 20, 900);
    struct Case {
        int column;
        bool ascending;
        Names expected;
    };
    // Names collate without regard to case: a.txt stands before B.txt, though plain ASCII order
    // would put B first. In the descending size sort b still precedes A, because equal keys keep
    // the order of adding in both directions.
    const std::vector<Case> cases = {
        {0, true, {"A", "b", "a.txt", "B.txt", "c.txt"}},
        {0, false, {"c.txt", "B.txt", "a.txt", "b", "A"}},
        {1, true, {"b", "A", "c.txt", "B.txt", "a.txt"}},
        {1, false, {"a.txt", "B.txt", "c.txt", "b", "A"}},
        {2, true, {"b", "A", "c.txt", "a.txt", "B.txt"}}, // kinds only; the rest keeps its order
        {3, true, {"b", "A", "a.txt", "c.txt", "B.txt"}},
        {3, false, {"B.txt", "c.txt", "a.txt", "A", "b"}},
        {-1, true, {"b", "A", "c.txt", "a.txt", "B.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(LIST_COLUMNS_FILES, c.column, c.ascending), c.expected)
            << "column " << c.column << (c.ascending ? " ascending" : " descending");
    }
}

// Sizes used to be cut to 32 bits: 5 GB sorted and showed as 1 GB.
TEST_F(ListColumnsTest, SizesBeyondFourGigabytesSortAndShowWhole) {
    // Cut to 32 bits, 5 GiB would become 1 GiB and sort before 2g.mp4; read as a signed number, 3
    // GiB would turn negative and sort before small.txt.
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    Add("5g.mp4", false, 5 * kGiB, 0);
    Add("3g.mp4", false, 3 * kGiB, 0);
    Add("2g.mp4", false, 2 * kGiB, 0);
    Add("small.txt", false, 1000, 0);
    EXPECT_EQ(Sorted(LIST_COLUMNS_FILES, 1, true),
              (Names{"small.txt", "2g.mp4", "3g.mp4", "5g.mp4"}));
    EXPECT_EQ(Sorted(LIST_COLUMNS_FILES, 1, false),
              (Names{"5g.mp4", "3g.mp4", "2g.mp4", "small.txt"}));
    const CDavItemNode video(NODE_DAV_FILE, Entry("5g.mp4", false, 5 * kGiB, 0), &controller);
    // 5 GiB is 5 * 1024 * 1024 = 5242880 KB; a size cut to 32 bits would show 1048576 KB.
    EXPECT_EQ(video.GetColumnText(1), "5242880 KB");
}

// The texts are chosen so that the folder x3 would sort last by title, as Zeta, and its place at
// the front can only come from the folder byte.
TEST_F(ListColumnsTest, ResourceRoomAndBinderColumnsCompareTheirTexts) {
    Add("x1", false, 0, 0, {"Beta", "Kato", "2024", ""});
    Add("x2", false, 0, 0, {"alpha", "Abe", "2023", "*"});
    Add("x3", true, 0, 0, {"Zeta", "Mori", "2022", ""});
    EXPECT_EQ(Sorted(LIST_COLUMNS_RESOURCE_ROOM, 0, true), (Names{"x3", "x2", "x1"}));
    // Descending, Kato comes before Abe among the files, and the folder goes last although Mori
    // lies after both.
    EXPECT_EQ(Sorted(LIST_COLUMNS_RESOURCE_ROOM, 1, false), (Names{"x1", "x2", "x3"}));
    // The template column sorts by text length: the empty text of x1 counts 0 and the mark of x2
    // counts 1, so x1 comes first of the files.
    EXPECT_EQ(Sorted(LIST_COLUMNS_BINDER, 3, true), (Names{"x3", "x1", "x2"}));
    EXPECT_EQ(Sorted(LIST_COLUMNS_BINDER, 3, false), (Names{"x2", "x1", "x3"}));
    EXPECT_EQ(Sorted(-1, 0, true), (Names{"x1", "x2", "x3"})); // no layout: no order
}

// The headers the list shows for each kind of folder, and which of them
// stand right or centred over their column.
TEST(ColumnLayoutTest, TheListShowsEachLayoutsJapaneseHeaders) {
    const struct {
        int mode;
        std::vector<const char*> headers;
        int right;  // -1: none
        int centre; // -1: none
    } cases[] = {
        {LIST_COLUMNS_FILES, {"名前", "サイズ", "種類", "更新日時"}, 1, -1},
        {LIST_COLUMNS_RESOURCE_ROOM, {"タイトル", "登録者", "登録日時"}, -1, -1},
        {LIST_COLUMNS_BINDER, {"タイトル", "作成者", "作成日時", "ひな型"}, -1, 3},
        {3, {}, -1, -1},
        {-1, {}, -1, -1},
    };
    // Modes 3 and -1 lie just outside the known range; they must give no columns at all, and the
    // inner loop is then skipped.
    for (const auto& c : cases) {
        CFileListModel list(nullptr);
        list.SetColumns(ColumnLayout(c.mode));
        // This stops the test on a wrong count, because the loop below indexes the expected
        // headers by the list's own column number.
        ASSERT_EQ(list.columnCount(), static_cast<int>(c.headers.size())) << c.mode;
        for (int column = 0; column < list.columnCount(); ++column) {
            // The layouts hold code page 932 and the expected headers UTF-8, so both are compared
            // as QString, which also covers the model's conversion.
            EXPECT_EQ(list.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                      QString::fromUtf8(c.headers[static_cast<std::size_t>(column)]))
                << c.mode << " " << column;
            const auto align = list.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                   .value<Qt::Alignment>();
            const Qt::Alignment expected = column == c.right    ? Qt::AlignRight
                                           : column == c.centre ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
            // The mask drops the vertical part of the alignment, which this test leaves open.
            EXPECT_EQ(align & Qt::AlignHorizontal_Mask, expected) << c.mode << " " << column;
        }
    }
}

} // namespace
} // namespace dokubox
