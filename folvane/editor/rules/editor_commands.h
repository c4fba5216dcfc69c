#pragma once
// The editor's command table: every command the binder's editor knows, with
// its menu text, the window that carries it out, and the keys that send it.
// Menus, accelerators and tool bars all take their commands from here; a
// window registers a handler for each command it has built, and a command
// without a handler is shown disabled and does nothing.

#include <Qt>

#include <optional>
#include <span>

namespace folvane {

// The window whose command handlers carry a command out.
enum class CommandWindow {
    View,     // the child view: creating, formatting, arranging, pages, files
    PageList, // its right-click menu
    PageEdit, // its right-click menus
};

struct EditorCommand {
    int id = 0;
    const char* text = nullptr; // UTF-8: the menu text, or the button's
    CommandWindow window = CommandWindow::View;
};

std::span<const EditorCommand> EditorCommands();
const EditorCommand* FindEditorCommand(int id);

// The keyboard accelerators of the main frame: the key and its modifiers,
// and the command they send.
struct Accelerator {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;
};
std::span<const Accelerator> EditorAccelerators();
// The command a key sends; nothing when the key is no accelerator.
std::optional<int> AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers);

// Command identifiers the editor's code names.
namespace command {
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kFreeRotation = 32829;
inline constexpr int kRotateRight = 32830;
inline constexpr int kRotateLeft = 32831;
inline constexpr int kFlipVertical = 32832;
inline constexpr int kFlipHorizontal = 32833;
inline constexpr int kUndoRotation = 32836;
inline constexpr int kForward = 32837;
inline constexpr int kBackward = 32838;
inline constexpr int kToFront = 32839;
inline constexpr int kToBack = 32840;
inline constexpr int kShapeProperties = 32834;
inline constexpr int kLineSpacingWider = 32976;
inline constexpr int kLineSpacingNarrower = 32977;
inline constexpr int kPageCopy = 32994;
inline constexpr int kPagePaste = 32993;
inline constexpr int kPageName = 32874;
} // namespace command

} // namespace folvane
