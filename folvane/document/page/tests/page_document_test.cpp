/*
 * Exercises the state a page document returns to on reset, the fixed supply of bitmaps behind it,
 * page sizes and switching, work folders and the thumbnail cache. Tests that need a document build
 * a DocumentFixture, which holds it together with its pool, context, folders and recording host.
 * The pool, the folder creation and the thumbnail cache are also driven on their own. Bitmaps are
 * counted, so a change to how many the document or the undo state takes has to agree with the
 * pool's size.
 */
#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"

#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace fs = std::filesystem;

namespace folvane {
namespace {

TEST(PageDocumentTest, ResetGivesOneUntitledPageWithBlankThumbnails) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    doc.page().SetName(u"x");
    doc.SetModified(true);
    // The cache has room for kPages thumbnails whatever the page count is, so a mark on page 5 of
    // a one-page document shows whether Reset blanks the whole cache.
    doc.thumbnails().Bits(5)[0] = 0;
    doc.files().SetName(1, "a.txt");
    // The paste offset belongs to the context, not to the document, so Reset has to leave the 30
    // alone.
    f.context.pasteOffsetX = 30;
    doc.Reset();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.currentPage(), 0);
    EXPECT_EQ(doc.page().Name(), u"無題");
    EXPECT_EQ(doc.pageWidth(), 720);
    EXPECT_EQ(doc.pageHeight(), 540);
    EXPECT_FALSE(doc.modified());
    EXPECT_TRUE(doc.files().IsFree(1));
    EXPECT_EQ(f.context.pasteOffsetX, 30);
    for (int n = 0; n < PageThumbnailCache::kPages; ++n) {
        ASSERT_TRUE(doc.thumbnails().IsBlank(n)) << n;
    }
    EXPECT_EQ(doc.thumbnails().Bits(5)[PageThumbnailCache::kBytes - 1], 0xFF);
    EXPECT_EQ(WideView(doc.store().entry(0).name), u"無題");
    EXPECT_EQ(doc.store().entry(0).thumbnailWidth, 0);
}

TEST(PageDocumentTest, PoolRefusesTheEighteenthBitmap) {
    CanvasBitmapPool pool;
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < CanvasBitmapPool::kBitmaps; ++i) {
        uint8_t* pixels = nullptr;
        QImage* image = pool.Allocate(&pixels);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->bits(), pixels); // no copy
        EXPECT_EQ(image->width(), 1280);
        EXPECT_EQ(image->bytesPerLine(), 3840);
        blocks.push_back(pixels);
    }
    // std::unique drops only equal neighbours, so the addresses are sorted first; it returns the
    // end when no block was handed out twice.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::unique(blocks.begin(), blocks.end()), blocks.end());
    uint8_t* pixels = nullptr;
    EXPECT_EQ(pool.Allocate(&pixels), nullptr);
    pool.ReleaseAll();
}

TEST(PageDocumentTest, DocumentTakesItsBitmapsFromThePool) {
    // The 11 picture frames and the frame pastes are read into; the
    // editor's freehand state takes the other five, its four snapshots and
    // its scratch picture: all 17.
    DocumentFixture f;
    // With 17 bitmaps in the pool the document holds 12, which leaves exactly the five that
    // TakeBitmaps needs.
    EXPECT_EQ(f.pool.handedOut(), CanvasBitmapPool::kBitmaps - 5);
    DrawUndoState undo;
    undo.TakeBitmaps(f.pool);
    undo.Reset();
    EXPECT_EQ(f.pool.handedOut(), CanvasBitmapPool::kBitmaps);
    for (const DrawUndoState::Snapshot& snapshot : undo.snapshots) {
        EXPECT_NE(snapshot.picture.bitmap, nullptr);
    }
    EXPECT_NE(undo.scratchPicture.bitmap, nullptr);
    EXPECT_EQ(undo.target, -1);
    for (const PRIM_DRAW& frame : f.document->page().Slots<PRIM_DRAW>()) {
        ASSERT_NE(frame.picture.pixels, nullptr);
        EXPECT_EQ(frame.picture.width, 8);
        EXPECT_EQ(frame.picture.height, 8);
        // Offset of the last pixel of the 8 x 8 picture: seven full rows, then seven pixels of
        // three bytes.
        EXPECT_EQ(frame.picture.pixels[7 * CanvasBitmapPool::kStride + 7 * 3], 0xFF); // white
    }
}

TEST(PageDocumentTest, PageWidthOfQuestionPages) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    EXPECT_EQ(doc.GetPageWidth(), 720);
    doc.page().kyozaiFlag = 2;
    EXPECT_EQ(doc.GetPageWidth(), 650);
    // The height keeps the proportion of the ordinary page: 540 * 650 / 720 = 487.5, given as 488.
    EXPECT_EQ(doc.GetPageHeight(), 488);
}

TEST(PageDocumentTest, PageFilesAndPageSwitch) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    EXPECT_EQ(doc.PageFilePath(0), f.folders.workFolder + "__e_fovina_p$$$0000.dat");
    EXPECT_TRUE(fs::exists(doc.PageFilePath(0)));
    EXPECT_EQ(doc.GoToPage(1), XFILE_STATUS_BAD_VALUE);
    EXPECT_EQ(doc.GoToPage(0), XFILE_STATUS_OK);
}

TEST(PageDocumentTest, HostDoubleSwitchesPagesAndRecords) {
    DocumentFixture f;
    f.context.host->ShowPage(0);
    f.context.host->ShowPage(3);
    f.context.host->SubmitStudyResult(1);
    EXPECT_EQ(f.host.shownPages, (std::vector<int>{0, 3}));
    EXPECT_EQ(f.host.showStatuses, (std::vector<int>{XFILE_STATUS_OK, XFILE_STATUS_BAD_VALUE}));
    EXPECT_EQ(f.host.refreshCount, 2);
    EXPECT_EQ(f.host.submittedStatuses, (std::vector<int>{1}));
}

TEST(PageDocumentTest, WorkFoldersAreNamedByTheStartTime) {
    TempDir base;
    const std::time_t start = 1700000000;
    std::tm local{};
    // The folder name uses local time, so the expected stamp is built the same way and holds in
    // whatever time zone the test runs.
    localtime_r(&start, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    const auto folders = CreateWorkFolders(base.path(), start);
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->workRoot, base.path() + "/@FvWork$Dir@/");
    EXPECT_EQ(folders->workFolder, folders->workRoot + stamp + "/");
    EXPECT_TRUE(fs::is_directory(folders->workFolder));
}

TEST(PageThumbnailCacheTest, MovesSwapsAndCopiesKeepEachThumbnailWhole) {
    PageThumbnailCache cache;
    const auto mark = [&cache](int n, uint8_t value) {
        std::fill_n(cache.Bits(n), PageThumbnailCache::kBytes, value);
    };
    const auto marks = [&cache](std::initializer_list<int> pages) {
        std::vector<int> values;
        for (const int n : pages) {
            const uint8_t* bits = cache.Bits(n);
            // A thumbnail with mixed bytes is reported as -1, so a move by the wrong number of
            // bytes shows up.
            const bool whole = std::all_of(bits, bits + PageThumbnailCache::kBytes,
                                           [bits](uint8_t b) { return b == bits[0]; });
            values.push_back(whole ? bits[0] : -1);
        }
        return values;
    };
    for (int n = 0; n < 4; ++n) {
        mark(n, static_cast<uint8_t>(n + 1));
    }
    mark(PageThumbnailCache::kPages - 1, 9);
    // Later pages each drop by one: 1 2 3 4 becomes 1 3 4 blank, the 9 moves to the last place but
    // one, and the freed last place turns white.
    cache.MoveDown(1); // page 1 deleted
    EXPECT_EQ(marks({0, 1, 2, 3}), (std::vector<int>{1, 3, 4, 0xFF}));
    EXPECT_EQ(marks({PageThumbnailCache::kPages - 2, PageThumbnailCache::kPages - 1}),
              (std::vector<int>{9, 0xFF}));
    cache.Swap(0, 2);
    EXPECT_EQ(marks({0, 1, 2}), (std::vector<int>{4, 3, 1}));
    cache.MoveUp(1); // a page inserted after page 0, starting as its copy
    // MoveUp has already shifted 3 and 1 to pages 2 and 3; copying before it would overwrite the
    // 3.
    cache.Copy(0, 1);
    EXPECT_EQ(marks({0, 1, 2, 3}), (std::vector<int>{4, 4, 3, 1}));
    cache.Copy(1, 1);
    cache.Copy(50, 0); // a thumbnail never drawn copies as blank
    EXPECT_TRUE(cache.IsBlank(0));
    EXPECT_EQ(marks({1}), (std::vector<int>{4}));
    // Neither -1 nor kPages is a page index, and both calls must leave the cache as it was.
    cache.MoveDown(-1);
    cache.MoveDown(PageThumbnailCache::kPages);
    EXPECT_EQ(marks({1, 2}), (std::vector<int>{4, 3}));
}

} // namespace
} // namespace folvane
