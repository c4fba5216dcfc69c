#pragma once
// The CSV reader of the utility object: a file of code page 932 rows, read in
// text mode (CR LF as LF), becomes "0" followed by every data row with its
// separating commas turned into TABs and CR LF after it. Rows that start
// with "#" or with a double quote and "#" are comments; rows of blanks (also
// the full-width blank) are skipped. Quotes stay as they are.
//
// A row may hold 4097 characters with its line end; a longer one is a read
// error, as is a failing read. The last row needs no line break.

#include <cstdio>
#include <optional>
#include <string>

namespace support::utility {

// The row buffer: 4097 characters and a terminator.
inline constexpr std::size_t kCsvRowBuffer = 4098;

// ReadCsvLine's results.
enum CsvRowRead { kCsvRowComplete = 0, kCsvRowIncomplete = 1, kCsvReadError = 2, kCsvEnd = -1 };

// Reads one row (at most kCsvRowBuffer - 1 characters, up to and with its
// LF) from a file opened in binary mode, CR LF read as LF.
int ReadCsvLine(std::string& row, std::FILE* file);

// The position after the blanks at text (one-byte blanks and tabs, and "　").
const char* SkipCsvBlanks(const char* text);
// Rewrites the row in place (commas between fields to TABs, the line end to
// zero bytes); 0 when it is valid, 1 when not. Only the file's last row may
// end without a line end.
int ScanCsvLine(std::string& row, bool lastRow = false);

struct CsvOutcome {
    std::string result;  // "0" and the rows; "2" or "5" on failure
    std::string message; // the text of the box to show (code page 932); empty: none
};

// Reads a whole file, already open, as ReadCSVFile does after its dialog.
CsvOutcome ReadCsvRows(std::FILE* file);

} // namespace support::utility
