#pragma once
// A TextEditWindow for tests: keeps the caret and input-method state a real
// window would, records the composition windows and fonts asked for, and
// hands out queued composition results. While it lives it is the main
// window of its context, and the context's caret is made on it.

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/text_caret.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace folvane {

class RecordingTextEditWindow : public TextEditWindow {
public:
    explicit RecordingTextEditWindow(DocumentContext& context)
        : context_(context), previous_(context.mainWindow) {
        context_.mainWindow = this;
        context_.caret.Create(this);
    }
    ~RecordingTextEditWindow() override {
        context_.caret.Release();
        context_.mainWindow = previous_;
    }
    RecordingTextEditWindow(const RecordingTextEditWindow&) = delete;
    RecordingTextEditWindow& operator=(const RecordingTextEditWindow&) = delete;

    void CreateSystemCaret(int32_t width, int32_t height) override {
        caretExists = true;
        caretShown = false;
        caretWidth = width;
        caretHeight = height;
    }
    void DestroySystemCaret() override { caretExists = caretShown = false; }
    void SetSystemCaretPos(int32_t x, int32_t y) override { caretPos = {x, y}; }
    IntPoint SystemCaretPos() const override { return caretPos; }
    void ShowSystemCaret() override { caretShown = caretExists; }
    void HideSystemCaret() override { caretShown = false; }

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

    bool caretExists = false;
    bool caretShown = false;
    int32_t caretWidth = 0;
    int32_t caretHeight = 0;
    IntPoint caretPos;
    bool imeOpen = false;
    std::vector<ImeCompositionForm> forms;
    std::vector<ImeFont> fonts;
    int endedCompositions = 0;
    // Code page 932.
    std::deque<std::string> results;

private:
    DocumentContext& context_;
    TextEditWindow* previous_;
};

} // namespace folvane
