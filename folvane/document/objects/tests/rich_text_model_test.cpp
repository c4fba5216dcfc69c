// The text frame's characters: insertion and its limit, deletion, the
// attributes of a range, the whole-frame commands and the shared fonts.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/rich_text.h"

#include "folvane/document/testing/rich_text_support.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(RichTextModelTest, AResetFrameHoldsOnlyItsEndMark) {
    PRIM_RichTEXT frame;
    // count() includes the end mark, so an empty frame counts 1 and the end mark's index equals
    // the number of characters: 0 here, 3 after "abc".
    EXPECT_EQ(frame.count(), 1);
    EXPECT_TRUE(frame.chars[0].IsEndMark());
    EXPECT_EQ(frame.chars[0].Key(), DefaultFontKey());
    EXPECT_EQ(frame.FaceName(), u"ＭＳ ゴシック");
    EXPECT_EQ(frame.pointSize, 24.0f);
    EXPECT_EQ(frame.backColor, 0x00A5E1F8u);
    EXPECT_EQ(frame.lineColor, 0x00DFFBDBu);
    EXPECT_EQ(frame.linePitch, 100);
    EXPECT_EQ(frame.typing.color, 0x02000000u);
    EXPECT_EQ(frame.typing.key, DefaultFontKey());
}

TEST(RichTextModelTest, InsertingJoinsLeadAndTrailBytesAndKeepsTheLongVowel) {
    PRIM_RichTEXT frame;
    // A lead byte waits for its trail byte; bytes that cannot be one drop.
    EXPECT_EQ(frame.InsertText(frame.EndOfText(),
                               std::string("a\x82\x0A\x9F\x82\xA0", 6) + platform::sjis("‐表")),
              (TextRange{5, 5}));
    // 0x82 waits while 0x0A, which cannot be a trail byte, drops; 0x9F then completes ぁ, and 0x82
    // 0xA0 gives あ. The typed hyphen ‐ is stored as the long vowel ー. The caret of 5 counts
    // characters, not their nine bytes.
    EXPECT_EQ(TextOf(frame), "aぁあー表");
    // Typed over a selection, the first character replaces it and the rest
    // follow it.
    EXPECT_EQ(frame.InsertText({1, 4}, "xy"), (TextRange{3, 3}));
    EXPECT_EQ(TextOf(frame), "axy表");
    EXPECT_TRUE(frame.chars.back().IsEndMark());
}

TEST(RichTextModelTest, NineHundredNinetyNineCharactersAndNoMore) {
    PRIM_RichTEXT frame;
    frame.AppendPlainText(std::string(998, 'a'));
    frame.AppendPlainText(platform::sjis("漢字"));
    // kMaxCount includes the end mark: 998 letters and 漢 make the 999 characters, and 字 finds no
    // room.
    EXPECT_EQ(frame.count(), PRIM_RichTEXT::kMaxCount);
    EXPECT_EQ(TextOf(frame).substr(998), "漢");
    EXPECT_EQ(frame.InsertChar({3, 3}, frame.chars[0]), (TextRange{3, 3}));
    // FromMarkup returns 1 when the frame is full. It does not clear the frame first, so the 999
    // characters survive the call.
    EXPECT_EQ(frame.FromMarkup("$FP=30$FPmore"), 1);
    // Typing over a selection at the limit is refused too: the selection
    // stays as it was.
    EXPECT_EQ(frame.InsertText({0, 10}, "b"), (TextRange{0, 10}));
    // Replacing ten characters by one would leave only 990, yet a full frame refuses it.
    EXPECT_EQ(frame.count(), PRIM_RichTEXT::kMaxCount);
    EXPECT_EQ(frame.chars[0].bytes[0], 'a');
}

// Positions lie between characters and ranges are half-open. In "abcd" caret 2 stands between b
// and c: backward takes b and moves to 1, forward takes c and stays at 2. With a selection the
// direction makes no difference: {1, 3} removes bc and leaves the caret at 1.
TEST(RichTextModelTest, DeletingBackwardAndForward) {
    const struct {
        const char* name;
        int selStart, selEnd;
        bool forward;
        const char* text;
        int caret;
    } cases[] = {
        {"backward at the caret", 2, 2, false, "acd", 1},
        {"backward at the start", 0, 0, false, "abcd", 0},
        {"forward at the caret", 2, 2, true, "abd", 2},
        {"forward before the end mark", 4, 4, true, "abcd", 4},
        {"backward over a selection", 1, 3, false, "ad", 1},
        {"forward over a selection", 1, 3, true, "ad", 1},
    };
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        frame.AppendPlainText("abcd");
        const TextRange at{c.selStart, c.selEnd};
        EXPECT_EQ(c.forward ? frame.DeleteForward(at) : frame.DeleteBackward(at),
                  (TextRange{c.caret, c.caret}))
            << c.name;
        EXPECT_EQ(TextOf(frame), c.text) << c.name;
        EXPECT_TRUE(frame.chars.back().IsEndMark()) << c.name;
    }
}

TEST(RichTextModelTest, StylesOfTheSelectionGoThroughSharedFonts) {
    PRIM_RichTEXT frame;
    Type(frame, "abc", Attrs(24));
    const std::size_t fontsBefore = SharedFonts().size();
    frame.SetBold({0, 2}, true);
    frame.SetColor({0, 2}, 0x0000FF);
    EXPECT_TRUE(frame.chars[0].Key().Has(FONT_STYLE_BOLD));
    EXPECT_TRUE(frame.chars[1].Key().Has(FONT_STYLE_BOLD));
    EXPECT_FALSE(frame.chars[2].Key().Has(FONT_STYLE_BOLD));
    EXPECT_EQ(frame.chars[0].font, frame.chars[1].font); // one font for one key
    EXPECT_EQ(frame.chars[1].color, 0x0000FFu);
    EXPECT_EQ(frame.chars[2].color, 0u);
    EXPECT_TRUE(frame.typing.key.Has(FONT_STYLE_BOLD));
    EXPECT_EQ(frame.typing.color, 0x0000FFu);
    frame.SetBold({0, 2}, false);
    // Without bold the key equals that of the untouched c again, so the lookup returns the
    // existing font instead of making another.
    EXPECT_EQ(frame.chars[0].font, frame.chars[2].font);
    // At most one more, not exactly one: the store is shared between frames, so the bold font may
    // exist already.
    EXPECT_LE(SharedFonts().size(), fontsBefore + 1);

    // Bits beyond the four styles are not part of a font.
    FontKey key = DefaultFontKey();
    key.style = 0x10 | FONT_STYLE_ITALIC;
    EXPECT_EQ(SharedFonts().FindOrCreate(key)->GetKey().style, FONT_STYLE_ITALIC);
}

// The end mark has a font of its own, at index 3 here. A bare caret in front of it changes only
// the frame's size and the typing attributes; the selection {1, 3}, which ends there, takes the
// end mark along.
TEST(RichTextModelTest, PointSizeReachesTheEndMarkOnlyWithASelectionUpToIt) {
    const struct {
        const char* name;
        int selStart, selEnd;
        bool endMark;
    } cases[] = {
        {"plain caret at the end", 3, 3, false},
        {"selection up to the end mark", 1, 3, true},
        {"selection inside", 0, 2, false},
    };
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        Type(frame, "abc", Attrs(24));
        frame.SetPointSize({c.selStart, c.selEnd}, 40.5f);
        EXPECT_EQ(frame.pointSize, 40.5f) << c.name;
        // The font height is a whole number: 40.5 becomes 40 in the key, while the frame's
        // pointSize keeps the fraction.
        EXPECT_EQ(frame.typing.key.height, 40) << c.name;
        EXPECT_EQ(frame.chars[3].Key().height, c.endMark ? 40 : 24) << c.name;
        for (int i = 0; i < 3; ++i) {
            const bool inside = c.selStart <= i && i < c.selEnd;
            EXPECT_EQ(frame.chars[static_cast<std::size_t>(i)].Key().height, inside ? 40 : 24)
                << c.name << " " << i;
        }
    }
}

TEST(RichTextModelTest, FaceNameOfTheSelectionAndOfTheFrame) {
    PRIM_RichTEXT frame;
    Type(frame, "ab", Attrs(24));
    frame.SetFaceName({1, 2}, platform::sjis("ＭＳ 明朝"));
    // FaceName() gives the face set last, even when only one of the characters has it.
    EXPECT_EQ(frame.FaceName(), u"ＭＳ 明朝");
    EXPECT_EQ(frame.chars[0].Key().Face(), platform::sjis("ＭＳ ゴシック"));
    EXPECT_EQ(frame.chars[1].Key().Face(), platform::sjis("ＭＳ 明朝"));
    // A face longer than 31 bytes is cut before the character that does not fit.
    frame.SetFaceName({2, 2}, platform::sjis("あいうえおかきくけこさしすせそた"));
    // Sixteen kana take 32 bytes and fifteen take 30; the one byte left up to 31 cannot hold half
    // a character. The empty range {2, 2} sends the name to the typing attributes.
    EXPECT_EQ(frame.typing.key.Face(), platform::sjis("あいうえおかきくけこさしすせそ"));
}

// The caret looks one character back: 1 gives index 0 and 3 gives index 2. At 0 nothing lies
// before it, so the first character serves. At 2 it follows a line feed, so b, which opens the new
// line, is taken instead.
TEST(RichTextModelTest, CaretTakesTheAttributesOfTheCharacterBeforeIt) {
    PRIM_RichTEXT frame;
    Type(frame, "a", Attrs(10));
    Type(frame, "\n", Attrs(20));
    Type(frame, "b", Attrs(30));
    const struct {
        int caret;
        int expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(frame.GetCaretAttributeChar(c.caret), c.expected) << c.caret;
    }
    frame.UpdateTypingAttributes({3, 3});
    EXPECT_EQ(frame.typing.key.height, 30);
    // For a selection the start decides: {0, 2} gives the 10 of a, not the 20 of the line feed.
    frame.UpdateTypingAttributes({0, 2});
    EXPECT_EQ(frame.typing.key.height, 10);
}

TEST(RichTextModelTest, WholeFrameCommandsOutsideAndInsideEditMode) {
    PRIM_RichTEXT frame;
    Type(frame, "abc", Attrs(24));
    const TextRange whole = frame.WholeText();
    frame.ApplyPointSize({1, 36.0f}, whole);
    frame.ApplyItalic({1, 1}, whole);
    frame.ApplyColor({1, 0x00FF00}, 0, whole);
    // The second argument picks the target: 0 the characters and the frame's color, 1 backColor, 2
    // lineColor. The last two leave the characters alone, so the loop below still finds 0x00FF00.
    frame.ApplyColor({1, 0x111111}, 1, whole);
    frame.ApplyColor({1, 0x222222}, 2, whole);
    StatedText64 face;
    SetTextValue64(u"ＭＳ 明朝", face);
    frame.ApplyFaceName(face, whole);
    for (const CChar& c : frame.chars) { // the end mark too
        EXPECT_EQ(c.Key().height, 36);
        EXPECT_TRUE(c.Key().Has(FONT_STYLE_ITALIC));
        EXPECT_EQ(c.Key().Face(), platform::sjis("ＭＳ 明朝"));
        EXPECT_EQ(c.color, 0x00FF00u);
    }
    EXPECT_EQ(frame.pointSize, 36.0f);
    EXPECT_EQ(frame.italic, 1);
    EXPECT_EQ(frame.color, 0x00FF00u);
    EXPECT_EQ(frame.backColor, 0x111111u);
    EXPECT_EQ(frame.lineColor, 0x222222u);

    // On a selection only its characters change; a pair not in state 1
    // does nothing.
    frame.ApplyBold({1, 1}, {0, 1});
    frame.ApplyUnderline({2, 1}, {0, 1});
    EXPECT_TRUE(frame.chars[0].Key().Has(FONT_STYLE_BOLD));
    EXPECT_FALSE(frame.chars[1].Key().Has(FONT_STYLE_BOLD));
    EXPECT_FALSE(frame.chars[0].Key().Has(FONT_STYLE_UNDERLINE));
    EXPECT_EQ(frame.underline, 0);
}

TEST(RichTextModelTest, PointSizeWithoutOneValueIsRefusedWithItsMessage) {
    // The sink's lambda refers to this vector. Locals are destroyed in reverse order, so it is
    // declared first to outlive the sink.
    std::vector<std::string> shown;
    const ScopedDocumentMessageSink sink(
        [&shown](const std::string& text, DocumentMessageIcon) { shown.push_back(text); });
    PRIM_RichTEXT frame;
    Type(frame, "a", Attrs(24));
    frame.ApplyPointSize({2, 40.0f}, frame.WholeText());
    frame.ApplyPointSize({0, 40.0f}, frame.WholeText());
    EXPECT_EQ(shown, (std::vector<std::string>(2, platform::sjis("SetFontPointのエラー"))));
    EXPECT_EQ(frame.pointSize, 24.0f);
    EXPECT_EQ(frame.chars[0].Key().height, 24);
}

TEST(RichTextModelTest, GatheringAttributesOfSeveralFrames) {
    PRIM_RichTEXT a, b;
    b.bold = 1;
    b.linePitch = 150;
    PRIM_PARAM_RichTEXT param;
    a.GatherAttributes(param);
    EXPECT_EQ(param.pointSize.state, 1);
    EXPECT_EQ(param.bold.state, 1);
    EXPECT_EQ(WideView(param.faceName.value), u"ＭＳ ゴシック");
    // A frame that agrees leaves the state at 1, one that differs turns it to 2, and the value
    // stays that of the first frame: 100, not b's 150.
    b.GatherAttributes(param);
    EXPECT_EQ(param.pointSize.state, 1);
    EXPECT_EQ(param.faceName.state, 1);
    EXPECT_EQ(param.bold.state, 2);
    EXPECT_EQ(param.lineSpacing.state, 2);
    EXPECT_EQ(param.lineSpacing.value, 100);
    a.GatherAttributes(param);
    EXPECT_EQ(param.bold.state, 2); // stays mixed
}

TEST(RichTextModelTest, SelectedTextAndMovedCharacters) {
    PRIM_RichTEXT frame;
    frame.AppendPlainText(platform::sjis("表示abc"));
    EXPECT_EQ(platform::cp932ToUtf8(frame.TextIn({1, 3})), "示a");
    // A range beyond the text is held to it.
    EXPECT_EQ(platform::cp932ToUtf8(frame.TextIn({3, 9})), "bc");
    frame.MoveChars(2, 0, 2);
    // Two characters are copied from index 2 onto index 0. Nothing shifts: ab overwrites 表示, the
    // abc behind stays, and the length is still five.
    EXPECT_EQ(TextOf(frame), "ababc");
}

// Edges lie half a size from the centre: x -50 with width 40 ends at -30 and is off the 400 by 300
// page, while x -10 ends at 10 and still touches it. Likewise y 400 with height 40 starts at 380,
// below the edge at 300.
TEST(RichTextModelTest, OffPageTestOfObjectsBroughtBackOntoAResizedPage) {
    const struct {
        const char* name;
        IntRect rect; // centre x, centre y, width, height
        bool off, horizontal, vertical;
    } cases[] = {
        {"left of the page", {-50, 100, 40, 40}, true, true, false},
        {"below the page", {100, 400, 40, 40}, true, false, true},
        {"beyond both edges", {500, 500, 10, 10}, true, true, true},
        {"touching the page", {-10, 100, 40, 40}, false, false, false},
    };
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        frame.prim.InitWithRect(c.rect);
        // Both start true, so a false afterwards proves that the call also writes the flag of an
        // axis that is inside.
        bool flags[2] = {true, true};
        EXPECT_EQ(frame.TestAgainstPage(flags, 400, 300), c.off ? 1 : 0) << c.name;
        EXPECT_EQ(flags[0], c.horizontal) << c.name;
        EXPECT_EQ(flags[1], c.vertical) << c.name;
    }
}

} // namespace
} // namespace folvane
