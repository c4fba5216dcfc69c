// The graph screen's input: hit tests, the skin's buttons and check boxes,
// the form list, the constant fields, the help line and the cursor.

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/view/gdi.h"
#include "simulations/graphs/framework/view/graph_screen.h"

#include "platform/qt_text.h"

#include <QPainter>

#include <algorithm>

namespace simulations::graphs {

namespace {

// The spin buttons, constant 0 up, 0 down, 1 up, ... 4 down.
constexpr std::array<LayoutRect, 2 * kMaxConstants> kSpinButtons{{{597, 145, 613, 153},
                                                                  {597, 154, 613, 162},
                                                                  {597, 171, 613, 179},
                                                                  {597, 180, 613, 188},
                                                                  {597, 197, 613, 205},
                                                                  {597, 206, 613, 214},
                                                                  {597, 279, 613, 287},
                                                                  {597, 288, 613, 296},
                                                                  {492, 361, 508, 369},
                                                                  {492, 370, 508, 378}}};

// The help areas outside the plane, in the order they are tried.
struct HelpArea {
    LayoutRect area;
    int id;
};
// The search in UpdateHelp stops at the first area that holds the pointer, so a smaller area has
// to stand before a larger one that covers it.
constexpr HelpArea kHelpAreas[] = {
    {{433, 45, 621, 108}, IDS_HELP_FORM},  {{433, 113, 621, 222}, IDS_HELP_CONSTANTS},
    {kCheckBoxes[0], IDS_HELP_POINTS},     {kCheckBoxes[1], IDS_HELP_LINE},
    {kCheckBoxes[2], IDS_HELP_KEEP},       {kFields[3], IDS_HELP_STEP},
    {{433, 329, 512, 386}, IDS_HELP_ZOOM}, {kResetButton, IDS_HELP_RESET},
    {kQuitButton, IDS_HELP_QUIT},
};

// The form list's top-left corner; one row of 17 pixels per form.
constexpr QPoint kFormList(473, 101);
constexpr QRect kHelpLine(11, 454, 403, 14);

} // namespace

// ---- a screen reader's controls ---------------------------------------------

std::vector<common::SkinControl> GraphScreen::AccessibleControls() {
    const auto rect = [](const LayoutRect& r) { return r.ToQRect(); };
    const auto help = [this](int id) { return platform::toQString(m_program.strings(id)); };
    const auto name = [](const char* utf8) { return QString::fromUtf8(utf8); };
    std::vector<common::SkinControl> controls;
    controls.push_back(
        {QAccessible::ButtonDropDown, name("式の種類"), help(IDS_HELP_FORM), rect(kFormButton)});
    // A group's name is set on the first control of the group, so it has to follow the push it
    // belongs to.
    controls.back().group = name("式");
    for (common::SkinControl& row : FormRowControls([](int f) {
             return LayoutRect{474, 102 + 17 * f, 596, 118 + 17 * f}.ToQRect();
         }))
        controls.push_back(std::move(row));
    for (int constant = 0; constant < kMaxConstants; ++constant) {
        const QString label = platform::toQString(m_program.keys.constantKeys[constant]);
        // Asked later, not now: constants 3 and 4 can be used with each form, while 0 to 2 depend
        // on what Uses says at that moment. The loop variable is captured by value, because the
        // callback outlives the loop.
        const auto usable = [this, constant] { return constant >= 3 || Uses(constant); };
        common::SkinControl field{QAccessible::SpinBox, label,
                                  help(constant == 3   ? IDS_HELP_STEP
                                       : constant == 4 ? IDS_HELP_ZOOM
                                                       : IDS_HELP_CONSTANTS),
                                  rect(kFields[constant]), usable};
        // Reads the current slot when called, so the text follows edits and a change of slot.
        field.value = [this, constant] {
            return platform::toQString(ValueText(graph.value(constant), true));
        };
        if (constant == 0)
            field.group = name("定数");
        controls.push_back(std::move(field));
        // Two buttons belong to each constant, up at 2 * constant and down right after it:
        // constant 3 has entries 6 and 7.
        controls.push_back({QAccessible::Button,
                            label + name("を増やす"),
                            {},
                            rect(kSpinButtons[2 * constant]),
                            usable});
        controls.push_back({QAccessible::Button,
                            label + name("を減らす"),
                            {},
                            rect(kSpinButtons[2 * constant + 1]),
                            usable});
    }
    // The boxes in the order the screen walks them.
    const std::size_t boxes = controls.size();
    for (int box = 0; box < 3; ++box) {
        // Which of the boxes 0 and 1 stands for points is asked rather than assumed; box 2 keeps
        // the graph.
        const bool points = IsPointsBox(box);
        controls.push_back({QAccessible::CheckBox,
                            name(box == 2 ? "グラフを残す"
                                 : points ? "点"
                                          : "線"),
                            help(box == 2 ? IDS_HELP_KEEP
                                 : points ? IDS_HELP_POINTS
                                          : IDS_HELP_LINE),
                            rect(CheckBox(box)),
                            {},
                            [this, box] { return CheckBoxValue(box) != 0; }});
    }
    controls[boxes].group = name("表示");
    controls.push_back(
        {QAccessible::Button, name("もどす"), help(IDS_HELP_RESET), rect(kResetButton)});
    controls.back().group = name("操作");
    controls.push_back(
        {QAccessible::Button, name("おわり"), help(IDS_HELP_QUIT), rect(kQuitButton)});
    for (common::SkinControl& graph : GraphControls(IDS_HELP_ERASE))
        controls.push_back(std::move(graph));
    return controls;
}

std::vector<common::SkinControl>
GraphScreenBase::FormRowControls(const std::function<QRect(int form)>& row) {
    std::vector<common::SkinControl> rows;
    const int forms = static_cast<int>(m_program.formNames.size());
    // Stops at the shorter of the two counts, so a form without a name is not read past the end of
    // the list.
    for (int f = 0; f < forms && f < m_program.keys.formCount; ++f) {
        common::SkinControl control{QAccessible::ListItem,
                                    QString::fromStdString(m_program.formNames[f]),
                                    platform::toQString(m_program.strings(IDS_HELP_FORM)), row(f)};
        // The rows are listed from the start but count as shown only while the form list is open.
        control.shown = [this] { return formListState != 0; };
        rows.push_back(std::move(control));
    }
    return rows;
}

std::vector<common::SkinControl> GraphScreenBase::GraphControls(int eraseHelp) {
    std::vector<common::SkinControl> graphs;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        common::SkinControl graph{QAccessible::Button, QString::fromUtf8("グラフ"),
                                  platform::toQString(m_program.strings(eraseHelp))};
        // There is one control for each slot, whether used or not. Its visibility, place and name
        // are worked out on request, so the list need not be rebuilt when graphs come and go.
        graph.shown = [this, slot] { return GraphPoint(slot).has_value(); };
        graph.shownRect = [this, slot] {
            const std::optional<QPoint> at = GraphPoint(slot);
            // A square of 9 pixels centred on the graph's point: for (100, 50) it covers 96 to 104
            // and 46 to 54.
            return at ? QRect(at->x() - 4, at->y() - 4, 9, 9) : QRect();
        };
        graph.shownName = [this, slot] {
            return QString::fromUtf8("グラフ ") + FormulaReading(slot);
        };
        if (slot == 0)
            graph.group = QString::fromUtf8("グラフ");
        graphs.push_back(std::move(graph));
    }
    return graphs;
}

// Turns the formula's glyph codes into words one character at a time. A character without an entry
// in glyphReadings is taken over as it is.
QString GraphScreenBase::FormulaReading(int slot) {
    const std::string glyphs = m_program.formula(Table(), Table().form[slot], slot);
    std::string reading;
    for (const char glyph : glyphs) {
        const auto it = m_program.glyphReadings.find(glyph);
        reading += it != m_program.glyphReadings.end() ? it->second : std::string(1, glyph);
    }
    return QString::fromStdString(reading);
}

// ---- handlers ---------------------------------------------------------------

void GraphScreen::OnLButtonDown(QPoint pt) {
    // At a zoom above 1 the press may start a drag of the plane or the overview, so the pointer is
    // held inside that area until OnLButtonUp lets it go.
    if (kPlane.Contains(pt) && zoom() > 1)
        m_host.ClipCursor(&kPlane);
    else if (kOverview.Contains(pt) && zoom() > 1)
        m_host.ClipCursor(&kOverview);
    // The event and the position are stored first because the steps below take no arguments and
    // read them from the members. HitTest comes next, as it sets the hoverId that the form list,
    // the panning and the buttons go by.
    mouseEvent = kLeftDown;
    prevMouse = mouse;
    mouse = pt;
    HitTest();
    OnFieldClick();
    UpdateFormList();
    PanPlane();
    UpdateCursor();
    EraseGraphAtPointer();
    UpdateButtons();
    DrawConstantFields(false);
}

void GraphScreen::OnLButtonDblClk(QPoint pt) {
    prevMouse = mouse;
    mouseEvent = kLeftDoubleClick;
    mouse = pt;
    HitTest();
    OnFieldClick();
    EraseGraphAtPointer();
    UpdateButtons();
    DrawConstantFields(false);
}

// Takes no position: the field is looked up at the point the last mouse handler stored.
void GraphScreen::OnDoubleClickAfterPress() {
    mouseEvent = kLeftDoubleClick;
    OnFieldClick();
}

void GraphScreen::OnLButtonUp(QPoint pt) {
    if ((kPlane.Contains(pt) || kOverview.Contains(pt)) && zoom() > 1)
        m_host.ClipCursor(nullptr);
    mouseEvent = kLeftUp;
    prevMouse = mouse;
    mouse = pt;
    repeatCount = 0;
    // Runs while mouseEvent is still kLeftUp, which is what makes the list pick a row, stay open
    // or close.
    UpdateFormList();
    // Cleared before UpdateButtons, which then sees a pressed button as let go and, with the
    // pointer still on it, carries out its action.
    hoverId = kHoverNone;
    UpdateButtons();
    UpdateCursor();
    mouseEvent = kNoEvent;
}

void GraphScreen::OnRButtonDown() {
    mouseEvent = kRightDown;
    // A click that closes the list leaves mouseEvent at kNoEvent, so OnFieldClick below does not
    // take the same click as a cancel.
    UpdateFormList();
    OnFieldClick();
    PanPlane();
    hoverId = kHoverNone;
}

void GraphScreen::OnRButtonUp() {
    mouseEvent = kNoEvent;
}

void GraphScreen::OnMouseMove(QPoint pt) {
    prevMouse = mouse;
    mouse = pt;
    PanPlane();
    UpdateFormList();
    UpdateCursor();
    EraseGraphAtPointer();
    UpdateButtons();
}

void GraphScreen::TypeEntryKey(int key) {
    TypeKey(entryText, activeField, key, m_program.variant == kTrigonometric);
}

// ---- hit tests ----------------------------------------------------------------

void GraphScreen::HitTest() {
    // With a field open, hoverId stays as it was, so a click beside the field closes it without
    // also pressing what lies under the pointer.
    if (activeField != -1)
        return;
    if (kFormButton.In(mouse))
        hoverId = kHoverFormButton;
    // An open list hides what lies beneath it; only the arrow button can still be hit.
    if (formListState != 0)
        return;
    if (kResetButton.Contains(mouse))
        hoverId = kHoverReset;
    if (kQuitButton.In(mouse))
        hoverId = kHoverQuit;
    if (kPlane.In(mouse))
        hoverId = kHoverPlane;
    if (kOverview.In(mouse))
        hoverId = kHoverOverview;
    // A button's number is added to a base id, and PressState and UpdateButtons compare with the
    // same sum. Later tests overwrite earlier ones, so the last area that matches wins.
    for (int b = 0; b < 2 * kMaxConstants; ++b)
        if (kSpinButtons[b].In(mouse))
            hoverId = kHoverSpin + b;
    for (int j = 0; j < 3; ++j)
        if (CheckBox(j).In(mouse))
            hoverId = kHoverCheckBox + j;
}

int GraphScreen::FieldAt(QPoint p) const {
    for (int i = 0; i < kMaxConstants; ++i)
        if (kFields[i].In(p))
            return i;
    return -1;
}

void GraphScreen::OnFieldClick() {
    // An open field is held as its index or as the index plus 10, so 3 and 13 both mean the x
    // step. The 10 is taken off here so that activeField can be compared with the field under the
    // pointer.
    if (activeField > 9)
        activeField -= 10;
    if (formListState != 0)
        return;
    int under = FieldAt(mouse);
    if (under >= 0 && !Uses(under))
        under = -1; // an unused constant's field cannot be opened
    if (under == kStepField && graph.showPoints == 0)
        under = -1; // the x step only while points are shown
    OpenOrCloseField(under, mouseEvent == kRightDown);
    if (mouseEvent == kLeftDoubleClick) {
        if (under < 0)
            return;
        // The plane kept for the former zoom must not be reused by DrawPlane below.
        if (under == kZoomField)
            planeCached = false;
        // the phase in degrees is always whole
        if (!(m_program.variant == kTrigonometric && under == 2))
            CycleDecimals(graph, under);
        DrawConstantFields(true);
        if (under == kZoomField) {
            ClampOrigin();
            DrawZoomOverview();
        }
        DrawPlane();
        DrawGraphs();
        DrawFormulaLine();
        // Puts back the 10 that was taken off at the top.
        if (activeField >= 0)
            activeField += 10;
    }
}

// ---- buttons and check boxes --------------------------------------------------

int GraphScreen::SpinState(int b) {
    // Even numbers are up and odd ones down: b = 7 is the down button of constant 3.
    const int i = b / 2;
    const bool up = b % 2 == 0;
    // This is more than a test: ClampConstant also writes the bound into the current slot when the
    // value lies beyond it. A value exactly at the bound counts too, so the button goes out of use
    // there.
    const bool atBound =
        ClampConstant(graph, m_program.limits[i], i, up ? kUpperBound : kLowerBound);
    // State 2 is the disabled picture. Constants 0 to 2 cannot be stepped while they hold a
    // fraction, and the x step cannot while points are hidden.
    if (atBound || !Uses(i) || (i == kStepField && graph.showPoints == 0) ||
        (i <= 2 && graph.value(i).isFraction()))
        return 2;
    return PressState(b, kSpinButtons[b]);
}

void GraphScreen::UpdateButtons() {
    UpdateSpinButtons(kSpinButtons.data(), 2 * kMaxConstants);

    for (int j = 0; j < 3; ++j) {
        const LayoutRect& box = CheckBox(j);
        // The state on display is read back from one pixel of the back buffer: white is 0, black 1
        // and another colour 2. Drawing over that pixel therefore makes the box count as changed.
        const QRgb pixel = PixelAt(m_back, box.left + 8, box.top + 11);
        const int drawn = pixel == kWhite ? 0 : (pixel == kBlack ? 1 : 2);
        int value = CheckBoxValue(j);
        // HitTest sets this id on a press and it is cleared after the loop, so one press toggles
        // the box once.
        if (hoverId == kHoverCheckBox + j && box.In(mouse))
            value = value == 0 ? 1 : 0;
        // Keeping a graph needs points or a line to show, a free slot and a graph that is not
        // degenerate. When a disabled box becomes usable again, it starts as off.
        if (j == 2) {
            if (graph.showPoints == 0 && graph.showLine == 0)
                value = kKeepDisabled;
            else if (value == kKeepDisabled)
                value = kKeepOff;
            if (graph.FirstFree() < 0 || IsDegenerate(m_program.variant, graph, graph.current))
                value = kKeepDisabled;
        }
        CheckBoxValue(j) = value;
        if (value == drawn)
            continue;
        // The new value picks the source picture: in the column at 442, the pictures for 0, 1 and
        // 2 lie at the heights of boxes 0, 1 and 2.
        Blt(m_back, box.left + 3, box.top + 3, 442, CheckBox(value).top + 3, 12, 12);
        ToWindow(QRect(box.left + 3, box.top + 3, 12, 12));
        if (j == 2)
            DrawFreeSlotCounter();
        graph.show[graph.current] = graph.showPoints + 2 * graph.showLine;
        if (IsPointsBox(j)) {
            DrawStepLabel();
            FillStepNumberArea();
        }
        DrawFormulaLine();
        DrawPlane();
        DrawGraphs();
        DrawConstantFields(true);
    }
    if (hoverId >= kHoverCheckBox)
        hoverId = kHoverNone;

    const bool arrow = hoverId == kHoverFormButton && kFormButton.In(mouse);
    if (arrow != m_arrowPressed) {
        m_arrowPressed = arrow;
        SkinToWindow(597, 80, 623, arrow ? 519 : 500, 17, 18);
    }

    const bool reset = hoverId == kHoverReset && kResetButton.Contains(mouse);
    if (reset != m_resetPressed) {
        m_resetPressed = reset;
        const QPoint picture = m_program.resetPictures + QPoint(0, reset ? 25 : 0);
        SkinToWindow(454, 450, picture.x(), picture.y(), 60, 24);
        // Acts when the button changes from pressed to not pressed with the pointer still on it.
        // Dragging off the button also ends the pressed look, but the position test then fails and
        // nothing is reset.
        if (!reset && kResetButton.Contains(mouse)) {
            ResetGraphs();
            DrawPlane();
            DrawGraphs();
            DrawZoomOverview();
            // Calls itself to bring the spin buttons and boxes in line with the reset values.
            // m_resetPressed is already false here, so the inner call does not reset again.
            UpdateButtons();
            DrawFreeSlotCounter();
            DrawConstantFields(true);
            DrawFormulaLine();
            // The labels follow the form, which the reset sets back to 0.
            DrawFieldLabels();
        }
    }

    const bool quit = hoverId == kHoverQuit && kQuitButton.In(mouse);
    if (quit != m_quitPressed) {
        m_quitPressed = quit;
        SkinToWindow(545, 450, 580, quit ? 563 : 538, 60, 24);
        // Follows the same rule as the reset button: a release on the button closes, dragging off
        // it does not.
        if (!quit && kQuitButton.In(mouse))
            m_host.PostClose();
    }
}

// ---- the form list --------------------------------------------------------------

void GraphScreen::UpdateFormList() {
    // formListState is 0 for closed, 1 while the press that opened the list is still held, and 2
    // once the list stays open after that press.
    if (hoverId == kHoverFormButton && formListState == 0) {
        formListState = 1;
        m_listRow = -1;
        Blt(m_back, kFormList.x(), kFormList.y(), 403, 480, 125, FormListHeight());
        ToWindow(FormListArea());
        return;
    }
    if (formListState == 0)
        return;
    // Stays at -1 when the pointer is on no row. Row 1 lies between the heights 119 and 135.
    int row = -1;
    for (int f = 0; f < m_program.keys.formCount; ++f)
        if (LayoutRect{474, 102 + 17 * f, 596, 118 + 17 * f}.In(mouse))
            row = f;
    // Redraws only when the marked row changes: first the plain list, which wipes the old mark,
    // then the marked row from the second picture below the plain one.
    if (row != m_listRow) {
        m_listRow = row;
        Blt(m_back, kFormList.x(), kFormList.y(), 403, 480, 125, FormListHeight());
        if (row >= 0)
            Blt(m_back, 475, 103 + 17 * row, 405, 481 + FormListHeight() + 17 * row, 121, 17);
        ToWindow(FormListArea());
    }
    if (mouseEvent == kRightDown) {
        CloseFormList(-1);
    } else if (mouseEvent == kLeftUp) {
        // Letting go on the arrow or beside the rows after the opening press keeps the list open
        // for a second click. Letting go on a row picks it at once, so press, drag and release
        // works as well.
        if (formListState == 1 && (kFormButton.In(mouse) || row < 0))
            formListState = 2;
        else
            CloseFormList(row);
    }
}

void GraphScreen::CloseFormList(int row) {
    const QRect list = FormListArea();
    // Source and target have the same coordinates, which puts back the background the list had
    // covered.
    Blt(m_back, list.x(), list.y(), list.x(), list.y(), list.width(), list.height());
    ToWindow(list);
    formListState = 0;
    m_listRow = -1;
    if (row >= 0) {
        // Keeping comes before the new form is stored, since it can move the edit to another slot.
        // graph.current is therefore read afterwards, and the kept graph does not lose its form.
        KeepCurrentGraph();
        graph.form[graph.current] = row;
        DrawFormPicture();
        DrawPlane();
        DrawGraphs();
        DrawFormulaLine();
        DrawFieldLabels();
    }
    // The click is used up here, so later steps do not take it for a click on what lay under the
    // list.
    mouseEvent = kNoEvent;
    DrawConstantFields(true);
}

// ---- the steps every screen shares -------------------------------------------------

void GraphScreenBase::OpenOrCloseField(int under, bool cancel) {
    if (activeField >= 0) {
        // The old field loses its highlight when the click goes elsewhere or cancels. Moving from
        // field 1 to field 2 whitens field 1 here, and the left press then opens field 2 below.
        if (under != activeField || cancel)
            FillBoth(NumberArea(activeField), kWhite);
        activeField = cancel ? -1 : under;
        DrawConstantFields(true);
    }
    if (mouseEvent == kLeftDown) {
        activeField = under;
        if (activeField != -1) {
            FillBoth(NumberArea(activeField), kNavy);
            DrawConstantFields(true);
            // Added after drawing, so the fields are drawn with the plain index; OnFieldClick
            // takes it off again at the next click.
            activeField += 10;
        }
    }
}

int GraphScreenBase::PressState(int b, const LayoutRect& area) const {
    if (hoverId == kHoverSpin + b && area.In(mouse))
        return m_spinDrawn[b] == 2 ? 0 : 1;
    return 0;
}

void GraphScreenBase::UpdateSpinButtons(const LayoutRect* buttons, int count) {
    for (int b = 0; b < count; ++b) {
        const int state = SpinState(b);
        // m_spinDrawn holds what is on display, so an unchanged button costs no drawing.
        if (state == m_spinDrawn[b])
            continue;
        m_spinDrawn[b] = state;
        const LayoutRect& r = buttons[b];
        // The pictures lie in two columns, up at 587 and down at 605, with 10 pixels from state to
        // state: a disabled down button comes from (605, 520).
        Blt(m_back, r.left, r.top, b % 2 == 0 ? 587 : 605, 500 + 10 * state, 17, 9);
        ToWindow(QRect(r.left, r.top, 17, 9));
    }
}

void GraphScreenBase::StepPressedSpins(int count) {
    for (int b = 0; b < count; ++b)
        if (m_spinDrawn[b] == 1)
            ApplySpin(b);
}

void GraphScreenBase::ShowHelp(int id) {
    // In an inactive window helpId is left alone, so the text still gets drawn once the window is
    // active again.
    if (!m_host.IsActive() || id == helpId)
        return;
    DrawHelpText(m_back, kHelpLine, m_helpFont, id != 0 ? m_program.strings(id) : std::string());
    ToWindow(kHelpLine);
    helpId = id;
}

void GraphScreenBase::ShowCursorIndex(int index) {
    // Tests the old cursorIndex, so it must come before the update below: going from 1 to 0 needs
    // one more redraw. While the index is not 0 the redraw happens even if it stays the same.
    if (m_host.IsActive() && (index != 0 || cursorIndex != 0)) {
        DrawPanelList();
        DrawFormulaLine();
    }
    if (index != cursorIndex) {
        cursorIndex = index;
        m_host.SetCursorShape(index);
    }
}

// ---- help line and cursor ---------------------------------------------------------

void DrawHelpText(QImage& dest, const QRect& line, const QFont& font, const std::string& text) {
    // Wipes the former text first, so an empty text simply leaves the line blank.
    FillArea(dest, line, kWhite);
    if (text.empty())
        return;
    QPainter painter(&dest);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, platform::toQString(text));
}

void GraphScreen::UpdateHelp() {
    if (formListState != 0)
        return;
    const QPoint p = m_host.CursorPos();
    int id = 0;
    if (activeField != -1) {
        // Gives the field's index with or without the added 10: both 3 and 13 give 3.
        const int field = activeField % 10;
        id = kFields[field].Contains(p) ? m_program.entryHelpId : 0;
        if (id != 0 && field == 2 && m_program.variant == kTrigonometric)
            id = IDS_HELP_ENTRY; // the phase has no decimal places to change
    } else if (kOverview.Contains(p)) {
        id = zoom() > 1 ? IDS_HELP_SCROLL : 0;
    } else if (!kPlane.Contains(p)) {
        for (const HelpArea& area : kHelpAreas) {
            if (area.area.Contains(p)) {
                id = area.id;
                break;
            }
        }
    } else {
        // Relies on the cursor index that UpdateCursor set last: 1 means a graph lies under the
        // pointer and can be erased, which goes before the hint on scrolling.
        id = cursorIndex == 1 ? IDS_HELP_ERASE : (zoom() > 1 ? IDS_HELP_SCROLL : 0);
    }
    ShowHelp(id);
}

void GraphScreen::UpdateCursor() {
    if (formListState != 0 || activeField != -1)
        return;
    int index = 0;
    if (kQuitButton.In(mouse) || kResetButton.Contains(mouse)) {
        index = 2;
    } else if (kPlane.In(mouse)) {
        // The dragging shape needs a press that began on the plane and a zoom other than 1.
        // Otherwise a graph under the pointer gives index 1.
        if (hoverId == kHoverPlane && zoom() != 1 &&
            (mouseEvent == kLeftDown || mouseEvent == kLeftDoubleClick))
            index = 4;
        else if (PickGraphAt() >= 0)
            index = 1;
    }
    ShowCursorIndex(index);
}

} // namespace simulations::graphs
