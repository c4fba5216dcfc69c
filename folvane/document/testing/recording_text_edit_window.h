#pragma once
// A TextEditWindow for tests: keeps the input-method state a real window
// would, counts the caret's changes, records the composition windows and
// fonts asked for, and hands out queued composition results. The caret
// itself is the session's (TextEditSession::Caret()).

#include "folvane/document/editing/text_caret.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace folvane {

class RecordingTextEditWindow : public TextEditWindow {
public:
    RecordingTextEditWindow() = default;
    RecordingTextEditWindow(const RecordingTextEditWindow&) = delete;
    RecordingTextEditWindow& operator=(const RecordingTextEditWindow&) = delete;

    void CaretChanged() override { ++caretChanges; }
    void SetImeOpen(bool open) override { imeOpen = open; }
    bool ImeOpen() const override { return imeOpen; }
    bool SetCompositionWindow(const ImeCompositionForm& form) override {
        forms.push_back(form);
        return true;
    }
    void SetCompositionFont(const ImeFont& font) override { fonts.push_back(font); }
    void EndComposition() override { ++endedCompositions; }
    std::optional<std::string> CompositionResult() override {
        if (results.empty()) {
            return std::nullopt;
        }
        std::string r = results.front();
        results.pop_front();
        return r;
    }

    int caretChanges = 0;
    bool imeOpen = false;
    std::vector<ImeCompositionForm> forms;
    std::vector<ImeFont> fonts;
    int endedCompositions = 0;
    // Code page 932.
    std::deque<std::string> results;
};

} // namespace folvane
