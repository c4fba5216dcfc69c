/*
 * Appends entries to a log file in the user's temporary folder when their level is enabled. The
 * level is read from the environment once, at construction. Entries reach the file through Write,
 * which opens it on first use and keeps it open; start-up texts only collect in pending and go out
 * in front of the next entry. The class does no locking of its own, so calls on one instance must
 * not overlap.
 */
#include "dokubox/server/util/debug_log.h"

#include "platform/paths.h"
#include "service/text/text_util.h"

#include <cstdarg>
#include <cstdlib>
#include <unistd.h>

namespace dokubox {
namespace {

int LevelFromEnvironment() {
    const char* value = std::getenv("VALTO_DEBUG_LOG");
    if (value == nullptr || *value == '\0') {
        return 0;
    }
    char* end = nullptr;
    const long level = std::strtol(value, &end, 10);
    // The whole text must be a number: "2x" and "-1" give 0, while "7" is cut to 2.
    if (*end != '\0' || level < 0) {
        return 0;
    }
    return level > 2 ? 2 : static_cast<int>(level);
}

// write may take only part of the text, so the loop sends the rest; an error or a count of 0 ends
// it.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// titlePrefix reads the member name, which works because the class declares name before it.
CDebugLog::CDebugLog(std::string channelName)
    : level(LevelFromEnvironment()), name(std::move(channelName)), titlePrefix(name + " - ") {}

CDebugLog::~CDebugLog() = default;

std::string CDebugLog::OutputPath() const {
    return platform::userTempDir() + "/" + name;
}

bool CDebugLog::OpenOutput() {
    return output.IsValid() || output.OpenForAppend(OutputPath());
}

void CDebugLog::Write(int entryLevel, const char* text) {
    if (entryLevel > level || text == nullptr) {
        return;
    }
    if (!OpenOutput()) {
        return; // the entry is lost; pending stays for the next attempt
    }
    // One write per entry, so entries of several instances do not interleave.
    std::string entry = pending;
    entry += text;
    entry += "\r\n";
    // After a failed write pending is kept and goes in front of the next entry.
    if (WriteAll(output.Get(), entry)) {
        pending.clear();
    }
}

void CDebugLog::Trace(const char* format, ...) {
    // Tested here as well as in Write, which spares the formatting.
    if (level < 2) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    Write(2, text.c_str());
}

void CDebugLog::TraceTagged(const std::string& tag, const std::string& text) {
    if (level >= 2) {
        Write(2, (tag + "\r\n" + text).c_str());
    }
}

void CDebugLog::ErrorTagged(const std::string& tag, const std::string& text) {
    if (level >= 1) {
        Write(1, (tag + "\r\n" + text).c_str());
    }
}

void CDebugLog::BufferText(const std::string& text) {
    if (buffering != 0) {
        pending += text;
        pending += "\r\n";
    }
}

void CDebugLog::BufferPrintf(const char* format, ...) {
    if (buffering == 0) {
        return;
    }
    va_list args;
    va_start(args, format);
    pending += service::FormatStringV(format, args);
    va_end(args);
}

void CDebugLog::LogPending(std::string_view text) {
    if (buffering != 0) {
        pending += text;
    }
}

void CDebugLog::LogError(std::string_view tag, std::string_view text) {
    ErrorTagged(std::string(tag), std::string(text));
}

void CDebugLog::LogTrace(std::string_view text) {
    // Copied because Write needs a NUL-terminated text, which a view need not be.
    Write(2, std::string(text).c_str());
}

} // namespace dokubox
