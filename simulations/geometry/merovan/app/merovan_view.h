#pragma once
// The cube-cutting view: a fixed 640 by 480 picture made from the skin, with
// the drawing grid on the left, the help line under it and seven buttons on
// the right (four arrows that turn the cube, cut, clear and quit). The pupil
// clicks three points on the cube's edges, cuts, turns the cube to look at
// the section and clears to start again. All drawing goes through a back
// buffer; what the window shows is kept in a second surface.

#include "simulations/geometry/merovan/model/cube_model.h"
#include "simulations/geometry/shell/geometry_shell.h"
#include "simulations/geometry/shell/skin_bitmap.h"

#include "simulations/common/resources.h"
#include "simulations/common/skin_controls.h"

#include <QBasicTimer>
#include <QImage>

namespace simulations::merovan {

enum ViewState : int { kBeforeFirstPaint = 1, kRunning = 4, kClosing = 5, kDestroyed = 100 };

inline constexpr int kSkinResource = 135;

class CMerovanView : public geometry::CGeometryView, public common::SkinControls {
    Q_OBJECT
public:
    explicit CMerovanView(common::ResourceModule module = common::ResourceModule(),
                          QWidget* parent = nullptr);
    ~CMerovanView() override;

    void OnCloseConfirmed() override;

    void ComposePanel();
    void RefreshView();
    // id -1 repeats the current text; the same id again does nothing.
    void ShowHelpText(int id);
    void ClearHelpText();
    void ShowMessage(int id);

    int viewState() const { return m_nViewState; }
    int pressed() const { return m_nPressed; }
    bool sectionShown() const { return m_bSectionShown != 0; }
    int helpText() const { return m_nHelpText; }
    CubeModel& model() { return m_model; }
    // What the window shows.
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
    void ResetCube();
    void Turn(int arrow);
    void OnTimer();
    // The buttons on the skin, for a screen reader.
    void AddSkinControls();

    common::ResourceModule m_module;
    CubeModel m_model;
    geometry::SkinBitmap m_skin;
    QImage m_back;
    QImage m_screen;
    QBasicTimer m_timer;
    int m_nViewState = kBeforeFirstPaint;
    int m_nPressed = 0;
    int m_bSectionShown = 0;
    int m_nRepeat = 0;
    int m_nHelpText = 0;
};

} // namespace simulations::merovan
