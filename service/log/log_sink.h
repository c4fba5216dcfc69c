#pragma once
// Where the protocol code of the service layer reports what it does. A
// program hands in its own log (the folder client's developer log, for one);
// a null sink means nothing is reported. Callers never hand it a secret.

#include <string_view>

namespace service {

class ILogSink {
public:
    virtual ~ILogSink() = default;
    // A start-up text, taken as it is (line breaks included), that goes in
    // front of the next entry.
    virtual void LogPending(std::string_view text) = 0;
    // An error entry: its tag, then the text.
    virtual void LogError(std::string_view tag, std::string_view text) = 0;
    // A trace entry.
    virtual void LogTrace(std::string_view text) = 0;
};

} // namespace service
