// The page store: pages inserted, deleted, moved, copied and pasted, also
// between two binders that share their work root.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_document.h"

#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace folvane {
namespace {

// Another running binder: its own run folder under the same work root.
struct SecondBinder {
    // Members are initialised in declaration order. The document is built from the pool,
    // thumbnails and context, and the host from document.get(), so these must stay above the
    // document and the host below it.
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    WorkFolders folders;
    std::unique_ptr<CPageDocument> document;
    RecordingDocumentHost host;

    explicit SecondBinder(const std::string& base)
        : folders(*CreateWorkFolders(base, 1700000999)),
          document(std::make_unique<CPageDocument>(pool, thumbnails, context)),
          host(document.get()) {
        // The work folder belongs to this binder alone, but the work root is the one the first
        // binder uses. The clipboard files lie in the root, which is how a page gets from one
        // binder to the other.
        document->InitPageStore(folders.workFolder, folders.workRoot);
        // Set in the body because the context is built before the host exists.
        context.host = &host;
    }
};

// Gives the current page a name and one seal whose text is the name.
void fillPage(CPageDocument& doc, std::u16string_view name) {
    // Slot 0 is the new seal only while the page has no other seal, so call this on an empty page.
    // A failed ASSERT leaves just this helper, and the calling test runs on.
    doc.page().SetName(name);
    ASSERT_TRUE(doc.page().AddPeelSeal({100, 100, 80, 40}));
    doc.page().Slot<PRIM_LABEL>(0).SetText(name);
    doc.page().Slot<PRIM_LABEL>(0).prim.selected = 0;
}

// "name/seal text" of every page, visited in order, and of every entry.
std::vector<std::u16string> pages(CPageDocument& doc) {
    // Walking the pages changes the current page: afterwards the last one is current. Check
    // currentPage() before calling this, and go back to the wanted page after it.
    std::vector<std::u16string> seen;
    for (int n = 0; n < doc.pageCount(); ++n) {
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
        EXPECT_EQ(doc.GoToPage(n), XFILE_STATUS_OK);
        std::u16string page(doc.page().Name());
        page += u"/";
        // A page whose first seal slot is free gives "-", so a new blank page reads "無題/-".
        page += doc.page().Slot<PRIM_LABEL>(0).prim.inUse ? doc.page().Slot<PRIM_LABEL>(0).Text()
                                                          : u"-";
        // The store's entry list holds the name a second time. Comparing it with the loaded page
        // catches an operation that moves the page but not its entry.
        EXPECT_EQ(WideView(doc.store().entry(n).name), doc.page().Name()) << n;
        seen.push_back(page);
    }
    return seen;
}

using Pages = std::vector<std::u16string>;

// Three pages A, B, C, with page 1 current.
void threePages(CPageDocument& doc) {
    // The document starts with one page, so A goes there without an append. Each append makes the
    // new page current, and the next fillPage writes to it.
    fillPage(doc, u"A");
    ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
    fillPage(doc, u"B");
    ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
    fillPage(doc, u"C");
    // The middle page is chosen so that it has a neighbour on both sides and can move either way.
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
}

TEST(PageStoreTest, InsertDeleteAndMovePages) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The document
        // comes in as the argument.
        int (*operation)(CPageDocument&);
        Pages expected;
    } cases[] = {
        {"blank page after B",
         [](CPageDocument& d) { return d.store().InsertPage(false); },
         {u"A/A", u"B/B", u"無題/-", u"C/C"}},
        {"copy of B",
         [](CPageDocument& d) { return d.store().InsertPage(true); },
         {u"A/A", u"B/B", u"B/B", u"C/C"}},
        {"question page after B",
         [](CPageDocument& d) { return d.store().InsertQuestionPage(u"12345678", 2); },
         {u"A/A", u"B/B", u"B/-", u"C/C"}},
        {"delete B",
         [](CPageDocument& d) { return d.store().DeleteCurrentPage(); },
         {u"A/A", u"C/C"}},
        {"B down",
         [](CPageDocument& d) { return d.store().MovePageDown(); },
         {u"A/A", u"C/C", u"B/B"}},
        {"B up", [](CPageDocument& d) { return d.store().MovePageUp(); }, {u"B/B", u"A/A", u"C/C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so no case sees the page order left by the one before.
        DocumentFixture f;
        CPageDocument& doc = *f.document;
        threePages(doc);
        ASSERT_EQ(c.operation(doc), XFILE_STATUS_OK);
        // This has to come before pages(), which itself ends on the last page and would make the
        // check hold whatever the operation did.
        EXPECT_EQ(doc.currentPage(), doc.pageCount() - 1); // the last page is current
        EXPECT_EQ(pages(doc), c.expected);
        // Page files count from 0, so this path is one past the last page. After "delete B" two
        // pages are left, files 0 and 1, and file 2 must be gone.
        EXPECT_FALSE(fs::exists(doc.PageFilePath(doc.pageCount())));
    }
}

TEST(PageStoreTest, AQuestionPageInsertedKeepsItsMaterial) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    threePages(doc);
    ASSERT_EQ(doc.store().InsertQuestionPage(u"12345678", 2), XFILE_STATUS_OK);
    // The insertion leaves the last page current, so the test has to go to the new page, which
    // follows B at index 2.
    ASSERT_EQ(doc.GoToPage(2), XFILE_STATUS_OK);
    EXPECT_EQ(doc.page().kyozaiFlag, 2);
    EXPECT_EQ(doc.page().kyozai.Id(), u"12345678");
    EXPECT_EQ(doc.store().entry(2).hasQuestion, 1);
    EXPECT_EQ(doc.store().entry(2).pageWidth, 650);
    // The material folder is named after the page index in three digits, here 002, and not after
    // the question's id.
    EXPECT_TRUE(fs::is_directory(f.folders.workFolder + "kyozai_temp/002"));
}

TEST(PageStoreTest, RefusedOperationsChangeNothing) {
    DocumentFixture single;
    // A document keeps at least one page, and a single page has no neighbour to change places
    // with.
    EXPECT_EQ(single.document->store().DeleteCurrentPage(), XFILE_STATUS_BAD_VALUE);
    EXPECT_EQ(single.document->store().MovePageUp(), XFILE_STATUS_BAD_VALUE);
    EXPECT_EQ(single.document->store().MovePageDown(), XFILE_STATUS_BAD_VALUE);
    EXPECT_EQ(single.document->pageCount(), 1);

    DocumentFixture f;
    CPageDocument& doc = *f.document;
    // Starts at 1 because the first page is already there: 99 appends make the 100 pages allowed.
    for (int n = 1; n < CPageDocument::kMaxPages; ++n) {
        ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK) << n;
    }
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(doc.store().MovePageUp(), XFILE_STATUS_BAD_VALUE);
    ASSERT_EQ(doc.GoToPage(99), XFILE_STATUS_OK);
    EXPECT_EQ(doc.store().MovePageDown(), XFILE_STATUS_BAD_VALUE);
    // The unary plus turns each lambda into a function pointer. Without it every lambda has its
    // own type and the list could not be deduced.
    for (auto* op : {+[](CPageDocument& d) { return d.store().InsertPage(false); },
                     +[](CPageDocument& d) { return d.store().InsertQuestionPage(u"1", 1); },
                     +[](CPageDocument& d) { return d.store().AppendBlankPage(); },
                     +[](CPageDocument& d) { return d.store().CopyPageToClipboard(); },
                     +[](CPageDocument& d) { return d.store().PastePageFromClipboard(); }}) {
        // Copying is refused too when the document is full, although it would add no page here.
        EXPECT_EQ(op(doc), XFILE_STATUS_BAD_VALUE);
        EXPECT_EQ(doc.pageCount(), 100);
    }
    // Index 100 would be the 101st page, so a refused insertion must not leave a file there.
    EXPECT_FALSE(fs::exists(doc.PageFilePath(100)));
}

TEST(PageStoreTest, AFailedPageFileCopyReports17) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    threePages(doc);
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    // Inserting after page 0 moves the later pages up by one, so page 2 has to become page 3. With
    // its file gone that copy cannot be made.
    fs::remove(doc.PageFilePath(2));
    EXPECT_EQ(doc.store().InsertPage(false), XFILE_STATUS_WIN32_FILE_NG);
}

TEST(PageStoreTest, AHundredPagesEditedPageByPage) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    for (int n = 0; n < CPageDocument::kMaxPages; ++n) {
        if (n > 0) {
            ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
        }
        // The units digit comes first, so page 37 is named "p73" and page 5 "p50". Each of the
        // hundred names is different, and a page out of place would show.
        fillPage(doc, u"p" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) +
                          std::u16string(1, static_cast<char16_t>(u'0' + n / 10)));
    }
    const std::string path = f.base.file("hundred.qvx");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    // A second document reads the file, so the names must come from what was saved and not from
    // the writer's memory.
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(path, 200), XFILE_STATUS_OK);
    const Pages seen = pages(*reader.document);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen[37], u"p73/p73");
}

TEST(PageStoreTest, GoingToTheCurrentPageReloadsOnlyAQuestionPage) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    // Drops what was logged during set-up, so that only the loads asked for below are counted.
    f.host.loadedPages.clear();
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_TRUE(f.host.loadedPages.empty());
    // The flag alone makes the difference: the same call on the same page now loads it again.
    doc.page().kyozaiFlag = 1;
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(f.host.loadedPages, (std::vector<int>{0}));
}

TEST(PageStoreTest, PageCopiedInOneBinderIsPastedInAnother) {
    DocumentFixture f;
    CPageDocument& one = *f.document;
    TempDir source;
    writeAll(source.file("plan.xls"), {'P', 'K'});
    // ImportFile gives a false value when it succeeds. The 4 is the entry that the second seal
    // refers to below.
    ASSERT_FALSE(one.files().ImportFile(4, one.workFolder(), source.file("plan.xls")));
    fillPage(one, u"写す");
    ASSERT_TRUE(one.page().AddPeelSeal({300, 300, 50, 50}));
    // Entry numbers hold for one binder only. The paste has to change this 4 to the entry the file
    // gets in the other binder.
    one.page().Slot<PRIM_LABEL>(1).prim.fileIndex = 4;
    ASSERT_EQ(one.store().CopyPageToClipboard(), XFILE_STATUS_OK);
    // An ordinary page fills the page clipboard only, so the question page clipboard cannot be
    // opened.
    EXPECT_EQ(one.store().TestClipboardFile(PageStore::kPageClipboard), XFILE_STATUS_OK);
    EXPECT_EQ(one.store().TestClipboardFile(PageStore::kQuestionPageClipboard),
              XFILE_STATUS_OPEN_NG);

    SecondBinder two(f.base.path());
    CPageDocument& doc = *two.document;
    // Takes entry 0 with a file of the same name. The pasted file must still get an entry of its
    // own, the next free one, 1.
    ASSERT_FALSE(doc.files().ImportFile(0, doc.workFolder(), source.file("plan.xls")));
    doc.page().SetName(u"もと");
    ASSERT_EQ(doc.store().PastePageFromClipboard(), XFILE_STATUS_OK);
    EXPECT_EQ(two.host.shownPages, (std::vector<int>{1}));
    EXPECT_TRUE(doc.modified());
    ASSERT_EQ(doc.pageCount(), 2);
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
    // The pasted page gets the default name, not the "写す" of the page it was copied from.
    EXPECT_EQ(doc.page().Name(), u"無題");
    // Both pasted seals are selected, even the first, which fillPage had deselected before the
    // copy.
    EXPECT_EQ(doc.page().selection().SelectedCount(), 2);
    EXPECT_EQ(doc.page().Slot<PRIM_LABEL>(0).Text(), u"写す");
    // The attached file came along into the first free entry.
    const int32_t entry = doc.page().Slot<PRIM_LABEL>(1).prim.fileIndex;
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(doc.files().Name(1), "plan.xls");
    // The stored file name carries the entry number in four digits, so files of equal name in
    // entries 0 and 1 do not collide.
    EXPECT_TRUE(fs::exists(doc.workFolder() + "__e_fovina_f$$$0001_plan.xls"));
    ASSERT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(doc.page().Name(), u"もと");
}

TEST(PageStoreTest, AQuestionPageTravelsWithItsMaterial) {
    DocumentFixture f;
    CPageDocument& one = *f.document;
    one.page().kyozaiFlag = 1;
    one.page().kyozai.SetId(u"87654321");
    const std::string material = KyozaiData::MaterialFolder(u"87654321", one.workFolder());
    // The material must be on disk before the copy, which takes it along with the page.
    fs::create_directories(material);
    writeAll(material + "/exec.html", {'<', 'H', 'T', 'M', 'L', '>'});
    ASSERT_EQ(one.store().CopyPageToClipboard(), XFILE_STATUS_OK);
    // The question flag decides which clipboard file is written: a question page goes to this one
    // and leaves the ordinary page clipboard absent.
    EXPECT_TRUE(fs::exists(f.folders.workRoot + "__e_fovina_p$$$KYOZAI.dat"));
    EXPECT_FALSE(fs::exists(f.folders.workRoot + "__e_fovina_p$$$PAGE.dat"));

    SecondBinder two(f.base.path());
    CPageDocument& doc = *two.document;
    ASSERT_EQ(doc.store().PastePageFromClipboard(), XFILE_STATUS_OK);
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(doc.page().kyozaiFlag, 1);
    EXPECT_EQ(doc.page().kyozai.Id(), u"87654321");
    // The material arrives twice: under its id in the work folder, and in kyozai_temp under the
    // index of the pasted page, 001.
    EXPECT_EQ(readAll(two.folders.workFolder + "87654321/exec.html"),
              (std::vector<char>{'<', 'H', 'T', 'M', 'L', '>'}));
    EXPECT_TRUE(fs::exists(two.folders.workFolder + "kyozai_temp/001/exec.html"));
}

TEST(PageStoreTest, SelectedObjectsPastedIntoAnotherBinder) {
    DocumentFixture f;
    CPageDocument& one = *f.document;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(one.page().AddPeelSeal({50 + 100 * i, 50, 40, 40}));
        one.page().Slot<PRIM_LABEL>(i).SetText(i == 1 ? u"残す" : u"写す");
    }
    // Seals 0 and 2 are to be copied. Seal 1 between them has another text, so it would be noticed
    // if it came along.
    one.page().Slot<PRIM_LABEL>(0).prim.selected = one.page().Slot<PRIM_LABEL>(2).prim.selected = 1;
    one.page().Slot<PRIM_LABEL>(1).prim.selected = 0;
    ASSERT_EQ(one.store().CopySelectionToClipboard(), XFILE_STATUS_OK);

    SecondBinder two(f.base.path());
    CPageDocument& doc = *two.document;
    EXPECT_EQ(doc.store().TestClipboardFile(PageStore::kObjectClipboard), XFILE_STATUS_OK);
    // The receiving page has a seal of its own in slot 0, so the two pasted ones must take slots 1
    // and 2.
    ASSERT_TRUE(doc.page().AddPeelSeal({1, 1, 5, 5}));
    ASSERT_EQ(doc.store().PasteFromClipboard(PageStore::kObjectClipboard), XFILE_STATUS_OK);
    // Just the pasted seals are selected; the seal that was there before does not count.
    EXPECT_EQ(doc.page().selection().SelectedCount(), 2);
    EXPECT_EQ(doc.page().Slot<PRIM_LABEL>(1).Text(), u"写す");
    EXPECT_EQ(doc.page().Slot<PRIM_LABEL>(2).Text(), u"写す");
    EXPECT_EQ(doc.page().Slot<PRIM_LABEL>(3).prim.inUse, 0);
    // A clipboard file that does not exist is reported as a failed open.
    EXPECT_EQ(doc.store().PasteFromClipboard("__e_fovina_p$$$none.dat"), XFILE_STATUS_OPEN_NG);
}

TEST(PageStoreTest, ClearingTheCurrentPage) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    fillPage(doc, u"消す");
    doc.store().ClearCurrentPage();
    EXPECT_EQ(doc.page().Name(), u"無題");
    EXPECT_EQ(doc.page().Slot<PRIM_LABEL>(0).prim.inUse, 0);
    // Clearing has to reset the store's entry along with the page, or the page list would go on
    // showing the old name.
    EXPECT_EQ(WideView(doc.store().entry(0).name), u"無題");
    EXPECT_EQ(doc.store().entry(0).thumbnailWidth, PageStore::kDefaultListWidth - 40);
}

} // namespace
} // namespace folvane
