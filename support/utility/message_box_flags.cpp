/*
 * Turns a page's list of flag names into a number, and that number into the parts a box can show.
 * The first step accepts any mix of names, and the second refuses values that name no box, so
 * callers run them in that order and handle nullopt.
 */
#include "support/utility/message_box_flags.h"

namespace support::utility {
namespace {

struct FlagName {
    std::string_view name;
    std::uint32_t value;
};

// Several names share a value, and those worth 0 change nothing, so "MB_OK" and an unknown name
// give the same flags.
constexpr FlagName kFlags[] = {
    {"MB_ABORTRETRYIGNORE", 0x2},
    {"MB_HELP", 0x4000},
    {"MB_OK", 0},
    {"MB_OKCANCEL", 0x1},
    {"MB_RETRYCANCEL", 0x5},
    {"MB_YESNO", 0x4},
    {"MB_YESNOCANCEL", 0x3},
    {"MB_ICONEXCLAMATION", 0x30},
    {"MB_ICONWARNING", 0x30},
    {"MB_ICONINFORMATION", 0x40},
    {"MB_ICONASTERISK", 0x40},
    {"MB_ICONQUESTION", 0x20},
    {"MB_ICONSTOP", 0x10},
    {"MB_ICONERROR", 0x10},
    {"MB_ICONHAND", 0x10},
    {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 0x100},
    {"MB_DEFBUTTON3", 0x200},
    {"MB_DEFBUTTON4", 0x300},
    {"MB_APPLMODAL", 0},
    {"MB_SYSTEMMODAL", 0x1000},
    {"MB_TASKMODAL", 0x2000},
    {"MB_DEFAULT_DESKTOP_ONLY", 0x20000},
    {"MB_RIGHT", 0x80000},
    {"MB_RTLREADING", 0x100000},
    {"MB_SETFOREGROUND", 0x10000},
    {"MB_TOPMOST", 0x40000},
    {"MB_SERVICE_NOTIFICATION", 0x200000},
    {"MB_SERVICE_NOTIFICATION_NT3X", 0x40000},
};

} // namespace

std::uint32_t MessageBoxFlagsFromNames(std::string_view names) {
    std::uint32_t flags = 0;
    for (std::size_t start = 0;;) {
        const std::size_t bar = names.find('|', start);
        // For the last name bar is npos, and the large count takes the rest of the text.
        // "MB_YESNO|MB_ICONQUESTION" gives 0x4 | 0x20, then 0x2024 with kMbTaskModal.
        const std::string_view name = names.substr(start, bar - start);
        for (const FlagName& flag : kFlags) {
            if (flag.name == name) {
                flags |= flag.value;
            }
        }
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return flags | kMbTaskModal;
}

std::optional<MessageBoxLook> MessageBoxLookOf(std::uint32_t flags) {
    MessageBoxLook look;
    look.buttons = static_cast<int>(flags & 0xF);
    look.icon = static_cast<int>(flags & 0xF0);
    // 0x100 becomes 1, the second button.
    look.defaultButton = static_cast<int>((flags & 0xF00) >> 8);
    if (look.buttons > 5 ||
        (look.icon != 0 && look.icon != 0x10 && look.icon != 0x20 && look.icon != 0x30 &&
         look.icon != 0x40) ||
        look.defaultButton > 3) {
        return std::nullopt;
    }
    return look;
}

} // namespace support::utility
