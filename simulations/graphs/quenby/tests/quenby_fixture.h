#pragma once
// Runs the quadratic-graph program in the test process: a private runtime
// folder (for the shared mutex) and current folder (for quenby.ini),
// recorded message boxes, and real mouse and key events on the view.

#include "simulations/graphs/framework/app/graph_app.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace simulations::quenby::test_support {

class QuenbyAppTest : public ::testing::Test {
protected:
    QuenbyAppTest();
    ~QuenbyAppTest() override;

    // Writes quenby.ini (UTF-8 text, written in code page 932) when given and
    // starts the program; waits until its window is active.
    bool Start(const char* ini = nullptr, std::vector<const char*> args = {"quenby"},
               common::ResourceModule module = common::ResourceModule());
    graphs::CMainFrame* frame() { return app->mainFrame(); }
    graphs::CMyView* view() { return frame()->activeView(); }
    graphs::GraphScreen& screen() { return view()->screen(); }

    void Click(QPoint pt, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClick(QPoint pt);
    void Press(QPoint pt);
    void Release(QPoint pt);
    void Move(QPoint pt);
    // Moves with the left button held.
    void Drag(QPoint pt);
    // Keys typed into the view: digits, "-", ".", "/", "\n" Enter, "<" Backspace.
    void Type(const char* keys);
    // Lets the 100 ms timer tick n times.
    void Ticks(int n);

    static QPoint Centre(const graphs::LayoutRect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The up (or down) spin button of a constant.
    static QPoint Spin(int constant, bool up);
    // The text a constant's field shows.
    std::string FieldText(int constant);

    std::vector<std::string> BoxTexts() const;
    std::deque<int> answers;
    std::vector<platform::MessageBoxRequest> boxes;

    platform::test_support::TempDir runtime;
    platform::test_support::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
    platform::test_support::TempDir work;
    std::unique_ptr<graphs::CGraphApp> app;

private:
    std::string m_previousFolder;
    platform::ScopedMessageBoxHandler m_boxes;
};

} // namespace simulations::quenby::test_support
