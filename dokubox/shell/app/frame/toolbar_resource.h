#pragma once
// The folder client's toolbar resource and the rules that turn its items
// into buttons. A resource is a list of 16-bit words: version, picture width,
// picture height, item count, then the items. An item is a separator (0), a
// marker that sets the style of the buttons after it, or a command id.
// Markers take a picture of their own, separators none, so the picture of a
// button is its position among the non-separator items.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dokubox {

enum ToolbarMarker : std::uint16_t {
    TOOLBAR_MARK_WRAP = 36864, // right after a button: that button ends a row
    TOOLBAR_MARK_CHECK = 36865,
    TOOLBAR_MARK_BUTTON = 36866,
    TOOLBAR_MARK_CHECKGROUP = 36867, // also the style before the first marker
    TOOLBAR_MARK_DROPDOWN = 36868,
};

enum class ToolbarStyle { Button, Check, CheckGroup, DropDown, Separator };

struct ToolbarEntry {
    int command = 0; // 0 for a separator
    ToolbarStyle style = ToolbarStyle::Button;
    int picture = 0; // a separator carries the picture of the button before it
    bool wrap = false;
    bool operator==(const ToolbarEntry&) const = default;
};

struct ToolbarResource {
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<std::uint16_t> items;
};

// The resource of the main toolbar.
inline constexpr int kFolderToolbarResource = 217;
// The resource of that number; nullopt for an unknown number or a resource
// whose header does not match its items.
std::optional<ToolbarResource> LoadToolbarResource(int id);
std::optional<ToolbarResource> ParseToolbarResource(std::span<const std::uint16_t> words);

std::vector<ToolbarEntry> BuildToolbarEntries(std::span<const std::uint16_t> items);

// The tooltip of a string number (code page 932); empty when the table has
// none. The Home button's strings: 10000 for pupils, 10001 for teachers.
inline constexpr int kHomeTipPupil = 10000;
inline constexpr int kHomeTipTeacher = 10001;
std::string ToolbarTipString(int id);
// What a screen reader calls a button that shows only its picture (code
// page 932): short, as the tooltip (its description) is not; empty for a
// command the bar does not have.
std::string ToolbarButtonName(int command);

} // namespace dokubox
