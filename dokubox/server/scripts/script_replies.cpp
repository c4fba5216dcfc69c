/*
 * Turns reply texts into records and success flags. Each reader cuts the reply into lines,
 * compares the leading lines with the script's magic word, the OK line and, where the script
 * echoes it, the func or kind, and then reads its rows or data line. The readers differ in
 * strictness: a short resource-room row is skipped, while a malformed user-directory row fails the
 * whole reply. The home-folder text has a writer and a reader here that must agree on the
 * separator and on the order of the three parts.
 */
#include "dokubox/server/scripts/script_replies.h"

#include "service/text/text_util.h"

#include <climits>

namespace dokubox {

namespace {

const char kResourceRoomMagic[] = "DOKUBIX_QUERY_DR";
const char kUserDirectoryMagic[] = "DX2_USER";
const char kHomeFolderMagic[] = "DX2_HOME";
const char kOk[] = "OK";
const char kEnd[] = "END";

// Lines 1 to 3 of a resource-room reply. Each check applies only when its line
// exists; okRequired makes a reply that stops before the "OK" line fail.
bool CheckResourceRoomHeader(const std::vector<std::string>& lines, int func, bool okRequired) {
    if (lines.size() >= 1 && lines[0] != kResourceRoomMagic)
        return false;
    // The server echoes the func, so a reply that belongs to another kind of request is not taken
    // for this one.
    if (lines.size() >= 2 && lines[1] != service::IntToString(func))
        return false;
    if (lines.size() >= 3 && lines[2] != kOk)
        return false;
    return !okRequired || lines.size() >= 3;
}

std::vector<std::string> SplitRow(const std::string& line, const char* delimiter) {
    std::vector<std::string> parts;
    service::SplitString(line, delimiter, parts);
    return parts;
}

// Lines 1 to 3 of a user-directory reply; line 3 is the request's kind.
bool CheckUserDirectoryHeader(const std::vector<std::string>& lines, int kind) {
    if (lines.size() >= 1 && lines[0] != kUserDirectoryMagic)
        return false;
    if (lines.size() >= 2 && lines[1] != kOk)
        return false;
    if (lines.size() >= 3) {
        const std::string& echoed = lines[2];
        // At most nine digits are accepted, so the largest value, 999999999, fits an int and
        // LeadingNumber compares it without clamping.
        if (!service::IsAllDigits(echoed) || echoed.size() > 9 || LeadingNumber(echoed) != kind)
            return false;
    }
    return true;
}

// Shared by both list types; makeRecord decides whether the id becomes a number or stays text.
// Rows are appended to what list already holds, but a failure empties it completely, earlier
// entries included.
template <typename Record, typename MakeRecord>
bool ReadUserDirectoryRows(const std::string& reply, int kind, std::vector<Record>& list,
                           MakeRecord makeRecord) {
    const std::vector<std::string> lines = SplitReplyLines(reply);
    bool ok = CheckUserDirectoryHeader(lines, kind);
    for (std::size_t i = 3; ok && i < lines.size(); ++i) {
        if (lines[i] == kEnd)
            break;
        const std::vector<std::string> parts = SplitRow(lines[i], "\t");
        // A row must have exactly two parts. The empty line that a closing line feed leaves has
        // fewer, so a reply ending in one is accepted only if END comes before it.
        if (parts.size() != 2) {
            ok = false;
            break;
        }
        list.push_back(makeRecord(parts[0], parts[1]));
    }
    if (!ok)
        list.clear();
    return ok;
}

} // namespace

std::vector<std::string> SplitReplyLines(const std::string& reply) {
    std::vector<std::string> lines;
    service::SplitString(reply, "\n", lines);
    return lines;
}

int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    // The range from tab to carriage return covers the control characters 0x09 to 0x0D that count
    // as white space.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamped at 2147483648, one above INT_MAX, so further digits cannot overflow the long
        // long and the negated value is still a valid int. "3000000000" gives 2147483647 and
        // "-3000000000" gives -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Appends to results without clearing it, so the caller empties it first. A reply that stops
// within its header returns true with no rows, which looks the same as an empty folder.
bool ParseResourceRoomSearchReply(const std::string& reply, int func,
                                  std::vector<ResourceRoomItem>& results,
                                  std::vector<std::string>* extras) {
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (!CheckResourceRoomHeader(lines, func, false))
        return false;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (lines[i] == kEnd)
            break;
        const std::vector<std::string> parts = SplitRow(lines[i], "\t");
        // The six columns up to the time are required; a shorter row, such as an empty line, is
        // passed over and reading goes on.
        if (parts.size() < 6)
            continue;
        if (extras) {
            for (std::size_t p = 6; p < parts.size(); ++p)
                if (!parts[p].empty())
                    extras->push_back(parts[p]);
        }
        ResourceRoomItem item;
        // Any first column other than "0" makes the row a folder.
        item.isFolder = parts[0] == "0" ? 0 : 1;
        item.title = parts[1];
        item.author = parts[2];
        item.folder = parts[3];
        item.file = parts[4];
        item.registered = LeadingNumber(parts[5]);
        // A folder row can lack a file, but a data item needs both its folder and its file.
        if (item.folder.empty() || (item.isFolder == 0 && item.file.empty()))
            continue;
        results.push_back(std::move(item));
    }
    return true;
}

bool ParseResourceRoomRegistrationReply(const std::string& reply, std::string& name) {
    name.clear();
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (!CheckResourceRoomHeader(lines, RR_REQUEST_REGISTRATION, true))
        return false;
    // Exactly three lines succeed with an empty name, while a fourth line that exists but is empty
    // fails. So "OK" at the very end passes, and "OK" with a line feed behind it does not.
    if (lines.size() < 4)
        return true;
    if (lines[3].empty())
        return false;
    name = lines[3];
    return true;
}

bool ParseResourceRoomStatusReply(const std::string& reply, int func) {
    return CheckResourceRoomHeader(SplitReplyLines(reply), func, true);
}

bool ParseUserDirectoryReply(const std::string& reply, int kind, std::vector<IdNameRecord>& list) {
    return ReadUserDirectoryRows(reply, kind, list,
                                 [](const std::string& id, const std::string& name) {
                                     return IdNameRecord{LeadingNumber(id), name};
                                 });
}

bool ParseUserDirectoryReply(const std::string& reply, int kind, std::vector<StudentRecord>& list) {
    return ReadUserDirectoryRows(reply, kind, list,
                                 [](const std::string& id, const std::string& name) {
                                     return StudentRecord{id, name};
                                 });
}

bool ParseHomeFolderReply(const std::string& reply, bool store, std::string& data) {
    data.clear();
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (lines.size() >= 1 && lines[0] != kHomeFolderMagic)
        return false;
    if (lines.size() >= 2 && lines[1] != kOk)
        return false;
    // A store needs the OK line to count. A load that ends early returns true with data empty, so
    // the caller has to handle an empty text.
    if (store)
        return lines.size() >= 2;
    if (lines.size() >= 3)
        data = lines[2];
    return true;
}

bool ParseRetrieveReply(const std::string& reply) {
    const std::vector<std::string> lines = SplitReplyLines(reply);
    return lines.size() >= 2 && lines[0] == "DX2_RETRV" && lines[1] == kOk;
}

std::string HomeFolderText(const HomeFolderInfo& info) {
    return service::IntToString(info.kind) + '\x0B' + info.path + '\x0B' + info.homeKey;
}

bool SplitHomeFolderText(const std::string& text, HomeFolderInfo& out) {
    // A 0x0B inside the path or key would give more than three parts, so such a record could not
    // be read back.
    const std::vector<std::string> parts = SplitRow(text, "\x0B");
    if (parts.size() != 3)
        return false;
    out.kind = LeadingNumber(parts[0]);
    out.path = parts[1];
    out.homeKey = parts[2];
    return true;
}

} // namespace dokubox
