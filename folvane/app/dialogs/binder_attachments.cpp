/*
 * Each call builds one modal dialog on the stack, fills its public fields, runs it and turns a
 * DoModal result of 1 into true. The caller's link or number is written back on that path alone,
 * so cancelling leaves it as it was. The file and sound removal dialogs delete the entry
 * themselves, while the link one merely asks and leaves the change to the caller.
 */
#include "folvane/app/dialogs/binder_attachments.h"

#include "folvane/app/dialogs/file_link_sound_dialogs.h"

namespace folvane {

bool BinderAttachmentDialogs::EditLink(QWidget* owner, std::u16string& link) {
    CLinkStringDialog dialog(owner);
    dialog.link = QString::fromStdU16String(link);
    if (dialog.DoModal() != 1) {
        return false;
    }
    link = dialog.link.toStdU16String();
    return true;
}

bool BinderAttachmentDialogs::ConfirmLinkRemoval(QWidget* owner, const std::u16string& link) {
    CPeelLinkDlg dialog(owner);
    dialog.link = QString::fromStdU16String(link);
    return dialog.DoModal() == 1;
}

// A negative number has the dialog look for a free slot, so number may come back changed.
bool BinderAttachmentDialogs::AttachFile(QWidget* owner, int& number) {
    CFilePropertyDialog dialog(owner, document_);
    dialog.number = number;
    if (dialog.DoModal() != 1) {
        return false;
    }
    number = dialog.number;
    return true;
}

bool BinderAttachmentDialogs::RemoveFile(QWidget* owner, int number) {
    CPeelFileDlg dialog(owner, document_);
    dialog.number = number;
    return dialog.DoModal() == 1;
}

bool BinderAttachmentDialogs::AttachSound(QWidget* owner, int& number) {
    CSoundPropertyDialog dialog(owner, document_, sound_);
    dialog.number = number;
    if (dialog.DoModal() != 1) {
        return false;
    }
    number = dialog.number;
    return true;
}

bool BinderAttachmentDialogs::RemoveSound(QWidget* owner, int number) {
    CPeelSoundDlg dialog(owner, document_, sound_);
    dialog.number = number;
    return dialog.DoModal() == 1;
}

} // namespace folvane
