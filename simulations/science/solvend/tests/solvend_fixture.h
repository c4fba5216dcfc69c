#pragma once
// Runs the circuit program in the test process: a private runtime folder
// (for the shared mutex) and current folder (for Solvend.ini), recorded
// message boxes and sounds, and real mouse events on the view.

#include "simulations/science/solvend/app/solvend_app.h"

#include "simulations/common/sound.h"
#include "simulations/common/testing/window_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace simulations::solvend::test_support {

class SolvendAppTest : public common::test_support::SimulationWindowTest {
protected:
    SolvendAppTest() = default;
    ~SolvendAppTest() override;

    // Writes Solvend.ini (when ini is given) and starts the program.
    bool Start(const char* ini = nullptr, std::vector<const char*> args = {"solvend"},
               common::ResourceModule module = common::ResourceModule());
    CMainFrame* frame() { return app->mainFrame(); }
    CMyView* view() { return frame()->activeView(); }
    CircuitScreen& screen() { return view()->screen(); }

    // Mouse on the palette (row, column), a board cell or any point.
    static QPoint PalettePoint(int row, int column) {
        return {576 + 32 * column + 16, 32 * row + 16};
    }
    static QPoint CellPoint(int column, int row) { return {64 * column + 32, 64 * row + 32}; }
    void Click(QPoint pt, Qt::MouseButton button = Qt::LeftButton);
    void Move(QPoint pt);
    // Takes the part of a palette place and drops it into a cell.
    void Place(int paletteRow, int paletteColumn, int column, int row);
    // Cell, switch, 10 ohm and ammeter in one loop:
    //   ┌ S A ┐      row 1
    //   │     │      row 2
    //   └ B< R1 ┘    row 3
    void BuildOneLoop();

    common::ScopedSoundRecorder sounds;
    std::unique_ptr<CSolvendApp> app;
};

} // namespace simulations::solvend::test_support
