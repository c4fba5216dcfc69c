#include "platform/collate.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform {

TEST(Text, RoundTripsJapaneseThroughEveryForm) {
    const std::string utf8 = "表示ソフト 資料 ｶﾅ";
    const std::string cp = utf8ToCp932(utf8);
    // "表" is 95 5C and "ソ" 83 5C: a trail byte that looks like a backslash.
    ASSERT_GE(cp.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0x95);
    EXPECT_EQ(cp[1], '\\');
    EXPECT_EQ(cp932ToUtf8(cp), utf8);
    EXPECT_EQ(utf16ToCp932(cp932ToUtf16(cp)), cp);
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(utf8)), utf8);
}

TEST(Text, StrictConversionReportsWhatCp932CannotHold) {
    std::string out;
    EXPECT_TRUE(tryUtf8ToCp932("あいう", out));
    EXPECT_FALSE(tryUtf8ToCp932("emoji \xF0\x9F\x98\x80", out));
    EXPECT_FALSE(tryCp932ToUtf8("\x81", out)); // a lone lead byte
    EXPECT_EQ(utf8ToCp932("a\xF0\x9F\x98\x80"), "a?");
}

// Typed on Linux, these are the forms of JIS that the code page lacks; they
// are written as Windows writes the same keys, the strict form refusing
// them (a name the server holds so is no name of the code page's).
TEST(Text, ALookAlikeOfTheCodePageIsWrittenAsItsOwnButNotByTheStrictForm) {
    const std::pair<const char*, const char*> typed[] = {
        {"10\u6708\u301C11\u6708", "10月～11月"}, // wave dash
        {"\u2212"
         "5",
         "－5"},                          // minus
        {"\u2014", "―"},                  // dash
        {"\u2016", "∥"},                  // double bar
        {"\u68EE\u9DD7\u5916", "森鴎外"}, // the 2004 form of 鴎
    };
    for (const auto& [typedHere, windows] : typed) {
        EXPECT_EQ(utf8ToCp932(typedHere), sjis(windows)) << windows;
        EXPECT_EQ(utf16ToCp932(utf8ToUtf16(typedHere)), sjis(windows)) << windows;
        std::string out;
        EXPECT_FALSE(tryUtf8ToCp932(typedHere, out)) << windows;
    }
    EXPECT_EQ(utf8ToCp932("\u2665"), "?"); // no look-alike
}

// Printable ASCII skips the converter; every ASCII byte must come out as the
// converter gives it.
TEST(Text, AsciiIsTheSameBytesInBothEncodings) {
    for (int c = 0; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        std::string cp932, utf8;
        ASSERT_TRUE(tryUtf8ToCp932(one, cp932)) << c;
        ASSERT_TRUE(tryCp932ToUtf8(one, utf8)) << c;
        EXPECT_EQ(cp932, utf8ToCp932(one + "\u3042").substr(0, 1)) << c;
        EXPECT_EQ(utf8, cp932ToUtf8(one + "\x82\xa0").substr(0, 1)) << c;
    }
}

TEST(Text, LeadBytesAndSafeCuts) {
    EXPECT_TRUE(isLeadByte(0x81));
    EXPECT_TRUE(isLeadByte(0x9F));
    EXPECT_TRUE(isLeadByte(0xE0));
    EXPECT_TRUE(isLeadByte(0xFC));
    EXPECT_FALSE(isLeadByte(0x80));
    EXPECT_FALSE(isLeadByte(0xA0)); // half-width katakana is single-byte
    EXPECT_FALSE(isLeadByte('\\'));
    const std::string text = sjis("a表b");
    EXPECT_EQ(charLength(text, 1), 2u);
    EXPECT_EQ(safeCutLength(text, 2), 1u); // never half of "表"
    EXPECT_EQ(safeCutLength(text, 3), 3u);
    EXPECT_EQ(safeCutLength(text, 10), 4u);
}

TEST(Text, SjisLiteralIsConvertedOnceAndStaysValid) {
    const std::string& a = sjis("ルート");
    const std::string& b = sjis("ルート");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, utf8ToCp932("ルート"));
}

// Keys compared as bytes must order texts as the collation does.
TEST(Collate, SortKeysOrderAsTheCollation) {
    const std::vector<std::string> texts = {"abc",
                                            sjis("ＡＢＣ"),
                                            "ABD",
                                            "a b.doc",
                                            "ab.doc",
                                            sjis("か"),
                                            sjis("が"),
                                            sjis("あ"),
                                            sjis("ア"),
                                            sjis("表.txt"),
                                            sjis("資料 1"),
                                            "",
                                            "z",
                                            "1",
                                            "10",
                                            "2",
                                            sjis("新しいフォルダ"),
                                            sjis("ｱｯﾌﾟ ﾛｰﾄﾞ.txt"),
                                            sjis("アップ ロード.txt"),
                                            sjis("ｶﾞｯｺｳ"),
                                            sjis("がっこう")};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int keys = sortKey(a).compare(sortKey(b));
            EXPECT_EQ((keys > 0) - (keys < 0), compareForSort(a, b)) << a << " / " << b;
        }
    }
}

TEST(Collate, IgnoresCaseWidthKanaTypeAndSymbols) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // sign
    } cases[] = {
        {"abc", "ＡＢＣ", 0},
        {"あ", "ア", 0},
        {"abc", "ABC", 0},
        {"ｱ", "ア", 0},
        {"a-b", "ab", 0},
        {"か", "が", 0}, // voiced equals unvoiced
        {"a", "b", -1},
        {"b.txt", "a.doc", 1},
        {"あ", "い", -1},
        // Half-width kana, voiced ones two characters and the long mark
        // among them, against their full-width forms.
        {"ｱｯﾌﾟ ﾛｰﾄﾞ.txt", "アップ ロード.txt", 0},
        {"ﾛｰ", "ロー", 0},
        {"ｶﾞｯｺｳ", "がっこう", 0},
        {"ﾊﾟﾝ", "パン", 0},
        {"ﾊﾟﾝ", "ﾋﾟﾝ", -1},
        {"ﾗｰﾒﾝ", "らあめん", 0}, // the long mark as the vowel before it
    };
    for (const auto& c : cases) {
        const int r = compareForSort(sjis(c.a), sjis(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
    }
}

} // namespace platform
