#pragma once
// The message box of the utility object, built from flag names as a page
// gives them: "MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2". Names are split at
// every "|" without trimming and compared case-sensitively; unknown names
// are ignored; the values are OR-ed without any test of their combination,
// and MB_TASKMODAL always.

#include <cstdint>
#include <optional>
#include <string_view>

namespace support::utility {

inline constexpr std::uint32_t kMbTaskModal = 0x2000;

// The flags of the names (code page 932), MB_TASKMODAL included.
std::uint32_t MessageBoxFlagsFromNames(std::string_view names);

// What a box of those flags shows: its buttons (the low four bits: 0 OK,
// 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/
// Cancel), its icon (0x10 stop, 0x20 question, 0x30 exclamation, 0x40
// information) and its default button (0 to 3). Modality, placement,
// reading order and the help button have no meaning here and are dropped.
// nullopt for a button or icon value that names no box.
struct MessageBoxLook {
    int buttons = 0;
    int icon = 0;
    int defaultButton = 0;
};
std::optional<MessageBoxLook> MessageBoxLookOf(std::uint32_t flags);

} // namespace support::utility
