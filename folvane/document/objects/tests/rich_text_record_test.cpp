// The record "e_rtxt", copies of text frames, and the old text objects of
// version-14 binders turned into text frames.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/rich_text_support.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// Must stay above kSampleMarkup, which is built from it: within one file such objects are
// initialised in the order of their definitions.
const std::string kGothicFace = platform::sjis("ＭＳ ゴシック");

// What a slot writes in a mode.
template <typename Slot> std::string slotBytes(const Slot& slot, int mode = WRITE_ALL) {
    XFILE stream;
    // The stream and slot functions return true on failure, so EXPECT_FALSE expects success.
    // Opening succeeds even for this path because the bytes collect in memory, where the tests
    // compare them.
    EXPECT_FALSE(stream.OpenWrite("/nonexistent/never-written"));
    EXPECT_FALSE(WriteSlot(stream, slot, mode));
    std::string bytes(reinterpret_cast<const char*>(stream.data()),
                      static_cast<std::size_t>(stream.position()));
    (void)stream.Close(); // its path names no file: nothing is written
    return bytes;
}

// The stream belongs to the caller, so a test can look at its status and position after the read.
template <typename Slot> bool readSlot(const std::string& bytes, Slot& slot, XFILE& stream) {
    EXPECT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    return ReadSlot(stream, slot);
}

PRIM_RichTEXT sampleFrame() {
    PRIM_RichTEXT frame;
    frame.prim.InitWithRect({100, 80, 200, 60});
    frame.prim.zOrder = 3;
    frame.prim.groupId = 2;
    frame.prim.SetLink(u"page2");
    PrimTransform::Rotate(frame.transform, 90);
    Type(frame, "a", Attrs(24));
    Type(frame, "b", Attrs(24, FONT_STYLE_BOLD));
    // Set after typing, the size and face change the frame and not its characters: the markup
    // still gives those 24 and ＭＳ ゴシック, while the record's own fields hold 30.5 and ＭＳ 明朝.
    frame.pointSize = 30.5f;
    frame.SetFaceNameWide(u"ＭＳ 明朝");
    frame.color = 0x0000FF;
    frame.backColor = 0x00FFFF00;
    frame.lineColor = 0x00123456;
    frame.italic = frame.underline = 1;
    frame.vertical = frame.drawBorder = 1;
    frame.align = TEXT_ALIGN_RIGHT;
    frame.linePitch = 150;
    return frame;
}

// The record of sampleFrame with markup as its characters, composed from
// the layout.
std::string sampleFrameBytes(const std::string& markup) {
    BinderBytes b;
    b.tag("e_rtxt");
    primRecord(b, LOCK_NONE, 3, 100, 80, 200, 60, 2, -1, -1, u"page2");
    b.matrix(true, 0, 1, -1, 0, 0, 0).f32(30.5f).wide(u"ＭＳ 明朝");
    b.i32(0x0000FF).i32(0x00FFFF00).i32(0x00123456);
    // The frame's bold byte is 0 although b is bold: a character's style is in the markup alone.
    b.byte(1).byte(0).byte(1); // italic, bold, underline
    b.text(markup);
    b.byte(1).byte(1).byte(0); // vertical, border, background
    b.i32(TEXT_ALIGN_RIGHT).i32(150);
    return b.end().str();
}

// A mark opens with its name and an equals sign and closes with the name again. The first
// character states face, size, colour and style; after that only what changes is written, so b has
// just a style mark before it. An empty style means plain.
const std::string kSampleMarkup =
    "$FT=" + kGothicFace + "$FT$FP=24$FP$FC=000000$FC$FS=$FSa$FS=Bold$FSb";

// Frame attributes compared (the characters by CharDifferences).
std::string frameDifferences(const PRIM_RichTEXT& a, const PRIM_RichTEXT& b) {
    const auto same =
        a.transform == b.transform && a.pointSize == b.pointSize && a.FaceName() == b.FaceName() &&
        a.color == b.color && a.backColor == b.backColor && a.lineColor == b.lineColor &&
        a.italic == b.italic && a.bold == b.bold && a.underline == b.underline &&
        a.vertical == b.vertical && a.drawBorder == b.drawBorder &&
        a.fillBackground == b.fillBackground && a.align == b.align && a.linePitch == b.linePitch;
    return same ? CharDifferences(a, b) : "frame attributes";
}

TEST(RichTextRecordTest, RecordFieldByField) {
    const PRIM_RichTEXT frame = sampleFrame();
    // Writer and reader are each held against bytes composed by hand, so a mistake that both make
    // in the same way cannot cancel out.
    EXPECT_EQ(firstDifference(slotBytes(frame), sampleFrameBytes(kSampleMarkup)), "");

    PRIM_RichTEXT back;
    XFILE stream;
    ASSERT_FALSE(readSlot(sampleFrameBytes(kSampleMarkup), back, stream));
    // The record must be used up to its last byte, else the next slot of a page would be read from
    // the wrong place.
    EXPECT_EQ(stream.position(), stream.size());
    EXPECT_EQ(frameDifferences(back, frame), "");
    EXPECT_EQ(back.prim.inUse, 1);
    EXPECT_EQ(back.prim.zOrder, 3);
    EXPECT_EQ(back.prim.Link(), u"page2");
    EXPECT_TRUE(back.chars[1].Key().Has(FONT_STYLE_BOLD));
}

TEST(RichTextRecordTest, EmptyFramesAndSlotsNotWritten) {
    PRIM_RichTEXT frame;
    frame.prim.InitWithRect({10, 20, 30, 40});
    BinderBytes b;
    b.tag("e_rtxt");
    primRecord(b, LOCK_NONE, 0, 10, 20, 30, 40, 0, -1, -1, u"");
    b.identity().f32(24.0f).wide(u"ＭＳ ゴシック").i32(0).i32(0x00A5E1F8).i32(0x00DFFBDB);
    // Seven zero bytes: italic, bold and underline, one for the empty markup, then vertical,
    // border and background. The end mark is not written, yet the frame read back has one and
    // counts 1.
    b.byte(0).byte(0).byte(0).byte(0).byte(0).byte(0).byte(0).i32(0).i32(100).end();
    EXPECT_EQ(firstDifference(slotBytes(frame), b.str()), "");
    PRIM_RichTEXT back;
    XFILE stream;
    ASSERT_FALSE(readSlot(b.str(), back, stream));
    EXPECT_EQ(back.count(), 1);

    // A free slot, and one not selected for the object clipboard, are the
    // byte 0.
    EXPECT_EQ(slotBytes(frame, WRITE_SELECTED), std::string(1, '\0'));
    EXPECT_EQ(slotBytes(PRIM_RichTEXT{}), std::string(1, '\0'));
    frame.prim.selected = 1;
    // Selecting lets the frame through but leaves no trace in the record: the bytes equal those
    // composed without it.
    EXPECT_EQ(slotBytes(frame, WRITE_SELECTED), b.str());
}

TEST(RichTextRecordTest, BrokenRecordsAreRefused) {
    const std::string good = sampleFrameBytes(kSampleMarkup);
    const std::string faceField = BinderBytes().wide(u"ＭＳ 明朝").str();
    std::string longFace = good;
    // The face is searched in its encoded form, so whatever wide() stores beside the characters is
    // replaced too. Were it not in the record, find would give npos and replace would throw.
    longFace.replace(longFace.find(faceField), faceField.size(),
                     BinderBytes().wide(std::u16string(32, u'x')).str());
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"a face of 32 units", longFace, XFILE_STATUS_STRING_TOO_LONG},
        {"a markup longer than 4999 bytes", sampleFrameBytes(std::string(5000, 'a')),
         XFILE_STATUS_STRING_TOO_LONG},
        {"a wrong end mark", good.substr(0, good.size() - 3) + "_x_", XFILE_STATUS_READ_STRING_NG},
        {"a wrong tag", "e_rtxx" + good.substr(6), XFILE_STATUS_READ_STRING_NG},
        {"cut short", good.substr(0, good.size() - 5), XFILE_STATUS_UNEXPECTED_END},
        {"an empty-slot byte other than 0", std::string(1, '\x07'), XFILE_STATUS_BAD_END_MARK},
        {"nothing at all", "", XFILE_STATUS_UNEXPECTED_END},
    };
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        XFILE stream;
        if (c.bytes.empty()) {
            // A stream without data.
            EXPECT_TRUE(ReadSlot(stream, frame)) << c.name;
            EXPECT_EQ(stream.status(), XFILE_STATUS_NOT_OPEN) << c.name;
            continue;
        }
        EXPECT_TRUE(readSlot(c.bytes, frame, stream)) << c.name;
        EXPECT_EQ(stream.status(), c.status) << c.name;
    }
    // 4999 bytes of markup are read (999 characters of them kept).
    PRIM_RichTEXT frame;
    XFILE stream;
    // 4999 bytes is the longest markup accepted, 5000 being refused above. Characters beyond the
    // 999th drop without failing the read.
    EXPECT_FALSE(readSlot(sampleFrameBytes(std::string(4999, 'a')), frame, stream));
    EXPECT_EQ(frame.count(), PRIM_RichTEXT::kMaxCount);
}

TEST(RichTextRecordTest, ABrokenMarkKeepsTheCharactersBeforeIt) {
    PRIM_RichTEXT frame;
    XFILE stream;
    // The negative size makes the mark invalid and parsing stops there, so cd is lost as well. The
    // read still succeeds, and the next field starts where it should.
    EXPECT_FALSE(readSlot(sampleFrameBytes("ab$FP=-3$FPcd"), frame, stream));
    EXPECT_EQ(TextOf(frame), "ab");
    EXPECT_EQ(frame.linePitch, 150); // the fields after the markup are read
}

TEST(RichTextRecordTest, MarkupBeyondTheRecordIsCutBetweenCharactersAndTold) {
    // 999 characters in alternating colours need 14 or 15 bytes each.
    PRIM_RichTEXT frame;
    frame.prim.InitWithRect({100, 100, 300, 300});
    // A colour mark such as $FC=000000$FC takes 13 bytes, plus one for b or two for あ. All 999
    // characters would need about 14500 bytes; 4999 hold some 340, hence the bounds checked below.
    for (int i = 0; i < 999; ++i) {
        Type(frame, i % 2 ? "b" : "あ", Attrs(24, 0, i % 2 ? 0xFF : 0));
    }
    std::vector<std::string> shown;
    const ScopedDocumentMessageSink sink(
        [&shown](const std::string& text, DocumentMessageIcon) { shown.push_back(text); });
    // Writing still succeeds, as slotBytes checks, and the loss is told once for the frame, not
    // once for each character.
    const std::string bytes = slotBytes(frame);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(platform::cp932ToUtf8(shown[0]),
              "「字」のわくの文字や書式が多すぎるため、わくの後ろの文字を保存できませんでした。");
    PRIM_RichTEXT back;
    XFILE stream;
    ASSERT_FALSE(readSlot(bytes, back, stream));
    ASSERT_GT(back.count(), 300);
    ASSERT_LT(back.count(), frame.count());
    for (int i = 0; i + 1 < back.count(); ++i) {
        const CChar& a = frame.chars[static_cast<std::size_t>(i)];
        const CChar& b = back.chars[static_cast<std::size_t>(i)];
        ASSERT_TRUE(a.bytes == b.bytes && a.color == b.color) << i;
    }
}

TEST(RichTextRecordTest, ACopyHasTheCharactersAndAttributesOfItsSource) {
    DocumentFixture f;
    PasteAttachments attachments{f.document->sounds(), f.document->files(), f.folders.workRoot,
                                 f.folders.workFolder};
    PRIM_RichTEXT source = sampleFrame();
    // A line feed and another size, style, colour and face: a copy that spread the frame's own
    // attributes over its characters would differ.
    Type(source, "\n縦書き", Attrs(40, FONT_STYLE_UNDERLINE, 0x00FF00, "ＭＳ Ｐゴシック"));
    PRIM_RichTEXT copy;
    copy.CopyFrom(source, true, attachments);
    EXPECT_EQ(frameDifferences(copy, source), "");
    // With true the group number is shifted by kPasteGroupOffset, which keeps the copy grouped but
    // apart from group 2; with false, as below, the copy is in no group.
    EXPECT_EQ(copy.prim.groupId, 2 + kPasteGroupOffset);
    EXPECT_EQ(copy.prim.cx, 100);
    PRIM_RichTEXT ungrouped;
    ungrouped.CopyFrom(source, false, attachments);
    EXPECT_EQ(ungrouped.prim.groupId, 0);
}

// An old text object's record, composed from the layout.
std::string oldTextRecord(std::u16string_view text, int32_t groupId = 0, int32_t alignment = 7) {
    BinderBytes b;
    b.tag("e_text");
    primRecord(b, LOCK_MOVE, 4, 200, 150, 300, 100, groupId, -1, -1, u"");
    b.matrix(true, 0, 1, -1, 0, 0, 0);
    // Unlike in e_rtxt, the text comes before size and face and is plain wide characters: an old
    // object has one look for all its text, so no markup is needed.
    b.wide(text).f32(18.0f).wide(u"ＭＳ 明朝");
    b.i32(0x0000FF).i32(0x00EEEEEE).i32(0x00333333);
    // italic, bold, underline, strike-out, vertical, border, background
    b.byte(1).byte(0).byte(1).byte(1).byte(2).byte(1).byte(0);
    return b.i32(alignment).end().str();
}

TEST(OldTextTest, RecordFieldByField) {
    PRIM_TEXT old;
    XFILE stream;
    ASSERT_FALSE(readSlot(oldTextRecord(u"あい"), old, stream));
    EXPECT_EQ(stream.position(), stream.size());
    EXPECT_EQ(old.prim.inUse, 1);
    EXPECT_EQ(old.prim.lock, LOCK_MOVE);
    EXPECT_EQ(old.transform.isSet, 1);
    EXPECT_EQ(old.Text(), u"あい");
    EXPECT_EQ(old.pointSize, 18.0f);
    EXPECT_EQ(old.Face(), u"ＭＳ 明朝");
    EXPECT_EQ(old.textColour, 0x0000FFu);
    EXPECT_EQ(old.backColour, 0x00EEEEEEu);
    EXPECT_EQ(old.borderColour, 0x00333333u);
    // The 2 stored for vertical comes back as 1, so code that uses the flag can compare it with 1.
    EXPECT_EQ((std::vector<int>{old.italic, old.bold, old.underline, old.strikeout, old.vertical,
                                old.borderOn, old.backOn}),
              (std::vector<int>{1, 0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(old.alignment, 7);

    PRIM_TEXT tooLong;
    XFILE other;
    EXPECT_TRUE(readSlot(oldTextRecord(std::u16string(1000, u'x')), tooLong, other));
    EXPECT_EQ(other.status(), XFILE_STATUS_STRING_TOO_LONG);
}

TEST(OldTextTest, ImportTrimsBlanksBeforeLineFeedsAndKeepsTheLook) {
    const struct {
        const char* name;
        std::u16string text;
        const char* expected;
    } cases[] = {
        {"ideographic spaces before a line feed", u"あ\u3000\u3000\nい", "あ\nい"},
        {"blanks after an ideographic space", u"あ\u3000 \t\nい", "あ\nい"},
        {"text after the ideographic space stays", u"あ\u3000x \nい", "あ\u3000x\nい"},
        {"plain blanks before a line feed stay", u"あ  \nい", "あ  \nい"},
        {"no line feed after the ideographic space", u"あ\u3000\u3000", "あ\u3000\u3000"},
        {"tabs become blanks, CR LF a line feed", u"a\tb\r\nc\rd", "a b\nc\rd"},
    };
    // Once an ideographic space has appeared in a line, the plain blanks right before its line
    // feed go too: the blank after x is dropped, while the space before x stays. Without an
    // ideographic space, or without a line feed, blanks stay. CR LF becomes one line feed, but a
    // lone CR is kept.
    for (const auto& c : cases) {
        PRIM_TEXT old;
        XFILE stream;
        ASSERT_FALSE(readSlot(oldTextRecord(c.text), old, stream)) << c.name;
        PRIM_RichTEXT frame;
        frame.ImportOldText(old);
        EXPECT_EQ(TextOf(frame), c.expected) << c.name;
    }

    PRIM_TEXT old;
    XFILE stream;
    ASSERT_FALSE(readSlot(oldTextRecord(u"あい", 5), old, stream));
    PRIM_RichTEXT frame;
    frame.ImportOldText(old);
    EXPECT_EQ(frame.prim.inUse, 1);
    EXPECT_EQ(frame.prim.lock, LOCK_MOVE);
    EXPECT_EQ(frame.prim.groupId, 5); // the old frame's group, not shifted
    EXPECT_EQ(frame.transform.isSet, 1);
    EXPECT_EQ(frame.FaceName(), u"ＭＳ 明朝");
    EXPECT_EQ(frame.pointSize, 18.0f);
    EXPECT_EQ(frame.color, 0x0000FFu);
    EXPECT_EQ(frame.backColor, 0x00EEEEEEu);
    EXPECT_EQ(frame.lineColor, 0x00333333u);
    EXPECT_EQ(frame.italic, 1);
    EXPECT_EQ(frame.underline, 1);
    EXPECT_EQ(frame.vertical, 1);
    EXPECT_EQ(frame.drawBorder, 1);
    EXPECT_EQ(frame.fillBackground, 0);
    EXPECT_EQ(frame.align, TEXT_ALIGN_RIGHT);
    // The old record has no line pitch, so the frame has the default of 100.
    EXPECT_EQ(frame.linePitch, 100);
    for (const CChar& c : frame.chars) {
        EXPECT_EQ(c.Key().height, 18);
        EXPECT_EQ(c.Key().Face(), platform::sjis("ＭＳ 明朝"));
        // Strike-out, set in the old record, is not carried over. The loop takes in the end mark,
        // so that too has the imported look.
        EXPECT_EQ(c.Key().style, FONT_STYLE_ITALIC | FONT_STYLE_UNDERLINE);
        EXPECT_EQ(c.color, 0x0000FFu);
    }
}

TEST(OldTextTest, AlignmentsOfOldFrames) {
    // 0 to 2 are kept; the values outside, below as well as above, become 2. Only the first entry
    // names std::pair: it fixes the element type to which the other braces convert.
    for (const auto& [stored, align] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-4, 2}, {9, 2}}) {
        PRIM_TEXT old;
        XFILE stream;
        ASSERT_FALSE(readSlot(oldTextRecord(u"a", 0, stored), old, stream));
        PRIM_RichTEXT frame;
        frame.ImportOldText(old);
        EXPECT_EQ(frame.align, align) << stored;
    }
}

// A version-14 page record whose old text slots hold records where given.
std::string version14Page(const std::vector<std::pair<int, std::string>>& oldTexts,
                          const std::string& sealRecord = "") {
    BinderBytes b;
    b.tag("e_page__0014").wide(u"古い").byte(0);
    b.tag("e_kyozai").wide(u"").i32(0).end();
    b.tag("e_flashcard").zeros(20).end();
    // A free slot is a single zero byte. The seal slots further down are therefore either 101
    // zeros or one record and 100 zeros. These counts must match the page layout, or the slots
    // that follow are read from the wrong byte.
    for (int slot = 0; slot < kTextSlots; ++slot) {
        std::string record(1, '\0');
        for (const auto& [at, bytes] : oldTexts) {
            // If a slot is given twice, the later entry wins.
            record = at == slot ? bytes : record;
        }
        b.raw(record);
    }
    b.zeros(11);
    if (sealRecord.empty()) {
        b.zeros(101);
    } else {
        b.raw(sealRecord).zeros(100);
    }
    b.zeros(21 + 101 + 1 + 101);
    return b.tag("e_page__9014").str();
}

// The seal comes from the present slot writer, so the test relies on a version-14 page holding
// seals in that same layout.
std::string groupedSeal(int32_t groupId) {
    PRIM_LABEL seal;
    seal.InitNew({50, 50, 40, 40}, u"");
    seal.prim.groupId = groupId;
    return slotBytes(seal);
}

TEST(OldTextTest, AVersion14PageHoldsTextFramesInTheSameSlots) {
    CPageData page;
    XFILE stream;
    const std::string bytes = version14Page(
        {{0, oldTextRecord(u"一")}, {7, oldTextRecord(u"七", 3)}, {50, oldTextRecord(u"最後")}},
        groupedSeal(3));
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(page.Read(stream)) << stream.status();
    EXPECT_EQ(page.Name(), u"古い");
    for (int slot = 0; slot < kRichTextSlots; ++slot) {
        const bool used = slot == 0 || slot == 7 || slot == 50;
        EXPECT_EQ(page.Slot<PRIM_RichTEXT>(slot).prim.inUse, used ? 1 : 0) << slot;
        // The old object becomes a frame at the same index and its own slot is left free, so the
        // page does not hold the text twice.
        EXPECT_EQ(page.Slot<PRIM_TEXT>(slot).prim.inUse, 0) << slot;
    }
    EXPECT_EQ(TextOf(page.Slot<PRIM_RichTEXT>(7)), "七");
    EXPECT_EQ(TextOf(page.Slot<PRIM_RichTEXT>(50)), "最後");
    // The frame stays grouped with the seal of its group.
    EXPECT_EQ(page.Slot<PRIM_RichTEXT>(7).prim.groupId, 3);
    EXPECT_EQ(page.Slot<PRIM_LABEL>(0).prim.groupId, 3);

    CPageData empty;
    XFILE none;
    const std::string blank = version14Page({});
    ASSERT_FALSE(none.OpenReadBytes(blank.data(), blank.size()));
    ASSERT_FALSE(empty.Read(none));
    // Free old slots must not turn into empty frames that are in use.
    for (const PRIM_RichTEXT& frame : empty.Slots<PRIM_RichTEXT>()) {
        EXPECT_EQ(frame.prim.inUse, 0);
    }
}

TEST(OldTextTest, APastedVersion14PageBringsItsTextsAsFrames) {
    DocumentFixture f;
    PasteAttachments attachments{f.document->sounds(), f.document->files(), f.folders.workRoot,
                                 f.folders.workFolder};
    CPageData& page = f.document->page();
    page.Slot<PRIM_RichTEXT>(0).InitWithText({1, 1, 10, 10}, "own");
    const std::string bytes = version14Page({{3, oldTextRecord(u"はる")}});
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(page.merge().MergeFromStream(stream, attachments)) << stream.status();
    // The text comes from slot 3 but lands in slot 1, next to the page's own frame in slot 0.
    // Unlike reading a page, pasting does not keep slot numbers. It also clears the lock, which
    // the record gives as LOCK_MOVE, and selects the new frame.
    EXPECT_EQ(TextOf(page.Slot<PRIM_RichTEXT>(1)), "はる");
    EXPECT_EQ(page.Slot<PRIM_RichTEXT>(1).prim.selected, 1);
    EXPECT_EQ(page.Slot<PRIM_RichTEXT>(1).prim.lock, LOCK_NONE);
    EXPECT_EQ(page.Slot<PRIM_RichTEXT>(0).prim.selected, 0);
}

TEST(RichTextRecordTest, FiveFramesSaveAndOpenTheSameAndSaveAgainByteForByte) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    const char* const faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック"};
    for (int n = 0; n < 5; ++n) {
        // Slots 0, 3, 6, 9 and 12 are used, with free ones between them, so a frame that came back
        // in another slot would be noticed.
        PRIM_RichTEXT& frame = page.Slot<PRIM_RichTEXT>(n * 3);
        frame.prim.InitWithRect({100 + n * 100, 200, 180, 300});
        frame.prim.zOrder = n + 1;
        frame.vertical = n < 2;
        frame.linePitch = 100 + n * 10;
        frame.align = n % 3;
        frame.fillBackground = n % 2;
        // The long frame changes its attributes as often as its record can
        // hold, the short ones every few characters.
        const int characters = n == 4 ? 999 : 40;
        // Runs of 9 keep the long frame's markup within 4999 bytes. With runs of 1 its 199 colour
        // changes alone would take 199 times 13, or 2587 bytes, before sizes, styles, faces and
        // the text.
        const int run = n == 4 ? 9 : 1;
        for (int i = 0; i < characters; ++i) {
            const int k = i / run;
            // The divisors 5, 7, 11 and 13 make the attributes change mostly one at a time and
            // sometimes together, as colour and size do at k = 35.
            const TypingAttributes attrs = Attrs(12 + (k / 7 % 3) * 6, (k / 11) % 8,
                                                 (k / 5 % 2) * 0x3050F0u, faces[k / 13 % 3]);
            Type(frame, i % 17 == 16 ? "\n" : (i % 3 ? "あ" : "Z"), attrs);
        }
    }
    const std::string path = f.base.file("five.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    // A markup cut for length would show a message, so none here means that the frames were saved
    // whole.
    EXPECT_EQ(f.messages, 0);

    DocumentFixture other;
    ASSERT_EQ(other.document->Open(path, 200), XFILE_STATUS_OK);
    const CPageData& back = other.document->page();
    for (int slot = 0; slot < kRichTextSlots; ++slot) {
        const PRIM_RichTEXT& a = page.Slot<PRIM_RichTEXT>(slot);
        const PRIM_RichTEXT& b = back.Slot<PRIM_RichTEXT>(slot);
        ASSERT_EQ(a.prim.inUse, b.prim.inUse) << slot;
        EXPECT_EQ(frameDifferences(a, b), "") << slot;
    }
    EXPECT_EQ(back.Slot<PRIM_RichTEXT>(12).count(), PRIM_RichTEXT::kMaxCount);
    const std::string again = other.base.file("again.qvx");
    ASSERT_EQ(other.document->Save(again), XFILE_STATUS_OK);
    const std::vector<char> first = readAll(path);
    const std::vector<char> second = readAll(again);
    // Equal frames are not enough: saving what was opened must give the same bytes, so that
    // reading and writing again neither loses nor adds anything.
    EXPECT_EQ(firstDifference({second.begin(), second.end()}, {first.begin(), first.end()}), "");
}

} // namespace
} // namespace folvane
