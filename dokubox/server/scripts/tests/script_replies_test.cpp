// The reply readers against well-formed, cut-off and hostile replies.

#include "dokubox/server/scripts/script_replies.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

const std::string kDr = "DOKUBIX_QUERY_DR\n";

TEST(ResourceRoomSearchReply, FolderRowWithEmptyFileIsRead) {
    std::vector<ResourceRoomItem> items;
    ASSERT_TRUE(ParseResourceRoomSearchReply(kDr + "0\nOK\n1\tT\tA\tF\t\t0\nEND\n", RR_SEARCH,
                                             items, nullptr));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (ResourceRoomItem{1, "F", "", "T", "A", 0}));
}

TEST(ResourceRoomSearchReply, BadRowsAreSkippedAndNeighboursRead) {
    const std::string reply = kDr + "0\nOK\n"
                                    "0\tFirst\tA\t.!r1\ta.qvx\t1700000000\n"
                                    "0\tFive\tA\t.!r2\tb.qvx\n"         // five parts
                                    "1\tNoFolder\tA\t\t\t5\n"           // empty folder
                                    "0\tNoFile\tA\t.!r3\t\t5\n"         // data item, no file
                                    "\n"                                // empty line
                                    "x\tLast\tB\tsub\t\t12abc\textra\n" // "x" is a folder
                                    "END\n"
                                    "0\tAfterEnd\tA\t.!r9\tz.qvx\t1\n";
    std::vector<ResourceRoomItem> items;
    ASSERT_TRUE(ParseResourceRoomSearchReply(reply, RR_SEARCH, items, nullptr));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (ResourceRoomItem{0, ".!r1", "a.qvx", "First", "A", 1700000000}));
    EXPECT_EQ(items[1], (ResourceRoomItem{1, "sub", "", "Last", "B", 12}));
}

TEST(ResourceRoomSearchReply, HeaderChecks) {
    struct Case {
        const char* name;
        std::string reply;
        int func;
        bool ok;
    } cases[] = {
        {"crlf line ends", "DOKUBIX_QUERY_DR\r\n0\r\nOK\r\nEND\r\n", RR_SEARCH, false},
        {"other func", kDr + "0\nOK\nEND\n", RR_DETAIL, false},
        {"not ok", kDr + "0\nNG\n", RR_SEARCH, false},
        {"wrong magic", "DX2_USER\n0\nOK\n", RR_SEARCH, false},
        {"only the magic", "DOKUBIX_QUERY_DR", RR_SEARCH, true},
        {"no END", kDr + "0\nOK\n0\tT\tA\t.!r\tf\t1", RR_SEARCH, true},
        {"empty", "", RR_SEARCH, true},
    };
    for (const Case& c : cases) {
        std::vector<ResourceRoomItem> items;
        EXPECT_EQ(ParseResourceRoomSearchReply(c.reply, c.func, items, nullptr), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(items.empty()) << c.name;
        }
    }
}

TEST(ResourceRoomDetailReply, ExtrasOfEveryLongRowAreKept) {
    const std::string reply = kDr + "6\nOK\n"
                                    "0\tT\tA\t.!r1\tf.qvx\t1\t\tkey2\n" // 7th empty
                                    "0\tT\tA\t\tf.qvx\t1\tdropped-row\n"
                                    "0\tT\tA\t.!r1\tf.qvx\n"; // too short
    std::vector<ResourceRoomItem> items;
    std::vector<std::string> extras;
    ASSERT_TRUE(ParseResourceRoomSearchReply(reply, RR_DETAIL, items, &extras));
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(extras, (std::vector<std::string>{"key2", "dropped-row"}));
}

TEST(ResourceRoomRegistrationReply, NameAndItsEdges) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::string registration;
    } cases[] = {
        {"name", kDr + "1\nOK\nr20261215\n", true, "r20261215"},
        {"ok then line feed", kDr + "1\nOK\n", false, ""},
        {"ok without line feed", kDr + "1\nOK", true, ""},
        {"cut before ok", kDr + "1", false, ""},
        {"other func", kDr + "0\nOK\nname\n", false, ""},
    };
    for (const Case& c : cases) {
        std::string name = "old";
        EXPECT_EQ(ParseResourceRoomRegistrationReply(c.reply, name), c.ok) << c.name;
        EXPECT_EQ(name, c.registration) << c.name;
    }
}

TEST(ResourceRoomStatusReply, DoneOnlyWithItsOkLine) {
    EXPECT_TRUE(ParseResourceRoomStatusReply(kDr + "5\nOK\nanything\n", RR_CREATE_FOLDER));
    EXPECT_TRUE(ParseResourceRoomStatusReply(kDr + "5\nOK", RR_CREATE_FOLDER));
    EXPECT_FALSE(ParseResourceRoomStatusReply(kDr + "5\n", RR_CREATE_FOLDER));
    EXPECT_FALSE(ParseResourceRoomStatusReply("DOKUBIX_QUERY_DR", RR_CREATE_FOLDER));
    EXPECT_FALSE(ParseResourceRoomStatusReply("", RR_DELETE_DATA));
    EXPECT_FALSE(ParseResourceRoomStatusReply(kDr + "3\nOK\n", RR_DELETE_FOLDER));
}

TEST(UserDirectoryReply, RowsAndFailures) {
    struct Case {
        const char* name;
        std::string reply;
        int kind;
        bool ok;
        size_t count;
    } cases[] = {
        {"grades", "DX2_USER\nOK\n1\n1\t1年\n2\t2年\nEND\n", 1, true, 2},
        {"kind mismatch", "DX2_USER\nOK\n1\n1\t1年\nEND\n", 0, false, 0},
        {"three parts", "DX2_USER\nOK\n2\n1\t1組\n2\t2組\tx\nEND\n", 2, false, 0},
        {"one part", "DX2_USER\nOK\n2\n1\nEND\n", 2, false, 0},
        {"line feed, no END", "DX2_USER\nOK\n0\n2009\t平成21年度\n", 0, false, 0},
        {"no END at all", "DX2_USER\nOK\n0\n2009\t平成21年度", 0, true, 1},
        {"ends after line 3", "DX2_USER\nOK\n1", 1, true, 0},
        {"rows after END", "DX2_USER\nOK\n0\nEND\nbad\trow\tx\n", 0, true, 0},
        {"empty kind line", "DX2_USER\nOK\n\nEND\n", 0, true, 0},
        {"empty kind line, grades", "DX2_USER\nOK\n\nEND\n", 1, false, 0},
        {"signed kind", "DX2_USER\nOK\n+1\nEND\n", 1, false, 0},
        {"crlf", "DX2_USER\r\nOK\r\n0\r\nEND\r\n", 0, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<IdNameRecord> list{{99, "kept?"}};
        EXPECT_EQ(ParseUserDirectoryReply(c.reply, c.kind, list), c.ok) << c.name;
        EXPECT_EQ(list.size(), c.ok ? c.count + 1 : 0u) << c.name;
    }
}

TEST(UserDirectoryReply, IdsAsNumbersOrAsText) {
    const std::string reply = "DX2_USER\nOK\n3\nabc\t山田\n0042\t佐藤\nEND\n";
    std::vector<StudentRecord> pupils;
    ASSERT_TRUE(ParseUserDirectoryReply(reply, 3, pupils));
    EXPECT_EQ(pupils, (std::vector<StudentRecord>{{"abc", "山田"}, {"0042", "佐藤"}}));

    std::vector<IdNameRecord> classes;
    ASSERT_TRUE(ParseUserDirectoryReply("DX2_USER\nOK\n2\nabc\tA\n0042\tB", 2, classes));
    EXPECT_EQ(classes, (std::vector<IdNameRecord>{{0, "A"}, {42, "B"}}));
}

TEST(HomeFolderReply, LoadAndStore) {
    std::string data;
    ASSERT_TRUE(ParseHomeFolderReply("DX2_HOME\nOK\n4\x0Bhttp://h/p/\x0B", false, data));
    HomeFolderInfo info;
    ASSERT_TRUE(SplitHomeFolderText(data, info));
    EXPECT_EQ(info, (HomeFolderInfo{4, "http://h/p/", ""}));

    HomeFolderInfo untouched{9, "x", "y"};
    ASSERT_TRUE(ParseHomeFolderReply("DX2_HOME\nOK\n4\x0Bhttp://h/p/\n", false, data));
    EXPECT_FALSE(SplitHomeFolderText(data, untouched));
    ASSERT_TRUE(ParseHomeFolderReply("DX2_HOME\nOK", false, data));
    EXPECT_FALSE(SplitHomeFolderText(data, untouched));
    EXPECT_EQ(untouched, (HomeFolderInfo{9, "x", "y"}));

    EXPECT_FALSE(ParseHomeFolderReply("DX2_HOME\r\nOK\r\n", false, data));
    EXPECT_FALSE(ParseHomeFolderReply("DX2_HOME\nNG\n", true, data));
    EXPECT_TRUE(ParseHomeFolderReply("DX2_HOME\nOK\nwhatever\n", true, data));
    EXPECT_FALSE(ParseHomeFolderReply("DX2_HOME\n", true, data)) << "cut before OK";
    EXPECT_FALSE(ParseHomeFolderReply("", true, data));
}

TEST(RetrieveReply, TakenOnlyWithItsOkLine) {
    const std::pair<const char*, bool> cases[] = {
        {"DX2_RETRV\nOK\n", true},
        {"DX2_RETRV\nOK", true},
        {"DX2_RETRV\nNG\nbad request\n", false},
        {"DX2_RETRV\n", false},
        {"DX2_RETRV\r\nOK\r\n", false},
        {"no such script\n", false},
        {"", false},
    };
    for (const auto& [reply, taken] : cases)
        EXPECT_EQ(ParseRetrieveReply(reply), taken) << reply;
}

TEST(HomeFolderText, RoundTripAndKinds) {
    const HomeFolderInfo info{4, "http://h/dav/12/p/", ""};
    EXPECT_EQ(HomeFolderText(info), "4\x0Bhttp://h/dav/12/p/\x0B");
    HomeFolderInfo back;
    ASSERT_TRUE(SplitHomeFolderText(HomeFolderText(info), back));
    EXPECT_EQ(back, info);
    ASSERT_TRUE(SplitHomeFolderText("abc\x0Bp\x0Bk", back));
    EXPECT_EQ(back.kind, 0);
}

TEST(LeadingNumber, AtoiRules) {
    EXPECT_EQ(LeadingNumber("12abc"), 12);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber(" -7"), -7);
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LeadingNumber("99999999999999999999"), 2147483647);
}

} // namespace
} // namespace dokubox
