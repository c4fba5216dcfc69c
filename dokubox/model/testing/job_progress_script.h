#pragma once
// A job's dialog for tests of the model: it records what the job shows and
// answers its questions from a script. Message boxes go to the process's
// message-box handler (platform::ScopedMessageBoxHandler), on the thread
// that asks, as the real bridge shows them over the dialog.

#include "dokubox/server/wait/job_progress.h"
#include "dokubox/server/wait/ui_bridge.h"
#include "platform/message_box.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dokubox::test {

class ScriptedJobProgress : public IJobProgress, public IUiBridge {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    void SetText(const std::string& text) override { texts.push_back(text); }
    void SetRange(std::uint16_t low, std::uint16_t high) override {
        lower = low;
        upper = high;
    }
    void StepIt() override {
        ++steps;
        if (cancelAtStep > 0 && steps == cancelAtStep) {
            cancelled = true;
        }
        if (onStep) {
            onStep(steps);
        }
    }
    void Complete() override {}
    bool IsCancelled() const override { return cancelled; }
    void Cancel() override { cancelled = true; }
    IUiBridge& Ui() override { return *this; }
    // The next scripted answer; "はい" once the script has run out.
    int AskOverwrite(const std::string& question) override {
        questions.push_back(question);
        if (overwriteAnswers.empty()) {
            return OVERWRITE_YES;
        }
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }

    int ask(const platform::MessageBoxRequest& request) override {
        return platform::showMessageBox(request);
    }
    int run(const std::function<int(QWidget* parent)>& question) override {
        return question(nullptr);
    }

    // The script.
    std::deque<int> overwriteAnswers;
    int cancelAtStep = 0; // the stop request comes with this step (0: never)
    // Runs on the job's thread with each step's number (from 1).
    std::function<void(int step)> onStep;

    // What the job showed.
    std::string caption;
    std::vector<std::string> texts;
    std::vector<std::string> questions;
    int lower = 0;
    int upper = 0;
    int steps = 0;
    bool cancelled = false;
};

} // namespace dokubox::test
