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

} // namespace folvane
