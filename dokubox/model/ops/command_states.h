#pragma once
// Which of the frame's commands apply to the current folder and the focused
// item, as the bits of COMMAND_STATE, and the toolbar that follows them.

#include <cstdint>

namespace dokubox {

class CFolderController;
class ICommandToolbar;

class CCommandStates {
public:
    explicit CCommandStates(const CFolderController& controller) : c(controller) {}

    std::uint8_t Get() const;
    // Touches the toolbar only when the states changed since the last call.
    void UpdateToolbar(ICommandToolbar& toolbar);

private:
    const CFolderController& c;
    std::uint8_t last = 0xFF;
};

} // namespace dokubox
