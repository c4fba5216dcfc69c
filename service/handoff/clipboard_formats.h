#pragma once
// The private clipboard and drag formats of the folder client. The binder
// accepts the first one, so both programs take the names from here. Each
// name travels as its own MIME type.

#include <string>
#include <string_view>

namespace service {

inline constexpr std::string_view kFormatHdropEx = "ValtoDokuboxHdropEx";
inline constexpr std::string_view kFormatFolvaneTitle = "ValtoCopyFolvaneTitle";
inline constexpr std::string_view kFormatFromPath = "ValtoCopyFromPath";

// The MIME type that carries a registered format name, the same in every
// process: "application/x-valto-" + name.
inline std::string ClipboardMimeType(std::string_view formatName) {
    return "application/x-valto-" + std::string(formatName);
}

} // namespace service
