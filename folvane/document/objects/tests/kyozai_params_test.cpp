// The parameter block of exec.html, line by line.

#include "folvane/document/objects/kyozai_data.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <memory>

namespace folvane {
namespace {

// Pairs one line with the result ParseParameterLine must give: 0 when the line is taken or holds
// nothing to do, 1 when it ends the block, -1 when it is refused. The name appears only in the
// message of a failed check.
struct LineCase {
    const char* name;
    const char* line;
    int expected;
};

TEST(KyozaiParamsTest, LineResults) {
    const LineCase cases[] = {
        {"blank line", "  \t", 0},
        {"comment", "  // aCNT = 99;", 0},
        {"end of block", "\tInitHead();", 1},
        {"blanks around =", "aCNT = 3;", 0},
        {"blank before ;", "aCNT = 3 ;", -1},
        {"count 10 is the largest", "aCNT=10;", 0},
        {"count 11", "aCNT=11;", -1},
        {"sign", "aCNT=-1;", -1},
        {"no digits", "aCNT=;", -1},
        {"unknown name", "aFOO=1;", -1},
        {"array without index", "aSEC=1;", -1},
        {"index at the count", "aSEC[10]=1;", -1},
        {"blank inside brackets", "aSEC[ 1]=1;", -1},
        {"letter as index", "aSEC[x]=1;", -1},
        {"blanks around brackets", "aSEC [1] = 2;", 0},
        {"value out of range", "aSTYLE[5]=3;", -1},
        {"position 9998", "aLEFT[99]=9998;", 0},
        {"position 9999", "aLEFT[99]=9999;", -1},
        {"string without quotes", "srcIndex=abc;", -1},
        {"unclosed string", "aCorrect[0]=\"abc;", -1},
        {"string without ;", "aCorrect[0]=\"abc\"", -1},
        {"string then blanks", "aCorrect[0] = \"abc\"  ;", 0},
        {"missing ; after int", "ansStyle=1", -1},
        {"bad second statement", "aCNT=1; aSEC[0]=99;", -1},
        {"group array", "a_ETColor[31]=\"#00FF00\";", 0},
        {"group index 32", "a_QText[32]=\"x\";", -1},
    };
    for (const LineCase& c : cases) {
        // Each line meets freshly reset data, so no case can pass or fail because of values an
        // earlier one stored.
        const auto data = std::make_unique<KyozaiData>();
        data->Reset(true);
        EXPECT_EQ(data->ParseParameterLine(c.line), c.expected) << c.name;
    }
}

TEST(KyozaiParamsTest, ValuesAreStored) {
    const auto data = std::make_unique<KyozaiData>();
    data->Reset(true);
    const KyozaiParameters& p = data->params;
    // After a reset an unset position is -1, which can be told from a real position 0, while aSEC
    // starts at 0.
    EXPECT_EQ(p.aLEFT[0], -1);
    EXPECT_EQ(p.aSEC[0], 0);
    EXPECT_EQ(p.groups[2].textLeft[5], -1);

    ASSERT_EQ(data->ParseParameterLine("aSEC[2]=1;aSEC[3]=2; ansStyle=2;"), 0);
    ASSERT_EQ(data->ParseParameterLine("aCHOICE[12]=\"&lt;b&gt; &amp;lt; &#34;q&quot;\";"), 0);
    ASSERT_EQ(data->ParseParameterLine("srcIndex=\"&lt;\";"), 0);
    // The a_HT names must land in groups[2], with the index in brackets choosing the element:
    // a_HTLeft[4] ends in textLeft[4].
    ASSERT_EQ(data->ParseParameterLine(platform::sjis("a_HTLeft[4]=120; a_HText[4]=\"ヒント\";")),
              0);
    ASSERT_EQ(
        data->ParseParameterLine(std::string("aCorrect[1]=\"") + std::string(70, 'x') + "\";"), 0);
    EXPECT_EQ(p.aSEC[2], 1);
    EXPECT_EQ(p.aSEC[3], 2);
    EXPECT_EQ(p.ansStyle, 2);
    // One pass per form, in order: "&amp;lt;" ends as "&lt;".
    EXPECT_EQ(p.aCHOICE[12], "<b> &lt; \"q\"");
    EXPECT_EQ(p.srcIndex, "&lt;"); // not decoded
    EXPECT_EQ(p.groups[2].textLeft[4], 120);
    EXPECT_EQ(p.groups[2].text[4], platform::sjis("ヒント"));
    // Seventy characters were given and 63 are kept: a long string is cut, and its line still
    // returns 0.
    EXPECT_EQ(p.aCorrect[1], std::string(63, 'x'));
}

TEST(KyozaiParamsTest, DecodeHtmlEntities) {
    EXPECT_EQ(DecodeHtmlEntities("&#60;&#62;&#38;&apos;&#39;&frasl;&#8260;&nbsp;&#160;&unknown;"),
              "<>&''// "
              " &unknown;");
    // In Shift-JIS the second byte of this character is 0x5C, the backslash, so the decoder must
    // carry it through unchanged and still find the entity right behind it.
    const std::string kanji = platform::sjis("表&lt;");
    EXPECT_EQ(DecodeHtmlEntities(kanji), platform::sjis("表<"));
}

TEST(NumberParsingTest, HexSkipsOthersDecimalRefusesThem) {
    EXPECT_EQ(ParseHex("#FF00a0"), 0xFF00A0u);
    EXPECT_EQ(ParseHex(""), 0u);
    EXPECT_EQ(ParseDecimal("12"), 12);
    // A foreign character makes the whole result -1, but an empty string gives 0 and so cannot be
    // told from "0".
    EXPECT_EQ(ParseDecimal("12a"), -1);
    EXPECT_EQ(ParseDecimal(""), 0);
}

} // namespace
} // namespace folvane
