#include "support/utility/csv_reader.h"

#include "platform/text.h"

namespace support::utility {
namespace {

bool IsLead(const char* p) {
    return platform::isLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Moves past one field; false at the end of the text.
bool ScanCsvField(char*& p) {
    if (*p == '\0') {
        return false;
    }
    if (*p == '"') {
        ++p;
        while (*p != '\0' && !IsLineEnd(*p)) {
            if (IsLead(p)) {
                p += 2;
            } else if (*p == '"' && p[1] == '"') {
                p += 2; // an escaped quote
            } else if (*p == '"') {
                ++p;
                break;
            } else {
                ++p;
            }
        }
    }
    while (*p != '\0' && *p != ',' && !IsLineEnd(*p)) {
        p += IsLead(p) ? 2 : 1;
    }
    return true;
}

// After a field: the row's end or a comma; false for anything else: the
// end of the text too, unless it is the end of the file's last row (and not
// a zero byte inside it).
bool ScanCsvSeparator(char*& p, const char* lastRowEnd) {
    p = const_cast<char*>(SkipCsvBlanks(p));
    if (*p == '\0') {
        return p == lastRowEnd;
    }
    if (IsLineEnd(*p)) {
        while (IsLineEnd(*p)) {
            *p++ = '\0';
        }
        return true;
    }
    if (*p == ',') {
        *p++ = '\t';
        return true;
    }
    return false;
}

// True when nothing is left to read.
bool AtEnd(std::FILE* file) {
    const int c = std::fgetc(file);
    if (c == EOF) {
        return true;
    }
    std::ungetc(c, file);
    return false;
}

} // namespace

int ReadCsvLine(std::string& row, std::FILE* file) {
    row.clear();
    while (row.size() < kCsvRowBuffer - 1) {
        int c = std::fgetc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        row += static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    if (row.empty()) {
        return std::ferror(file) ? kCsvReadError : kCsvEnd;
    }
    if (std::ferror(file)) {
        return kCsvReadError;
    }
    return IsLineEnd(row.back()) ? kCsvRowComplete : kCsvRowIncomplete;
}

const char* SkipCsvBlanks(const char* text) {
    for (;;) {
        if (*text == ' ' || *text == '\t') {
            ++text;
        } else if (IsLead(text) && static_cast<unsigned char>(text[0]) == 0x81 &&
                   static_cast<unsigned char>(text[1]) == 0x40) {
            text += 2;
        } else {
            return text;
        }
    }
}

int ScanCsvLine(std::string& row, bool lastRow) {
    char* p = row.data();
    const char* lastRowEnd = lastRow ? row.data() + row.size() : nullptr;
    for (;;) {
        if (!ScanCsvField(p)) {
            return 0;
        }
        if (!ScanCsvSeparator(p, lastRowEnd)) {
            return 1;
        }
    }
}

CsvOutcome ReadCsvRows(std::FILE* file) {
    CsvOutcome outcome{"0", {}};
    std::string row;
    for (;;) {
        const int read = ReadCsvLine(row, file);
        if (read == kCsvEnd) {
            return outcome;
        }
        // A last row without a line break is a row like any other; one that
        // does not fit the buffer is not.
        const bool lastRow = read == kCsvRowIncomplete && AtEnd(file) && !std::ferror(file);
        if (read == kCsvReadError || (read == kCsvRowIncomplete && !lastRow)) {
            return {"5", platform::sjis("ファイルの読み込み中にエラーが発生しました。")};
        }
        if (row[0] == '#' || (row[0] == '"' && row[1] == '#') ||
            IsLineEnd(*SkipCsvBlanks(row.c_str()))) {
            continue;
        }
        if (ScanCsvLine(row, lastRow) != 0) {
            return {"2", platform::sjis("このファイルは有効なCSVファイルではありません。")};
        }
        outcome.result.append(row.c_str());
        outcome.result.append("\r\n");
    }
}

} // namespace support::utility
