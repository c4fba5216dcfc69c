// The parameter block of exec.html: one JavaScript assignment per
// statement, read by a small parser of its own (the server writes them in a
// fixed form; nothing else of the page's script is understood).

#include "folvane/document/objects/kyozai_data.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace folvane {

namespace {

// The type decides the form a statement must have: the array types need "[index]" after the name,
// the string types a value in double quotes, the integer types bare digits.
enum class ParamType { String, StringArray, Int, IntArray };

// One name of the parameter vocabulary. For strings limit is the size with
// the terminating zero; for integers the largest value (the smallest is 0).
struct ParamEntry {
    std::string name;
    ParamType type;
    // Number of elements, 1 for a single value; an index must be below it.
    int count;
    int32_t limit;
    int group; // for the group arrays
    // Exactly one of ints and strings is set, and it must fit type: parseStatement picks by type
    // and calls the pointer without testing it.
    int32_t* (*ints)(KyozaiParameters&, int group, int index);
    std::string* (*strings)(KyozaiParameters&, int group, int index);
};

using P = KyozaiParameters;

// Largest position or size a statement may give; a greater one makes the statement bad.
constexpr int kMaxPosition = 9998;

// Builds the whole vocabulary. A name that is not in this table makes its line bad, so a new
// parameter needs an entry here besides its field and its line in Reset.
std::vector<ParamEntry> buildEntries() {
    std::vector<ParamEntry> e = {
        {"srcIndex", ParamType::String, 1, 64, 0, nullptr,
         [](P& p, int, int) { return &p.srcIndex; }},
        {"aCorrect", ParamType::StringArray, 10, 64, 0, nullptr,
         [](P& p, int, int i) { return &p.aCorrect[i]; }},
        {"aCHOICE", ParamType::StringArray, 100, 1000, 0, nullptr,
         [](P& p, int, int i) { return &p.aCHOICE[i]; }},
        {"ansStyle", ParamType::Int, 1, 3, 0, [](P& p, int, int) { return &p.ansStyle; }, nullptr},
        {"aCNT", ParamType::Int, 1, 10, 0, [](P& p, int, int) { return &p.aCNT; }, nullptr},
        {"scrHeight", ParamType::Int, 1, kMaxPosition, 0,
         [](P& p, int, int) { return &p.scrHeight; }, nullptr},
        {"ShowAns", ParamType::IntArray, 4, 1, 0, [](P& p, int, int i) { return &p.ShowAns[i]; },
         nullptr},
        {"aSEC", ParamType::IntArray, 10, 10, 0, [](P& p, int, int i) { return &p.aSEC[i]; },
         nullptr},
        {"aSTYLE", ParamType::IntArray, 100, 2, 0, [](P& p, int, int i) { return &p.aSTYLE[i]; },
         nullptr},
        {"aLEFT", ParamType::IntArray, 100, kMaxPosition, 0,
         [](P& p, int, int i) { return &p.aLEFT[i]; }, nullptr},
        {"aTOP", ParamType::IntArray, 100, kMaxPosition, 0,
         [](P& p, int, int i) { return &p.aTOP[i]; }, nullptr},
        {"aWIDTH", ParamType::IntArray, 100, kMaxPosition, 0,
         [](P& p, int, int i) { return &p.aWIDTH[i]; }, nullptr},
        {"aHEIGHT", ParamType::IntArray, 100, kMaxPosition, 0,
         [](P& p, int, int i) { return &p.aHEIGHT[i]; }, nullptr},
    };
    // The group arrays: the 28 position arrays, then colour, text and
    // picture of each group.
    static const char* const kGroupNames[4] = {"C", "Q", "H", "E"};
    // Group "Q" with field "TLeft" gives "a_QTLeft".
    const auto named = [](const char* group, const char* field) {
        return std::string("a_") + group + field;
    };
    using IntField = int32_t* (*)(P&, int, int);
    // The accessors are plain function pointers and cannot capture the group, so each table entry
    // carries its group number and hands it back on the call.
    struct IntArrayField {
        const char* suffix;
        IntField field;
    };
    const IntArrayField intFields[7] = {
        {"TLeft", [](P& p, int g, int i) { return &p.groups[g].textLeft[i]; }},
        {"TTop", [](P& p, int g, int i) { return &p.groups[g].textTop[i]; }},
        {"TSize", [](P& p, int g, int i) { return &p.groups[g].textSize[i]; }},
        {"ILeft", [](P& p, int g, int i) { return &p.groups[g].imageLeft[i]; }},
        {"ITop", [](P& p, int g, int i) { return &p.groups[g].imageTop[i]; }},
        {"IWidth", [](P& p, int g, int i) { return &p.groups[g].imageWidth[i]; }},
        {"IHeight", [](P& p, int g, int i) { return &p.groups[g].imageHeight[i]; }},
    };
    for (int g = 0; g < P::kGroups; ++g) {
        for (const IntArrayField& f : intFields) {
            e.push_back({named(kGroupNames[g], f.suffix), ParamType::IntArray, P::kGroupItems,
                         kMaxPosition, g, f.field, nullptr});
        }
    }
    for (int g = 0; g < P::kGroups; ++g) {
        // The limit 8 counts the terminating zero, so seven bytes of a colour are kept.
        e.push_back({named(kGroupNames[g], "TColor"), ParamType::StringArray, P::kGroupItems, 8, g,
                     nullptr, [](P& p, int gr, int i) { return &p.groups[gr].textColour[i]; }});
        e.push_back({named(kGroupNames[g], "Text"), ParamType::StringArray, P::kGroupItems, 1000, g,
                     nullptr, [](P& p, int gr, int i) { return &p.groups[gr].text[i]; }});
        e.push_back({named(kGroupNames[g], "Img"), ParamType::StringArray, P::kGroupItems, 1000, g,
                     nullptr, [](P& p, int gr, int i) { return &p.groups[gr].image[i]; }});
    }
    return e;
}

// Built on the first call and shared by all later ones; nothing changes it afterwards.
const std::vector<ParamEntry>& entries() {
    static const std::vector<ParamEntry> table = buildEntries();
    return table;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
}

// Decimal digits at at, at least one; false when there are none or the
// number grows past limit.
bool readNumber(std::string_view text, std::size_t& at, int64_t limit, int64_t& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && isDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        // Testing after every digit also keeps value from overflowing on a long run of digits.
        // With limit 3, "12" passes at 1 and fails at 12.
        if (value > limit) {
            return false;
        }
        ++at;
    }
    return at > start;
}

// One statement from at; at moves past its ";". False: a bad statement.
bool parseStatement(KyozaiParameters& params, std::string_view line, std::size_t& at) {
    const std::string_view rest = line.substr(at);
    // Names are compared as prefixes. When the text behind the prefix does not fit the entry, the
    // loop goes on to the next name instead of failing at once.
    for (const ParamEntry& entry : entries()) {
        const std::string_view name = entry.name;
        if (rest.substr(0, name.size()) != name) {
            continue;
        }
        std::size_t pos = at + name.size();
        const bool isArray =
            entry.type == ParamType::StringArray || entry.type == ParamType::IntArray;
        skipBlanks(line, pos);
        int64_t index = 0;
        if (isArray) {
            // The index is digits right after "[" and right before "]".
            if (pos >= line.size() || line[pos] != '[') {
                continue;
            }
            ++pos;
            // The limit here is count itself, so for aSEC with its 10 elements index 11 fails at
            // once, while 10 gets through and is refused after the "=".
            if (!readNumber(line, pos, entry.count, index) || pos >= line.size() ||
                line[pos] != ']') {
                return false;
            }
            ++pos;
            skipBlanks(line, pos);
        }
        if (pos >= line.size() || line[pos] != '=') {
            continue;
        }
        ++pos;
        // Keeps the accessors inside their arrays. A single value has index 0 and count 1 and
        // passes.
        if (index >= entry.count) {
            return false;
        }
        skipBlanks(line, pos);
        const int i = static_cast<int>(index);
        if (entry.type == ParamType::String || entry.type == ParamType::StringArray) {
            if (pos >= line.size() || line[pos] != '"') {
                return false;
            }
            // There is no escape character: the next quote ends the value. A quote byte is never
            // the second byte of a code page 932 character, so the byte search cannot stop inside
            // one. Quotes wanted in the text have to come as entities, which only the string
            // arrays decode.
            const std::size_t close = line.find('"', pos + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            std::string value(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            skipBlanks(line, pos);
            if (pos >= line.size() || line[pos] != ';') {
                return false;
            }
            // Cut first and decoded afterwards: every replacement is shorter than its form, so the
            // result still fits the limit. An aCorrect text keeps at most 63 bytes.
            if (value.size() > static_cast<std::size_t>(entry.limit - 1)) {
                value.resize(static_cast<std::size_t>(entry.limit - 1));
            }
            if (entry.type == ParamType::StringArray) {
                value = DecodeHtmlEntities(value);
            }
            *entry.strings(params, entry.group, i) = std::move(value);
        } else {
            int64_t value = 0;
            // The ";" must follow the last digit directly, unlike after a string, where blanks may
            // stand between. A minus sign is no digit, so negative values are refused.
            if (!readNumber(line, pos, entry.limit, value) || pos >= line.size() ||
                line[pos] != ';') {
                return false;
            }
            *entry.ints(params, entry.group, i) = static_cast<int32_t>(value);
        }
        // Moves on only after the value is stored. In "aCNT=2;aSEC[0]=1;" at goes from 0 to 7,
        // where the next statement begins.
        at = pos + 1;
        return true;
    }
    return false;
}

// A line as the reader hands it over: cut at its first CR and its first LF.
std::string_view cutLine(const char* buffer) {
    std::string_view line(buffer);
    const std::size_t end = line.find_first_of("\r\n");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

} // namespace

// Positions and sizes start at -1, which the parser cannot produce because its numbers begin at 0.
// It therefore marks a value the block did not give, while 0 stays a real position.
void KyozaiParameters::Reset() {
    srcIndex.clear();
    for (std::string& s : aCorrect) {
        s.clear();
    }
    for (std::string& s : aCHOICE) {
        s.clear();
    }
    ansStyle = aCNT = scrHeight = 0;
    ShowAns.fill(0);
    aSEC.fill(0);
    aSTYLE.fill(0);
    for (auto* array : {&aLEFT, &aTOP, &aWIDTH, &aHEIGHT}) {
        array->fill(-1);
    }
    for (Group& g : groups) {
        for (auto* array : {&g.textLeft, &g.textTop, &g.textSize, &g.imageLeft, &g.imageTop,
                            &g.imageWidth, &g.imageHeight}) {
            array->fill(-1);
        }
        for (auto* array : {&g.textColour, &g.text, &g.image}) {
            for (std::string& s : *array) {
                s.clear();
            }
        }
    }
}

// Works through the statements of one line and stores each in params as it goes. When a later
// statement is bad, the values of the earlier ones remain stored.
int KyozaiData::ParseParameterLine(std::string_view line) {
    std::size_t at = 0;
    for (;;) {
        skipBlanks(line, at);
        const std::string_view rest = line.substr(at);
        // A comment is looked for only where a statement could start, so "//" inside a quoted text
        // does no harm and "aCNT=3; // note" is accepted.
        if (rest.empty() || rest.substr(0, 2) == "//") {
            return 0;
        }
        // Compared with all that is left of the line, so the call may follow other statements but
        // nothing may follow it, not even a blank.
        if (rest == "InitHead();") {
            return 1;
        }
        if (!parseStatement(params, line, at)) {
            return -1;
        }
    }
}

// "#1A" gives 1 * 16 + 10 = 26. With more than eight digits only the last eight count, as the
// unsigned value drops its upper bits.
uint32_t ParseHex(std::string_view text) {
    uint32_t value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 16 + static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value = value * 16 + static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<uint32_t>(c - 'a' + 10);
        }
    }
    return value;
}

// The mask keeps value below 2^32, so the next multiplication by 10 fits into 64 bits.
// "4294967297" ends as 1. A result of -1 can also come from the digits "4294967295".
int32_t ParseDecimal(std::string_view text) {
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // Beyond 32 bits the value wraps as the stored integer would.
        value = (value * 10 + (c - '0')) & 0xFFFFFFFF;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Makes one pass per form in table order, so the order matters: "&amp;lt;" ends as "&lt;", because
// the passes for "<" are over when "&" is decoded. The forms are case-sensitive. "&" is never the
// second byte of a code page 932 character, so no match begins inside one.
std::string DecodeHtmlEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {"&lt;", "<"},    {"&#60;", "<"},   {"&gt;", ">"},   {"&#62;", ">"},  {"&amp;", "&"},
        {"&#38;", "&"},   {"&quot;", "\""}, {"&#34;", "\""}, {"&apos;", "'"}, {"&#39;", "'"},
        {"&frasl;", "/"}, {"&#8260;", "/"}, {"&nbsp;", " "}, {"&#160;", " "},
    };
    std::string result(text);
    for (const auto& [form, replacement] : kForms) {
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = result.find(form); at != std::string::npos;
             at = result.find(form, from)) {
            // Copies the text before the match, then the replacement. For "a&lt;b" out becomes
            // "a<" and from 5, and the "b" is added after the loop.
            out.append(result, from, at - from).append(replacement);
            from = at + form.size();
        }
        out.append(result, from, std::string::npos);
        result = std::move(out);
    }
    return result;
}

// Walks through the file by states: 0 expects the first line, 1 looks for the script tag, 2 reads
// the parameter block, 3 is behind it. It does not clear params, so values of an earlier read
// survive unless Reset runs first.
int KyozaiData::readExecHtml(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return DOWNLOAD_CANNOT_OPEN;
    }
    int state = 0;
    // At most 999 bytes a line, as the reader's buffer of 1000 takes them.
    char buffer[1000];
    // A longer line arrives in pieces, each handled as a line of its own; in the block, a piece
    // that ends inside a statement is a bad line.
    while (std::fgets(buffer, sizeof buffer, file.get())) {
        const std::string_view line = cutLine(buffer);
        switch (state) {
        case 0:
            if (line != "<HTML>") {
                return DOWNLOAD_NOT_HTML;
            }
            state = 1;
            break;
        case 1:
            // The tag must fill the whole line in exactly this spelling; other lines before it are
            // passed over.
            if (line == "<script language=JavaScript>") {
                state = 2;
            }
            break;
        case 2: {
            const int result = ParseParameterLine(line);
            if (result < 0) {
                return DOWNLOAD_BAD_LINE;
            }
            if (result == 1) {
                state = 3;
            }
            break;
        }
        case 3:
            if (line != "</HTML>") {
                return 0;
            }
            break;
        default:
            return DOWNLOAD_STATE;
        }
    }
    return DOWNLOAD_EARLY_END;
}

} // namespace folvane
