/*
 * Checks the ASCII case folding, the hex helpers and the folding for CP932 text. The cases sit at
 * the edges where a simpler method goes wrong: bytes next to the letter and digit ranges, bytes
 * above 0x7F, and double-byte characters whose second byte looks like an ASCII letter.
 */
#include "platform/ascii.h"
#include "platform/text.h"

#include <clocale>

#include <gtest/gtest.h>

namespace platform {

TEST(Ascii, FoldsOnlyAsciiLettersWhateverTheLocale) {
    // A Latin-1 locale would make std::tolower change 0xC0-0xDE.
    const std::string text = "Content-TYPE \xC0\xC9\xDE @[`{ zZ";
    const std::string lowered = "content-type \xC0\xC9\xDE @[`{ zz";
    EXPECT_EQ(toLowerAscii(text), lowered);
    EXPECT_TRUE(equalsIgnoringAsciiCase(text, lowered));
    EXPECT_FALSE(equalsIgnoringAsciiCase("@", "`")); // 0x40 and 0x60 are no pair
    EXPECT_FALSE(equalsIgnoringAsciiCase("abc", "abcd"));
    EXPECT_EQ(toUpperAscii('q'), 'Q');
    EXPECT_EQ(toUpperAscii('{'), '{');
    EXPECT_TRUE(startsWithIgnoringAsciiCase("HTTP://host/", "http://"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("http:", "http://"));
}

TEST(Ascii, HexDigits) {
    struct Case {
        char c;
        int value;
    };
    // The characters just outside each range are here too: "/" and ":" around the digits, "@"
    // before "A", "G" and "g" after the last hex letters.
    const Case cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'f', 15},
                          {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(hexDigitValue(c.c), c.value) << c.c;
    EXPECT_EQ(hexDigit(10), 'A');
    // Only the low four bits count: 0x1F gives F.
    EXPECT_EQ(hexDigit(0x1F), 'F');
    // The length is given because the first byte is NUL, which would end a plain literal.
    EXPECT_EQ(hexText(std::string("\x00\x7F\x82\xFF", 4)), "007F82FF");
    EXPECT_EQ(hexText(""), "");
}

TEST(Ascii, Cp932FoldStepsOverDoubleByteCharacters) {
    // "ア" is 83 41 and "ヂ" 83 61: a byte fold would make them one letter.
    const std::string a = sjis("ア");
    const std::string di = sjis("ヂ");
    ASSERT_EQ(a, "\x83\x41");
    ASSERT_EQ(di, "\x83\x61");
    struct Case {
        std::string text;
        std::string lowered;
    };
    const Case cases[] = {
        {"ABC" + sjis("ＡＢア") + "Z", "abc" + sjis("ＡＢア") + "z"},
        {a + "A" + di, a + "a" + di},
        {"A\x83", "a\x83"}, // a lead byte at the very end
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toLowerAsciiCp932(c.text), c.lowered);
        EXPECT_TRUE(equalsIgnoringAsciiCaseCp932(c.text, c.lowered));
    }
    EXPECT_FALSE(equalsIgnoringAsciiCaseCp932(a, di));
    // The first letters match when folded; the second bytes 41 and 61 must still differ.
    EXPECT_FALSE(equalsIgnoringAsciiCaseCp932("A" + a, "a" + di));
    EXPECT_FALSE(equalsIgnoringAsciiCaseCp932("ab", "abc"));
}

} // namespace platform
