/*
 * Turns each refusal text into one platform message box, with the owner and caption set at
 * construction, an OK button and no icon.
 */
#include "simulations/science/solvend/ui/circuit_error_box.h"

#include "platform/message_box.h"

namespace simulations::solvend {

void CircuitErrorBox::ShowCircuitError(const std::string& text) {
    platform::MessageBoxRequest request;
    request.owner = m_owner;
    request.caption = m_caption;
    request.text = text;
    request.buttons = platform::BoxButtons::Ok;
    request.icon = platform::BoxIcon::None;
    platform::showMessageBox(request);
}

} // namespace simulations::solvend
