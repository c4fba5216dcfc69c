/*
 * Writes the document to a path and reports the outcome in a box, taking a status of 0 as success.
 */
#include "folvane/app/dialogs/binder_file_save.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

namespace folvane {

bool SaveBinderFile(QWidget* owner, CPageDocument& document, const std::string& path) {
    int status = 0;
    {
        // The inner scope ends the wait cursor before either box opens.
        const platform::ScopedWaitCursor wait;
        status = document.Save(path);
    }
    // A failed save leaves the modified flag alone.
    if (status != 0) {
        ShowMessageByKind(owner, MessageKind::Exclamation, XFILE::GetStatusText(status));
        return false;
    }
    ShowMessageByKind(owner, MessageKind::Information, platform::sjis("ほぞんしました"));
    document.SetModified(false);
    return true;
}

} // namespace folvane
