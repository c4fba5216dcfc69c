// The primary-school screen's input: hit tests, the form list, the check
// boxes, spin buttons, scale selectors, reset and quit, the constant fields,
// the help line and the cursor.

#include "simulations/graphs/pimbit/pimbit_screen.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/view/gdi.h"

#include "platform/qt_text.h"

#include <algorithm>

namespace simulations::pimbit {

using graphs::kGrey;
using graphs::kWhite;

namespace {

struct HelpArea {
    LayoutRect area;
    int id;
};
// In the order they are tried.
constexpr HelpArea kHelpAreas[] = {
    {{437, 52, 617, 101}, kHelpForm},   {{437, 113, 617, 162}, kHelpA},
    {kCheckBoxes[0], kHelpLine},        {kCheckBoxes[1], kHelpPoints},
    {kCheckBoxes[2], kHelpKeep},        {{494, 221, 617, 242}, kHelpStep},
    {{437, 276, 617, 355}, kHelpScale}, {{437, 367, 556, 427}, kHelpZoom},
    {kResetButton, kHelpReset},         {kQuitButton, kHelpQuit},
};

// Both rows of FormRow lie inside it, 103 to 119 and 120 to 136; the list's last pixel row is 137.
constexpr QRect kFormList(439, 101, 158, 37);
// Where the back buffer under the open list is kept, in the skin.
constexpr QPoint kListSave(404, 574);
constexpr LayoutRect kArrowArea{439, 78, 614, 98};

LayoutRect FormRow(int f) {
    return {441, 103 + 17 * f, 594, 119 + 17 * f};
}

} // namespace

// ---- handlers -------------------------------------------------------------------

void PimbitScreen::OnLButtonDown(QPoint pt) {
    // Event and position go in first, because HitTest, OnFieldClick and UpdateFormList read them.
    // HitTest sets the hoverId that UpdateButtons acts on, so it has to run before it.
    mouseEvent = graphs::kLeftDown;
    mouse = pt;
    HitTest();
    OnFieldClick();
    UpdateCursor();
    EraseGraphAtPointer();
    UpdateButtons();
    DrawConstantFields(false);
}

// Takes its point from the press just handled and repeats only the field step, now with the
// double-click event, which makes OnFieldClick change the number of decimals.
void PimbitScreen::OnDoubleClickAfterPress() {
    mouseEvent = graphs::kLeftDoubleClick;
    OnFieldClick();
}

// UpdateButtons has to run while mouseEvent is still kLeftUp, because UpdateFormList counts
// releases by it. Event and hold are cleared last, so the release is seen once, and the reset and
// quit buttons fire at the next update, when the hold is gone.
void PimbitScreen::OnLButtonUp(QPoint pt) {
    mouseEvent = graphs::kLeftUp;
    mouse = pt;
    repeatCount = 0;
    UpdateButtons();
    UpdateCursor();
    mouseEvent = graphs::kNoEvent;
    hoverId = kHoverNone;
}

void PimbitScreen::OnMouseMove(QPoint pt) {
    mouse = pt;
    UpdateCursor();
    EraseGraphAtPointer();
    UpdateButtons();
}

void PimbitScreen::TypeEntryKey(int key) {
    TypeKey(entryText, activeField, key);
}

// ---- hit test and fields ------------------------------------------------------------

void PimbitScreen::HitTest() {
    // With a field open for typing or the list open, a press takes hold of no control and hoverId
    // keeps its value.
    if (activeField != -1 || formListState != 0)
        return;
    if (kResetButton.Contains(mouse))
        hoverId = kHoverReset;
    if (kQuitButton.In(mouse))
        hoverId = kHoverQuit;
    if (kFormButton.In(mouse))
        hoverId = kHoverFormButton;
    for (int b = 0; b < 2 * kFieldCount; ++b)
        if (kSpinButtons[b].In(mouse))
            hoverId = kHoverSpin + b;
    for (int j = 0; j < 3; ++j)
        if (kCheckBoxes[j].In(mouse))
            hoverId = kHoverCheckBox + j;
    if (kScaleSelectors[0].In(mouse))
        hoverId = kHoverScaleX;
    if (kScaleSelectors[1].In(mouse))
        hoverId = kHoverScaleY;
}

void PimbitScreen::OnFieldClick() {
    // A field just double-clicked carries 10 on top of its number, added at the end of this
    // method; the next click takes it off before the number is used.
    if (activeField > 9)
        activeField -= 10;
    if (formListState != 0)
        return;
    int under = -1;
    for (int f = 0; f < kFieldCount; ++f)
        if (kFields[f].In(mouse))
            under = f;
    // the x step only while points are shown
    if (under == kFieldStep && table().showPoints == 0)
        under = -1;
    OpenOrCloseField(under, false);
    if (mouseEvent == graphs::kLeftDoubleClick && under >= 0) {
        // The decimals belong to the slot constant, so the field number goes through kConstantOf:
        // field 2, the zoom, is constant 4.
        graphs::CycleDecimals(table(), kConstantOf[under]);
        DrawConstantFields(true);
        if (under == kFieldZoom)
            DrawZoomOverview();
        DrawPlane();
        DrawPlaneLabels();
        DrawGraphs();
        DrawFormulaLine();
        if (activeField >= 0)
            activeField += 10;
    }
}

// ---- buttons ------------------------------------------------------------------------

void PimbitScreen::UpdateButtons() {
    UpdateFormList();
    UpdateCheckBoxes();

    UpdateSpinButtons(kSpinButtons.data(), 2 * kFieldCount);

    UpdateScaleSelectors();

    // Down while the button is held and the pointer is still on it. Dragging off draws it up
    // without acting; dragging back draws it down again.
    const bool reset = hoverId == kHoverReset && kResetButton.Contains(mouse);
    if (reset != m_resetPressed) {
        m_resetPressed = reset;
        SkinToWindow(454, 449, 580, reset ? 774 : 749, 60, 24);
        // Up with the pointer still on the button means that the release cleared hoverId: a
        // completed click. m_resetPressed is already false, so the nested UpdateButtons cannot
        // reset a second time; it brings the check boxes in line with the state before the graphs
        // are drawn.
        if (!reset && kResetButton.Contains(mouse)) {
            ResetGraphs();
            UpdateButtons();
            DrawPlane();
            DrawPlaneLabels();
            DrawGraphs();
            DrawZoomOverview();
            DrawConstantFields(true);
        }
    }

    const bool quit = hoverId == kHoverQuit && kQuitButton.In(mouse);
    if (quit != m_quitPressed) {
        m_quitPressed = quit;
        SkinToWindow(545, 449, 580, quit ? 563 : 538, 60, 24);
        if (!quit && kQuitButton.In(mouse))
            m_host.PostClose();
    }
}

// Gives 2 for a button that cannot be used, otherwise the press state. For b = 3, f is 1 and up is
// false: the down button of the x step. AtBound also clamps, so asking for the state can change
// the value.
int PimbitScreen::SpinState(int b) {
    const int f = b / 2;
    const bool up = b % 2 == 0;
    const bool atBound = AtBound(table(), f, up ? graphs::kUpperBound : graphs::kLowerBound);
    if (atBound || (f == kFieldStep && table().showPoints == 0) ||
        (f == kFieldA && graph.field(f).isFraction()))
        return 2;
    return PressState(b, kSpinButtons[b]);
}

// formListState is 0 when closed, 1 from the press that opens the list, and goes up by one at each
// release. A click on the button leaves the list open at 2, and the next release closes it, on a
// row or not. Pressing, dragging to a row and releasing picks that row in one go.
void PimbitScreen::UpdateFormList() {
    if (hoverId == kHoverFormButton && formListState == 0) {
        // Saved before the list is painted over it; CloseFormList copies the same rectangle back.
        common::BitBlt(m_skin, kListSave.x(), kListSave.y(), kFormList.width(), kFormList.height(),
                       m_back, kFormList.x(), kFormList.y());
        Blt(m_back, kFormList.x(), kFormList.y(), 404, 500, kFormList.width(), kFormList.height());
        ToWindow(kFormList);
        formListState = 1;
        m_listRow = -1;
        hoverId = kHoverNone;
    }
    if (formListState == 0)
        return;
    const bool arrow =
        (mouseEvent == graphs::kLeftDown || mouseEvent == graphs::kLeftDoubleClick) &&
        kArrowArea.In(mouse);
    if (arrow != m_arrowPressed) {
        m_arrowPressed = arrow;
        SkinToWindow(597, 80, 623, arrow ? 519 : 500, 17, 18);
    }
    int row = -1;
    for (int f = 0; f < 2; ++f)
        if (FormRow(f).In(mouse))
            row = f;
    if (mouseEvent == graphs::kLeftUp) {
        ++formListState;
        if (row >= 0) {
            DrawFormPicture(row);
            // Called while the slot still has its old form. current is read afresh afterwards, so
            // the new form goes to the slot that is current after this call.
            KeepCurrentGraph();
            table().form[table().current] = row;
            DrawGraphs();
            DrawFormulaLine();
        }
        // The list stays open in one case alone: the first release, outside the rows, on the
        // button that opened it.
        if (!(formListState == 2 && row < 0 && kFormButton.In(mouse))) {
            CloseFormList();
            return;
        }
    }
    if (row != m_listRow) {
        m_listRow = row;
        Blt(m_back, kFormList.x(), kFormList.y(), 404, 500, kFormList.width(), kFormList.height());
        if (row >= 0)
            Blt(m_back, 441, 103 + 17 * row, 406, 538 + 17 * row, 154, 16);
        ToWindow(kFormList);
    }
}

void PimbitScreen::CloseFormList() {
    common::BitBlt(m_back, kFormList.x(), kFormList.y(), kFormList.width(), kFormList.height(),
                   m_skin, kListSave.x(), kListSave.y());
    ToWindow(kFormList);
    formListState = 0;
    m_listRow = -1;
}

// Compares each box with its picture at every update, so a state changed elsewhere, as by a reset,
// is redrawn here too.
void PimbitScreen::UpdateCheckBoxes() {
    graphs::GraphSlots& g = table();
    for (int j = 0; j < 3; ++j) {
        const LayoutRect& box = kCheckBoxes[j];
        // The back buffer itself is the record of what is drawn: white is off, black is on,
        // another colour is the disabled look.
        const QRgb pixel = graphs::PixelAt(m_back, box.left + 10, box.top + 13);
        const int drawn = pixel == kWhite ? 0 : (pixel == graphs::kBlack ? 1 : 2);
        int& stored = j == 0 ? g.showLine : (j == 1 ? g.showPoints : g.keepState);
        int value = stored;
        if (hoverId == kHoverCheckBox + j && box.In(mouse))
            value = value == 0 ? 1 : 0;
        // Keeping graphs needs something to show and a free slot. As the last box, it sees the
        // line and point settings already updated in this pass, and the rules run after the toggle
        // so that a click cannot override them.
        if (j == 2) {
            if (g.showPoints == 0 && g.showLine == 0)
                value = graphs::kKeepDisabled;
            else if (value == graphs::kKeepDisabled)
                value = graphs::kKeepOff;
            if (g.FirstFree() < 0)
                value = graphs::kKeepDisabled;
        }
        stored = value;
        if (value != drawn) {
            // The three looks are taken from the skin at the heights of the three boxes, so value
            // picks the source and j the target: switching the first box on copies from the second
            // box's place.
            Blt(m_back, 442, box.top + 5, 442, kCheckBoxes[value].top + 5, 12, 12);
            ToWindow(QRect(442, box.top + 5, 12, 12));
            if (j == 2)
                DrawFreeSlotCounter();
            g.show[g.current] = g.showPoints + 2 * g.showLine;
            if (j >= 1)
                DrawStepLook();
            DrawFormulaLine();
            DrawGraphs();
            DrawConstantFields(true);
        }
        DrawFreeSlotCounter();
    }
    // The hold ends at once, so a box toggles on the press, and the moves and the release that
    // follow do not flip it back.
    if (hoverId >= kHoverCheckBox && hoverId <= kHoverCheckBox + 4)
        hoverId = kHoverNone;
}

// The value and state functions read the graph through this when they are called, so they follow
// later changes but must not be called after the screen is gone.
std::vector<common::SkinControl> PimbitScreen::AccessibleControls() {
    const auto rect = [](const LayoutRect& r) { return r.ToQRect(); };
    const auto help = [this](int id) { return platform::toQString(m_program.strings(id)); };
    const auto name = [](const char* utf8) { return QString::fromUtf8(utf8); };
    std::vector<common::SkinControl> controls;
    controls.push_back(
        {QAccessible::ButtonDropDown, name("式の種類"), help(kHelpForm), rect(kFormButton)});
    controls.back().group = name("式");
    for (common::SkinControl& row : FormRowControls([](int f) { return FormRow(f).ToQRect(); }))
        controls.push_back(std::move(row));
    for (int f = 0; f < kFieldCount; ++f) {
        const QString label = platform::toQString(
            m_program.keys.constantKeys[static_cast<std::size_t>(kConstantOf[f])]);
        const int helpId = f == kFieldStep ? kHelpStep : f == kFieldZoom ? kHelpZoom : kHelpA;
        common::SkinControl field{QAccessible::SpinBox, label, help(helpId), rect(kFields[f])};
        field.value = [this, f] {
            return platform::toQString(graphs::ValueText(graph.field(f), true));
        };
        if (f == 0)
            field.group = name("数");
        controls.push_back(std::move(field));
        controls.push_back(
            {QAccessible::Button, label + name("を増やす"), {}, rect(kSpinButtons[2 * f])});
        controls.push_back(
            {QAccessible::Button, label + name("を減らす"), {}, rect(kSpinButtons[2 * f + 1])});
    }
    const char* const boxes[] = {"線", "点", "グラフを残す"};
    const int boxHelp[] = {kHelpLine, kHelpPoints, kHelpKeep};
    for (int j = 0; j < 3; ++j) {
        controls.push_back(
            {QAccessible::CheckBox,
             name(boxes[j]),
             help(boxHelp[j]),
             rect(kCheckBoxes[j]),
             {},
             [this, j] {
                 const graphs::GraphSlots& g = graph.table;
                 return (j == 0 ? g.showLine : j == 1 ? g.showPoints : g.keepState) != 0;
             }});
        if (j == 0)
            controls.back().group = name("表示");
    }
    // The value of one grid step on each axis, one of five.
    for (int axis = 0; axis < 2; ++axis) {
        for (int k = 0; k < 5; ++k) {
            const LayoutRect& row = kScaleSelectors[axis];
            // The same cells as in UpdateScaleSelectors, 28 pixels wide from 480: k = 2 covers 536
            // to 563.
            controls.push_back({QAccessible::RadioButton,
                                QString::fromUtf8(axis == 0 ? "ｘの１目盛り %1" : "ｙの１目盛り %1")
                                    .arg(ScaleValue[k]),
                                help(kHelpScale),
                                QRect(480 + 28 * k, row.top, 28, row.bottom - row.top + 1),
                                {},
                                [this, axis, k] {
                                    return (axis == 0 ? graph.scaleClassX : graph.scaleClassY) == k;
                                }});
            if (k == 0)
                controls.back().group = name(axis == 0 ? "ｘの１目盛り" : "ｙの１目盛り");
        }
    }
    controls.push_back({QAccessible::Button, name("もどす"), help(kHelpReset), rect(kResetButton)});
    controls.back().group = name("操作");
    controls.push_back({QAccessible::Button, name("おわり"), help(kHelpQuit), rect(kQuitButton)});
    for (common::SkinControl& graph : GraphControls(kHelpErase))
        controls.push_back(std::move(graph));
    return controls;
}

// hoverId holds from press to release and only x is checked below, so dragging along the row moves
// the mark from cell to cell, even with the pointer above or below the row.
void PimbitScreen::UpdateScaleSelectors() {
    if (hoverId != kHoverScaleX && hoverId != kHoverScaleY)
        return;
    const int axis = hoverId == kHoverScaleX ? 0 : 1;
    int& scaleClass = axis == 0 ? graph.scaleClassX : graph.scaleClassY;
    int cell = -1;
    for (int k = 0; k < 5; ++k)
        if (mouse.x() >= 480 + 28 * k && mouse.x() <= 507 + 28 * k)
            cell = k;
    if (cell < 0 || cell == scaleClass)
        return;
    const int y = axis == 0 ? 316 : 337;
    // Wipes the old mark with the skin's picture of that place. This must come before scaleClass
    // is changed, since it still names the old cell.
    Blt(m_back, 489 + 28 * scaleClass, y, 489 + 28 * scaleClass, y, 9, 17);
    Blt(m_back, 489 + 28 * cell, y, 577, 500, 9, 17);
    ToWindow(QRect(489, y, 121, 17));
    scaleClass = cell;
    DrawPlane();
    DrawPlaneLabels();
    DrawGraphs();
}

// ---- help line and cursor ---------------------------------------------------------------

void PimbitScreen::UpdateHelp() {
    if (formListState != 0)
        return;
    const QPoint p = mouse;
    int id = 0;
    if (activeField != -1) {
        id = kFields[activeField % 10].Contains(p) ? kHelpEntry : 0;
    } else if (kPickArea.Contains(p) && cursorIndex == 1) {
        // cursorIndex is 1 when UpdateCursor last found a graph under the pointer, so this hint
        // relies on that call having run for the current position.
        id = kHelpErase;
    } else {
        for (const HelpArea& area : kHelpAreas) {
            if (area.area.Contains(p)) {
                id = area.id;
                break;
            }
        }
    }
    ShowHelp(id);
}

void PimbitScreen::UpdateCursor() {
    if (formListState != 0 || activeField != -1)
        return;
    // The index picks from the cursors set in PimbitProgram.
    int index = 0;
    if (kQuitButton.In(mouse) || kResetButton.Contains(mouse))
        index = 2;
    else if (kPickArea.In(mouse) && PickGraphAt() >= 0)
        index = 1;
    ShowCursorIndex(index);
}

} // namespace simulations::pimbit
