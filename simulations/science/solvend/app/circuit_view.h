#pragma once
// The circuit program's view: the window of the circuit screen. It hands the
// screen the mouse and shows what the screen drew.

#include "simulations/science/solvend/view/circuit_screen.h"

#include "simulations/common/skin_controls.h"

#include <QWidget>

namespace simulations::solvend {

class CMyView : public QWidget, public ScreenHost, public common::SkinControls {
    Q_OBJECT
public:
    CMyView(common::ResourceModule module, bool debugWalk, QWidget* parent = nullptr);

    bool InitSurfaces() { return m_screen.InitSurfaces(); }
    CircuitScreen& screen() { return m_screen; }
    const CircuitScreen& screen() const { return m_screen; }

    // The frame's requests (sent, answered at once).
    int OnCircuitLoad() { return m_screen.OnCircuitLoad(); }
    int OnCircuitSave() { return m_screen.OnCircuitSave(); }
    int OnQueryClose(bool closeRequested) { return m_screen.OnQueryClose(closeRequested); }

    void Update(const QRect& area) override;
    void RepaintNow(const QRect& area) override;
    void Pause(int milliseconds) override;
    bool ControlHeld() const override;
    void SetWaitCursor(bool on) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    void CloseMainWindow() override;
    std::optional<std::string> AskCircuitPath(bool save) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The palette's parts, the board's cells and the panel's buttons, for a
    // screen reader and the keys: three groups.
    void AddSkinControls();
    // A cell as a reader hears it: its row and column and what is on it.
    QString CellName(int column, int row, int code) const;

    CircuitScreen m_screen;
    bool m_direct = false;
};

} // namespace simulations::solvend
