#pragma once
// The virtual-key codes of the keys that move or delete, as the programs'
// key handlers compare them, and the code of a Qt key.

namespace platform {

enum VirtualKey : int {
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
};

// The virtual key of a Qt key (Qt::Key): End, Home, the four arrows and
// Delete; 0 for any other key.
int virtualKeyOf(int qtKey);

} // namespace platform
