#include "support/titlekill/title_kill.h"

#include "platform/text.h"
#include "support/titlekill/title_search.h"

#include <unistd.h>

namespace support::titlekill {

const char* const kUsageLine = "verudozuv [Window_TitleName(部分一致)]";

int TitleKill::Run(const std::vector<std::string>& arguments) {
    // An empty text is held by every title: it would end every program.
    if (arguments.size() != 1 || arguments.front().empty()) {
        host.printError(kUsageLine);
        return 1;
    }
    std::string text;
    if (!platform::tryUtf8ToCp932(arguments.front(), text))
        return 0; // no title (code page 932) can hold it
    if (!FindWindowByTitlePart(text))
        return 0;
    do {
        TerminateWindowProcess(text);
    } while (FindWindowByTitlePart(text));
    return 0;
}

std::optional<platform::WindowInfo> TitleKill::FindWindowByTitlePart(std::string_view text) {
    TitleSearch search{std::nullopt, text};
    for (const platform::WindowInfo& window : host.listWindows()) {
        if (dealtWith.contains(window.handle) || notEnded.contains(window.pid) ||
            window.pid == ::getpid())
            continue;
        if (!EnumTitleProc(window, search))
            break;
    }
    return search.window;
}

int TitleKill::TerminateWindowProcess(const std::string& text) {
    const auto window = FindWindowByTitlePart(text);
    if (!window)
        return 0;
    // A window still listed after its process has ended (its entry held by a
    // child) is not tried again.
    dealtWith.insert(window->handle);
    if (!host.endProcess(*window)) {
        // Once per process: a window that cannot be ended would come back on
        // every pass.
        notEnded.insert(window->pid);
        host.showFailure("[ " + text + " ] " + platform::sjis("の停止に失敗しました"));
    }
    return 0;
}

} // namespace support::titlekill
