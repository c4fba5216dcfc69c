// A small binder composed byte by byte from the file layout: the reader must
// read every field of it, and the writer must reproduce it exactly, both
// after reading it and when the same document is built by hand.

#include "folvane/document/page_document.h"
#include "folvane/document/value_helpers.h"
#include "folvane/document/xfile.h"
#include "platform/text.h"

#include "folvane/document/tests/binder_bytes.h"
#include "folvane/document/tests/document_fixture.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// Composes the bytes of a two-page binder without using the writer, then holds the reader and the
// writer to them. One test opens the bytes and checks pages, tables and extracted files; the other
// two save a document, one just read and one built by hand, and compare the output with the same
// bytes. The constants here feed both the composed bytes and the expectations, so a change to one
// moves both sides together.
const std::u16string_view kNoCaptions[10] = {};
// Only caption 3 has text, so a reader that shifts the captions by one place fails.
const std::u16string_view kCoverCaptions[10] = {u"", u"", u"", u"りんご"};

// The explicit length 5 keeps the zero byte and what follows it; without it the string would end
// after "PK".
const std::string kPlan = std::string("PK\0\x03\xff", 5);
const std::string kChime = "RIF";
const std::string kNotes = "a..b";

// Two pages of 800 x 600, one sound (entry 2) and two files (entries 0, 5).
std::string goldenBinder() {
    BinderBytes b;
    b.tag("e_data__0015").i32(2).i32(800).i32(600);
    emptyPageRecord(b, u"表紙", kCoverCaptions);
    emptyPageRecord(b, u"まとめ", kNoCaptions);
    b.tag("e_soundbase");
    // An entry has no number of its own in the file: its place in the run of 100 is its index, so
    // free entries need a tag too.
    for (int n = 0; n < 100; ++n) {
        if (n == 2) {
            // The number before the raw bytes is their count, 3 for "RIF", and must follow the
            // constant's length when that changes.
            b.tag("_x_").text("chime.wav").i32(3).raw(kChime);
        } else {
            b.tag("_n_");
        }
    }
    b.end();
    b.tag("e_filebase");
    for (int n = 0; n < 100; ++n) {
        if (n == 0) {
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
    // Opening left page 1 current, and page() gives the current page, so page 0 has to be loaded
    // before its name and captions are checked.
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(WideView(doc.entry(0).name), u"表紙");
    EXPECT_EQ(WideView(doc.entry(1).name), u"まとめ");
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(doc.entry(n).thumbnailWidth, 160);
        EXPECT_EQ(doc.entry(n).thumbnailHeight, 120); // 160 x 600 / 800
        EXPECT_EQ(doc.entry(n).hasQuestion, 0);
    }
    EXPECT_EQ(doc.page().Name(), u"表紙");
    EXPECT_EQ(doc.page().kyozaiFlag, 0);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(doc.page().flashcards.Get(k), kCoverCaptions[k]) << k;
    }
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(doc.page().Name(), u"まとめ");
    // Page 0 has text in this caption, so an empty one here shows that nothing was carried over
    // from the page before.
    EXPECT_EQ(doc.page().flashcards.Get(3), u"");

    EXPECT_EQ(doc.sounds().Name(2), "chime.wav");
    EXPECT_EQ(doc.files().Name(0), platform::sjis("地図.xls"));
    EXPECT_EQ(doc.files().Name(5), "a..b.doc");
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(doc.sounds().IsFree(n), n != 2) << n;
        EXPECT_EQ(doc.files().IsFree(n), n != 0 && n != 5) << n;
    }
    const std::string& work = f.folders.workFolder;
    // A work file's name joins a prefix with s or f, the four-digit entry number and the stored
    // name: sound 2 gives s$$$0002_chime.wav.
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
    EXPECT_EQ(firstDifference(asString(readAll(again)), goldenBinder()), "");
}

TEST(GoldenBinderTest, WriterReproducesItFromADocumentBuiltByHand) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    TempDir source;
    writeString(source.file("chime.wav"), kChime);
    writeString(source.file("地図.xls"), kPlan);
    writeString(source.file("a..b.doc"), kNotes);
    // The entries 2, 0 and 5 must match those in goldenBinder(), since another index would move
    // the data within its table.
    ASSERT_FALSE(doc.sounds().ImportFile(2, doc.workFolder(), source.file("chime.wav")));
    ASSERT_FALSE(doc.files().ImportFile(0, doc.workFolder(), source.file("地図.xls")));
    ASSERT_FALSE(doc.files().ImportFile(5, doc.workFolder(), source.file("a..b.doc")));
    doc.SetPageSize(800, 600);
    // The new document already has its first page, so one append makes two. Fill this page first:
    // after the append, page() is the new one.
    doc.page().SetName(u"表紙");
    doc.page().flashcards.Set(3, u"りんご");
    ASSERT_EQ(doc.AppendBlankPage(), XFILE_STATUS_OK);
    doc.page().SetName(u"まとめ");
    const std::string path = f.base.file("built.qvx");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(firstDifference(asString(readAll(path)), goldenBinder()), "");
}

} // namespace
} // namespace folvane
