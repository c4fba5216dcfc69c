#pragma once
// The circuit program's sink for the engine's refusals: an OK box with the
// fixed text and the program's caption.

#include "simulations/science/solvend/engine/circuit_error.h"

#include <string>
#include <utility>

class QWidget;

namespace simulations::solvend {

class CircuitErrorBox : public CircuitErrorSink {
public:
    explicit CircuitErrorBox(QWidget* owner = nullptr, std::string caption = "Solvend")
        : m_owner(owner), m_caption(std::move(caption)) {}

    void ShowCircuitError(const std::string& text) override;

private:
    QWidget* m_owner;
    std::string m_caption;
};

} // namespace simulations::solvend
