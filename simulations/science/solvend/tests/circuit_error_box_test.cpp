/*
 * Follows a refused analysis to the user: the solver leaves an error id behind, ShowCircuitError
 * turns it into a text for the box, and a handler records the resulting message box request and
 * answers OK. The recorder has to be in place before ShowCircuitError is called, and the text is
 * compared as UTF-8.
 */
#include "simulations/science/solvend/ui/circuit_error_box.h"

#include "simulations/science/solvend/engine/circuit_solver.h"
#include "simulations/science/solvend/tests/board_notation.h"
#include "simulations/science/solvend/tests/circuit_cases.h"
#include "simulations/science/solvend/tests/error_texts.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace simulations::solvend {
namespace {

// The handler's lambda holds this, so an object must stay where it was built. The vector is
// declared first and therefore exists before the handler is installed and until after it is gone.
struct RecordedBoxes {
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return static_cast<int>(platform::BoxOk);
    }};
};

TEST(CircuitErrorBox, RefusalShowsTheFixedTextInAnOkBox) {
    for (const test_support::BoardCase& c : test_support::RefusedCases()) {
        SCOPED_TRACE(c.name);
        CCircuitBoard board;
        test_support::LoadBoard(board, c.rows);
        CCircuitSolver solver(&board);
        ASSERT_FALSE(solver.Run());
        RecordedBoxes recorded;
        CircuitErrorBox box;
        ShowCircuitError(box);
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(platform::cp932ToUtf8(recorded.boxes[0].text),
                  test_support::ExpectedErrorTexts().at(c.error));
        EXPECT_EQ(recorded.boxes[0].caption, "Solvend");
        EXPECT_EQ(recorded.boxes[0].buttons, platform::BoxButtons::Ok);
    }
}

TEST(CircuitErrorBox, IdsWithoutTextShowNoBox) {
    RecordedBoxes recorded;
    CircuitErrorBox box;
    // 61219 and 61234 stand directly before and after 61220 to 61233, the ids that have a text.
    for (int id : {0, 61219, 61234}) {
        SetCircuitError(id);
        ShowCircuitError(box);
    }
    EXPECT_TRUE(recorded.boxes.empty());
}

} // namespace
} // namespace simulations::solvend
