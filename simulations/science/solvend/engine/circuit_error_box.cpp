/*
 * Shows the text of the last circuit error in a message box with an OK button and no icon, and
 * opens no box when the id has no text.
 */
#include "simulations/science/solvend/engine/circuit_error.h"

#include "platform/message_box.h"

namespace solvend {

void ShowCircuitError(QWidget* owner, const std::string& caption) {
    const std::string& text = CircuitErrorText(GetCircuitError());
    if (text.empty())
        return;
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = caption;
    request.text = text;
    request.buttons = platform::BoxButtons::Ok;
    request.icon = platform::BoxIcon::None;
    platform::showMessageBox(request);
}

} // namespace solvend
