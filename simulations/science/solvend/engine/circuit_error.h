#pragma once
// The analyser's error state: the string id of the last refusal, its fixed
// text, and the report of that text to what the program shows it with.

#include <string>

namespace simulations::solvend {

enum CircuitError : int {
    ERR_NONE = 0,
    ERR_NO_MEMORY = 61220,
    ERR_ANALYSIS_FAILED = 61221,
    ERR_NO_BATTERY = 61222,
    ERR_OPEN_WIRE = 61223,
    ERR_TOO_COMPLEX = 61224,
    ERR_BATTERIES_SCATTERED = 61225, // never set by the analyser
    ERR_POLARITY = 61226,
    ERR_PARALLEL_VOLTAGE = 61227,
    ERR_SHORT_CIRCUIT = 61228,
    ERR_AMMETER_PARALLEL = 61229,
    ERR_VOLTMETER_SERIES = 61230,
    ERR_NO_SWITCH = 61231,
    ERR_NO_RESISTOR = 61232,
    ERR_TIMER = 61233,
};

void SetCircuitError(int id);
int GetCircuitError();

// The fixed text of an error id as code page 932 bytes; empty for other ids.
const std::string& CircuitErrorText(int id);

// What the program gives the engine to show a refusal with; the engine links
// no widget. The program's implementation is its CircuitScreen.
class CircuitErrorSink {
public:
    virtual ~CircuitErrorSink() = default;
    // text: the fixed text of the refusal, code page 932.
    virtual void ShowCircuitError(const std::string& text) = 0;
};

// Reports the text of the last error to the sink; reports nothing when the
// id has no text.
void ShowCircuitError(CircuitErrorSink& sink);

} // namespace simulations::solvend
