#include "folvane/messages/message_by_kind.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QWidget>

namespace folvane {

const std::string& MessageBoxCaption() {
    return platform::sjis("フォルヴァン");
}

int ShowMessageByKind(int kind, const std::string& text) {
    return ShowMessageByKind(QApplication::activeWindow(), kind, text);
}

int ShowMessageByKind(QWidget* owner, int kind, const std::string& text) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = MessageBoxCaption();
    request.text = text;
    switch (kind) {
    case 0:
        request.icon = platform::BoxIcon::Information;
        break;
    case 1:
        request.icon = platform::BoxIcon::Warning;
        break;
    case 2:
        request.icon = platform::BoxIcon::Error;
        break;
    case 3:
        request.icon = platform::BoxIcon::Question;
        request.buttons = platform::BoxButtons::YesNo;
        break;
    case 4:
        request.icon = platform::BoxIcon::Question;
        request.buttons = platform::BoxButtons::YesNoCancel;
        break;
    default:
        break;
    }
    return platform::showMessageBox(request);
}

} // namespace folvane
