// The file commands' decisions: the folder client's answers, the hand-off
// entries, the printed page's place and the picture export's names.

#include "folvane/app/files/rules/file_rules.h"

#include "platform/text.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

using Kind = FolderClientAnswer::Kind;

// Each row changes one detail that decides the kind or a field: digits followed by other
// characters, no digits, bytes after a NUL, text after the cancel word, and flag fields that
// differ from the exact spelling by case or a blank. The row with the NUL passes its length, 15,
// since a string built from the literal alone would end at the NUL and not test the cut.
TEST(FolderClientAnswerTest, TellsWindowCancelAndLocationApart) {
    struct Case {
        std::string text;
        Kind kind;
        std::int64_t window;
        bool templateFlag;
        std::string location;
    } cases[] = {
        {"+HWND+123", Kind::Window, 123, false, ""},
        {"+HWND+ 42x", Kind::Window, 42, false, ""},
        {"+HWND+", Kind::Window, 0, false, ""},
        {std::string("+CANCELED+\0tail", 15), Kind::Canceled, 0, false, ""},
        {"+CANCELED+x", Kind::Location, 0, false, "+CANCELED+x"},
        {"TEMPLATE=ON;http://h/a.qvx", Kind::Location, 0, true, "http://h/a.qvx"},
        {"TEMPLATE=OFF;http://h/a.qvx", Kind::Location, 0, false, "http://h/a.qvx"},
        {"template=on;/a.qvx", Kind::Location, 0, false, "/a.qvx"},
        {"TEMPLATE=ON ;/a;b.qvx", Kind::Location, 0, false, "/a;b.qvx"},
        {"/dx/a.qvx", Kind::Location, 0, false, "/dx/a.qvx"},
    };
    // The input text is printed with a failed check, so the row can be told from the output.
    for (const Case& c : cases) {
        const FolderClientAnswer answer = ParseFolderClientAnswer(c.text);
        EXPECT_EQ(answer.kind, c.kind) << c.text;
        EXPECT_EQ(answer.window, c.window) << c.text;
        EXPECT_EQ(answer.templateFlag, c.templateFlag) << c.text;
        EXPECT_EQ(answer.location, c.location) << c.text;
    }
}

// The start map already holds "Mode", so the first call shows that its "7" is kept while the
// missing keys are added.
TEST(HandOffEntriesTest, AddsTheHandOffKeysOnlyWhereTheStartHasNone) {
    const std::map<std::string, std::string> start = {{"ServerURL", "http://h"}, {"Mode", "7"}};
    EXPECT_EQ(HandOffEntries(start, true, "/dx/a.qvx", 77),
              (std::map<std::string, std::string>{{"ServerURL", "http://h"},
                                                  {"Mode", "7"},
                                                  {"SaveLoad", "Save"},
                                                  {"OriginalPath", "/dx/a.qvx"},
                                                  {"HWND", "77"}}));
    // A load is given a path as well, yet the expected entries have no "OriginalPath"; with an
    // empty start, "Mode" falls back to "3".
    EXPECT_EQ(
        HandOffEntries({}, false, "/dx/a.qvx", 5),
        (std::map<std::string, std::string>{{"Mode", "3"}, {"SaveLoad", "Load"}, {"HWND", "5"}}));
}

TEST(FileNamePartTest, SplitsAtTheLastSeparatorOfEitherKind) {
    EXPECT_EQ(FileNamePart("http://h/dx/a.qvx"), "a.qvx");
    EXPECT_EQ(FileNamePart("D:\\work\\math1.qvx"), "math1.qvx");
    // The second byte of "表" is a backslash byte, no separator.
    EXPECT_EQ(FileNamePart(platform::sjis("/x/表.qvx")), platform::sjis("表.qvx"));
    EXPECT_EQ(FileTitlePart("D:\\work\\math1.qvx"), "math1");
    // Only the last extension goes, so the inner dot stays.
    EXPECT_EQ(FileTitlePart("/tmp/a.b.qvx"), "a.b");
}

TEST(PrintPlacementTest, CentresAcrossTheFreeDirectionWithFourPercentMargins) {
    // A wide page on a tall sheet: centred vertically.
    PrintRect wide = PrintPlacement(1000, 1400, 720, 540);
    EXPECT_EQ(wide.x, 40);
    // The page is scaled to 1000 x 750: half of the 650 left over, plus 4 % of 750.
    EXPECT_EQ(wide.y, 325 + 30);
    EXPECT_EQ(wide.width, 920);
    // 1400 - 2 * 355. With 920 across, the page keeps its 4:3 shape.
    EXPECT_EQ(wide.height, 690);
    // A high page on a wide sheet: centred horizontally.
    PrintRect high = PrintPlacement(1400, 1000, 540, 720);
    EXPECT_EQ(high.y, 40);
    EXPECT_EQ(high.x, 325 + 30);
    EXPECT_EQ(high.height, 920);
    EXPECT_EQ(high.width, 690);
    // A high page on a sheet relatively higher still: the width limits, so
    // it is centred vertically rather than stretched.
    PrintRect a4 = PrintPlacement(9917, 14033, 540, 720);
    EXPECT_EQ(a4.x, 396);
    // The width ratio 9917 / 540 makes the page about 13222 high. Half of the remaining 810 is
    // 405, and 4 % of the height, cut to a whole number, is 528.
    EXPECT_EQ(a4.y, 405 + 528);
    // Compared with a tolerance because the margins are cut to whole pixels: 9125 / 12167 is just
    // under 0.75.
    EXPECT_NEAR(static_cast<double>(a4.width) / a4.height, 0.75, 0.001);
    // No page size, no place (no division by zero).
    EXPECT_EQ(PrintPlacement(1000, 1000, 0, 540).width, 0);
}

TEST(PictureNamesTest, NamesFilesAndProposesTheFolder) {
    EXPECT_EQ(PictureFileName("/p/Fvln_a", 1, 0), "/p/Fvln_a/fvln0001.jpg");
    EXPECT_EQ(PictureFileName("/p", 12, 1), "/p/fvln0012.bmp");
    EXPECT_EQ(PictureFileName("/p", 100, 2), "/p/fvln0100.png");
    EXPECT_EQ(PictureFileName("/p", 3, 3), "/p/fvln0003.gif");
    // 4 is the first value past the last format.
    EXPECT_EQ(PictureFileName("/p", 3, 4), "");

    std::tm march{};
    march.tm_year = 2024 - 1900;
    march.tm_mon = 2;
    march.tm_mday = 15;
    march.tm_hour = 14;
    march.tm_min = 25;
    march.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies. The function under test turns the time
    // back into local time, so the expected name does not depend on the machine's time zone.
    march.tm_isdst = -1;
    const std::time_t at = std::mktime(&march);
    EXPECT_EQ(ProposedPictureFolderName("", false, at), "Fvln_0315_142509");
    // A path without a known save location still gets the name made from the time; both are needed
    // for the title.
    EXPECT_EQ(ProposedPictureFolderName("/tmp/math1.qvx", false, at), "Fvln_0315_142509");
    EXPECT_EQ(ProposedPictureFolderName("/tmp/math1.qvx", true, at), "Fvln_math1");
    EXPECT_EQ(ProposedPictureFolderName("/dx/1/t/b.qvx", true, at), "Fvln_b");
}

TEST(ExtensionTest, IgnoresCase) {
    EXPECT_TRUE(EndsWithExtension("a.QVX", ".qvx"));
    EXPECT_TRUE(EndsWithExtension("folvane.html", ".html"));
    // The extension has to be at the very end, not merely somewhere in the name.
    EXPECT_FALSE(EndsWithExtension("a.qvx.txt", ".qvx"));
    // Shorter than the extension, so this covers the length check that comes before the
    // comparison.
    EXPECT_FALSE(EndsWithExtension("vx", ".qvx"));
}

} // namespace
} // namespace folvane
