/*
 * Reads the binder's window handle out of the start parameters and sends texts to it.
 * LoggedBinderWindow traces the raw value and leaves the reading to BinderWindow; the handle then
 * goes to SendBinderAnswer, which takes 0 as "no binder".
 */
#include "dokubox/shell/app/handoff/binder_answers.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"

#include <cstdlib>

namespace dokubox {

platform::WindowHandle BinderWindow(const std::map<std::string, std::string>& startParameters) {
    const auto it = startParameters.find(std::string(service::kStartKeyWindow));
    if (it == startParameters.end())
        return 0;
    // Trailing text is dropped and text without a leading number gives 0, so "12ab" is window 12
    // and "x" counts as missing.
    return static_cast<platform::WindowHandle>(std::atoi(it->second.c_str()));
}

platform::WindowHandle LoggedBinderWindow(CFolderController& controller) {
    const std::map<std::string, std::string>& parameters = controller.GetStartValues().parameters;
    const auto hwnd = parameters.find(std::string(service::kStartKeyWindow));
    controller.GetLog().TraceTagged("[HWND]",
                                    hwnd != parameters.end() ? hwnd->second : std::string());
    return BinderWindow(parameters);
}

std::string WindowAnswer(platform::WindowHandle frame) {
    return std::string(service::kReplyWindow) + std::to_string(frame);
}

bool SendBinderAnswer(platform::WindowHandle binder, const std::string& text) {
    // A missing and an unreadable "HWND" both arrive here as 0.
    if (binder == 0)
        return false;
    return platform::sendWindowMessage(binder, platform::copyDataText(text)).ok();
}

} // namespace dokubox
