/*
 * Holds the builders to layouts written out byte by byte and feeds the readers both those blocks
 * and broken ones. The broken input comes as hand-made cases, as every shorter prefix of a good
 * block and as pseudo-random bytes. A hand-made broken block must give nullopt as a whole, not the
 * items read before the fault. For the random bytes the outcome is left open, and what counts is
 * that no read leaves the block.
 */
#include "service/handoff/transfer_blocks.h"

#include <gtest/gtest.h>
#include <random>

namespace service {
namespace {

using Records = std::vector<TransferRecord>;
using Texts = std::vector<std::string>;

// The size is passed because the blocks hold NULs, at which a plain C string would end; it leaves
// out the literal's own closing NUL.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

TEST(HdropExTest, BuildsTheLayoutAndReadsItBack) {
    // The bytes 0x95 0x5C are one code page 932 character whose second byte equals an ASCII
    // backslash, so the path must pass through byte for byte.
    const Records cases[] = {
        {},
        {{8, "http://h/dav/a.txt"}},
        {{8, "http://h/dav/a.txt"}, {7, "http://h/dav/\x95\x5C/"}, {13, "http://h/dav/b.qvx"}},
    };
    for (const Records& records : cases) {
        const std::string block = BuildHdropEx(records);
        // Six bytes are there without any record: the offset (4) and the two closing NULs. Each
        // record adds its path and 5 more, the kind (4) and the path's NUL.
        std::size_t expected = 6;
        for (const TransferRecord& r : records) {
            expected += r.path.size() + 5;
        }
        EXPECT_EQ(block.size(), expected);
        EXPECT_EQ(block.substr(0, 4), Bytes("\x04\0\0\0", 4));
        EXPECT_EQ(ParseHdropEx(block), records);
    }
    EXPECT_EQ(BuildHdropEx({{8, "x"}}), Bytes("\x04\0\0\0\x08\0\0\0x\0\0\0", 12));
}

TEST(HdropExTest, MalformedBlocksAreRefused) {
    // Each block breaks one check of the reader. In "no end of list" the record itself is whole,
    // but the position after it is 10, the block's size, so no closing NUL is found.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"offset cut", Bytes("\x04\0", 2)},
        {"offset below its own field", Bytes("\x02\0\0\0\0\0", 6)},
        {"offset past the end", Bytes("\x40\0\0\0\0\0", 6)},
        {"offset at the very end", Bytes("\x06\0\0\0\0\0", 6)},
        {"no end of list", Bytes("\x04\0\0\0\x08\0\0\0x\0", 10)},
        {"kind cut", Bytes("\x04\0\0\0\x08\0", 6)},
        {"path without its NUL", Bytes("\x04\0\0\0\x08\0\0\0abc", 11)},
    };
    for (const auto& [name, block] : cases) {
        EXPECT_EQ(ParseHdropEx(block), std::nullopt) << name;
    }
}

// Every block cut short of its end is refused; only the one that lost just
// the spare NUL still holds its whole list.
TEST(HdropExTest, EveryShorterPrefixIsRefused) {
    // The block has 4 + 15 + 16 + 2 = 37 bytes, so the loop tries sizes 0 to 35, and size 36 is
    // the one that still reads.
    const std::string block = BuildHdropEx({{8, "http://h/a"}, {7, "http://h/b/"}});
    for (std::size_t size = 0; size + 1 < block.size(); ++size) {
        EXPECT_EQ(ParseHdropEx(block.substr(0, size)), std::nullopt) << size;
    }
    EXPECT_EQ(ParseHdropEx(block.substr(0, block.size() - 1))->size(), 2u);
}

TEST(HdropExTest, GarbageNeverReadsPastTheBlock) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        std::string garbage(10000, '\0');
        for (char& c : garbage) {
            // Over a third of the bytes are NUL, so texts and lists end often and the readers get
            // past their first record.
            c = static_cast<char>(random() % 3 == 0 ? 0 : random() & 0xFF);
        }
        // The offset runs from 0 to 15: 0 to 3 are refused at once, while 4 to 15 let the reader
        // into the garbage.
        garbage[0] = static_cast<char>(round % 16);
        garbage[1] = garbage[2] = garbage[3] = 0;
        // A fresh heap copy of exactly that size: an over-read is caught
        // by the address sanitizer.
        const std::unique_ptr<char[]> copy(new char[garbage.size()]);
        std::copy(garbage.begin(), garbage.end(), copy.get());
        const auto records = ParseHdropEx(std::string_view(copy.get(), garbage.size()));
        const auto titles = ParseTitleList(std::string_view(copy.get(), garbage.size()));
        if (records) {
            for (const TransferRecord& r : *records) {
                // The kind's low byte is stored first, and a 0 there ends the list, so no record
                // returned can have it.
                EXPECT_NE(r.kind & 0xFF, 0u);
            }
        }
        (void)titles;
    }
}

TEST(TitleListTest, BuildsAndReads) {
    const Texts titles{"\x8E\x91\x97\xBF", "", "b"};
    const std::string block = BuildTitleList(titles);
    EXPECT_EQ(block, Bytes("\x04\0\0\0\x8E\x91\x97\xBF\0\0b\0\0\0", 14));
    // An empty title ends the list as a reader sees it.
    EXPECT_EQ(ParseTitleList(block), (Texts{"\x8E\x91\x97\xBF"}));
    EXPECT_EQ(ParseTitleList(BuildTitleList({"a", "b"})), (Texts{"a", "b"}));
    // The first block's title has no NUL; the second one's offset, 9, lies past its 5 bytes.
    EXPECT_EQ(ParseTitleList(Bytes("\x04\0\0\0ab", 6)), std::nullopt);
    EXPECT_EQ(ParseTitleList(Bytes("\x09\0\0\0\0", 5)), std::nullopt);
}

TEST(TextBlockTest, TextUpToItsNul) {
    EXPECT_EQ(BuildTextBlock("http://h/a/"), Bytes("http://h/a/\0", 12));
    EXPECT_EQ(ReadTextBlock(Bytes("http://h/a/\0junk", 16)), "http://h/a/");
    EXPECT_EQ(ReadTextBlock(Bytes("\0", 1)), "");
    EXPECT_EQ(ReadTextBlock("no end"), std::nullopt);
    EXPECT_EQ(ReadTextBlock(""), std::nullopt);
}

TEST(UriListTest, LocalPathsBothWays) {
    const Texts paths{"/tmp/a b.txt", "/tmp/資料/100%#.doc", "/x"};
    const std::string list = BuildUriList(paths);
    // The first URL takes 21 bytes and its line end 2, so the 25 compared also show where the next
    // line starts.
    EXPECT_EQ(list.substr(0, 25), "file:///tmp/a%20b.txt\r\nfi");
    EXPECT_EQ(ParseUriList(list), paths);

    // These are forms BuildUriList does not write but other programs may: bare LF line ends, a
    // named local host, another case of scheme and hex digits, and a path without the two slashes
    // of a host part.
    const std::pair<const char*, Texts> readable[] = {
        {"file:///a\nfile:///b", {"/a", "/b"}},
        {"# comment\r\n\r\nfile://localhost/tmp/x\r\n", {"/tmp/x"}},
        {"FILE:///A%2fB", {"/A/B"}},
        {"file:/single-slash", {"/single-slash"}},
        {"", {}},
    };
    for (const auto& [text, expected] : readable) {
        EXPECT_EQ(ParseUriList(text), expected) << text;
    }
    using namespace std::string_view_literals;
    // A raw NUL would cut the path short where it is used as a C string: a
    // different file would be uploaded.
    for (const std::string_view refused :
         {"http://school/dav/a.txt"sv, "file://elsewhere/tmp/x"sv, "file:tmp/x"sv, "file:///a%zz"sv,
          "file:///a%00b"sv, "file:///a%4"sv, "file://host"sv, "file:///tmp/\0secret\r\n"sv,
          "file:///a\x01b"sv, "file:///a\tb"sv}) {
        EXPECT_EQ(ParseUriList(refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace service
