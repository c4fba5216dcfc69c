#pragma once
// What the page edit window's object menu asks of the application's
// attachment dialogs: each runs modally over owner and reports whether the
// user confirmed it. The attach dialogs copy the chosen file into the
// document's table themselves and hand back its entry number; the caller
// stores the number (or the link text) in the selected objects.

#include <string>

class QWidget;

namespace folvane {

class AttachmentDialogs {
public:
    virtual ~AttachmentDialogs() = default;
    // link holds the object's link at the call and the new text after OK.
    virtual bool EditLink(QWidget* owner, std::u16string& link) = 0;
    virtual bool ConfirmLinkRemoval(QWidget* owner, const std::u16string& link) = 0;
    // number is the object's entry at the call (-1 asks for a free one).
    virtual bool AttachFile(QWidget* owner, int& number) = 0;
    virtual bool RemoveFile(QWidget* owner, int number) = 0;
    virtual bool AttachSound(QWidget* owner, int& number) = 0;
    virtual bool RemoveSound(QWidget* owner, int number) = 0;
};

} // namespace folvane
