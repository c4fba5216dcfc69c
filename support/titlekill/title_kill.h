#pragma once
// titlekill: ends every program of ours that owns a window whose title holds
// a given text, one process per pass, first match first, until no title
// holds it.

#include "platform/window_directory/window_directory.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace support::titlekill {

// "verudozuv [Window_TitleName(部分一致)]" (UTF-8), written for a wrong
// command line.
extern const char* const kUsageLine;

// What the tool needs of the system; tests give their own.
class ITitleKillHost {
public:
    virtual ~ITitleKillHost() = default;
    // The windows, in the window directory's order.
    virtual std::vector<platform::WindowInfo> listWindows() = 0;
    // Ends the window's process; true once it has ended.
    virtual bool endProcess(const platform::WindowInfo& window) = 0;
    // The box "[ %s ] の停止に失敗しました" (code page 932), waiting for the
    // user to close it.
    virtual void showFailure(const std::string& text) = 0;
    // A line on standard error (UTF-8, without its line break).
    virtual void printError(std::string_view line) = 0;
};

class TitleKill {
public:
    explicit TitleKill(ITitleKillHost& windows) : host(windows) {}

    // The whole run over the arguments after the program's name (UTF-8);
    // the exit code.
    int Run(const std::vector<std::string>& arguments);

    // The first window whose title holds text, passing over the windows
    // already dealt with and the processes that could not be ended.
    std::optional<platform::WindowInfo> FindWindowByTitlePart(std::string_view text);
    // Ends the process of the first matching window; 0.
    int TerminateWindowProcess(const std::string& text);

private:
    ITitleKillHost& host;
    std::set<platform::WindowHandle> dealtWith;
    std::set<pid_t> notEnded;
};

} // namespace support::titlekill
