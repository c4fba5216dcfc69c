#pragma once
// Runs the circuit program in the test process: a private runtime folder
// (for the shared mutex) and current folder (for Solvend.ini), recorded
// message boxes and sounds, and real mouse events on the view.

#include "simulations/science/solvend/app/solvend_app.h"

#include "simulations/common/sound.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace simulations::solvend::test_support {

class SolvendAppTest : public ::testing::Test {
protected:
    SolvendAppTest();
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

    // Texts of the boxes shown (UTF-8); answers are taken from the queue,
    // else the default button.
    std::vector<std::string> BoxTexts() const;
    std::deque<int> answers;
    std::vector<platform::MessageBoxRequest> boxes;

    platform::test_support::TempDir runtime;
    platform::test_support::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
    platform::test_support::TempDir work;
    common::ScopedSoundRecorder sounds;
    std::unique_ptr<CSolvendApp> app;

private:
    std::string m_previousFolder;
    platform::ScopedMessageBoxHandler m_boxes;
};

} // namespace simulations::solvend::test_support
