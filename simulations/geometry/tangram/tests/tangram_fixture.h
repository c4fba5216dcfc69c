#pragma once
// Runs the tangram program in the test process: a private runtime folder
// (for the shared mutex) and current folder (for Tangram.ini and the files),
// recorded message boxes, a repeatable random source and real mouse events
// on the dialog.

#include "simulations/geometry/tangram/app/tangram_dlg.h"

#include "simulations/common/testing/window_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace simulations::tangram::test_support {

class TangramAppTest : public common::test_support::SimulationWindowTest {
protected:
    TangramAppTest() = default;
    ~TangramAppTest() override;

    // Writes Tangram.ini (when ini is given) and starts the program.
    bool Start(const char* ini = nullptr, common::ResourceModule module = common::ResourceModule());
    CTangramDlg* dialog() { return app->mainDialog(); }
    TangramBoard& board() { return dialog()->board(); }

    // A canvas point as a client point.
    static QPoint OnCanvas(int x, int y) { return {x + 10, y + 10}; }
    void Move(QPoint client);
    void Press(QPoint client, Qt::MouseButton button = Qt::LeftButton);
    void Release(QPoint client, Qt::MouseButton button = Qt::LeftButton);
    void Click(QPoint client, Qt::MouseButton button = Qt::LeftButton);
    // Presses at from, moves in the given steps and releases at the end.
    void Drag(QPoint from, const std::vector<QPoint>& steps,
              Qt::MouseButton button = Qt::LeftButton);
    void ClickButton(int controlId);

    // Types the name into the next file dialog and presses Enter (a null
    // name cancels it); preset receives the name the dialog suggested.
    void AnswerFileDialog(const QString& name, QString* preset = nullptr);
    // Saves through the Save button under that name.
    void SaveAs(const QString& name, QString* preset = nullptr);
    // Opens through the Open button, answering its question Yes.
    void OpenFile(const QString& name);
    void SetFields(const QString& title, const QString& name);

    std::unique_ptr<CTangramApp> app;

private:
    unsigned m_seed = 12345;
};

} // namespace simulations::tangram::test_support
