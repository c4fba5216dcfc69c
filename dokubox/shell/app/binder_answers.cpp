/*
 * Reads the binder's window handle from the start values, and builds and sends the texts that go
 * to that window.
 */
#include "dokubox/shell/app/binder_answers.h"

#include "dokubox/server/crypt/valto_crypt.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"

#include <cstdlib>

namespace dokubox {

platform::WindowHandle BinderWindow(const CValtoCrypt& startParameters) {
    const auto it = startParameters.values.find(std::string(service::kStartKeyWindow));
    if (it == startParameters.values.end())
        return 0;
    // Text without a leading number gives 0 as well, the same result as a missing value.
    return static_cast<platform::WindowHandle>(std::atoi(it->second.c_str()));
}

std::string WindowAnswer(platform::WindowHandle frame) {
    return std::string(service::kReplyWindow) + std::to_string(frame);
}

bool SendBinderAnswer(platform::WindowHandle binder, const std::string& text) {
    // 0 is what BinderWindow gives without a usable handle, so no send is tried.
    if (binder == 0)
        return false;
    return platform::sendWindowMessage(binder, platform::copyDataText(text)).ok();
}

} // namespace dokubox
