#pragma once
// The folder client's message boxes as the layers below the shell see them:
// a text that the shell shows with the client's caption, owned by its
// window (the main frame, or the dialog a job runs behind). Texts are code
// page 932.

#include <string>

namespace dokubox {

class IClientBoxes {
public:
    virtual ~IClientBoxes() = default;
    // An information or a warning box with an OK button.
    virtual void ShowInfo(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0;
    // A Yes/No question with a caption of its own; No is the default button
    // unless defaultAnswer is 6 (Yes). 6 (Yes) or 7 (No).
    virtual int Confirm(const std::string& caption, int defaultAnswer, const std::string& text) = 0;
};

} // namespace dokubox
