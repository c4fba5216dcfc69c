/*
 * Makes menu actions that carry their command id as data, so that the chosen action can be turned
 * back into a command.
 */
#include "dokubox/shell/app/views/shell_commands.h"

#include "dokubox/model/core/folder_controller.h"
#include "platform/qt_text.h"

#include <QMenu>

namespace dokubox {

bool IsCommandBuilt(int /*command*/) {
    return true;
}

QAction* AddCommand(QMenu& menu, const char* utf8Text, int command, bool enabled) {
    QAction* action = menu.addAction(platform::qsjis(utf8Text));
    action->setData(command);
    // IsCommandBuilt accepts every id, so `enabled` alone decides.
    action->setEnabled(enabled && IsCommandBuilt(command));
    return action;
}

} // namespace dokubox
