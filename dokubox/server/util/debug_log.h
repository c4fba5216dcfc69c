#pragma once
// The folder client's developer log. Entries of level 1 (errors) and 2
// (trace) are written only when the log's level is at least theirs; a log
// starts at level 0 and nothing in the program raises it, so normally nothing
// is written. A developer sets VALTO_DEBUG_LOG=<level> to see the entries:
// they are appended, CR LF separated, to the file "<channel name>" in the
// user's own temporary folder (one a user: in a shared one, the second
// user could not write the first one's file). Start-up texts collect in a
// pending buffer that goes in front of the first entry written.
//
// Entries are code page 932 text, as the client's own texts are: a caller
// converts a local path (UTF-8) before it logs it. Callers never hand it a
// password or other secret.

#include "dokubox/server/util/file_handle.h"
#include "service/log/log_sink.h"

#include <string>

namespace dokubox {

class CDebugLog : public service::ILogSink {
public:
    // The level comes from VALTO_DEBUG_LOG (0 when unset or not a number).
    explicit CDebugLog(std::string name);
    ~CDebugLog() override;
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // A formatted entry (cut at kFormatBufferSize) at level 2.
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // tag + "\r\n" + text as one entry, at level 2 or 1.
    void TraceTagged(const std::string& tag, const std::string& text);
    void ErrorTagged(const std::string& tag, const std::string& text);
    // A plain entry at the given level; a null text writes nothing.
    void Write(int entryLevel, const char* text);

    // Start-up texts: text + "\r\n", or the formatted text as it is.
    void BufferText(const std::string& text);
    void BufferPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The service layer's entries: a start-up text, an error, a trace.
    void LogPending(std::string_view text) override;
    void LogError(std::string_view tag, std::string_view text) override;
    void LogTrace(std::string_view text) override;

    int Level() const { return level; }
    const std::string& Name() const { return name; }
    const std::string& TitlePrefix() const { return titlePrefix; }
    const std::string& Pending() const { return pending; }
    // The file entries go to: userTempDir() + "/" + name.
    std::string OutputPath() const;

private:
    bool OpenOutput();

    int level = 0;
    std::string name;
    std::string titlePrefix;
    CFileHandle output; // the log file, opened on the first written entry
    int buffering = 1;
    std::string pending;
};

} // namespace dokubox
