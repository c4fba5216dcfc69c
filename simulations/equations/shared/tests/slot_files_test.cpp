// The slot files and their index, and what the slot dialog does with them.

#include "simulations/equations/shared/view/slot_files.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace simulations::equations {
namespace {

// Exercises the slot book against real files in a temporary folder. Each test saves through one
// book, then opens another or reads the raw bytes, so what counts is what reached the disk. A slot
// file is four magic bytes followed by the text; the index is the same magic, a four-byte count
// and a list of file numbers in slot order. The small helpers bypass the book to inspect files or
// to damage them, and a book is closed before its files are read.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file for the
    // next read. The folder must exist already.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds index bytes, valid or deliberately wrong. The count is written low byte first: 3 becomes
// 03 00 00 00 and -1 becomes four FF bytes. The count need not match the numbers given, but there
// may be at most kSlotCount of them.
std::string Index(int count, const std::vector<int>& numbers, const char* magic = "EXP ") {
    std::string bytes(magic, 4);
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((count >> (8 * i)) & 0xFF);
    std::string list(kSlotCount, '\0');
    for (std::size_t i = 0; i < numbers.size(); ++i)
        list[i] = static_cast<char>(numbers[i]);
    return bytes + list;
}

class SlotBookTest : public ::testing::Test {
protected:
    // Not created by the fixture, so the first save has to make it.
    std::string Folder() const { return temp.folder() + "DATA/"; }
    // The book is returned already opened; load chooses between the loading and the saving dialog.
    CSlotBook Book(bool load, SlotTextMode mode = SlotTextMode::Line) {
        CSlotBook book(Folder(), mode, load);
        book.Open();
        return book;
    }
    // Slots count from 0 across all pages: with five to a page, slot 5 is the first panel of page
    // 1. The slot must lie on an existing page, because NextPage stops at the last one and the
    // loop would not end.
    void Save(int slot, const std::string& text) {
        CSlotBook book = Book(false);
        book.LoadPage(slot / kSlotsPerPage);
        while (book.page() < slot / kSlotsPerPage)
            book.NextPage();
        while (book.page() > slot / kSlotsPerPage)
            book.PreviousPage();
        book.Select(slot % kSlotsPerPage);
        ASSERT_TRUE(book.SaveSelected(text));
        book.Close();
    }

    platform::test_support::TempDir temp;
};

TEST_F(SlotBookTest, TheFirstSaveMakesTheFolderTheFileAndTheIndex) {
    Save(0, "2X=6 ");
    EXPECT_EQ(Bytes(Folder() + "EXP01.DAT"), "EXP 2X=6 ");
    const std::string index = Bytes(Folder() + "EXPINDEX.DAT");
    EXPECT_EQ(index.size(), kExpIndexSize);
    // Nine bytes cover the magic, the count and the first file number; the rest of the list is not
    // compared.
    EXPECT_EQ(index.substr(0, 9), Index(1, {1}).substr(0, 9));
    // Masks the permissions down to those of other users, who must have none on the folder.
    EXPECT_EQ(std::filesystem::status(Folder()).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
}

TEST_F(SlotBookTest, SavingIntoAnEmptyPanelTakesTheNextSlotAndTheSmallestFreeNumber) {
    Save(0, "X=1 ");
    Save(1, "X=2 ");
    // The index still names two files, so the next opening finds it wrong and rebuilds it.
    std::filesystem::remove(Folder() + "EXP01.DAT");
    Save(0, "X=3 "); // rebuilt: slot 0 is file 2 now, number 1 is free again
    // Only slot 0 is in use by now, so the text asked for in slot 3 lands in slot 1, and its file
    // takes the free number 1.
    Save(3, "X=4 ");
    CSlotBook book = Book(true);
    EXPECT_EQ(book.index().nCount, 2);
    EXPECT_EQ(book.index().abNumbers[0], 2);
    EXPECT_EQ(book.index().abNumbers[1], 1);
    EXPECT_EQ(*book.panels()[0], "X=3 ");
    EXPECT_EQ(*book.panels()[1], "X=4 ");
    EXPECT_FALSE(book.panels()[2]);

    // Over a used slot: the same file and place.
    Save(1, "X=5 ");
    // Slot 1 belongs to file 1, so the new text replaces X=4 there.
    EXPECT_EQ(Bytes(Folder() + "EXP01.DAT"), "EXP X=5 ");
}

// Each index is wrong in one way, while the folder holds two good files and one with another
// magic. The rebuilt list runs by file number, 1 then 100, even where the broken index named them
// the other way round.
TEST_F(SlotBookTest, ABrokenIndexIsRebuiltFromTheSlotFiles) {
    const struct {
        const char* name;
        std::string index;
    } cases[] = {
        {"a number named twice", Index(3, {1, 2, 2})},
        {"short", Index(2, {1, 100}).substr(0, 50)},
        {"wrong magic", Index(2, {100, 1}, "XPE ")},
        {"a count beyond the files", Index(4, {1, 100, 3, 4})},
        {"a count out of range", Index(-1, {1, 100})},
    };
    for (const auto& c : cases) {
        // The round before left a repaired index, so each case starts from an empty folder.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        Put(Folder() + "EXP01.DAT", "EXP X=1 ");
        Put(Folder() + "EXP100.DAT", "EXP X=100 ");
        Put(Folder() + "EXP07.DAT", "NOPEX=7 "); // exists, but another magic
        Put(Folder() + "EXPINDEX.DAT", c.index);
        CSlotBook book = Book(true);
        EXPECT_EQ(book.index().nCount, 2) << c.name;
        EXPECT_EQ(book.index().abNumbers[0], 1) << c.name;
        EXPECT_EQ(book.index().abNumbers[1], 100) << c.name;
        EXPECT_EQ(*book.panels()[1], "X=100 ") << c.name;
        book.Close();
        // Even a book opened for loading leaves a repaired index of full size, as the case cut to
        // 50 bytes shows.
        EXPECT_EQ(Bytes(Folder() + "EXPINDEX.DAT").size(), kExpIndexSize) << c.name;
    }
}

TEST_F(SlotBookTest, PagesStopAtTheEndsAndALoadDeliversTheSelectedSlot) {
    for (int i = 0; i < 7; ++i)
        Save(i, "X=" + std::to_string(i) + " ");
    CSlotBook book = Book(true);
    book.PreviousPage();
    EXPECT_EQ(book.page(), 0);
    book.Select(1);
    // More steps than there are pages, so the last ones must have no effect.
    for (int i = 0; i < 25; ++i)
        book.NextPage();
    EXPECT_EQ(book.page(), kSlotPages - 1);
    // The selection is a slot number for the whole book, not a panel of the page shown, so it
    // survives paging and the load below still delivers slot 1.
    EXPECT_EQ(book.selection(), 1);
    std::string text;
    EXPECT_EQ(book.Load(text), CSlotBook::LoadResult::Loaded);
    EXPECT_EQ(text, "X=1 ");

    book.Select(3); // slot 98: empty
    EXPECT_EQ(book.Load(text), CSlotBook::LoadResult::NoData);
    EXPECT_FALSE(book.UpdateButtons().ok);
}

// A "/" typed into a slot file by hand is no fraction of the editor: the
// equation's panel stays empty, and so a load finds no data there, as the
// pupil sees. A problem text shows and loads whatever it holds.
TEST_F(SlotBookTest, AnEquationItsPanelCannotShowIsNoDataToLoad) {
    Save(0, "X=1 ");
    Save(1, "X=2 ");
    // Written directly, since the point is a text that did not come from the editor.
    Put(Folder() + "EXP01.DAT", "EXP X/2=3 ");
    Put(Folder() + "EXP02.DAT", "EXP [[X ]/[2 ]]=3 ");
    // The same two files are read both ways; only the first one tells the modes apart.
    for (const SlotTextMode mode : {SlotTextMode::Line, SlotTextMode::Raw}) {
        const bool line = mode == SlotTextMode::Line;
        SCOPED_TRACE(line ? "equations" : "problem texts");
        CSlotBook book = Book(true, mode);
        EXPECT_EQ(book.panels()[0].has_value(), !line);
        ASSERT_TRUE(book.panels()[1]);
        EXPECT_EQ(*book.panels()[1], "[[X ]/[2 ]]=3 ");
        std::string text;
        book.Select(0);
        EXPECT_EQ(book.Load(text),
                  line ? CSlotBook::LoadResult::NoData : CSlotBook::LoadResult::Loaded);
        book.Select(1);
        ASSERT_EQ(book.Load(text), CSlotBook::LoadResult::Loaded);
        EXPECT_EQ(text, "[[X ]/[2 ]]=3 ");
    }
}

TEST_F(SlotBookTest, DeletingTheOnlySlotOfAPageGoesBackAPage) {
    // Five slots fill page 0 and the sixth stands alone on page 1.
    for (int i = 0; i < 6; ++i)
        Save(i, "X=" + std::to_string(i) + " ");
    CSlotBook book = Book(true);
    book.NextPage();
    book.Select(0);
    EXPECT_TRUE(book.UpdateButtons().del);
    ASSERT_TRUE(book.DeleteSelected());
    EXPECT_EQ(book.page(), 0);
    // Nothing is selected after a deletion, so a second one needs a new choice.
    EXPECT_EQ(book.selection(), -1);
    EXPECT_EQ(book.index().nCount, 5);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "EXP06.DAT"));
}

TEST_F(SlotBookTest, AppliedProblemsKeepTheirBytesAndReadAtMost1024) {
    Save(0, "");
    // The text is 4 + 1030 = 1034 bytes: the file keeps all of them with the line break untouched,
    // and loading drops the last 10.
    const std::string longText = "A\r\nB" + std::string(1030, 'x');
    {
        // The scope ends the saving book before the loading one opens.
        CSlotBook book = Book(false, SlotTextMode::Raw);
        book.Select(0);
        ASSERT_TRUE(book.SaveSelected(longText));
        book.Close();
    }
    EXPECT_EQ(Bytes(Folder() + "EXP01.DAT"), "EXP " + longText);
    CSlotBook book = Book(true, SlotTextMode::Raw);
    book.Select(0);
    std::string text;
    ASSERT_EQ(book.Load(text), CSlotBook::LoadResult::Loaded);
    EXPECT_EQ(text, longText.substr(0, 1024));
}

TEST_F(SlotBookTest, NothingIsWrittenThroughALinkedSlotFile) {
    Save(0, "X=1 ");
    const std::string outside = temp.file("outside");
    Put(outside, "keep");
    std::filesystem::remove(Folder() + "EXP01.DAT");
    std::filesystem::create_symlink(outside, Folder() + "EXP01.DAT");
    CSlotBook book = Book(false);
    book.Select(0);
    // The result is not checked; the test only demands that the file behind the link keeps its
    // bytes.
    book.SaveSelected("X=2 ");
    book.Close();
    EXPECT_EQ(Bytes(outside), "keep");
}

} // namespace
} // namespace simulations::equations
