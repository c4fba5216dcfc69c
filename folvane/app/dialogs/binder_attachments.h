#pragma once
// The application's attachment dialogs as the page edit window's object
// menu asks for them: each dialog over the document and the binder's sound
// player.

#include "folvane/editor/attachment_dialog_interface.h"

namespace folvane {

class CPageDocument;
class MciSound;

class BinderAttachmentDialogs final : public AttachmentDialogs {
public:
    BinderAttachmentDialogs(CPageDocument& document, MciSound& sound)
        : document_(document), sound_(sound) {}

    bool EditLink(QWidget* owner, std::u16string& link) override;
    bool ConfirmLinkRemoval(QWidget* owner, const std::u16string& link) override;
    bool AttachFile(QWidget* owner, int& number) override;
    bool RemoveFile(QWidget* owner, int number) override;
    bool AttachSound(QWidget* owner, int& number) override;
    bool RemoveSound(QWidget* owner, int number) override;

private:
    CPageDocument& document_;
    MciSound& sound_;
};

} // namespace folvane
