/*
 * Builds tangram files in memory from a known picture, seven pieces and two texts, and checks how
 * they are written, read back and refused. SomePicture and SomePieces feed Encode, and the tests
 * then look at its bytes at fixed offsets, pass them to the readers, or damage a copy first. The
 * offsets all follow from one layout: a bitmap of 261430 bytes, the piece records, a title of 60
 * bytes and a name of 30, with three more bytes in front in a work file. A change to that layout
 * shifts the numbers throughout. Field fitting, file extensions and the fixed colour page are
 * checked separately.
 */
#include "simulations/geometry/tangram/engine/tangram_play.h"
#include "simulations/geometry/tangram/files/tangram_file.h"

#include "simulations/common/bmp.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace simulations::tangram {
namespace {

// Reads four bytes, lowest first; at + 3 must lie inside the data. The top byte is made unsigned
// before the shift, since 128 or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
// The reverse of U32. It overwrites in place and never lengthens the data, so the four bytes must
// exist already.
void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The pieces in their start square, coloured and turned as a pupil left them.
PieceRecords SomePieces() {
    PieceRecords records;
    for (int i = 0; i < 7; ++i) {
        const std::span<const PiecePoint> shape = StartShape(kPieceOrder[i]);
        PieceRecord& r = records[i];
        // Triangles fill three of the vertex slots and the four-cornered pieces four; count tells
        // how many are in use.
        r.count = static_cast<int>(shape.size());
        std::copy(shape.begin(), shape.end(), r.vertices.begin());
        r.vertices[0].x -= i; // each its own
        r.color = PaletteRgb(10 * i, 255 - i, 3);
        // Runs from -0.5 to 1.0 in quarters, which a double holds exactly, so the angles can be
        // compared for equality after reading.
        r.angle = 0.25 * i - 0.5;
    }
    return records;
}

// A picture whose index at (x, y) says where it lies.
SavedPicture SomePicture() {
    // Width and height come from SavedPicture's own defaults. Row 0 is the top row here, while the
    // file stores the bottom row first.
    SavedPicture picture;
    picture.indices.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.indices[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint8_t>((x + 3 * y) % 256);
    return picture;
}

// Every kind gets the same contents, so the files differ only in what the kind itself writes.
std::vector<std::uint8_t> Encode(TangramFileKind kind) {
    return EncodeTangramFile(kind, SomePicture(), TangramPalette(), SomePieces(), "sankaku",
                             "taro");
}

TEST(TangramFileTest, TheThreeFilesHaveTheirSizesAndHeaders) {
    struct Case {
        TangramFileKind kind;
        std::size_t size;
        std::size_t bitmapAt;
    };
    // The picture is 1078 + 576 * 452 = 261430 bytes. A puzzle adds 268 for the pieces, 60 for the
    // title and 30 for the name, making 261788; a work file has "tam" in front, making 261791.
    const Case cases[] = {
        {TangramFileKind::Picture, 261430, 0},
        {TangramFileKind::Work, 261791, 3},
        {TangramFileKind::Puzzle, 261788, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::vector<std::uint8_t> file = Encode(c.kind);
        ASSERT_EQ(file.size(), c.size);
        if (c.kind == TangramFileKind::Work) {
            EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "tam");
        }
        const std::size_t b = c.bitmapAt;
        EXPECT_EQ(std::string(file.begin() + b, file.begin() + b + 2), "BM");
        // The size in the header counts the bitmap alone, also when pieces and texts follow it.
        EXPECT_EQ(U32(file, b + 2), 576u * 452 + 1078);
        // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes make 1078.
        EXPECT_EQ(U32(file, b + 10), 1078u);
        EXPECT_EQ(U32(file, b + 14), 40u);
        EXPECT_EQ(U32(file, b + 18), 576u);
        EXPECT_EQ(U32(file, b + 22), 452u);
        // Two 16-bit fields read at once: 1 plane in the low half, 8 bits per pixel in the high
        // half.
        EXPECT_EQ(U32(file, b + 26), 8u << 16 | 1u);
        // One byte per pixel, and 576 is a multiple of 4, so rows need no padding.
        EXPECT_EQ(U32(file, b + 34), 576u * 452);
        // Colour table entry 225 (white) and 232 (blue) as blue, green, red, 0.
        EXPECT_EQ(U32(file, b + 54 + 4 * 225), 0x00FFFFFFu);
        EXPECT_EQ(U32(file, b + 54 + 4 * 232), 0x000000FFu);
        // Bottom row first: the first pixel is (0, 451).
        EXPECT_EQ(file[b + 1078], (3 * 451) % 256);
        // The next row in the file is the one above: 1353 % 256 = 73 for row 451, then 1350 % 256
        // = 70 for row 450.
        EXPECT_EQ(file[b + 1078 + 576], (3 * 450) % 256);
    }
    // The records end at 261701 in a work file, then title and name.
    const std::vector<std::uint8_t> work = Encode(TangramFileKind::Work);
    // The records start at 3 + 261430 with the first piece's colour. A triangle takes 4 + 3 * 8 +
    // 8 = 36 bytes and a four-cornered piece 44, so five and two of them take 268 and end at
    // 261701.
    EXPECT_EQ(U32(work, 261433), PaletteRgb(0, 255, 3));
    EXPECT_EQ(std::string(work.begin() + 261701, work.begin() + 261761),
              "sankaku" + std::string(53, ' '));
    EXPECT_EQ(std::string(work.begin() + 261761, work.end()), "taro" + std::string(26, ' '));
    // A saved picture reads back as any bitmap does.
    const std::vector<std::uint8_t> bmp = Encode(TangramFileKind::Picture);
    const auto decoded = common::DecodeBmp(bmp);
    ASSERT_TRUE(decoded);
    // Equal indices also show that the decoder puts the rows back top first.
    EXPECT_EQ(decoded->indices, SomePicture().indices);
}

TEST(TangramFileTest, WorkAndPuzzlesReadBackTheirPiecesPictureAndTexts) {
    for (TangramFileKind kind : {TangramFileKind::Work, TangramFileKind::Puzzle}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<std::uint8_t> file = Encode(kind);
        const std::optional<TangramWork> work = ReadWorkFile(kind, file);
        ASSERT_TRUE(work);
        const PieceRecords expected = SomePieces();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(work->pieces[i].color, expected[i].color);
            EXPECT_EQ(work->pieces[i].count, expected[i].count);
            // Compares the whole array, so the slots beyond count must match too.
            EXPECT_EQ(work->pieces[i].vertices, expected[i].vertices);
            EXPECT_EQ(work->pieces[i].angle, expected[i].angle);
        }
        // The blanks that fill the field are kept on reading, not trimmed.
        EXPECT_EQ(work->title, "sankaku" + std::string(53, ' '));
        EXPECT_EQ(work->name, "taro" + std::string(26, ' '));
        ASSERT_EQ(work->picture.width, 576);
        ASSERT_EQ(work->picture.height, 452);
        const auto& palette = TangramPalette();
        // Two top corners and a point in the bottom row, so a flipped picture would be noticed:
        // the indices are 0, 63 and 1370 % 256 = 90.
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(575, 0), std::pair(17, 451)})
            EXPECT_EQ(work->picture.pixels[y * 576 + x], palette[(x + 3 * y) % 256]);
    }
    // A title stops at its first zero byte.
    std::vector<std::uint8_t> file = Encode(TangramFileKind::Puzzle);
    // A puzzle's title starts at 261430 + 268 = 261698. A zero at its fifth byte leaves "sank",
    // and the letters and blanks after it are dropped.
    file[261698 + 4] = 0;
    EXPECT_EQ(ReadWorkFile(TangramFileKind::Puzzle, file)->title, "sank");
}

TEST(TangramFileTest, FieldsAreCutBetweenCharacters) {
    const std::string kana = platform::sjis("あいう"); // 6 bytes
    struct Case {
        std::string text;
        std::size_t bytes;
        std::string field;
    };
    // A field is exactly as long as asked. Each kana takes two bytes, so 5 bytes hold two kana and
    // a blank rather than half of the third; with "x" in front, 6 bytes hold 1 + 4 and a blank.
    const Case cases[] = {
        {"", 3, "   "},
        {"abc", 5, "abc  "},
        {"abcdef", 4, "abcd"},
        {kana, 4, kana.substr(0, 4)},
        {kana, 5, kana.substr(0, 4) + " "},
        {"x" + kana, 6, "x" + kana.substr(0, 4) + " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitField(c.text, c.bytes), c.field) << platform::cp932ToUtf8(c.text);
}

TEST(TangramFileTest, TheKindComesFromTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        std::optional<TangramFileKind> kind;
    };
    // Only the ending of the last path part counts: a bare "bmp" has no dot, "pictures.bmp" is a
    // folder there, and "x.bmp.txt" ends in txt.
    const Case cases[] = {
        {"/home/taro/taro(sankaku).bmp", TangramFileKind::Picture},
        {"X.BMP", TangramFileKind::Picture},
        {"work.Dat", TangramFileKind::Work},
        {"q.pzl", TangramFileKind::Puzzle},
        {"x.txt", std::nullopt},
        {"bmp", std::nullopt},
        {"pictures.bmp/readme", std::nullopt},
        {"x.bmp.txt", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
}

// A small bitmap file image: 8 bits, uncompressed, rows padded to 4 bytes.
std::vector<std::uint8_t> SmallBmp(int width, int height) {
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 64 stays 64.
    const int stride = (width + 3) & ~3;
    // A negative height still gets all its rows, so the top-down case has its full length and
    // differs only in the sign.
    const int rows = height < 0 ? -height : height;
    // Fields not set below stay zero, including the file size at 2 and the pixel offset at 10; the
    // 5 by 3 picture is expected to be read even so.
    std::vector<std::uint8_t> d(1078 + static_cast<std::size_t>(stride) * rows, 0);
    d[0] = 'B';
    d[1] = 'M';
    Put32(d, 14, 40);
    Put32(d, 18, static_cast<std::uint32_t>(width));
    Put32(d, 22, static_cast<std::uint32_t>(height));
    d[26] = 1;
    d[28] = 8;
    Put32(d, 54 + 4 * 1, 0x00FF0000); // index 1 red
    // With a width or height of 0 there are no pixel bytes, and the write would fall past the end.
    if (d.size() > 1078)
        d[1078] = 1; // the first row in the file
    return d;
}

TEST(TangramFileTest, PicturesOfOtherProgramsAreReadWithinBounds) {
    const auto picture = ReadPictureFile(SmallBmp(5, 3));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 3);
    // Start of the last of three rows. The pixels are stored 5 to a row, without the file's
    // padding, and the colour comes back with a full alpha byte.
    EXPECT_EQ(picture->pixels[2 * 5], 0xFFFF0000u) << "bottom row first";

    // Claims 100000 by 100000 pixels, ten thousand million, in a file of 1078 + 3 * 8 = 1102
    // bytes. That product does not fit in 32 bits.
    std::vector<std::uint8_t> hugeRle = SmallBmp(5, 3);
    Put32(hugeRle, 18, 100000);
    Put32(hugeRle, 22, 100000);
    Put32(hugeRle, 30, 1);
    // Rows of 64 have no padding, so the byte cut off is a real pixel.
    std::vector<std::uint8_t> cut = SmallBmp(64, 64);
    cut.resize(cut.size() - 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case refused[] = {
        {"height 0", SmallBmp(5, 0)},
        {"width 0", SmallBmp(0, 3)},
        {"top-down", SmallBmp(5, -3)},
        {"a huge run-length picture in a few bytes", hugeRle},
        {"pixels cut short", cut},
        {"no bitmap", std::vector<std::uint8_t>(100, 'x')},
        {"empty", {}},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(ReadPictureFile(c.bytes)) << c.name;
}

TEST(TangramFileTest, BrokenWorkAndPuzzleFilesAreRefused) {
    const std::vector<std::uint8_t> work = Encode(TangramFileKind::Work);
    // Each call damages a fresh copy of the good file in one place, so a refusal comes from that
    // change alone.
    const auto changed = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> d = work;
        Put32(d, at, value);
        return d;
    };
    std::vector<std::uint8_t> noMagic = work;
    noMagic[0] = 'T';
    double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::uint8_t> badAngle = work;
    // The angle follows 4 bytes of colour and three vertices of 8, hence 28. It is copied bytewise
    // because the address need not be aligned for a double.
    std::memcpy(badAngle.data() + 261433 + 28, &nan, 8);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Bitmap offsets carry a 3 for "tam". At a width of 577 a row takes 580 bytes, so the pixels
    // alone need 580 * 452 = 262160, more than the whole file has.
    const Case cases[] = {
        {"no \"tam\"", noMagic},
        {"only \"ta\"", std::vector<std::uint8_t>(work.begin(), work.begin() + 2)},
        {"width 100000", changed(3 + 18, 100000)},
        {"height -452", changed(3 + 22, static_cast<std::uint32_t>(-452))},
        {"width 577: the pieces are missing", changed(3 + 18, 577)},
        {"16 bits", changed(3 + 28, 16)},
        {"run-length", changed(3 + 30, 1)},
        {"a vertex far off", changed(261433 + 4, 100001)},
        {"a broken angle", badAngle},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadWorkFile(TangramFileKind::Work, c.bytes)) << c.name;

    // Every cut of a puzzle file is refused; so is anything after it.
    const std::vector<std::uint8_t> puzzle = Encode(TangramFileKind::Puzzle);
    // Tries every length through the headers and colour table, which end at 1078, then samples in
    // steps of 4099. The cut of a single last byte is checked after the loop.
    for (std::size_t n = 0; n < puzzle.size(); n += n < 1100 ? 1 : 4099) {
        const std::span<const std::uint8_t> prefix(puzzle.data(), n);
        ASSERT_FALSE(ReadWorkFile(TangramFileKind::Puzzle, prefix)) << n;
        ASSERT_FALSE(ReadWorkFile(TangramFileKind::Work, prefix)) << n;
        // Capped at the first of the 452 rows: from 261430 bytes on, a prefix contains the
        // complete bitmap and is no longer a cut picture.
        ASSERT_FALSE(ReadPictureFile(prefix.first(std::min<std::size_t>(n, 1078 + 576))));
    }
    EXPECT_FALSE(
        ReadWorkFile(TangramFileKind::Puzzle, std::span(puzzle.data(), puzzle.size() - 1)));
    // The uncut file is accepted, so the refusals above are due to the missing bytes.
    EXPECT_TRUE(ReadWorkFile(TangramFileKind::Puzzle, puzzle));
}

} // namespace
} // namespace simulations::tangram

namespace simulations::tangram {
namespace {

TEST(TangramPaletteTest, TheFixedChipPageHoldsTheNamedColours) {
    // Red, green and blue for each chip, in page order; white stands both first and last.
    const int expected[29][3] = {
        {255, 255, 255}, {255, 255, 0},   {255, 200, 0},   {255, 128, 0},  {128, 255, 128},
        {0, 255, 0},     {0, 128, 0},     {0, 255, 255},   {0, 0, 255},    {0, 0, 160},
        {128, 0, 128},   {128, 0, 255},   {255, 128, 255}, {128, 0, 0},    {255, 0, 0},
        {255, 100, 100}, {255, 215, 175}, {220, 170, 40},  {150, 100, 20}, {128, 64, 64},
        {128, 128, 128}, {0, 0, 0},       {192, 192, 192}, {128, 128, 0},  {250, 230, 170},
        {250, 240, 200}, {200, 180, 120}, {220, 200, 140}, {255, 255, 255}};
    for (int i = 0; i < 29; ++i) {
        const Rgb c = FixedChipPage()[i];
        // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7, so {255, 200, 0} is 0xFFC800.
        // Comparing vectors makes a failure print all three parts.
        EXPECT_EQ(std::vector<int>({static_cast<int>((c >> 16) & 0xFF),
                                    static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)}),
                  std::vector<int>(std::begin(expected[i]), std::end(expected[i])))
            << i;
    }
}

} // namespace
} // namespace simulations::tangram
