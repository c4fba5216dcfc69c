#pragma once
// The solids-of-revolution view: a fixed 640 by 480 picture from the skin
// with a separate 410 by 410 work surface for the drawing area. The pupil
// draws a profile with the point-and-line or the circle-and-arc tool,
// corrects it with the move tool or by removing the last point, chooses the
// axis, and presses "回転" to see the solid, which the arrows then lean.
// What the window shows is kept in a surface of its own; the work surface
// and the previews are drawn straight onto it.

#include "simulations/geometry/rotvak/model/revolved_solid.h"
#include "simulations/geometry/shell/geometry_shell.h"
#include "simulations/geometry/shell/skin_bitmap.h"

#include "simulations/common/resources.h"
#include "simulations/common/skin_controls.h"

#include <QBasicTimer>
#include <QImage>

namespace simulations::rotvak {

enum RotvakMode : int {
    kBeforeFirstPaint = 1,
    kClosing = 5,
    kRevolved = 8,
    kPointTool = 10,
    kMoveTool = 13,
    kArcTool = 14,
    kDestroyed = 100,
};

enum RotvakState : int {
    kIdle = 0,
    kUpPressed = 1,
    kDownPressed = 2,
    kLeftPressed = 3,
    kRightPressed = 4,
    kClearPressed = 6,
    kQuitPressed = 7,
    kClosed = 8,
    kPointIdle = 10,
    kDragging = 11,
    kMoveIdle = 14,
    kMovingPoint = 15,
    kRemovePressed = 16,
    kAxisPressed = 17,
    kArcChosen = 19,
    kArcClicking = 20,
};

inline constexpr int kSkinResource = 135;

class CRotvakView : public geometry::CGeometryView, public common::SkinControls {
    Q_OBJECT
public:
    explicit CRotvakView(common::ResourceModule module = common::ResourceModule(),
                         QWidget* parent = nullptr);
    ~CRotvakView() override;

    void OnCloseConfirmed() override;

    int mode() const { return m_nMode; }
    int state() const { return m_nState; }
    int helpText() const { return m_nHelpText; }
    RevolvedSolid& solid() { return m_solid; }
    const QImage& screen() const { return m_screen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnFirstPaint();
    void ComposeRotvakPanel();
    void ShowPressedButton();
    void DrawWorkArea();
    void DrawRadiusPreview(ClientPoint mouse);
    void DrawArcPreview(ClientPoint mouse);
    void ShowHelpText(int id);
    void ClearHelpText();
    void ShowMessage(int id);
    void ShowWork(const QImage& surface);
    void Step(int arrow);
    // The buttons and tools on the skin, for a screen reader.
    void AddSkinControls();

    common::ResourceModule m_module;
    RevolvedSolid m_solid;
    geometry::SkinBitmap m_skin;
    QImage m_back;
    QImage m_work;
    QImage m_preview;
    QImage m_screen;
    QBasicTimer m_timer;
    int m_nMode = kBeforeFirstPaint;
    int m_nSavedMode = kPointTool;
    int m_nState = kIdle;
    int m_bAnimate = 0;
    int m_nRepeat = 0;
    int m_nHelpText = 0;
    double m_mouseX = 0, m_mouseY = 0;
};

} // namespace simulations::rotvak
