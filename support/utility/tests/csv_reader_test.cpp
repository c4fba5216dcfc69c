// The CSV reader: rows to TAB-separated text, the rows it skips, and the
// files it refuses, with the boxes' texts.

#include "support/utility/csv_reader.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace support::utility {
namespace {

using platform::sjis;

// Runs the reader on a temporary file with exactly these bytes. The rewind is needed between
// writing and reading the same stream, and the file disappears when the pointer closes it.
CsvOutcome Read(const std::string& bytes) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return ReadCsvRows(file.get());
}

TEST(CsvReader, RowsBecomeTabSeparatedLines) {
    // With its line break this row is 4097 bytes and is still accepted; one more byte is refused
    // in the next test.
    const std::string maxRow(4096, 'x');
    // An accepted file gives "0" followed directly by its rows, with tabs between the fields and
    // CR LF after each row, even when the file's last row has no line break. An empty file gives
    // "0" alone.
    const struct {
        const char* name;
        std::string file;
        std::string result;
    } cases[] = {
        {"two rows", "a,b\nc,d\n", "0a\tb\r\nc\td\r\n"},
        {"CR LF rows", "a,b\r\nc,d\r\n", "0a\tb\r\nc\td\r\n"},
        {"empty file", "", "0"},
        {"a quoted comma stays with its quotes", "\"x,y\",z\n", "0\"x,y\"\tz\r\n"},
        {"escaped quotes", "\"a\"\"b\",\"c\"\n", "0\"a\"\"b\"\t\"c\"\r\n"},
        {"text after a closing quote", "\"a\"b,c\n", "0\"a\"b\tc\r\n"},
        {"blanks stay in fields", "a , b\n", "0a \t b\r\n"},
        {"empty fields", ",,\n", "0\t\t\r\n"},
        {"comments", "#a,b\n\"#c\nd\n", "0d\r\n"},
        {"blank rows", "\n  \n\t\n" + sjis("　") + "\ne\n", "0e\r\n"},
        {"a CR ends the row", "a\rb,c\n", "0a\r\n"},
        {"double-byte characters ending in a backslash byte", sjis("表,ソ\n"),
         "0" + sjis("表\tソ") + "\r\n"},
        {"a double-byte quote byte inside quotes", sjis("\"ソ\",x\n"),
         "0" + sjis("\"ソ\"\tx") + "\r\n"},
        {"a longest row", maxRow + "\n", "0" + maxRow + "\r\n"},
        // A well-formed last row used to fail for want of a line break.
        {"a last row without a line break", "a,b\nc,d", "0a\tb\r\nc\td\r\n"},
        {"a last row of the whole buffer", std::string(4097, 'y'),
         "0" + std::string(4097, 'y') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvOutcome outcome = Read(c.file);
        EXPECT_EQ(outcome.result, c.result);
        // An empty message is what keeps ReadCSVFile from showing a box.
        EXPECT_EQ(outcome.message, "");
    }
}

TEST(CsvReader, RefusedFilesGiveTheirCodeAndBox) {
    const std::string readError = sjis("ファイルの読み込み中にエラーが発生しました。");
    const std::string invalid = sjis("このファイルは有効なCSVファイルではありません。");
    // A refused file gives its code alone: the good row "a" before the overlong one does not
    // appear in the result. The cases with a zero byte pass their length, since a plain literal
    // would end at that byte.
    const struct {
        const char* name;
        std::string file;
        const char* result;
        std::string message;
    } cases[] = {
        {"a row longer than the buffer", "a\n" + std::string(4097, 'x') + "\n", "5", readError},
        {"a zero byte in a row", std::string("a,b\nc\0d\n", 8), "2", invalid},
        {"a zero byte in the last row", std::string("c\0d", 3), "2", invalid},
        {"a lead byte eating the line break", "a,\x81\nb\n", "2", invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvOutcome outcome = Read(c.file);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.message, c.message);
    }
}

// The line reader by itself, below the rules for rows: CR LF becomes one line feed, while a lone
// CR stays in the row. It is ReadCsvRows that ends a row at such a CR.
TEST(CsvReader, ReadCsvLineReadsTextMode) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    const std::string bytes = "a\r\nb\rc\n" + std::string(5000, 'z');
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    std::string row;
    EXPECT_EQ(ReadCsvLine(row, file.get()), kCsvRowComplete);
    EXPECT_EQ(row, "a\n");
    EXPECT_EQ(ReadCsvLine(row, file.get()), kCsvRowComplete);
    EXPECT_EQ(row, "b\rc\n");
    // The 5000 characters have no line break, so they come in two incomplete pieces: a full buffer
    // less one byte, then the remainder.
    EXPECT_EQ(ReadCsvLine(row, file.get()), kCsvRowIncomplete);
    EXPECT_EQ(row.size(), kCsvRowBuffer - 1);
    EXPECT_EQ(ReadCsvLine(row, file.get()), kCsvRowIncomplete);
    EXPECT_EQ(row.size(), 5000 - (kCsvRowBuffer - 1));
    // The end is reported by a call of its own, after the last piece has been handed out.
    EXPECT_EQ(ReadCsvLine(row, file.get()), kCsvEnd);
}

} // namespace
} // namespace support::utility
