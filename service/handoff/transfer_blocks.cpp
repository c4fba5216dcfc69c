/*
 * Builds the transfer blocks by appending to a string and reads them back with a position that
 * moves only forward. Both list readers get their start from ListStart, then take NUL-ended texts
 * with TakeText until an item would begin with a NUL. Any failed step returns nullopt, so the
 * items gathered so far are dropped and a caller sees a whole list or none. The URI list has no
 * offset or NULs and is read line by line instead.
 */
#include "service/handoff/transfer_blocks.h"

#include "platform/ascii.h"

namespace service {
namespace {

constexpr std::uint32_t kListOffset = 4;

// Shifting the bytes out, lowest first, gives the little-endian layout whatever the byte order of
// the machine: 4 becomes 04 00 00 00.
void PutU32(std::string& block, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        block.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The caller must have checked that four bytes remain at `at`. The step through unsigned char
// matters where char is signed: a byte of 0x80 or more would otherwise widen to a negative number
// and set all the higher bits.
std::uint32_t GetU32(std::string_view block, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[at + i])) << (8 * i);
    }
    return value;
}

// The text from `at` to the next NUL, which must lie inside the block; `at`
// moves past the NUL.
std::optional<std::string> TakeText(std::string_view block, std::size_t& at) {
    // A position at the very end finds nothing and so is refused like a text without its NUL.
    const std::size_t end = block.find('\0', at);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(block.substr(at, end - at));
    at = end + 1;
    return text;
}

// Where the list starts: the offset held at the front, inside the block.
std::optional<std::size_t> ListStart(std::string_view block) {
    if (block.size() < kListOffset) {
        return std::nullopt;
    }
    const std::uint32_t offset = GetU32(block, 0);
    // An offset below 4 would point into itself, and one equal to the size leaves no byte for the
    // closing NUL. Offsets above 4 are accepted, and the bytes they skip are ignored.
    if (offset < kListOffset || offset >= block.size()) {
        return std::nullopt;
    }
    return offset;
}

// The slash is kept so that the path's parts stay visible in the URL. A percent sign is not in the
// set and gets escaped, or the reader would take it for the start of an escape.
bool KeepsAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-' || c == '_' || c == '.' || c == '~';
}

} // namespace

// A kind needs a low byte other than 0, since that byte comes first and a 0 there ends the list:
// 256 would be stored as 00 01 00 00 and hide its record and those after it. A NUL inside a path
// would likewise end it early.
std::string BuildHdropEx(const std::vector<TransferRecord>& records) {
    std::string block;
    PutU32(block, kListOffset);
    for (const TransferRecord& record : records) {
        PutU32(block, record.kind);
        block += record.path;
        block.push_back('\0');
    }
    block.append(2, '\0');
    return block;
}

std::optional<std::vector<TransferRecord>> ParseHdropEx(std::string_view block) {
    std::optional<std::size_t> at = ListStart(block);
    if (!at) {
        return std::nullopt;
    }
    std::vector<TransferRecord> records;
    while (true) {
        if (*at >= block.size()) {
            return std::nullopt; // the list has no end
        }
        // One NUL is enough to end the list; the second one that the builder writes is not asked
        // for, nor is anything after it looked at.
        if (block[*at] == '\0') {
            return records;
        }
        // The check above keeps the position below the size, so this subtraction cannot wrap
        // around.
        if (block.size() - *at < 4) {
            return std::nullopt;
        }
        TransferRecord record;
        record.kind = GetU32(block, *at);
        *at += 4;
        std::optional<std::string> path = TakeText(block, *at);
        if (!path) {
            return std::nullopt;
        }
        record.path = std::move(*path);
        records.push_back(std::move(record));
    }
}

// An empty title is written as a lone NUL, which a reader takes for the end of the list, so the
// titles after it are lost to it.
std::string BuildTitleList(const std::vector<std::string>& titles) {
    std::string block;
    PutU32(block, kListOffset);
    for (const std::string& title : titles) {
        block += title;
        block.push_back('\0');
    }
    block.append(2, '\0');
    return block;
}

std::optional<std::vector<std::string>> ParseTitleList(std::string_view block) {
    std::optional<std::size_t> at = ListStart(block);
    if (!at) {
        return std::nullopt;
    }
    std::vector<std::string> titles;
    while (true) {
        if (*at >= block.size()) {
            return std::nullopt;
        }
        if (block[*at] == '\0') {
            return titles;
        }
        // The first byte is known not to be NUL, so the title has at least one byte and the
        // position moves on each round.
        std::optional<std::string> title = TakeText(block, *at);
        if (!title) {
            return std::nullopt;
        }
        titles.push_back(std::move(*title));
    }
}

std::string BuildTextBlock(std::string_view text) {
    std::string block(text);
    block.push_back('\0');
    return block;
}

std::optional<std::string> ReadTextBlock(std::string_view block) {
    std::size_t at = 0;
    return TakeText(block, at);
}

std::string BuildUriList(const std::vector<std::string>& localPaths) {
    std::string list;
    for (const std::string& path : localPaths) {
        list += "file://";
        for (const char c : path) {
            const auto byte = static_cast<unsigned char>(c);
            if (KeepsAsIs(byte)) {
                list.push_back(c);
            } else {
                list.push_back('%');
                list.push_back(platform::hexDigit(byte >> 4));
                list.push_back(platform::hexDigit(byte));
            }
        }
        list += "\r\n";
    }
    return list;
}

std::optional<std::vector<std::string>> ParseUriList(std::string_view block) {
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (at < block.size()) {
        // Splitting at LF and then dropping one CR accepts both kinds of line end; a last line
        // without either is read too.
        std::size_t end = block.find('\n', at);
        if (end == std::string_view::npos) {
            end = block.size();
        }
        std::string_view line = block.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        constexpr std::string_view kScheme = "file:";
        if (!platform::startsWithIgnoringAsciiCase(line, kScheme)) {
            return std::nullopt;
        }
        std::string_view rest = line.substr(kScheme.size());
        // After two slashes comes a host, which runs to the next slash; that slash stays as the
        // start of the path. With "file:/a" there is no host part to pass over.
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            if (slash == std::string_view::npos) {
                return std::nullopt;
            }
            const std::string_view host = rest.substr(0, slash);
            if (!host.empty() && !platform::equalsIgnoringAsciiCase(host, "localhost")) {
                return std::nullopt;
            }
            rest.remove_prefix(slash);
        }
        if (rest.empty() || rest.front() != '/') {
            return std::nullopt;
        }
        std::string path;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // The cast keeps UTF-8 bytes of 0x80 and more from counting as negative, and so as
            // control bytes, where char is signed.
            if (static_cast<unsigned char>(rest[i]) < 0x20 || rest[i] == 0x7F) {
                return std::nullopt; // a URI never holds a control byte as it is
            }
            if (rest[i] != '%') {
                path.push_back(rest[i]);
                continue;
            }
            // Both digits must lie inside the line: in "/a%4" the percent sign is at 2 and the
            // size is 4, so the escape is refused unread.
            const int high = i + 2 < rest.size() ? platform::hexDigitValue(rest[i + 1]) : -1;
            const int low = i + 2 < rest.size() ? platform::hexDigitValue(rest[i + 2]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0)) {
                return std::nullopt;
            }
            // For "%2f" this gives 2 * 16 + 15 = 47, a slash. The step of 2 passes the digits, and
            // the loop's own step passes the percent sign.
            path.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace service
