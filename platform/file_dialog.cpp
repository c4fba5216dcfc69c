#include "platform/file_dialog.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QScrollBar>

namespace platform {

void fitFileDialogSidebar(QFileDialog& dialog) {
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (sidebar == nullptr)
        return; // the desktop's own dialog
    const int names = sidebar->sizeHintForColumn(0);
    if (names <= 0)
        return;
    // The names, the view's frame and room for a scroll bar when the
    // places grow.
    sidebar->setMinimumWidth(names + 2 * sidebar->frameWidth() +
                             sidebar->verticalScrollBar()->sizeHint().width());
}

} // namespace platform
