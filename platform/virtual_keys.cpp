/*
 * Translates Qt key codes into the header's VirtualKey values through one stateless switch.
 */
#include "platform/virtual_keys.h"

#include <Qt>

namespace platform {

int virtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        // No VirtualKey has the value 0, so it cannot be mistaken for a key.
        return 0;
    }
}

} // namespace platform
