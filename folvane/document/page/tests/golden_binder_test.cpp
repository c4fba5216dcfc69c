// A small binder composed byte by byte from the file layout: the reader must
// read every field of it, and the writer must reproduce it exactly, both
// after reading it and when the same document is built by hand.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "platform/text.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace folvane {
namespace {

const std::u16string_view kNoCaptions[10] = {};
// Only caption 3 is filled and the other entries stay empty views, so a caption read into the
// wrong place is noticed.
const std::u16string_view kCoverCaptions[10] = {u"", u"", u"", u"りんご"};

// The length is passed because the second escape is a zero byte: built from the bare literal, the
// string would end after "PK". The five bytes match the i32(5) written in front of them.
const std::string kPlan = std::string("PK\0\x03\xff", 5);
const std::string kChime = "RIF";
const std::string kNotes = "a..b";

// Two pages of 800 x 600, one sound (entry 2) and two files (entries 0, 5).
std::string goldenBinder() {
    BinderBytes b;
    // The start tag is followed by the page count and the page size. The count must equal the
    // number of page records that follow, here two.
    b.tag("e_data__0015").i32(2).i32(800).i32(600);
    emptyPageRecord(b, u"表紙", kCoverCaptions);
    emptyPageRecord(b, u"まとめ", kNoCaptions);
    b.tag("e_soundbase");
    // The table has all 100 entries whether used or not. A free one is just "_n_"; a used one is
    // "_x_", the name, the byte count and the bytes. Entry 2 thus gives "chime.wav", 3 and "RIF",
    // and the count has to be changed together with the constant.
    for (int n = 0; n < 100; ++n) {
        if (n == 2) {
            b.tag("_x_").text("chime.wav").i32(3).raw(kChime);
        } else {
            b.tag("_n_");
        }
    }
    b.end();
    b.tag("e_filebase");
    for (int n = 0; n < 100; ++n) {
        if (n == 0) {
            // The name goes into the file through platform::sjis, and Name(0) is expected to
            // return that form. The work file extracted from it is looked up under the plain
            // literal instead.
            b.tag("_x_").text(platform::sjis("地図.xls")).i32(5).raw(kPlan);
        } else if (n == 5) {
            b.tag("_x_").text("a..b.doc").i32(4).raw(kNotes);
        } else {
            b.tag("_n_");
        }
    }
    b.end();
    b.tag("e_data__9015");
    return b.str();
}

std::string asString(const std::vector<char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void writeString(const std::string& path, const std::string& bytes) {
    writeAll(path, {bytes.begin(), bytes.end()});
}

TEST(GoldenBinderTest, ReaderReadsEveryField) {
    DocumentFixture f;
    const std::string path = f.base.file("golden.qvx");
    writeString(path, goldenBinder());
    CPageDocument& doc = *f.document;
    ASSERT_EQ(doc.Open(path, 200), XFILE_STATUS_OK);

    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageWidth(), 800);
    EXPECT_EQ(doc.pageHeight(), 600);
    EXPECT_EQ(doc.currentPage(), 1); // the question pages' refresh ends on the last
    // Without this step the page checks below would see the second page, which Open left current.
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(WideView(doc.store().entry(0).name), u"表紙");
    EXPECT_EQ(WideView(doc.store().entry(1).name), u"まとめ");
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(doc.store().entry(n).thumbnailWidth, 160);
        EXPECT_EQ(doc.store().entry(n).thumbnailHeight, 120); // 160 x 600 / 800
        EXPECT_EQ(doc.store().entry(n).hasQuestion, 0);
    }
    EXPECT_EQ(doc.page().Name(), u"表紙");
    EXPECT_EQ(doc.page().kyozaiFlag, 0);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(doc.page().flashcards.Get(k), kCoverCaptions[k]) << k;
    }
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(doc.page().Name(), u"まとめ");
    // Caption 3 was "りんご" on the page just left, so this also shows that a page switch does not
    // carry captions over.
    EXPECT_EQ(doc.page().flashcards.Get(3), u"");

    EXPECT_EQ(doc.sounds().Name(2), "chime.wav");
    EXPECT_EQ(doc.files().Name(0), platform::sjis("地図.xls"));
    EXPECT_EQ(doc.files().Name(5), "a..b.doc");
    for (int n = 0; n < 100; ++n) {
        // Both tables are walked to the end, so an entry stored one place off fails twice: once
        // where it is missing and once where it turned up.
        EXPECT_EQ(doc.sounds().IsFree(n), n != 2) << n;
        EXPECT_EQ(doc.files().IsFree(n), n != 0 && n != 5) << n;
    }
    const std::string& work = f.folders.workFolder;
    // Work files are named by kind (s or f), the entry number in four digits, and the entry's
    // name. Sound 2 therefore becomes "s$$$0002_chime.wav".
    EXPECT_EQ(asString(readAll(work + "__e_fovina_s$$$0002_chime.wav")), kChime);
    EXPECT_EQ(asString(readAll(work + "__e_fovina_f$$$0000_地図.xls")), kPlan);
    EXPECT_EQ(asString(readAll(work + "__e_fovina_f$$$0005_a..b.doc")), kNotes);
}

TEST(GoldenBinderTest, WriterReproducesItAfterReading) {
    DocumentFixture f;
    const std::string path = f.base.file("golden.qvx");
    writeString(path, goldenBinder());
    ASSERT_EQ(f.document->Open(path, 200), XFILE_STATUS_OK);
    const std::string again = f.base.file("again.qvx");
    ASSERT_EQ(f.document->Save(again), XFILE_STATUS_OK);
    // The comparison is with freshly composed bytes rather than with the file that was opened, and
    // the save goes to another path. firstDifference returns an empty string when both are equal.
    EXPECT_EQ(firstDifference(asString(readAll(again)), goldenBinder()), "");
}

TEST(GoldenBinderTest, WriterReproducesItFromADocumentBuiltByHand) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    TempDir source;
    writeString(source.file("chime.wav"), kChime);
    writeString(source.file("地図.xls"), kPlan);
    writeString(source.file("a..b.doc"), kNotes);
    // A result that converts to false means the import worked. The slot numbers 2, 0 and 5 are
    // those used in goldenBinder, since the position in the table is part of the bytes.
    ASSERT_FALSE(doc.sounds().ImportFile(2, doc.workFolder(), source.file("chime.wav")));
    ASSERT_FALSE(doc.files().ImportFile(0, doc.workFolder(), source.file("地図.xls")));
    ASSERT_FALSE(doc.files().ImportFile(5, doc.workFolder(), source.file("a..b.doc")));
    doc.SetPageSize(800, 600);
    doc.page().SetName(u"表紙");
    doc.page().flashcards.Set(3, u"りんご");
    // The appended page becomes the current one, so everything for the first page has to be set
    // before this call and the next SetName names the second page.
    ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
    doc.page().SetName(u"まとめ");
    const std::string path = f.base.file("built.qvx");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(firstDifference(asString(readAll(path)), goldenBinder()), "");
}

// One peel seal and one link unit on each of three pages: what the byte
// builder composes, the document builder makes and the reader must find.
struct PageObjects {
    std::u16string pageName;
    int sealSlot;
    uint16_t sealLock;
    int32_t sealZ, sealCx, sealCy, sealW, sealH, sealGroup;
    std::u16string sealLink;
    bool sealTurned;
    std::u16string text;
    float fontSize;
    uint32_t fill;
    uint8_t bold, opened;
    int unitSlot;
    int32_t unitZ, unitCx, unitCy, unitType, unitSound;
};

// The rows differ so that no default can pass for a value read. The second seal is turned, bold
// and not opened; the third sits in slot 100, is fully locked and has no text. The first unit
// names sound 3 although objectsBinder writes that entry as free: the index must survive on its
// own.
const PageObjects kObjects[3] = {
    {u"一",      0,     LOCK_NONE,  1, 100, 120, 160, 90,  0,   u"",        false,
     u"シール0", 24.0f, 0x00FF80FF, 0, 1,   0,   2,   400, 300, LINK_SOUND, 3},
    {u"二",     5,     LOCK_MOVE,  3, 150, 200, 120, 60,  1,   u"",       true,
     u"こたえ", 18.5f, 0x0080FF80, 1, 0,   7,   4,   420, 340, LINK_DATA, -1},
    {u"三",         100, LOCK_FULL, 875,        700, 500, 40, 20, 1,   u"https://example.test/s",
     false,         u"", 36.0f,     0x00FFFFFF, 0,   0,   20, 9,  440, 380,
     LINK_QUESTION, -1},
};

std::string sealBytes(const PageObjects& o) {
    BinderBytes b;
    b.tag("e_label");
    // The two -1 values are the sound and file index of a seal with nothing attached, which
    // objectDifferences checks.
    primRecord(b, o.sealLock, o.sealZ, o.sealCx, o.sealCy, o.sealW, o.sealH, o.sealGroup, -1, -1,
               o.sealLink);
    if (o.sealTurned) {
        // A quarter turn: m11 0, m12 1, m21 -1, m22 0, no shift. The document built by hand gets
        // there through Rotate(90) and is compared byte by byte, so the rotation must give exactly
        // these numbers; a cosine that is merely close to 0 would fail.
        b.matrix(true, 0, 1, -1, 0, 0, 0);
    } else {
        b.identity();
    }
    b.wide(o.text).f32(o.fontSize).wide(u"ＭＳ ゴシック");
    // Text, fill and line colour, in this order. Only the fill varies; the other two must equal
    // what InitNew gives a new seal, as buildObjects does not set them.
    b.i32(0).i32(static_cast<int32_t>(o.fill)).i32(0x005092C8);
    // Of the five style bytes the second is bold and the last is opened. The other three stay 0,
    // and the reader check expects italic, underline and strikeout to be off.
    b.byte(0).byte(o.bold).byte(0).byte(0).byte(o.opened);
    return b.end().str();
}

std::string unitBytes(const PageObjects& o) {
    BinderBytes b;
    b.tag("e_linkunit");
    // Size 100 x 40, no lock and the link "q.html" are fixed for every unit. buildObjects and
    // objectDifferences repeat them, so a change here has to be made in all three.
    primRecord(b, LOCK_NONE, o.unitZ, o.unitCx, o.unitCy, 100, 40, 0, o.unitSound, -1, u"q.html");
    return b.identity().i32(o.unitType).end().str();
}

std::string objectsBinder() {
    BinderBytes b;
    b.tag("e_data__0015").i32(3).i32(720).i32(540);
    for (const PageObjects& o : kObjects) {
        objectPageRecord(b, o.pageName, o.sealSlot, sealBytes(o), o.unitSlot, unitBytes(o));
    }
    // The pages carry no sounds or files, but both tables must still be written with their 100
    // free entries.
    for (const char* tag : {"e_soundbase", "e_filebase"}) {
        b.tag(tag);
        for (int n = 0; n < 100; ++n) {
            b.tag("_n_");
        }
        b.end();
    }
    return b.tag("e_data__9015").str();
}

// Makes the document that objectsBinder describes in bytes. A failed ASSERT only returns from this
// function; the caller goes on, and its byte comparison then reports the incomplete document.
void buildObjects(CPageDocument& doc) {
    for (int n = 0; n < 3; ++n) {
        const PageObjects& o = kObjects[n];
        // A new document already has its first page, so three pages need only two appends.
        if (n > 0) {
            ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
        }
        CPageData& page = doc.page();
        page.SetName(o.pageName);
        PRIM_LABEL& seal = page.Slot<PRIM_LABEL>(o.sealSlot);
        // What is not set afterwards (font face, text and line colour, attachments) comes from
        // InitNew and must match the constants in sealBytes.
        seal.InitNew({o.sealCx, o.sealCy, o.sealW, o.sealH}, o.text);
        if (o.sealTurned) {
            seal.Rotate(nullptr, 90); // before the lock, which would refuse it
        }
        seal.prim.lock = o.sealLock;
        seal.prim.zOrder = o.sealZ;
        seal.prim.groupId = o.sealGroup;
        seal.prim.SetLink(o.sealLink);
        seal.fontSize = o.fontSize;
        seal.fillColour = o.fill;
        seal.bold = o.bold;
        seal.opened = o.opened;
        PRIM_LINKUNIT& unit = page.Slot<PRIM_LINKUNIT>(o.unitSlot);
        unit.InitNew({o.unitCx, o.unitCy, 100, 40}, o.unitType);
        unit.prim.zOrder = o.unitZ;
        unit.prim.soundIndex = o.unitSound;
        unit.prim.SetLink(u"q.html");
    }
}

// Every difference between the document's pages and kObjects, one a line.
std::string objectDifferences(CPageDocument& doc) {
    std::string out;
    // Differences are collected as text instead of using test assertions, because this also runs
    // in a forked child, whose failures would not reach the parent's test result. The child turns
    // a non-empty text into an exit code.
    const auto expect = [&out](bool same, int page, const char* what) {
        if (!same) {
            out += "page " + std::to_string(page) + ": " + what + "\n";
        }
    };
    expect(doc.pageCount() == 3, -1, "page count");
    // Bounded by the real page count too, so a document with too few pages yields the "page count"
    // line instead of visits to pages it lacks.
    for (int n = 0; n < 3 && n < doc.pageCount(); ++n) {
        const PageObjects& o = kObjects[n];
        expect(doc.GoToPage(n) == XFILE_STATUS_OK, n, "page switch");
        const CPageData& page = doc.page();
        expect(page.Name() == o.pageName, n, "name");
        int inUse = 0;
        // The checks below look only at the two expected slots. The count catches an object that
        // turned up in any other slot.
        ForEachObject(page, [&inUse](const auto&, PRIM_KIND, int32_t) { ++inUse; });
        expect(inUse == 2, n, "objects in use");
        const PRIM_LABEL& s = page.Slot<PRIM_LABEL>(o.sealSlot);
        expect(s.prim.inUse && !s.prim.selected, n, "seal in use, not selected");
        expect(s.prim.lock == o.sealLock && s.prim.zOrder == o.sealZ, n, "seal lock, z-order");
        expect((IntRect{s.prim.cx, s.prim.cy, s.prim.width, s.prim.height}) ==
                   (IntRect{o.sealCx, o.sealCy, o.sealW, o.sealH}),
               n, "seal geometry");
        expect(s.prim.groupId == o.sealGroup && s.prim.Link() == o.sealLink, n, "seal group, link");
        expect(s.prim.soundIndex == -1 && s.prim.fileIndex == -1, n, "seal attachments");
        // Only the two entries that give the direction of the turn are compared here. The rest of
        // the matrix is covered by the byte comparison after saving again.
        expect(s.transform.isSet == (o.sealTurned ? 1 : 0) &&
                   (!o.sealTurned || (s.transform.m12 == 1 && s.transform.m21 == -1)),
               n, "seal transform");
        expect(s.Text() == o.text && s.fontSize == o.fontSize && s.FontFace() == u"ＭＳ ゴシック",
               n, "seal text and font");
        expect(s.textColour == 0 && s.fillColour == o.fill && s.lineColour == 0x005092C8, n,
               "seal colours");
        expect(s.bold == o.bold && s.opened == o.opened && !s.italic && !s.underline &&
                   !s.strikeout,
               n, "seal styles");
        const PRIM_LINKUNIT& u = page.Slot<PRIM_LINKUNIT>(o.unitSlot);
        expect(u.prim.inUse && u.prim.zOrder == o.unitZ, n, "unit in use, z-order");
        expect((IntRect{u.prim.cx, u.prim.cy, u.prim.width, u.prim.height}) ==
                   (IntRect{o.unitCx, o.unitCy, 100, 40}),
               n, "unit geometry");
        expect(u.linkType == o.unitType && u.prim.soundIndex == o.unitSound &&
                   u.prim.Link() == u"q.html" && u.transform.isSet == 0,
               n, "unit fields");
    }
    return out;
}

TEST(GoldenBinderTest, ObjectsAreReadFieldByField) {
    DocumentFixture f;
    const std::string path = f.base.file("objects.qvx");
    writeString(path, objectsBinder());
    ASSERT_EQ(f.document->Open(path, 200), XFILE_STATUS_OK);
    EXPECT_EQ(objectDifferences(*f.document), "");
    const std::string again = f.base.file("again.qvx");
    ASSERT_EQ(f.document->Save(again), XFILE_STATUS_OK);
    EXPECT_EQ(firstDifference(asString(readAll(again)), objectsBinder()), "");
}

TEST(GoldenBinderTest, ObjectsSavedOpenInASecondProcessAndSaveAgainTheSame) {
    DocumentFixture f;
    buildObjects(*f.document);
    const std::string path = f.base.file("objects.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(firstDifference(asString(readAll(path)), objectsBinder()), "");

    const std::string again = f.base.file("again.qvx");
    // The child starts with a copy of the parent's memory, hence the new fixture inside. It leaves
    // through _exit, which runs neither the destructors of the copied f nor the exit handlers
    // inherited from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // Another binder with work folders of its own.
        DocumentFixture other;
        if (other.document->Open(path, 200) != XFILE_STATUS_OK) {
            ::_exit(2);
        }
        if (!objectDifferences(*other.document).empty()) {
            ::_exit(3);
        }
        ::_exit(other.document->Save(again) == XFILE_STATUS_OK ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 2 means the file did not open, 3 that a field differs, 4 that the second save failed. The
    // wait above also makes sure that again.qvx is complete before it is read.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(firstDifference(asString(readAll(again)), asString(readAll(path))), "");
}

} // namespace
} // namespace folvane
