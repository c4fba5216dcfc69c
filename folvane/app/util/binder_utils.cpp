#include "folvane/app/util/binder_utils.h"

#include "platform/text.h"

#include <cstdarg>

namespace folvane {

int DeleteFolderTree(const std::string& folder, int clearReadOnly) {
    if (folder.empty()) {
        return 0;
    }
    return service::DeleteLocalFolderTree(folder, clearReadOnly);
}

bool FindWindowByTitleProc(const platform::WindowInfo& window, WindowSearch& search) {
    if (!service::TitleHoldsText(window.title, search.text) || search.found == window.handle) {
        return true;
    }
    search.found = window.handle;
    return false;
}

platform::WindowHandle FindWindowByTitle(WindowSearch& search) {
    for (const platform::WindowInfo& window : platform::listWindows()) {
        if (!FindWindowByTitleProc(window, search)) {
            return search.found;
        }
    }
    return 0;
}

std::string MakeWorkFolderName(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
    char name[64];
    if (std::strftime(name, sizeof name, "%Y%m%d_%H%M%S/", &local) == 0) {
        return {};
    }
    return name;
}

std::string StripTrailingSeparator(std::string_view text, char separator) {
    std::size_t last = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += platform::charLength(text, pos)) {
        last = pos;
    }
    if (last != std::string_view::npos && last + 1 == text.size() && text[last] == separator) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = service::FormatStringV(format, args);
    va_end(args);
    return text;
}

std::string IntToText(int value) {
    return service::IntToString(value);
}

} // namespace folvane
