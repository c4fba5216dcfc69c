/*
 * Looks at one window per call; the caller's loop breaks on false, so the first match is kept.
 */
#include "support/titlekill/title_search.h"

#include "service/text/text_util.h"

namespace support::titlekill {

bool EnumTitleProc(const platform::WindowInfo& window, TitleSearch& search) {
    if (!service::TitleHoldsText(window.title, search.text))
        return true;
    search.window = window;
    return false;
}

} // namespace support::titlekill
