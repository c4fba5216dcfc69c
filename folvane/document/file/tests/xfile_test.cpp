/*
 * Tests XFILE through temporary files and byte strings laid out by hand: opening and closing,
 * growth, the stored form of values, damaged input and the status texts. The stream calls return
 * true for failure, so ASSERT_FALSE stands for success throughout. Where a failure is expected,
 * the status is mostly checked with it, because the bool alone does not tell the reason.
 */
#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "platform/text.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/test_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace folvane {
namespace {

// Collects the stream's message boxes instead of showing them.
struct MessageLog {
    // Must be declared before sink: members go in reverse order, so the earlier sink is back in
    // place before the vector it would write to is destroyed.
    std::vector<std::string> texts;
    ScopedDocumentMessageSink sink{[this](const std::string& text, DocumentMessageIcon) {
        texts.push_back(platform::cp932ToUtf8(text));
    }};
};

// A failed ASSERT leaves just this helper; the test is marked as failed but its body runs on.
void openOver(XFILE& stream, const std::string& bytes) {
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
}

// The first Close frees the buffer and clears the path, so the second one finds a stream that was
// not open.
TEST(XFileTest, ClosingTwiceFailsWithNotOpen) {
    TempDir dir;
    XFILE stream;
    ASSERT_FALSE(stream.OpenWrite(dir.file("a.dat")));
    EXPECT_FALSE(stream.Close());
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.status(), XFILE_STATUS_NOT_OPEN);
    EXPECT_TRUE(stream.path().empty());
}

// Goes through the misuse cases one by one. A failed OpenRead leaves the stream closed, which is
// why the same object can then be opened for writing; the second OpenWrite is refused because the
// first is still collecting.
TEST(XFileTest, OpenCallsOnAnOpenStreamOrMissingFileFail) {
    TempDir dir;
    XFILE stream;
    EXPECT_TRUE(stream.OpenRead(dir.file("missing.dat")));
    EXPECT_EQ(stream.status(), XFILE_STATUS_OPEN_NG);
    ASSERT_FALSE(stream.OpenWrite(dir.file("a.dat")));
    EXPECT_TRUE(stream.OpenWrite(dir.file("b.dat")));
    EXPECT_EQ(stream.status(), XFILE_STATUS_ALREADY_OPEN);
    XFILE unopened;
    EXPECT_TRUE(unopened.PutInt(1));
    EXPECT_EQ(unopened.status(), XFILE_STATUS_NOT_OPEN);
    XFILE writer;
    ASSERT_FALSE(writer.OpenWrite(dir.file("c.dat")));
    uint8_t b = 0;
    EXPECT_TRUE(writer.GetByte(b));
    EXPECT_EQ(writer.status(), XFILE_STATUS_NOT_OPEN_FOR_READ);
    XFILE reader;
    openOver(reader, "x");
    EXPECT_TRUE(reader.PutByte(1));
    EXPECT_EQ(reader.status(), XFILE_STATUS_NOT_OPEN_FOR_WRITE);
}

// While writing, size() is the capacity and position() the number of bytes put, so the two differ
// until the buffer is exactly full.
TEST(XFileTest, WritingMoreThanOneMebibyteGrowsInSteps) {
    TempDir dir;
    const std::string path = dir.file("big.dat");
    const int total = 2 * XFILE::kGrowStep + 17;
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(path));
        EXPECT_EQ(stream.size(), XFILE::kGrowStep);
        for (int i = 0; i < total; ++i) {
            ASSERT_FALSE(stream.PutByte(static_cast<uint8_t>(i * 7)));
            // Index kGrowStep is the first byte that no longer fits the first step, so the
            // capacity has just doubled.
            if (i == XFILE::kGrowStep) {
                EXPECT_EQ(stream.size(), 2 * XFILE::kGrowStep);
            }
        }
        EXPECT_EQ(stream.size(), 3 * XFILE::kGrowStep);
        EXPECT_EQ(stream.position(), total);
        ASSERT_FALSE(stream.Close());
    }
    const std::vector<char> bytes = readAll(path);
    ASSERT_EQ(static_cast<int>(bytes.size()), total);
    // A stride of 4099 moves the expected low byte on from sample to sample, so a shifted or
    // repeated block would show without comparing every byte.
    for (int i = 0; i < total; i += 4099) {
        ASSERT_EQ(static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)]),
                  static_cast<uint8_t>(i * 7));
    }
}

// No Close is called here; the destructor at the end of the inner block has to write the three
// bytes.
TEST(XFileTest, AbandonedWriterStillWritesWhatItCollected) {
    TempDir dir;
    const std::string path = dir.file("part.dat");
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(path));
        ASSERT_FALSE(stream.PutTag("abc"));
    }
    EXPECT_EQ(readAll(path), (std::vector<char>{'a', 'b', 'c'}));
}

// Writes one value of each kind and reads them back in the same order. The format holds no type
// marks, so a changed order would give wrong values rather than an error.
TEST(XFileTest, ValuesRoundTripLittleEndian) {
    TempDir dir;
    const std::string path = dir.file("values.dat");
    PrimTransform m{1, 0.5f, -1, 2, 3, -4, 5};
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(path));
        ASSERT_FALSE(stream.PutInt(0x01020304));
        ASSERT_FALSE(stream.PutBool(true));
        ASSERT_FALSE(stream.PutFloat(1.5f));
        ASSERT_FALSE(stream.PutPoint({-3, 4}));
        ASSERT_FALSE(stream.PutRect({1, 2, 3, 4}));
        ASSERT_FALSE(stream.PutMatrix(m));
        ASSERT_FALSE(stream.PutWideString(u"無題"));
        ASSERT_FALSE(stream.PutString("abc"));
        ASSERT_FALSE(stream.Close());
    }
    const std::vector<char> bytes = readAll(path);
    // The sum follows the order of the puts: int, bool, float, point, rect, matrix (a flag byte
    // and six floats), two wide characters with their terminator, and "abc" with its own, 68 bytes
    // in all.
    ASSERT_EQ(bytes.size(), 4u + 1 + 4 + 8 + 16 + 25 + 6 + 4);
    // A round trip alone would also pass with both directions swapped, so the byte order is
    // checked in the file itself.
    EXPECT_EQ(std::string(bytes.data(), 4), std::string("\x04\x03\x02\x01", 4));

    XFILE stream;
    ASSERT_FALSE(stream.OpenRead(path));
    int32_t i = 0;
    bool b = false;
    float f = 0;
    IntPoint p;
    IntRect r;
    PrimTransform back;
    std::u16string w;
    std::string s;
    ASSERT_FALSE(stream.GetInt(i) || stream.GetBool(b) || stream.GetFloat(f) ||
                 stream.GetPoint(p) || stream.GetRect(r) || stream.GetMatrix(back) ||
                 stream.GetWideString(w, 64) || stream.GetString(s, 64));
    EXPECT_EQ(i, 0x01020304);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(p, (IntPoint{-3, 4}));
    EXPECT_EQ(r, (IntRect{1, 2, 3, 4}));
    EXPECT_EQ(back, m);
    EXPECT_EQ(w, u"無題");
    EXPECT_EQ(s, "abc");
}

// The target starts full of nines to show that the read resets it rather than leaving it alone.
// The elements are consumed but ignored because the flag is 0.
TEST(XFileTest, MatrixStoredWithFlagZeroReadsAsIdentity) {
    const char bytes[25] = {0, 0, 0, 0x40, 0x40}; // flag 0, m11 = 3.0, rest 0
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes, sizeof bytes));
    PrimTransform m{1, 9, 9, 9, 9, 9, 9};
    ASSERT_FALSE(stream.GetMatrix(m));
    EXPECT_EQ(m, PrimTransform{});
}

// The limits in GetMatrix are 16 for the four elements and 1e6 for the move: 20 is just beyond the
// first and 1e30 far beyond the second. A rejected matrix is still a successful read, hence
// ASSERT_FALSE for each case.
TEST(XFileTest, AMatrixThatNoTurnOrMirrorMakesReadsAsIdentity) {
    const struct {
        const char* name;
        PrimTransform stored;
        bool kept;
    } cases[] = {
        {"a turn of 30 degrees", {1, 0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0}, true},
        {"a mirror", {1, -1, 0, 0, 1, 0, 0}, true},
        {"a damaged element", {1, -3.3e35f, -6.5e35f, -6.5e35f, -6.5e35f, 0, 0}, false},
        {"an element beyond any turn", {1, 1, 20, 0, 1, 0, 0}, false},
        {"a damaged move", {1, 1, 0, 0, 1, 0, 1e30f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrimTransform& t = c.stored;
        BinderBytes bytes;
        bytes.matrix(true, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(bytes.str().data(), bytes.str().size()));
        PrimTransform m;
        ASSERT_FALSE(stream.GetMatrix(m));
        EXPECT_EQ(m, c.kept ? c.stored : PrimTransform{});
    }
}

// Three bytes are too few for the four-byte path, so GetInt takes them singly and fails on the
// fourth, with the position at 3. A further read fails without moving.
TEST(XFileTest, ReadingPastTheEndFailsAndStaysAtTheEnd) {
    XFILE stream;
    openOver(stream, std::string("\x01\x02\x03", 3));
    int32_t v = 0;
    EXPECT_TRUE(stream.GetInt(v));
    EXPECT_EQ(stream.status(), XFILE_STATUS_UNEXPECTED_END);
    EXPECT_EQ(stream.position(), 3);
    uint8_t b = 0;
    EXPECT_TRUE(stream.GetByte(b));
    EXPECT_EQ(stream.position(), 3);
}

// With room for 4 units, "abc" and its zero fit, while "abcd" fills the room and its terminator is
// one too many. The wide cases count 16-bit units, not bytes.
TEST(XFileTest, StringLimitCountsTheTerminator) {
    struct Case {
        const char* name;
        std::string bytes;
        bool wide;
        bool fails;
    };
    const Case cases[] = {
        {"8-bit n-1 characters", std::string("abc\0", 4), false, false},
        {"8-bit n characters", std::string("abcd\0", 5), false, true},
        {"wide n-1 characters", std::string("a\0b\0c\0\0\0", 8), true, false},
        {"wide n characters", std::string("a\0b\0c\0d\0\0\0", 10), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XFILE stream;
        openOver(stream, c.bytes);
        char narrow[4];
        char16_t wide[4];
        const bool failed = c.wide ? stream.GetWideString(wide, 4) : stream.GetString(narrow, 4);
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(stream.status(), c.fails ? XFILE_STATUS_STRING_TOO_LONG : XFILE_STATUS_OK);
    }
}

// Covers the ways a version tag can go wrong. Only the wrong name shows messages, two of them; a
// bad digit or an early end sets the status silently. The version starts at -1 so that the reset
// to 0 is seen on failure.
TEST(XFileTest, ExpectStringAndCheckVersion) {
    struct Case {
        const char* name;
        std::string bytes;
        int version;
        int32_t status;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"version 15", "e_data__0015", 15, XFILE_STATUS_OK, 0},
        {"letter in the third digit", "e_data__001x", 0, XFILE_STATUS_VERSION_NG, 0},
        {"other name", "e_page__0015", 0, XFILE_STATUS_READ_STRING_NG, 2},
        {"too short", "e_da", 0, XFILE_STATUS_UNEXPECTED_END, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        XFILE stream;
        openOver(stream, c.bytes);
        int version = -1;
        stream.CheckVersion("e_data__0", version);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(stream.status(), c.status);
        ASSERT_EQ(log.texts.size(), c.boxes);
        if (c.boxes == 2) {
            EXPECT_EQ(log.texts[0], "e_page__0,  e_data__0");
            EXPECT_EQ(log.texts[1], "XFILE::CheckVersion  e_page__0,e_data__0");
        }
    }
    MessageLog log;
    XFILE stream;
    // Three bytes are compared, so "e_x" is read against "_e_".
    openOver(stream, "e_xx");
    EXPECT_TRUE(stream.ExpectString("_e_"));
    EXPECT_EQ(stream.status(), XFILE_STATUS_READ_STRING_NG);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "XFILE_STATUS_READ_STRING_NG　A[_e_]");
}

// The texts a user reads, at the ends of the table and where a slip of one
// would show (the import status, the first of the "これいじょう" limits).
TEST(XFileTest, StatusesHaveTheirFixedTexts) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "エラーなし"},
        {8, "ファイル書き込み中にエラー(DISKFULL]"},
        {12, "[A]正しいフォルヴァンデータでないので、\n表示できません"},
        {19, "正しく旧フォルヴァンデータをインポートできない関連エラー"},
        {20, "メモリ不足か、その他のメモリ関連エラー"},
        {22, "これいじょう、「え」のわくを作れません"},
        {27, "これいじょう、「リンク」をはれません"},
        {28, "不明なエラー"},
        {-1, "不明なエラー"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XFILE::GetStatusText(c.code), platform::sjis(c.text)) << c.code;
    }
}

} // namespace
} // namespace folvane
