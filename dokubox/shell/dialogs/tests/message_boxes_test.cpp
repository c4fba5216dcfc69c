/*
 * Checks the captions, icons, buttons, default answers and length limit of the message boxes
 * without showing any. The fixture's handler takes the place of the real box: it records each
 * request and returns the next queued answer, or the request's default when none is queued. The
 * tests then compare the recorded requests with what they passed in.
 */
#include "dokubox/shell/dialogs/message_boxes.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <gtest/gtest.h>
#include <vector>

using platform::sjis;

namespace dokubox {
namespace {

// Stands in for a variadic caller, because ConfirmMessageBoxV takes a va_list that has to be
// started and ended around the call.
int Confirm(const std::string& caption, int defaultAnswer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int answer = ConfirmMessageBoxV(nullptr, caption, defaultAnswer, format, args);
    va_end(args);
    return answer;
}

class MessageBoxesTest : public ::testing::Test {
protected:
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<int> answers;
    // Declared after the two vectors it uses, so it is destroyed before them.
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        if (answers.empty()) {
            return platform::defaultResult(r);
        }
        // Answers are used up front to back, one for each box.
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }};
};

TEST_F(MessageBoxesTest, InfoAndWarningUseTheProgramCaption) {
    InfoMessageBox(nullptr, sjis("%d 件コピーしました").c_str(), 3);
    WarningMessageBox(nullptr, "%s", sjis("ファイルのアップロードに失敗しました").c_str());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, sjis("ヴァルトドクボックス"));
    EXPECT_EQ(boxes[0].text, sjis("3 件コピーしました"));
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
    EXPECT_EQ(boxes[1].caption, sjis("ヴァルトドクボックス"));
    EXPECT_EQ(boxes[1].text, sjis("ファイルのアップロードに失敗しました"));
    EXPECT_EQ(boxes[1].icon, platform::BoxIcon::Warning);
    EXPECT_EQ(boxes[1].owner, nullptr);
}

TEST_F(MessageBoxesTest, ConfirmDefaultsToNoUnlessYesIsGiven) {
    // A default of 0 is neither button and ends up as No.
    EXPECT_EQ(Confirm("cap", 0, "%s?", "delete"), platform::BoxNo);
    EXPECT_EQ(Confirm("cap", platform::BoxYes, "again"), platform::BoxYes);
    // The queued Yes differs from the default No, which shows that the user's choice wins over the
    // default.
    answers = {platform::BoxYes};
    EXPECT_EQ(Confirm("cap", platform::BoxNo, "x"), platform::BoxYes);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "cap");
    EXPECT_EQ(boxes[0].text, "delete?");
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Question);
    EXPECT_EQ(boxes[0].defaultButton, platform::BoxNo);
    EXPECT_EQ(boxes[1].defaultButton, platform::BoxYes);
}

TEST_F(MessageBoxesTest, LongTextIsCutAtACharacterBoundary) {
    // Shift-JIS stores 表 in two bytes. After the filler, the first one would end at exactly
    // kFormatBufferSize bytes and leave no room for the terminator, so it is dropped whole and no
    // lead byte stays behind.
    const std::string text = std::string(service::kFormatBufferSize - 2, 'a') + sjis("表表");
    WarningMessageBox(nullptr, "%s", text.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(service::kFormatBufferSize - 2, 'a'));
}

} // namespace
} // namespace dokubox
