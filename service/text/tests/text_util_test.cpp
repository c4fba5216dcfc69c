/*
 * Checks the trimming, searching, splitting, formatting, copying and encoding helpers, mostly
 * through tables of input and expected bytes. Japanese texts pass through sjis first, so the
 * helpers see code page 932, and many rows use characters whose second byte equals an ASCII one,
 * such as 95 5C or 83 41. Two tables turn their texts back into UTF-8 for the failure messages.
 * The buffer limits are tested from both sides: the longest text that fits and one that is a byte
 * too long.
 */
#include "service/text/text_util.h"

#include "platform/text.h"

#include <cstring>
#include <gtest/gtest.h>

using platform::sjis;

namespace service {
namespace {

TEST(TrimTextTest, RemovesSetCharactersFromBothEnds) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Trimming stops at the outermost other character, so the blank inside "a b" stays.
    const Case cases[] = {
        {"both ends", " \ta b\t ", "a b"},
        {"nothing to trim", "abc", "abc"},
        {"empty", "", ""},
        {"only set characters stay as they are", " \t ", " \t "},
        {"double-byte at the end", " " + sjis("表") + " ", sjis("表")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimBlanks(c.text), c.expected) << c.name;
    }
    EXPECT_EQ(TrimBlanksAndBreaks("\n a\n"), "a");
    EXPECT_EQ(TrimBlanksAndBreaks("a\r\n"), "a\r"); // replies keep their CR
}

TEST(TrimSpacesMbcsTest, RemovesLeadingAndTrailingSpacesOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The row 82 81 40 20 loses only its last byte. Its bytes 81 40 look like a full-width space
    // but belong to two characters, 82 81 and 40.
    const Case cases[] = {
        {"", ""},
        {sjis("  テスト画面　"), sjis("テスト画面")},
        {sjis("　テスト画面 "), sjis("テスト画面")},
        {sjis(" a　b "), sjis("a　b")},
        {"   ", "   "}, // spaces alone stay
        {sjis(" 　 "), sjis(" 　 ")},
        {"\tx\t", "\tx\t"},          // a tab is no space here
        {sjis("表 "), sjis("表")},   // 95 5C: both bytes kept
        {sjis("ソ"), sjis("ソ")},    // 83 5C
        {"a\x81", "a\x81"},          // a lead byte at the end
        {sjis("ａ@ "), sjis("ａ@")}, // 82 81 40: no "　" inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::cp932ToUtf8(c.text));
        EXPECT_EQ(TrimSpacesMbcs(c.text), c.expected);
    }
}

TEST(TitleHoldsTextTest, ComparesTrimmedTextsOnCharacterBoundaries) {
    struct Case {
        std::string title;
        std::string text;
        bool expected;
    };
    // The title has 250 + 13 = 263 bytes, of which the first 255 are compared, offsets 0 to 254.
    // They end with "Valto", so "xValto" is found, while "Valto D" would need offset 256.
    const std::string longTitle = std::string(250, 'x') + "Valto Dokubox";
    // A text of spaces alone is not trimmed, so two blanks are found inside "a  b". They are not
    // found in "  ab  ", because the title has lost its outer blanks by then. An empty text is
    // found in every title, even an empty one.
    const Case cases[] = {
        {sjis("  テスト画面　"), sjis("　テスト画面 "), true},
        {sjis("理科テスト画面 1"), sjis("テスト"), true},
        {sjis("テスト画"), sjis("テスト画面"), false},
        {"Valto Dokubox", "dokubox", false}, // case-sensitive
        {"Valto Dokubox", "Dokubox", true},
        {"a  b", "  ", true},    // spaces alone: not trimmed
        {"  ab  ", "  ", false}, // the title is trimmed
        {"ab", " ", false},
        {longTitle, "xValto", true},   // bytes 249 to 254
        {longTitle, "Valto D", false}, // reaches byte 256
        {sjis("ア"), "A", false},      // 83 41
        {sjis("アA"), "A", true},
        {sjis("表示"), "\\", false}, // 95 5C 8E A6
        {"", "x", false},
        {"x", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::cp932ToUtf8(c.title) + " / " + platform::cp932ToUtf8(c.text));
        EXPECT_EQ(TitleHoldsText(c.title, c.text), c.expected);
    }
}

TEST(TrimTextTest, NeverTrimsTheSecondByteOfACharacter) {
    // "ソ" is 83 5C: trimming backslashes must keep it whole.
    EXPECT_EQ(TrimText(sjis("ソ") + "\\", "\\"), sjis("ソ"));
    // The bytes are 5C 95 5C: the first is a backslash and goes, the last is half of a character
    // and stays.
    EXPECT_EQ(TrimText("\\" + sjis("表"), "\\"), sjis("表"));
}

TEST(SplitStringTest, Table) {
    struct Case {
        const char* name;
        std::string text;
        std::string delimiter;
        // The number of delimiters found, not of parts: "DX2_USER\nOK\n" has 2 and gives 3 parts.
        // With 0 the parts still tell an empty text (none) from one without a delimiter (one).
        int count;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"user reply", "DX2_USER\nOK\n", "\n", 2, {"DX2_USER", "OK", ""}},
        {"no delimiter", "a", "\n", 0, {"a"}},
        {"empty text", "", "\n", 0, {}},
        {"touching delimiters", "a\n\nb", "\n", 2, {"a", "", "b"}},
        {"leading delimiter", "\na", "\n", 1, {"", "a"}},
        {"multi-byte delimiter", "a<>b<>c", "<>", 2, {"a", "b", "c"}},
        {"empty delimiter", "ab", "", 0, {"ab"}},
        // The second byte of "表" is a backslash: not a delimiter.
        {"trail byte is no delimiter", sjis("表") + "\\x", "\\", 1, {sjis("表"), "x"}},
    };
    for (const Case& c : cases) {
        // A new vector for each row, because SplitString appends to what is there.
        std::vector<std::string> parts;
        EXPECT_EQ(SplitString(c.text, c.delimiter, parts), c.count) << c.name;
        EXPECT_EQ(parts, c.parts) << c.name;
    }
}

TEST(SplitStringTest, AppendsWithoutClearing) {
    std::vector<std::string> parts{"old"};
    SplitString("a\tb", "\t", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"old", "a", "b"}));
}

TEST(JoinStringsTest, SeparatorOnlyBetweenElements) {
    EXPECT_EQ(JoinStrings({}, ','), "");
    EXPECT_EQ(JoinStrings({"a"}, ','), "a");
    EXPECT_EQ(JoinStrings({"a", "", "b"}, ','), "a,,b");
}

TEST(FormatStringTest, FormatsAndReportsCuts) {
    // The expected literal is in two pieces because a hex escape takes in all hex digits that
    // follow: "\x0c5" would be read as one escape.
    EXPECT_EQ(FormatString("%s%c%d%c", "func", 0x0C, 5, 0x09), "func\x0c"
                                                               "5\x09");
    EXPECT_EQ(TryFormatString("%d KB", 12).value(), "12 KB");

    // 2047 characters and the terminator fill the buffer exactly. One character more is a cut,
    // which TryFormatString refuses and FormatString shortens to these same 2047.
    const std::string fits(kFormatBufferSize - 1, 'a');
    EXPECT_EQ(TryFormatString("%s", fits.c_str()).value(), fits);
    const std::string tooLong(kFormatBufferSize, 'a');
    EXPECT_FALSE(TryFormatString("%s", tooLong.c_str()).has_value());
    EXPECT_EQ(FormatString("%s", tooLong.c_str()), fits);
}

TEST(FormatStringTest, CutNeverSplitsADoubleByteCharacter) {
    // 2046 single bytes, then "表": its lead byte would be byte 2047.
    const std::string text = std::string(kFormatBufferSize - 2, 'a') + sjis("表");
    const std::string cut = FormatString("%s", text.c_str());
    // The buffer keeps 2047 bytes, the last of them the lone lead byte 95. It is dropped, so 2046
    // remain.
    EXPECT_EQ(cut, std::string(kFormatBufferSize - 2, 'a'));
}

TEST(ToLowerAsciiTest, LowersSingleByteLettersOnly) {
    // "ア" is 83 41: its second byte is "A" and must stay.
    std::string text = "ABC" + sjis("ＡＢア") + "Z";
    char buffer[64];
    // The char* overload gets a copy, so that text still has its capitals when the std::string
    // overload is tested.
    CopyStringSafe(buffer, text, sizeof buffer);
    EXPECT_EQ(std::string(ToLowerAscii(buffer)), "abc" + sjis("ＡＢア") + "z");
    EXPECT_EQ(ToLowerAscii(text), "abc" + sjis("ＡＢア") + "z");

    char dangling[] = "A\x83"; // a lead byte at the very end ends the walk
    EXPECT_STREQ(ToLowerAscii(dangling), "a\x83");
}

TEST(CopyStringSafeTest, TerminatesPadsAndKeepsCharactersWhole) {
    char buffer[6];
    // The fill makes the padding visible: all six bytes are compared below, so an "x" left behind
    // the terminator would show.
    std::memset(buffer, 'x', sizeof buffer);
    CopyStringSafe(buffer, "ab", sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("ab\0\0\0\0", 6));

    CopyStringSafe(buffer, "abcdefgh", sizeof buffer);
    EXPECT_STREQ(buffer, "abcde");

    // "aaaa" + "表": the lead byte would land in the last free byte.
    CopyStringSafe(buffer, "aaaa" + sjis("表"), sizeof buffer);
    EXPECT_STREQ(buffer, "aaaa");

    // With size 0 there is no room even for a terminator, so not one byte may change.
    buffer[0] = 'q';
    CopyStringSafe(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], 'q');
}

TEST(DigitsTest, IntToStringAndIsAllDigits) {
    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(IntToString(0), "0");
    // An empty text passes, so a caller that needs a number has to test for emptiness itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
}

TEST(UrlEncodeTest, FormEncoding) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The last row gives its length, since a std::string built from the bare literal would end at
    // the NUL.
    const Case cases[] = {
        {"a b+c", "a+b%2Bc"},      {"k=v/w", "k%3Dv%2Fw"}, {"$-_.!*'(),", "$-_.!*'(),"},
        {"~%&\t", "%7E%25%26%09"}, {sjis("表"), "%95%5C"}, {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases) {
        // UrlEncode replaces its argument, so each row works on a copy and keeps the original for
        // the message.
        std::string text = c.text;
        UrlEncode(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

} // namespace
} // namespace service
