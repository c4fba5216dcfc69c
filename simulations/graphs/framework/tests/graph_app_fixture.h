#pragma once
// Runs a graph program in the test process: a private runtime folder (for
// the shared mutex) and current folder (for its INI file), recorded message
// boxes, and real mouse and key events on the view.

#include "simulations/graphs/framework/app/graph_app.h"
#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/model/graph_value.h"

#include "simulations/common/testing/window_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace simulations::graphs::test_support {

// What the checks compare the screen with: slot 0's colour, the grey of
// disabled looks; a constant's record of a whole number.
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kGrey = 0xFFC0C0C0;
inline GraphValue Whole(double v) {
    return {kWhole, v, 1, v};
}
// The virtual key of a character as the model's tests write keys: digits,
// "-", ".", "/", "<" Backspace.
inline int KeyOf(char c) {
    switch (c) {
    case '-':
        return VK_OEM_MINUS;
    case '.':
        return VK_OEM_PERIOD;
    case '/':
        return VK_OEM_2;
    case '<':
        return VK_BACK;
    default:
        return c;
    }
}

class GraphAppTest : public common::test_support::SimulationWindowTest {
protected:
    GraphAppTest(const GraphProgram& program, std::string iniName);
    ~GraphAppTest() override;

    // Writes the INI file (UTF-8 text, written in code page 932) when given
    // and starts the program; waits until its window is active.
    bool Start(const char* ini = nullptr, std::vector<const char*> args = {"graph"},
               common::ResourceModule module = common::ResourceModule());
    // Closes the program as the close request does and ends it; Start may
    // follow (the INI file is removed first when Start writes none).
    void Stop();
    CMainFrame* frame() { return app->mainFrame(); }
    CMyView* view() { return frame()->activeView(); }
    GraphScreen& screen() { return view()->screen(); }

    void Click(QPoint pt, Qt::MouseButton button = Qt::LeftButton);
    // A double-click as the mouse sends it.
    void DoubleClick(QPoint pt);
    void Press(QPoint pt);
    void Release(QPoint pt);
    void Move(QPoint pt);
    // Moves with the left button held.
    void Drag(QPoint pt);
    // Keys typed into the view: digits, "-", ".", "/", "\n" Enter, "<" Backspace.
    void Type(const char* keys);
    // Lets the view's 100 ms timer tick n times.
    void Ticks(int n);

    static QPoint Centre(const LayoutRect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The up (or down) spin button of a constant.
    static QPoint Spin(int constant, bool up);
    // The text a constant's field shows.
    std::string FieldText(int constant);
    // A pixel of the back buffer.
    QRgb At(int x, int y) { return screen().backBuffer().pixel(x, y); }

    // Saves the window as <name>.png when VALTO_SCREENSHOTS names a folder,
    // for looking at.
    void Screenshot(const char* name);
    std::unique_ptr<CGraphApp> app;
    const GraphProgram& program;
    const std::string iniName;
};

} // namespace simulations::graphs::test_support
