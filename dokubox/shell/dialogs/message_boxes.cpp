/*
 * Builds information, warning and yes/no boxes from printf-style text. The variadic functions only
 * wrap their arguments in a va_list and pass it to the V forms, which format the text and choose
 * buttons and icon; these end in one helper that fills the request for the platform's box. Only
 * the confirming pair hands an answer back.
 */
#include "dokubox/shell/dialogs/message_boxes.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "service/text/text_util.h"

namespace dokubox {
namespace {

int Show(QWidget* owner, const std::string& caption, std::string text, platform::BoxButtons buttons,
         platform::BoxIcon icon, int defaultButton) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = caption;
    request.text = std::move(text);
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    return platform::showMessageBox(request);
}

} // namespace

const std::string& MessageBoxCaption() {
    return platform::sjis("ヴァルトドクボックス");
}

void InfoMessageBoxV(QWidget* owner, const char* format, va_list args) {
    Show(owner, MessageBoxCaption(), service::FormatStringV(format, args), platform::BoxButtons::Ok,
         platform::BoxIcon::Information, platform::BoxOk);
}

void InfoMessageBox(QWidget* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The V form may consume args, so after this call the list is fit only for va_end; a second
    // use would need a va_copy made beforehand.
    InfoMessageBoxV(owner, format, args);
    va_end(args);
}

void WarningMessageBoxV(QWidget* owner, const char* format, va_list args) {
    Show(owner, MessageBoxCaption(), service::FormatStringV(format, args), platform::BoxButtons::Ok,
         platform::BoxIcon::Warning, platform::BoxOk);
}

void WarningMessageBox(QWidget* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WarningMessageBoxV(owner, format, args);
    va_end(args);
}

int ConfirmMessageBoxV(QWidget* owner, const std::string& caption, int defaultAnswer,
                       const char* format, va_list args) {
    // A default other than BoxYes falls back to BoxNo, so passing 0 preselects No.
    const int defaultButton =
        defaultAnswer == platform::BoxYes ? platform::BoxYes : platform::BoxNo;
    const int answer =
        Show(owner, caption, service::FormatStringV(format, args), platform::BoxButtons::YesNo,
             platform::BoxIcon::Question, defaultButton);
    // A box closed without a choice counts as the "No" it would refuse with.
    return answer == platform::BoxYes ? platform::BoxYes : platform::BoxNo;
}

int ConfirmMessageBox(QWidget* owner, const std::string& caption, int defaultAnswer,
                      const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The answer is kept in a variable because va_end has to run before the function returns.
    const int answer = ConfirmMessageBoxV(owner, caption, defaultAnswer, format, args);
    va_end(args);
    return answer;
}

} // namespace dokubox
