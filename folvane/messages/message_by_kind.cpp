/*
 * Turns a message kind into the icon and buttons of one platform message box, shows it under the
 * program's caption, and passes the platform's result back unchanged.
 */
#include "folvane/messages/message_by_kind.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QWidget>

namespace folvane {

const std::string& MessageBoxCaption() {
    return platform::sjis("フォルヴァン");
}

int ShowMessageByKind(MessageKind kind, const std::string& text) {
    return ShowMessageByKind(QApplication::activeWindow(), kind, text);
}

int ShowMessageByKind(QWidget* owner, MessageKind kind, const std::string& text) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = MessageBoxCaption();
    request.text = text;
    // A kind sets just what differs from a fresh request: the OK boxes leave the buttons at their
    // default, and Plain leaves the icon too.
    switch (kind) {
    case MessageKind::Information:
        request.icon = platform::BoxIcon::Information;
        break;
    case MessageKind::Exclamation:
        request.icon = platform::BoxIcon::Warning;
        break;
    case MessageKind::Stop:
        request.icon = platform::BoxIcon::Error;
        break;
    case MessageKind::YesNo:
        request.icon = platform::BoxIcon::Question;
        request.buttons = platform::BoxButtons::YesNo;
        break;
    case MessageKind::YesNoCancel:
        request.icon = platform::BoxIcon::Question;
        request.buttons = platform::BoxButtons::YesNoCancel;
        break;
    // A number outside the enum, as a cast from int can give, shows the plain box.
    case MessageKind::Plain:
    default:
        break;
    }
    return platform::showMessageBox(request);
}

} // namespace folvane
