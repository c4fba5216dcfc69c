#pragma once
// A job's dialog for tests of the layers below the shell: it records what the
// job shows and answers its questions from a script. The job's boxes go to
// the process's message-box handler (platform::ScopedMessageBoxHandler), on
// the thread that asks, as the shell's dialogs show them over the dialog.

#include "dokubox/server/wait/job_progress.h"
#include "platform/message_box.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dokubox::test {

class ScriptedJobProgress : public IJobProgress, public IClientBoxes {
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
    IClientBoxes& Boxes() override { return *this; }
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

    void ShowInfo(const std::string& text) override {
        Show(text, platform::BoxButtons::Ok, platform::BoxIcon::Information, platform::BoxOk);
    }
    void ShowWarning(const std::string& text) override {
        Show(text, platform::BoxButtons::Ok, platform::BoxIcon::Warning, platform::BoxOk);
    }
    int Confirm(const std::string& caption, int defaultAnswer, const std::string& text) override {
        return Show(text, platform::BoxButtons::YesNo, platform::BoxIcon::Question,
                    defaultAnswer == platform::BoxYes ? platform::BoxYes : platform::BoxNo,
                    caption) == platform::BoxYes
                   ? platform::BoxYes
                   : platform::BoxNo;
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

private:
    static int Show(const std::string& text, platform::BoxButtons buttons, platform::BoxIcon icon,
                    int defaultButton, const std::string& caption = std::string()) {
        platform::MessageBoxRequest request;
        request.caption = caption;
        request.text = text;
        request.buttons = buttons;
        request.icon = icon;
        request.defaultButton = defaultButton;
        return platform::showMessageBox(request);
    }
};

} // namespace dokubox::test
