// titlekill TITLE-PART: ends every program of ours that owns a window whose
// title holds TITLE-PART. Exit status 0 when done, 1 for a wrong command line.

#include "platform/japanese_ui.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "support/titlekill/title_kill.h"
#include "support/titlekill/window_process_end.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace support::titlekill {
namespace {

// A box needs a screen someone looks at.
bool canShowWindows() {
    // A non-empty QT_QPA_PLATFORM decides alone: "offscreen" and "minimal", with or without
    // options after the name, mean no screen, and another name counts as one even without a
    // display variable. An empty value is treated as unset.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform) {
        const std::string_view name = platform;
        return !name.starts_with("offscreen") && !name.starts_with("minimal");
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

class SystemHost final : public ITitleKillHost {
public:
    std::vector<platform::WindowInfo> listWindows() override { return platform::listWindows(); }

    bool endProcess(const platform::WindowInfo& window) override {
        return endWindowProcess(window);
    }

    void showFailure(const std::string& text) override {
        if (!canShowWindows()) {
            printError(platform::cp932ToUtf8(text));
        } else if (QCoreApplication::instance() == nullptr) {
            // The QApplication is made only when the first box needs it and stays in app_, so a
            // later failure finds instance() set and skips this. The two Japanese UI calls must
            // stay on their sides of the constructor.
            platform::prepareJapaneseUi();
            app_ = std::make_unique<QApplication>(argc_, argv_);
            platform::setUpJapaneseUi();
        }
        platform::MessageBoxRequest box;
        box.caption = "titlekill";
        box.text = text;
        platform::showMessageBox(box);
    }

    void printError(std::string_view line) override {
        // A string_view need not end in a null, so the precision bounds the read.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }

private:
    // QApplication keeps references to argc and argv, so these must outlive it: members are
    // destroyed in reverse order, so app_ has to stay declared last.
    int argc_ = 1;
    char name_[10] = "titlekill";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace
} // namespace support::titlekill

int main(int argc, char** argv) {
    support::titlekill::SystemHost host;
    return support::titlekill::TitleKill(host).Run(std::vector<std::string>(argv + 1, argv + argc));
}
