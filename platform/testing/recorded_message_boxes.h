#pragma once
// Every message box of a test recorded and answered from a queue of
// BoxResults (then with the box's default button), for as long as the
// object lives.

#include "platform/message_box.h"
#include "platform/text.h"

#include <deque>
#include <string>
#include <vector>

namespace platform::test_support {

struct RecordedMessageBoxes {
    // The texts of the boxes shown so far (UTF-8).
    std::vector<std::string> texts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes) {
            texts.push_back(cp932ToUtf8(box.text));
        }
        return texts;
    }

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
    ScopedMessageBoxHandler handler{[this](const MessageBoxRequest& box) {
        boxes.push_back(box);
        if (answers.empty()) {
            return defaultResult(box);
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }};
};

} // namespace platform::test_support
