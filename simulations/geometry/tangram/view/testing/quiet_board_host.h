#pragma once
// A board host without a window: it keeps what the board asked to show,
// answers every question Yes and cancels every file dialog.

#include "simulations/geometry/tangram/view/tangram_board.h"

#include <QRegion>

namespace simulations::tangram::test_support {

class QuietBoardHost : public BoardHost {
public:
    void Invalidate(const QRect& area) override { invalidated += area; }
    void RepaintNow() override {}
    void SetCursor(int) override {}
    void EnableButton(int, bool) override {}
    void StartSprayTimer() override {}
    void StopSprayTimer() override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ShowMessage(const std::string&, bool) override {}
    std::optional<std::string> AskSavePath(const std::string&) override { return {}; }
    std::optional<std::string> AskOpenPath() override { return {}; }
    void SetFieldTexts(const std::string&, const std::string&) override {}

    QRegion invalidated;
};

} // namespace simulations::tangram::test_support
