// The markup of a frame's characters: what the writer puts, what the parser
// makes of marks good and broken, the optimiser, and round trips.

#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_markup.h"

#include "folvane/document/testing/rich_text_support.h"

#include <gtest/gtest.h>

#include <random>

namespace folvane {
namespace {

// Markup is a string of Shift JIS bytes, so expected face names have to be converted before they
// are compared. This is the face Attrs gives when none is named.
const std::string kGothic = platform::sjis("ＭＳ ゴシック");

// Marks come in a fixed order before the character: face, size, colour, style. The first character
// gets all four, even an empty style; "b" differs only in style and gets one.
TEST(RichTextMarkupTest, WriterPutsTheFirstAttributesWholeAndThenOnlyChanges) {
    PRIM_RichTEXT frame;
    Type(frame, "a", Attrs(24));
    Type(frame, "b", Attrs(24, FONT_STYLE_BOLD));
    std::string markup;
    frame.ToMarkup(markup);
    EXPECT_EQ(markup, "$FT=" + kGothic + "$FT$FP=24$FP$FC=000000$FC$FS=$FSa$FS=Bold$FSb");

    PRIM_RichTEXT styled;
    Type(styled, "x", Attrs(12, FONT_STYLE_ITALIC | FONT_STYLE_UNDERLINE, 0x2000000, "ＭＳ 明朝"));
    Type(styled, "y", Attrs(30, FONT_STYLE_BOLD | FONT_STYLE_UNDERLINE, 0xFF));
    Type(styled, "z$1", Attrs(30));
    styled.ToMarkup(markup);
    // From italic and underline to bold and underline only the difference is written, "-I,Bold",
    // and the underline goes unmentioned. Removing all styles is written as an empty list. Colours
    // have at least six digits, so 0xFF becomes 0000FF, and a dollar that begins no mark is put as
    // it is.
    EXPECT_EQ(markup, "$FT=" + platform::sjis("ＭＳ 明朝") +
                          "$FT$FP=12$FP$FC=2000000$FC$FS=Italic,Under$FSx"
                          "$FT=" +
                          kGothic +
                          "$FT$FP=30$FP$FC=0000FF$FC$FS=-I,Bold$FSy"
                          "$FC=000000$FC$FS=$FSz$1");
    EXPECT_EQ(OptimizeRichTextMarkup(markup), 1);

    PRIM_RichTEXT empty;
    // The string still holds the previous markup, so this also shows that ToMarkup replaces its
    // argument and does not append.
    empty.ToMarkup(markup);
    EXPECT_EQ(markup, "");
}

TEST(RichTextMarkupTest, ParsingMarks) {
    // A result of 0 means a broken mark. The parse ends there, but the text and attributes read
    // before it stay in the frame. Mark names are matched by case, as "$ft=" is plain text, while
    // style items are not. Unknown items such as "Spin" are skipped.
    const struct {
        const char* name;
        std::string markup;
        int result;
        const char* text;
        int style;      // of the last character
        uint32_t color; // of the last character
        int points;     // of the last character
    } cases[] = {
        {"no mark: the default typing attributes", "ab", 1, "ab", 0, 0x02000000, 24},
        {"empty style list clears every style", "$FS=Italic,Bold$FSa$FS=$FSb", 1, "ab", 0,
         0x02000000, 24},
        {"bold set and cleared leaves the other bits", "$FS=Under$FS$FS=Bold,-B$FSa", 1, "a",
         FONT_STYLE_UNDERLINE, 0x02000000, 24},
        {"items ignore case", "$FS=italic$FSa", 1, "a", FONT_STYLE_ITALIC, 0x02000000, 24},
        {"normal clears, then an item sets", "$FS=Bold$FS$FS=Normal,Under,Spin$FSa", 1, "a",
         FONT_STYLE_UNDERLINE, 0x02000000, 24},
        {"seven hexadecimal digits", "$FC=2000000$FCa", 1, "a", 0, 0x02000000, 24},
        {"a colour without digits keeps the colour", "$FC=FF$FC$FC=zz$FCa", 1, "a", 0, 0xFF, 24},
        {"point size as atoi reads it", "$FP= 12pt$FPa", 1, "a", 0, 0x02000000, 12},
        {"an empty point size is 0", "$FP=$FPa", 1, "a", 0, 0x02000000, 0},
        {"four values of $XY change nothing", "a$XY=1,2,3,4$XYb", 1, "ab", 0, 0x02000000, 24},
        {"five values of $XY end the parse", "a$XY=1,2,3,4,5$XYb", 0, "a", 0, 0x02000000, 24},
        {"a mark without its closing name", "ab$FP=12c", 0, "ab", 0, 0x02000000, 24},
        {"a closing name of another mark", "a$FT=x$FPb", 0, "a", 0, 0x02000000, 24},
        {"a negative point size", "a$FP=-1$FPb", 0, "a", 0, 0x02000000, 24},
        {"a point size beyond 999", "a$FP=1000$FPb", 0, "a", 0, 0x02000000, 24},
        {"a colour beyond 32 bits", "a$FC=100000000$FCb", 0, "a", 0, 0x02000000, 24},
        {"dollars that begin no mark are text", "$1$FTx$ft=$", 1, "$1$FTx$ft=$", 0, 0x02000000, 24},
        {"the text ends at its first zero", std::string("ab\0$FP=12$FPc", 13), 1, "ab", 0,
         0x02000000, 24},
    };
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        EXPECT_EQ(frame.FromMarkup(c.markup), c.result) << c.name;
        EXPECT_EQ(TextOf(frame), c.text) << c.name;
        // The end mark is the last entry, so the last real character is at count - 2. Each case
        // has to yield at least one character for this index to be valid.
        const CChar& last = frame.chars[static_cast<std::size_t>(frame.count() - 2)];
        EXPECT_EQ(last.Key().style, c.style) << c.name;
        EXPECT_EQ(last.color, c.color) << c.name;
        EXPECT_EQ(last.Key().height, c.points) << c.name;
    }
}

TEST(RichTextMarkupTest, FaceMarksAndWherePiecesGo) {
    PRIM_RichTEXT frame;
    // "表" has the backslash code as its second byte in Shift JIS, so text has to be taken by whole
    // characters. Of the 40 letters in the second face name 31 are kept.
    ASSERT_EQ(frame.FromMarkup("$FT=" + platform::sjis("ＭＳ 明朝") + "$FT" +
                               platform::sjis("表示") + "$FT=" + std::string(40, 'f') + "$FTz"),
              1);
    EXPECT_EQ(TextOf(frame), "表示z");
    EXPECT_EQ(frame.chars[1].Key().Face(), platform::sjis("ＭＳ 明朝"));
    EXPECT_EQ(frame.chars[2].Key().Face(), std::string(31, 'f'));
    // Appended after the text, in the default attributes again.
    ASSERT_EQ(frame.FromMarkup("-"), 1);
    EXPECT_EQ(TextOf(frame), "表示z-");
    EXPECT_EQ(frame.chars[3].Key().Face(), platform::sjis("ＭＳ ゴシック"));
}

TEST(RichTextMarkupTest, OnlyTheFirst5000BytesAreRead) {
    const std::string markup = std::string(4999, 'a') + "bc";
    PRIM_RichTEXT frame;
    EXPECT_EQ(frame.FromMarkup(markup), 1);
    // Characters beyond the frame's capacity are dropped without making the result 0.
    EXPECT_EQ(frame.count(), PRIM_RichTEXT::kMaxCount); // 999 of the a's
    // A mark that runs past the 5000 bytes is broken there.
    PRIM_RichTEXT cut;
    // The x and the dollars fill 4995 bytes, so of the last mark only "$FP=1" lies within the
    // limit. The frame is full long before that, so the 0 also shows that parsing goes on after
    // the last character that fits.
    EXPECT_EQ(cut.FromMarkup("x" + std::string(4994, '$') + "$FP=12$FP"), 0);
}

TEST(RichTextMarkupTest, OptimiserDropsRepeatedValues) {
    const struct {
        const char* name;
        std::string in;
        int result;
        std::string out;
    } cases[] = {
        {"repeats of every kind", "$FP=24$FPa$FP=24$FP$FC=00$FC$FC=00$FCb$FS=Bold$FS$FS=Bold$FSc",
         1, "$FP=24$FPa$FC=00$FCb$FS=Bold$FSc"},
        {"an empty style list is kept the first time", "$FS=$FSa$FS=$FSb", 1, "$FS=$FSab"},
        {"empty face and size values count as repeats", "$FT=$FT$FP=$FPa", 1, "a"},
        {"$XY is always kept", "$XY=1$XY$XY=1$XYa", 1, "$XY=1$XY$XY=1$XYa"},
        {"a broken mark keeps what came before", "$FP=2$FPa$FP=2$FPb$FC=1", 0, "$FP=2$FPab"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(OptimizeRichTextMarkup(text), c.result) << c.name;
        EXPECT_EQ(text, c.out) << c.name;
    }
}

TEST(RichTextMarkupTest, CutsFallBetweenMarksAndCharacters) {
    const std::string kanji = platform::sjis("表");
    const std::string markup = "ab" + kanji + "$FP=30$FPcd";
    // In bytes: "ab" ends at 2, the two-byte character at 4, the size mark at 13. A limit of 3
    // would split the character and falls back to 2; a limit of 9 would split the mark and falls
    // back to 4.
    const struct {
        std::size_t limit;
        std::size_t length;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {9, 4}, {13, 13}, {14, 14}, {100, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(MarkupCutLength(markup, c.limit), c.length) << c.limit;
    }
}

TEST(RichTextMarkupTest, RandomFramesSurviveTheMarkup) {
    std::mt19937 random(5);
    const char* const texts[] = {"あ", "a", "$", "\n", "表", "ー", "1", "$FS"};
    const char* const faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック"};
    for (int round = 0; round < 200; ++round) {
        PRIM_RichTEXT frame;
        // At most 59 pieces, far below the frame's capacity, so no character is lost for lack of
        // room.
        const int n = static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            const TypingAttributes attrs =
                Attrs(8 + static_cast<int>(random() % 4) * 8, static_cast<int>(random() % 8),
                      static_cast<uint32_t>(random() % 3) * 0x7F7F7F, faces[random() % 3]);
            const char* text = texts[random() % 7]; // not the mark of the last entry
            Type(frame, text, attrs);
        }
        std::string markup;
        frame.ToMarkup(markup);
        // The round trip goes through the optimiser as well, so a mark dropped wrongly shows up as
        // a difference in the attributes.
        ASSERT_EQ(OptimizeRichTextMarkup(markup), 1);
        PRIM_RichTEXT back;
        ASSERT_EQ(back.FromMarkup(markup), 1) << markup;
        ASSERT_EQ(CharDifferences(frame, back), "") << round;
    }
}

TEST(RichTextMarkupTest, EveryPrefixAndSuffixOfAMarkupParsesSafely) {
    PRIM_RichTEXT frame;
    Type(frame, "表a", Attrs(24, FONT_STYLE_BOLD, 0xFF));
    Type(frame, "$\nい", Attrs(12, FONT_STYLE_ITALIC, 0, "ＭＳ 明朝"));
    std::string markup;
    frame.ToMarkup(markup);
    // Adds a mark of a kind that the frame's own markup does not contain, so that it is cut at
    // each place too.
    markup += "$XY=1,2$XY";
    // Cuts at each byte, also inside marks and two-byte characters, with both ends included so
    // that an empty string is parsed as well. Many pieces are broken, so the parse results are
    // ignored and only the sizes are checked.
    for (std::size_t n = 0; n <= markup.size(); ++n) {
        PRIM_RichTEXT front, back;
        front.FromMarkup(markup.substr(0, n));
        back.FromMarkup(markup.substr(n));
        // Never more characters than bytes read.
        EXPECT_LE(front.count() - 1, static_cast<int>(n));
        EXPECT_LE(back.count() - 1, static_cast<int>(markup.size() - n));
        std::string again = markup.substr(n);
        OptimizeRichTextMarkup(again);
        // The optimiser may only remove bytes, whether its input is whole or broken.
        EXPECT_LE(again.size(), markup.size() - n);
    }
}

} // namespace
} // namespace folvane
