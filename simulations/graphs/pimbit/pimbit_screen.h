#pragma once
// The primary-school graph screen: the first-quadrant plane with its origin
// fixed in the lower left corner and a value per grid step on each axis, the
// graphs of y = a x x and y = a / x as lines and points, the zoom overview,
// and the skin controls (form list, three constant fields with spin
// buttons, check boxes, two scale selectors, reset and quit) with the help
// line and the cursors. It plugs into the graph framework's windows in
// place of the framework's screen; the kept-graph panel, the glyph drawing
// and the slots are the framework's.

#include "simulations/graphs/pimbit/pimbit_model.h"

#include "simulations/graphs/framework/view/graph_screen.h"

#include <QImage>

#include <array>
#include <string>

namespace simulations::pimbit {

using graphs::LayoutRect;

// The layout (client coordinates; left, top, right, bottom).
inline constexpr QPoint kOrigin{47, 415};
inline constexpr QRect kPlaneRegion{45, 63, 355, 355};
inline constexpr LayoutRect kPickArea{13, 43, 413, 436};
inline constexpr LayoutRect kFormButton{439, 78, 615, 99};
inline constexpr std::array<LayoutRect, kFieldCount> kFields{
    {{544, 139, 596, 160}, {494, 221, 596, 242}, {479, 400, 531, 421}}};
// a up, a down, x step up, down, zoom up, down
inline constexpr std::array<LayoutRect, 2 * kFieldCount> kSpinButtons{{{597, 141, 613, 149},
                                                                       {597, 150, 613, 158},
                                                                       {597, 223, 613, 231},
                                                                       {597, 232, 613, 240},
                                                                       {532, 402, 548, 410},
                                                                       {532, 411, 548, 419}}};
// "line", "points", "keep"
inline constexpr std::array<LayoutRect, 3> kCheckBoxes{
    {{437, 199, 478, 220}, {437, 221, 478, 242}, {437, 243, 617, 264}}};
// x, y
inline constexpr std::array<LayoutRect, 2> kScaleSelectors{
    {{487, 314, 611, 334}, {487, 335, 611, 355}}};
inline constexpr LayoutRect kResetButton{454, 449, 513, 472};
inline constexpr LayoutRect kQuitButton{545, 449, 604, 472};
inline constexpr QRect kOverviewArea{562, 372, 51, 51};
inline constexpr QRect kFormulaLine{101, 11, 225, 16};

// Hover ids.
enum HoverId : int {
    kHoverQuit = -1,
    kHoverNone = 0,
    kHoverSpin = 10, // + 2 x field + (0 up, 1 down)
    kHoverFormButton = 21,
    kHoverCheckBox = 40, // + 0 line, 1 points, 2 keep
    kHoverScaleX = 45,
    kHoverScaleY = 46,
    kHoverReset = 99,
};

// Help string ids.
enum HelpId : int {
    kHelpForm = 1,
    kHelpA = 2,
    kHelpLine = 3,
    kHelpPoints = 4,
    kHelpStep = 5,
    kHelpKeep = 6,
    kHelpZoom = 7,
    kHelpQuit = 8,
    kHelpErase = 9,
    kHelpReset = 10,
    kHelpScale = 11,
    kHelpEntry = 12,
};

// The glyph rows of the skin.
inline constexpr graphs::GlyphAtlas kGlyphs{404, {612, 625, 638, 651, 664, 673}};

class PimbitScreen : public graphs::GraphScreenBase {
public:
    PimbitScreen(graphs::GraphHost& host, const graphs::GraphProgram& program,
                 common::ResourceModule module);

    void Start(const std::string& iniPath) override;
    std::vector<common::SkinControl> AccessibleControls() override;

    void OnLButtonDown(QPoint pt) override;
    void OnDoubleClickAfterPress() override;
    void OnLButtonUp(QPoint pt) override;
    // The program has no right-button handling.
    void OnRButtonDown() override {}
    void OnRButtonUp() override {}
    void OnMouseMove(QPoint pt) override;
    void OnSetFocus() override;
    void OnFrameMoved() override;

    // Drawing; exposed for the tests.
    void DrawPlane() override;
    void DrawPlaneLabels();
    void DrawGraphs() override;
    void DrawZoomOverview();
    void ResetGraphs();
    const graphs::LayoutRect& PickArea() const override { return kPickArea; }
    // A value's pixel column and row on the plane.
    int ColumnOf(double x) const;
    int RowOf(double y) const;

    // The state, read and set directly.
    PimbitGraph graph;

private:
    graphs::GraphSlots& Table() override { return graph.table; }
    graphs::GraphSlots& table() { return graph.table; }
    void DrawFormulaLine() override;
    void DrawFormPicture(int form);
    void DrawThumb(int axis, int scaleClass);
    void DrawSlot(int slot);
    void DrawPlusMark(int x, int y, QRgb colour);
    void DrawFreeSlotCounter() override;
    void DrawStepLook();
    int FieldCount() const override { return kFieldCount; }
    void DrawField(int field) override;
    QRect NumberArea(int field) const override;
    int NumberRight(int field) const override;
    int NumberCells(int field) const override { return field == kFieldZoom ? 4 : 6; }
    int FieldTop(int field) const override { return kFields[field].top; }

    void KeepCurrentGraph();
    void PlacePanel(bool force) override;
    void ApplySpin(int button) override;
    void CommitEntry() override;
    void TypeEntryKey(int key) override;
    void ReDrawAfterZoom();

    void HitTest();
    void OnFieldClick();
    void UpdateButtons() override;
    void UpdateFormList();
    void CloseFormList();
    void UpdateCheckBoxes();
    void UpdateScaleSelectors();
    int SpinState(int button) override;
    void UpdateHelp() override;
    void UpdateCursor() override;
};

} // namespace simulations::pimbit
