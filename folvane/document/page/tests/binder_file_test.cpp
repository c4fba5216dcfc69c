/*
 * Tests the binder file from both ends: documents are built and saved through a DocumentFixture,
 * then opened again intact, patched, cut or filled with noise. openBytes sends such bytes through
 * a real file, and the largest test reads them from memory. A refusal has two outcomes that the
 * tests tell apart: before the start tag is accepted the old document stays, after it the document
 * is reset to one blank page, which expectEmptyDocument checks. Tests over the samples depend on
 * the .qvx files in the data folder, and kStep thins the long loops under AddressSanitizer.
 */
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_document.h"
#include "platform/testing/sanitizers.h"
#include "platform/text.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/sample_binders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace folvane {
namespace {

std::string sourceDir() {
    // The environment variable wins over the path fixed at build time, so the data can be found
    // when the tests run away from their source tree.
    if (const char* root = std::getenv("VALTO_TEST_SOURCE_DIR")) {
        return std::string(root) + "/folvane/document/page/tests/data";
    }
    return FOLVANE_DOCUMENT_TEST_DATA;
}

std::vector<std::string> sampleBinders() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(sourceDir())) {
        if (entry.path().extension() == ".qvx") {
            paths.push_back(entry.path().string());
        }
    }
    // A directory iterator promises no order. Sorting keeps the sequence of samples, and with it
    // the random changes each sample gets, the same from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Opens bytes as a binder file of the fixture's document.
// Under AddressSanitizer every page file a read writes maps and unmaps its
// 1 MiB buffer, which makes a read ten times slower alone and far slower on
// a loaded machine: the exhaustive loops below take every ninth case there
// (the binder reader's fuzz target searches that space under the sanitizer),
// every case elsewhere.
constexpr std::size_t kStep = platform::test_support::kAddressSanitizer ? 9 : 1;

// Returns the status of Open. The fixture's document keeps what the call before left in it, so
// loops that reuse one fixture also check that a refused read does not spoil the next one.
int openBytes(DocumentFixture& f, const std::vector<char>& bytes) {
    const std::string path = f.base.file("in.qvx");
    std::filesystem::remove(path); // made anew: faster than truncating on some disks
    writeAll(path, bytes);
    return f.document->Open(path, 200);
}

// The state after a read that failed past the start tag: one page with the default name and no
// attachment entry in use. The ASSERT_TRUE leaves only this helper, so the calling test goes on
// after a failure.
void expectEmptyDocument(const CPageDocument& doc) {
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.page().Name(), u"無題");
    for (int n = 0; n < AttachmentTableBase::kEntries; ++n) {
        ASSERT_TRUE(doc.files().IsFree(n) && doc.sounds().IsFree(n)) << n;
    }
}

// Joins a tag's fixed part with three version digits: "e_page__0" and "013" give "e_page__0013",
// 12 characters like the tag it replaces.
std::string pageTag(std::string_view name, const char* digits) {
    return std::string(name) + digits;
}

TEST(BinderFileTest, ThreePagesWithAttachmentsReadBackIdentically) {
    DocumentFixture writer;
    TempDir source;
    ASSERT_EQ(BuildThreePageBinder(*writer.document, source.path()), XFILE_STATUS_OK);
    const std::string path = writer.base.file("三ページ.qvx");
    ASSERT_EQ(writer.document->Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(writer.document->currentPage(), 1); // back where it was

    DocumentFixture reader;
    CPageDocument& doc = *reader.document;
    ASSERT_EQ(doc.Open(path, 200), XFILE_STATUS_OK);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.currentPage(), 2); // the question pages' refresh ends on the last
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(doc.GoToPage(n), XFILE_STATUS_OK);
        EXPECT_EQ(doc.page().Name(), kSamplePageNames[n]);
        EXPECT_EQ(WideView(doc.store().entry(n).name), kSamplePageNames[n]);
        // The card text ends in a digit counted from one, so page 0 holds カード1 at card 0 and page
        // 2 holds カード3 at card 2.
        EXPECT_EQ(doc.page().flashcards.Get(n), u"カード" + std::u16string(1, u'1' + n));
        EXPECT_EQ(doc.store().entry(n).thumbnailWidth, 160);
        EXPECT_EQ(doc.store().entry(n).thumbnailHeight, 120);
    }
    EXPECT_EQ(doc.files().Name(0), "plan.xls");
    EXPECT_EQ(doc.files().Name(7), platform::sjis("地図.doc"));
    EXPECT_EQ(doc.sounds().Name(2), "chime.wav");
    // Opening a binder unpacks its attachments into the reader's work folder. A copy's name joins
    // a letter for the table, the entry in four digits and the original name: file entry 7 becomes
    // "__e_fovina_f$$$0007_地図.doc".
    const std::pair<std::string, std::string> copies[] = {
        {"__e_fovina_f$$$0000_plan.xls", "plan.xls"},
        {"__e_fovina_f$$$0007_地図.doc", "地図.doc"},
        {"__e_fovina_s$$$0002_chime.wav", "chime.wav"},
    };
    for (const auto& [copy, original] : copies) {
        EXPECT_EQ(readAll(reader.folders.workFolder + copy), readAll(source.file(original)))
            << copy;
    }
    // Written again, the file is the same byte for byte.
    const std::string again = reader.base.file("again.qvx");
    // The writer saved while on page 1 and the reader stands on page 2 here, so equal bytes also
    // show that the current page leaves no trace in the file.
    ASSERT_EQ(doc.Save(again), XFILE_STATUS_OK);
    EXPECT_EQ(readAll(again), readAll(path));
}

TEST(BinderFileTest, LayoutOfAnEmptyDocument) {
    DocumentFixture f;
    const std::string path = f.base.file("empty.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    const std::vector<char> bytes = readAll(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 12), "e_data__0015");
    // Three little-endian 32-bit numbers follow the start tag: 1 page, width 0x02d0 = 720 and
    // height 0x021c = 540. The explicit length is needed because the literal contains zero bytes,
    // at which it would otherwise end.
    EXPECT_EQ(text.substr(12, 12), std::string("\x01\0\0\0\xd0\x02\0\0\x1c\x02\0\0", 12));
    EXPECT_EQ(text.substr(24, 12), "e_page__0015");
    EXPECT_EQ(text.substr(text.size() - 12), "e_data__9015");
    // name, flag, e_kyozai, e_flashcard, 387 empty slots, end tag.
    const std::size_t page = 12 + 6 + 1 + (8 + 2 + 4 + 3) + (11 + 20 + 3) + 387 + 12;
    // The sound and file tables each hold a start tag of 11 or 10 bytes, 100 empty entries of 3
    // bytes and an end tag of 3, together 627. With the header of 24 and the last tag of 12 the
    // file has 24 + 469 + 627 + 12 = 1132 bytes.
    const std::size_t tables = 2 * 3 + 100 * 3 * 2 + 11 + 10;
    EXPECT_EQ(bytes.size(), 24 + page + tables + 12);
}

TEST(BinderFileTest, VersionRules) {
    DocumentFixture writer;
    const std::string path = writer.base.file("v.qvx");
    ASSERT_EQ(writer.document->Save(path), XFILE_STATUS_OK);
    const std::vector<char> good = readAll(path);
    const std::string text(good.begin(), good.end());

    struct Case {
        const char* name;
        std::string from, to;
        int status;
    };
    // A page or binder whose end tag disagrees with its start tag gets VERSION_NG; a start tag
    // that cannot be accepted at all gets BAD_VERSION.
    const Case cases[] = {
        {"start tag 009", "e_data__0015", "e_data__0009", XFILE_STATUS_BAD_VERSION},
        {"end tag 014 after 015", "e_data__9015", "e_data__9014", XFILE_STATUS_VERSION_NG},
        {"page end tag 014", "e_page__9015", "e_page__9014", XFILE_STATUS_VERSION_NG},
        {"page start tag 008", "e_page__0015", "e_page__0008", XFILE_STATUS_BAD_VERSION},
        {"start tag with a letter", "e_data__0015", "e_data__001x", XFILE_STATUS_BAD_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = text;
        // Old and new tags have the same length, so only version characters change and all that
        // follows stays at its offset.
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        DocumentFixture f;
        // A name unlike the default makes an untouched document distinguishable from one that was
        // reset.
        f.document->page().SetName(u"前の文書");
        EXPECT_EQ(openBytes(f, {changed.begin(), changed.end()}), c.status);
        if (c.from == "e_data__0015") {
            // Refused before anything was read: the document is as it was.
            EXPECT_EQ(f.document->page().Name(), u"前の文書");
        } else {
            expectEmptyDocument(*f.document);
        }
    }
}

TEST(BinderFileTest, PagesOfOtherVersionsHoldNoTextFrames) {
    // A version-13 page has no text-frame records: its pictures follow the
    // captions directly; a version-14 page holds 51 old text records.
    for (const char* version : {"013", "014", "016"}) {
        SCOPED_TRACE(version);
        DocumentFixture writer;
        writer.document->page().SetName(u"古い");
        const std::string path = writer.base.file("old.qvx");
        ASSERT_EQ(writer.document->Save(path), XFILE_STATUS_OK);
        std::vector<char> bytes = readAll(path);
        std::string text(bytes.begin(), bytes.end());
        const std::size_t start = text.find("e_page__0015");
        // Only the page's own tags are rewritten; the binder's tags around it keep version 15, so
        // a page's version is judged apart from its binder's.
        text.replace(start, 12, pageTag("e_page__0", version));
        text.replace(text.find("e_page__9015"), 12, pageTag("e_page__9", version));
        if (std::string(version) != "014") {
            // The first "_e_" after "e_flashcard" is that section's end tag, and the slots begin 3
            // bytes later. The captions between are zero bytes here and cannot match. Version 014
            // keeps its 51 empty slots, which then stand for the old text records.
            const std::size_t firstSlot = text.find("_e_", text.find("e_flashcard")) + 3;
            text.erase(firstSlot, kRichTextSlots); // the 51 empty text slots
        }
        DocumentFixture f;
        // Success shows that the reader expected the right number of slots: one too many or too
        // few and the page's end tag would not be where it looks for it.
        ASSERT_EQ(openBytes(f, {text.begin(), text.end()}), XFILE_STATUS_OK);
        EXPECT_EQ(f.document->page().Name(), u"古い");
    }
}

TEST(BinderFileTest, PageWrittenBlankKeepsNameAndFlagOnly) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    page.SetName(u"白紙");
    // The flag, id, card and label are all given contents, so each check below can tell what the
    // blank write kept from what it left out.
    page.kyozaiFlag = 2;
    page.kyozai.SetId(u"99999999");
    page.flashcards.Set(0, u"x");
    page.Slot<PRIM_LABEL>(4).prim.InitWithRect({1, 2, 3, 4});
    TempDir dir;
    {
        XFILE stream;
        // The stream's calls and the page's Read and Write return true on failure, hence
        // ASSERT_FALSE. The inner scope ends the writing stream before the same file is opened for
        // reading.
        ASSERT_FALSE(stream.OpenWrite(dir.file("p")));
        ASSERT_FALSE(page.Write(stream, WRITE_BLANK));
        ASSERT_FALSE(stream.Close());
    }
    XFILE stream;
    ASSERT_FALSE(stream.OpenRead(dir.file("p")));
    CPageData back;
    ASSERT_FALSE(back.Read(stream));
    EXPECT_EQ(back.Name(), u"白紙");
    EXPECT_EQ(back.kyozaiFlag, 2);
    EXPECT_EQ(back.kyozai.Id(), u"");
    EXPECT_EQ(back.flashcards.Get(0), u"");
    EXPECT_EQ(back.Slot<PRIM_LABEL>(4).prim.inUse, 0);
}

TEST(BinderFileTest, QuestionPanelIsSavedWithItsPage) {
    DocumentFixture f;
    // The page is changed in memory and not left before saving, so Save itself has to bring the
    // current page's state into the file.
    ASSERT_TRUE(f.document->page().AddQuestionPanel({300, 200, 600, 80}));
    f.document->page().Slot<PRIM_QUESTION>(0).layout = 6;
    const std::string path = f.base.file("question.qvx");
    // An existing file of three bytes at the target shows that Save replaces what was there.
    writeAll(path, {'o', 'l', 'd'});
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(path, 200), XFILE_STATUS_OK);
    EXPECT_EQ(reader.document->page().Slot<PRIM_QUESTION>(0).prim.inUse, 1);
    EXPECT_EQ(reader.document->page().Slot<PRIM_QUESTION>(0).layout, 6);
}

TEST(BinderFileTest, QuestionMaterialTravelsWithItsPage) {
    DocumentFixture writer;
    ASSERT_EQ(BuildQuestionBinder(*writer.document), XFILE_STATUS_OK);
    const std::string path = writer.base.file("q.qvx");
    ASSERT_EQ(writer.document->Save(path), XFILE_STATUS_OK);

    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(path, 200), XFILE_STATUS_OK);
    const CPageData& page = reader.document->page();
    EXPECT_EQ(page.kyozaiFlag, 1);
    EXPECT_EQ(page.kyozai.Id(), u"12345678");
    EXPECT_EQ(page.kyozai.downloadState, 1);
    // A question page is stored with its own width, not the 720 of an ordinary page.
    EXPECT_EQ(reader.document->store().entry(0).pageWidth, 650);
    // The image was packed into the binder by the writer; finding it in the reader's work folder,
    // under the material's id, shows that opening unpacked it.
    EXPECT_EQ(readAll(reader.folders.workFolder + "12345678/CImg1.png"),
              (std::vector<char>{'\x89', 'P', 'N', 'G'}));
}

TEST(BinderFileTest, MaterialIdsThatCannotNameTheirOwnFolder) {
    const std::string work = "/w/";
    EXPECT_EQ(KyozaiData::MaterialFolder(u"12345678", work), "/w/12345678");
    EXPECT_EQ(KyozaiData::MaterialFolder(u"理科01", work), "/w/理科01");
    // An empty result means no folder. Joined to "/w/", the empty id and a single dot would name
    // the work folder itself, two dots its parent, and the last id the page file of page 0.
    for (const std::u16string id : {u"", u".", u"..", u"a/b", u"a\\b", u"kyozai_temp",
                                    u"kyozai_data", u"__e_fovina_p$$$0000.dat"}) {
        EXPECT_EQ(KyozaiData::MaterialFolder(id, work), "") << platform::utf16ToUtf8(id);
    }
}

TEST(BinderFileTest, MaterialOfIdDotNeverReachesTheWorkFolder) {
    const std::u16string_view noCaptions[10] = {};
    // Page 1 claims the work folder itself as its material folder and
    // carries a page file of page 0 in its pack.
    BinderBytes intruder;
    emptyPageRecord(intruder, u"乗っ取り", noCaptions);
    BinderBytes b;
    // The numbers are the page count and the page size, in the order that the layout test above
    // checks.
    b.tag("e_data__0015").i32(2).i32(720).i32(540);
    emptyPageRecord(b, u"表紙", noCaptions);
    // This page is spelt out because it needs a non-zero flag byte, which makes a material pack
    // follow the page, and an id of its own. The number after the id is the download state.
    b.tag("e_page__0015").wide(u"問題").byte(1);
    b.tag("e_kyozai").wide(u".").i32(1).end();
    b.tag("e_flashcard").zeros(20).end().zeros(kPageRecordSlots).tag("e_page__9015");
    // A pack has 100 entries. A used one is "_x_", the name, the size and the bytes; an unused one
    // is just "_n_". The loop below starts at 1 because this entry is the first.
    b.tag("e_kyozaipack")
        .tag("_x_")
        .text("__e_fovina_p$$$0000.dat")
        .i32(static_cast<int32_t>(intruder.size()));
    b.raw(intruder.str());
    for (int n = 1; n < 100; ++n) {
        b.tag("_n_");
    }
    b.end();
    b.tag("e_soundbase");
    for (int n = 0; n < 100; ++n) {
        b.tag("_n_");
    }
    b.end().tag("e_filebase");
    for (int n = 0; n < 100; ++n) {
        b.tag("_n_");
    }
    b.end().tag("e_data__9015");

    DocumentFixture f;
    ASSERT_EQ(openBytes(f, b.vec()), XFILE_STATUS_OK);
    // Going to page 0 reads its page file from the work folder. Had the pack been unpacked there,
    // the name would now be 乗っ取り.
    ASSERT_EQ(f.document->GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(f.document->page().Name(), u"表紙");

    // Saving such a page packs no file of the work folder.
    TempDir source;
    writeAll(source.file("plan.xls"), {'P', 'K'});
    // Puts a real file into the work folder, so a pack made from that folder would have something
    // to list.
    ASSERT_FALSE(
        f.document->files().ImportFile(0, f.document->workFolder(), source.file("plan.xls")));
    ASSERT_EQ(f.document->GoToPage(1), XFILE_STATUS_OK);
    // The id is kept as it was read; only its use as a folder is refused.
    ASSERT_EQ(f.document->page().kyozai.Id(), u".");
    const std::string path = f.base.file("dot.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    const std::vector<char> saved = readAll(path);
    const std::string text(saved.begin(), saved.end());
    const std::size_t pack = text.find("e_kyozaipack");
    ASSERT_NE(pack, std::string::npos);
    std::string emptyPack;
    for (int n = 0; n < 100; ++n) {
        emptyPack += "_n_";
    }
    // Skips the 12 characters of the pack's start tag, then compares 100 entries of 3 characters
    // and the end tag of 3, which makes 303.
    EXPECT_EQ(text.substr(pack + 12, 303), emptyPack + "_e_");
}

TEST(BinderFileTest, PageCountAndPageSizeOutsideTheirRangeAreRefused) {
    DocumentFixture writer;
    const std::string path = writer.base.file("c.qvx");
    ASSERT_EQ(writer.document->Save(path), XFILE_STATUS_OK);
    const std::vector<char> good = readAll(path);
    // The offsets come from the 12-byte start tag: the page count lies at 12, the width at 16 and
    // the height at 20. The count is tried below and above its range, and the height both negative
    // and far too large.
    const struct {
        std::size_t offset;
        int32_t value;
    } cases[] = {{12, 0}, {12, 101}, {12, -1}, {16, 0}, {20, -540}, {20, 1 << 30}};
    for (const auto& c : cases) {
        std::vector<char> bad = good;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        DocumentFixture f;
        EXPECT_EQ(openBytes(f, bad), XFILE_STATUS_BAD_VALUE) << c.offset << " " << c.value;
        // The start tag was accepted before the bad value was met, so the document is empty rather
        // than unchanged.
        expectEmptyDocument(*f.document);
    }
}

TEST(BinderFileTest, FailedOpenNeverShowsPagesOfThePreviousDocument) {
    DocumentFixture f;
    TempDir source;
    ASSERT_EQ(BuildThreePageBinder(*f.document, source.path()), XFILE_STATUS_OK);
    const std::string path = f.base.file("three.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    std::vector<char> bytes = readAll(path);
    // Cut inside the second page: the first page is read, then the read fails.
    bytes.resize(bytes.size() / 2);
    EXPECT_NE(openBytes(f, bytes), XFILE_STATUS_OK);
    expectEmptyDocument(*f.document);
    // Page 1 existed in the document before, but the refused read left one page, so its number is
    // now out of range.
    EXPECT_EQ(f.document->GoToPage(1), XFILE_STATUS_BAD_VALUE);
    EXPECT_EQ(f.document->GoToPage(0), XFILE_STATUS_OK);
    // The default name shows that page 0 was made anew: the sample's first page has a name of its
    // own.
    EXPECT_EQ(f.document->page().Name(), u"無題");
}

TEST(BinderFileTest, FailedSaveKeepsTheOldFile) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
    // Page 0 becomes the current one, so page 1 has to come from its page file when saving; that
    // is the file damaged below.
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    const std::string path = f.base.file("keep.qvx");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    const std::vector<char> before = readAll(path);
    ::chmod(path.c_str(), 0640);

    // A page file that cannot be read back stops the save half-way.
    const std::vector<char> goodPage = readAll(doc.PageFilePath(1));
    writeAll(doc.PageFilePath(1), {'b', 'a', 'd'});
    EXPECT_NE(doc.Save(path), XFILE_STATUS_OK);
    // The failed save must leave both the earlier binder and the unreadable page file exactly as
    // they were.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(readAll(doc.PageFilePath(1)), (std::vector<char>{'b', 'a', 'd'}));

    // Nothing is left beside it, and a good save keeps the file's mode.
    writeAll(doc.PageFilePath(1), goodPage);
    // The new name makes the next file differ from the old one, so the comparison after saving
    // proves that the file was really replaced.
    doc.page().SetName(u"新しい");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    EXPECT_NE(readAll(path), before);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.base.path())) {
        ++files;
    }
    // A temporary file left behind by either save would be counted as a third entry.
    EXPECT_EQ(files, 2); // the binder and the work root

    // A folder that cannot be written refuses the save with its status.
    EXPECT_EQ(doc.Save(f.base.file("no/such/folder.qvx")), XFILE_STATUS_CREATE_NG);
}

TEST(BinderFileTest, SampleBindersOpen) {
    const std::vector<std::string> samples = sampleBinders();
    // Without this check an empty data folder would go unnoticed, because the tests that loop over
    // the samples would pass without reading anything.
    ASSERT_GE(samples.size(), 3u);
    for (const std::string& sample : samples) {
        DocumentFixture f;
        EXPECT_EQ(f.document->Open(sample, 200), XFILE_STATUS_OK) << sample;
    }
}

TEST(BinderFileTest, EveryTruncationOfEverySampleIsRefused) {
    DocumentFixture f;
    for (const std::string& sample : sampleBinders()) {
        SCOPED_TRACE(sample);
        const std::vector<char> bytes = readAll(sample);
        // Covers lengths from 0 to one byte short of the whole file; with a step of 9 they are 0,
        // 9, 18 and so on.
        for (std::size_t length = 0; length < bytes.size(); length += kStep) {
            const std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
            const int status = openBytes(f, cut);
            ASSERT_NE(status, XFILE_STATUS_OK) << length;
            // Holds for cuts inside the start tag too: no read succeeds in this test, so the
            // shared document has one page throughout.
            ASSERT_EQ(f.document->pageCount(), 1) << length;
        }
    }
}

TEST(BinderFileTest, FlippedBitsAndNoiseNeverCrash) {
    DocumentFixture f;
    // A fixed seed gives the same changes on each run, so a failure can be repeated.
    std::mt19937 random(8);
    for (const std::string& sample : sampleBinders()) {
        const std::vector<char> bytes = readAll(sample);
        // Under AddressSanitizer this makes 300 / 9 = 33 rounds for each sample.
        for (std::size_t round = 0; round < 300 / kStep; ++round) {
            std::vector<char> flipped = bytes;
            const std::size_t at = random() % flipped.size();
            // Changes exactly one bit, so the input differs from the sample in each round.
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (random() % 8)));
            const int status = openBytes(f, flipped);
            // A flip inside a name or a file's bytes may still be a valid binder.
            ASSERT_GE(f.document->pageCount(), 1);
            ASSERT_LE(f.document->pageCount(), CPageDocument::kMaxPages);
            // Refused at its start tag, the document stays as it was;
            // refused later, it is empty.
            if (status != XFILE_STATUS_OK && at >= 12) {
                ASSERT_EQ(f.document->pageCount(), 1) << sample << " " << at;
            }
        }
    }
    for (std::size_t round = 0; round < 200 / kStep; ++round) {
        std::vector<char> noise(random() % 2000);
        for (char& c : noise) {
            c = static_cast<char>(random());
        }
        // Pure noise would nearly all be refused at the start tag; giving every other round a
        // valid tag takes the reader on to the header and the pages.
        if (round % 2 == 0 && noise.size() >= 12) {
            std::memcpy(noise.data(), "e_data__0015", 12); // past the first check
        }
        EXPECT_NE(openBytes(f, noise), XFILE_STATUS_OK);
    }
}

TEST(BinderFileTest, ABinderWithObjectsSurvivesEveryCutAndTwentyThousandFlips) {
    // Three pages, each with a peel seal and a link unit.
    const std::vector<char> bytes = readAll(sourceDir() + "/objects.qvx");
    ASSERT_GT(bytes.size(), 2000u);
    DocumentFixture f;
    // Reads straight from memory through ReadStream, so the thousands of rounds below need no
    // input file on disk.
    const auto read = [&f](const std::vector<char>& input) {
        XFILE stream;
        EXPECT_FALSE(stream.OpenReadBytes(input.data(), input.size()));
        return f.document->ReadStream(stream, 200);
    };
    // The unchanged bytes must open first; otherwise the refusals below would prove nothing about
    // the cuts.
    ASSERT_EQ(read(bytes), XFILE_STATUS_OK);
    for (std::size_t length = 0; length < bytes.size(); length += kStep) {
        const int status = read({bytes.begin(), bytes.begin() + static_cast<long>(length)});
        ASSERT_NE(status, XFILE_STATUS_OK) << length;
        // Refused at its start tag the document stays as it was; later, empty.
        ASSERT_TRUE(length < 12 || f.document->pageCount() == 1) << length;
    }
    std::mt19937 random(23);
    // With a step of 9 this makes 2222 rounds.
    for (std::size_t round = 0; round < 20000 / kStep; ++round) {
        std::vector<char> flipped = bytes;
        const std::size_t at = random() % flipped.size();
        // The mask runs from 1 to 255 and is not zero, so the chosen byte really changes, by one
        // bit or by several.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 + random() % 255));
        const int status = read(flipped);
        ASSERT_GE(status, XFILE_STATUS_OK) << at;
        ASSERT_LE(status, XFILE_STATUS_LINK_LIMIT) << at;
        // One of three must hold: the change was harmless, it hit the start tag and left the
        // document alone, or the document was reset to one page.
        ASSERT_TRUE(status == XFILE_STATUS_OK || at < 12 || f.document->pageCount() == 1) << at;
    }
}

} // namespace
} // namespace folvane
