#pragma once
// The screen of a graph program: the whole 640 by 480 client area composed
// from the skin picture into a back buffer (plane with grid, curves, the
// formula line, the constant fields, buttons and check boxes, the help line)
// and the mouse, keys and the 100 ms timer turned into actions on those
// regions. It draws without widgets; its window hands it the input and shows
// what it drew, and it reaches the window through a GraphHost.
//
// Three surfaces: the skin (whose plane region also caches the grid and the
// kept curves), the back buffer, and the window surface, what the window
// shows. Only the pressed looks of the form arrow, the reset and the quit
// button are drawn onto the window surface alone.

#include "simulations/graphs/framework/model/graph_slots.h"
#include "simulations/graphs/framework/model/start_parameters.h"

#include "simulations/common/resources.h"
#include "simulations/common/rle_bitmap.h"
#include "simulations/common/skin_control.h"
#include "simulations/common/startup.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simulations::graphs {

// A rectangle of the layout (left, top, right, bottom). In() includes every
// edge; Contains() leaves the right and bottom edges out, as the platform's
// point-in-rectangle test does.
struct LayoutRect {
    int left, top, right, bottom;
    constexpr bool In(QPoint p) const {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }
    constexpr bool Contains(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    // The rectangle with every edge in it, as Qt holds one.
    constexpr QRect ToQRect() const { return QRect(left, top, right - left + 1, bottom - top + 1); }
};

inline constexpr LayoutRect kPlane{13, 40, 413, 440};
inline constexpr LayoutRect kOverview{518, 332, 618, 432};
inline constexpr LayoutRect kFormButton{472, 78, 615, 99};
inline constexpr LayoutRect kResetButton{454, 450, 513, 473};
inline constexpr LayoutRect kQuitButton{545, 450, 604, 473};
inline constexpr std::array<LayoutRect, kMaxConstants> kFields{{{496, 143, 596, 164},
                                                                {496, 169, 596, 190},
                                                                {496, 195, 596, 216},
                                                                {496, 277, 596, 298},
                                                                {439, 359, 491, 380}}};
// "points", "line", "keep"
inline constexpr std::array<LayoutRect, 3> kCheckBoxes{
    {{439, 279, 480, 296}, {439, 257, 480, 274}, {439, 301, 617, 318}}};
inline constexpr QPoint kHome{213, 240};

// Hover ids.
enum HoverId : int {
    kHoverReset = -2,
    kHoverQuit = -1,
    kHoverNone = 0,
    kHoverSpin = 10, // + 2 x constant + (0 up, 1 down)
    kHoverPlane = 20,
    kHoverOverview = 21,
    kHoverFormButton = 22,
    kHoverCheckBox = 40, // + 0 points, 1 line, 2 keep
};

// Mouse events as the handlers note them.
enum MouseEvent : int {
    kNoEvent = 0,
    kLeftDown = 1,
    kRightDown = 2,
    kLeftDoubleClick = 3,
    kLeftUp = 5
};

// Help string ids.
enum HelpId : int {
    IDS_HELP_FORM = 1,
    IDS_HELP_CONSTANTS = 2,
    IDS_HELP_LINE = 3,
    IDS_HELP_POINTS = 4,
    IDS_HELP_STEP = 5,
    IDS_HELP_KEEP = 6,
    IDS_HELP_ZOOM = 7,
    IDS_HELP_QUIT = 8,
    IDS_HELP_ERASE = 9,
    IDS_HELP_RESET = 10,
    IDS_HELP_SCROLL = 11,
    IDS_HELP_ENTRY = 13,
    IDS_QUIT_QUESTION = 100,
    IDS_SKIN_FAILED = 101, // the skin could not be loaded
    IDS_APP_TITLE = 57344,
};

inline constexpr int IDB_SKIN = 101;

// The program variants: the quadratic forms, and the middle-school forms
// (proportion, inverse proportion, linear function, linear equation, y = ax²)
// with their constants in use, and the trigonometric forms (sine, cosine,
// tangent) over an angle axis in degrees.
enum GraphVariant : int { kMiddleSchool = -1, kQuadratic = 0, kTrigonometric = 1 };

class GraphHost;
class GraphScreenInput;
struct GraphProgram;

// A program's own screen in place of the framework's (empty: GraphScreen).
using ScreenFactory = std::function<std::unique_ptr<GraphScreenInput>(
    GraphHost&, const GraphProgram&, common::ResourceModule)>;

// A cursor of the program: its resource and its hot spot.
struct CursorResource {
    int id;
    QPoint hotSpot;
};

// What makes one graph program of the framework.
struct GraphProgram {
    const char* iniName;                            // ".\quenby.ini"
    common::AllowDupSection allowDupSection;        // where ALLOW_DUP stands
    std::function<const std::string&(int)> strings; // the string table (CP932; empty: none)
    StartParameterKeys keys;
    ConstantLimits limits;
    std::string alphabet; // the glyph cells of the skin, in order
    int variant = kQuadratic;
    std::string frameTitle; // CP932; the caption of the boxes is IDS_APP_TITLE
    std::function<std::string(const GraphSlots&, int form, int slot)> formula;
    int entryHelpId = 13;           // the help of an active field
    QPoint resetPictures{580, 730}; // normal; pressed 25 pixels below
    // slot 0 after the reset button: a, b, c, x step, zoom
    std::array<double, kMaxConstants> resetValues{1, 0, 0, 1, 1};
    // The cursor of each index (0 normal, 1 over a graph, 2 over a button,
    // 3 and 4 dragging).
    std::array<CursorResource, 5> cursors{
        {{130, {1, 1}}, {132, {1, 1}}, {133, {7, 1}}, {131, {15, 15}}, {131, {15, 15}}}};
    ScreenFactory makeScreen = nullptr;
    // The captions of the form list (UTF-8), as the skin shows them.
    std::vector<std::string> formNames = {};
    // How a reader reads the formula's glyphs that are not what they show
    // (the superscript two "B" is "²"); the others read as themselves.
    std::map<char, std::string> glyphReadings{{'B', "²"}, {'S', " "}, {'R', "°"}};
};

// The start keys of every graph program's INI, for its number of forms.
StartParameterKeys StandardStartKeys(int formCount);
// The limits of a, b, c, the x step and the zoom.
extern const ConstantLimits kStandardLimits;
inline constexpr const char* kStandardAlphabet = "0123456789()-+/=.BabcinopqstxyRSC";
// A text of a program's string table (code page 932): its own (UTF-8), else
// the one the graph programs share; empty when neither has it.
const std::string& ProgramText(const std::map<int, const char*>& own, int id);

// Whether a form of the variant uses a constant (0 to 2); an unused one is
// greyed and cannot change.
bool UsesConstant(int variant, int form, int constant);
// A linear equation with a = b = 0 has no graph.
bool IsDegenerate(int variant, const GraphSlots& g, int slot);

// What the screen needs of its window.
class GraphHost {
public:
    virtual ~GraphHost() = default;
    // The area of the window surface changed: show it soon.
    virtual void Update(const QRect& area) = 0;
    // The cursor of that index (0 normal, 1 over a graph, 2 over a button,
    // 4 dragging).
    virtual void SetCursorShape(int index) = 0;
    // Where the pointer is now, in client coordinates.
    virtual QPoint CursorPos() const = 0;
    virtual bool IsActive() const = 0;
    // Keeps the pointer inside the area until released (nullptr).
    virtual void ClipCursor(const LayoutRect* area) = 0;
    // The kept-graph panel: its client area at a client position of the
    // view, shown; hidden; whether it is shown; repaint its picture.
    virtual void PlacePanel(QPoint position, QSize client) = 0;
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    virtual bool PanelVisible() const = 0;
    virtual void RepaintPanel() = 0;
    // Posts a close to the main window (the quit question follows).
    virtual void PostClose() = 0;
};

// What the windows need of a screen: the framework's GraphScreen, or a
// program's own where its plane and controls differ throughout.
class GraphScreenInput {
public:
    virtual ~GraphScreenInput() = default;

    // Loads the skin and makes the surfaces, pens and colours; false when the
    // skin cannot be loaded.
    virtual bool InitSurfaces() = 0;
    // Reads the start parameters and draws the first screen.
    virtual void Start(const std::string& iniPath) = 0;

    // Input, as the window's messages arrive.
    virtual void OnLButtonDown(QPoint pt) = 0;
    // The window system delivered the second press of a double-click as a
    // press first (OnLButtonDown did the button work): only the field's part
    // of the double-click is left.
    virtual void OnDoubleClickAfterPress() = 0;
    virtual void OnLButtonUp(QPoint pt) = 0;
    virtual void OnRButtonDown() = 0;
    virtual void OnRButtonUp() = 0;
    virtual void OnMouseMove(QPoint pt) = 0;
    virtual void OnKey(int virtualKey) = 0;
    virtual void OnTimer() = 0;
    virtual void OnSetFocus() = 0;
    virtual void OnFrameMoved() = 0;

    // Draws the kept-graph list into the panel's picture (what the panel's
    // paint shows).
    virtual void DrawPanelPicture() = 0;
    virtual const QImage& windowSurface() const = 0;
    // The buttons, boxes and fields the screen draws, for a screen reader;
    // made once, each reading its state from the screen when asked.
    virtual std::vector<common::SkinControl> AccessibleControls() = 0;
    // True while a constant field is typed into: Enter is the field's.
    virtual bool Typing() const = 0;
    // The panel's picture (its left 178 pixels are shown).
    virtual const QImage& panelSurface() const = 0;
};

// The glyph font's rows in a skin: where cell 0 of each of the six styles
// starts (the cells of a style follow at its advance).
struct GlyphAtlas {
    int left;
    std::array<int, 6> rows;
};
inline constexpr GlyphAtlas kStandardGlyphs{209, {730, 743, 756, 769, 782, 791}};

// Draws the last count characters of text in glyph cells of a style
// (alignment 1 left at x, 2 centred on x, 3 right at x); a character not in
// the alphabet is the cell after its last, positions before the text are
// blank. Without full cells the minus sign is only its middle slice (and the
// degree sign "R" its top).
void DrawGlyphText(QImage& dest, const QImage& skin, const GlyphAtlas& atlas,
                   const std::string& alphabet, const std::string& text, int x, int y, int count,
                   int style, int alignment, bool fullCells);

// The kept-graph list: one row of 11 pixels per slot in use other than the
// current one, its legend mark and its formula (style 4, the picked one
// highlighted in style 5).
void DrawKeptGraphList(
    QImage& panel, const GraphSlots& g, int picked, const std::array<QRgb, kSlotCount>& colours,
    const std::function<std::string(int form, int slot)>& formula,
    const std::function<void(const std::string& text, int x, int y, int style)>& glyphs);

// The kept-graph panel beside the plane: moved to the other side when the
// pointer is on it (only while idle: the form list closed and no field
// active), shown while other slots are in use, else hidden. Its area starts
// at (15 or 236, top).
void PlaceKeptPanel(GraphHost& host, const GraphSlots& g, int& panelSide, bool idle, bool force,
                    int top);

// The help line: cleared white, then the text (code page 932) centred.
void DrawHelpText(QImage& dest, const QRect& line, const QFont& font, const std::string& text);

// What the graph screens share: the surfaces and the copies between them,
// the glyph drawing, the pointer, field and list state, the formula line,
// the free-slot counter, the kept-graph list, and the timer and key
// handling that run the screen's own steps.
class GraphScreenBase : public GraphScreenInput {
public:
    bool InitSurfaces() override;
    void OnTimer() override;
    void OnKey(int virtualKey) override;
    void DrawPanelPicture() override;

    const QImage& backBuffer() const { return m_back; }
    const QImage& windowSurface() const override { return m_window; }
    const QImage& panelSurface() const override { return m_panel; }
    const QImage& skin() const { return m_skin; }
    const QFont& helpFont() const { return m_helpFont; }
    QRgb graphColour(int slot) const { return m_graphColours[slot]; }
    // The graph under the pointer (the last slot whose colour lies within
    // two pixels of it in the pick area); -1.
    int PickGraphAt() const { return PickGraphAt(mouse); }
    int PickGraphAt(QPoint at) const;
    // Where a click picks the slot's graph; none while the plane shows none
    // of it.
    std::optional<QPoint> GraphPoint(int slot) const;
    bool Typing() const override { return activeField != -1; }

    // The state, read and set directly.
    bool planeCached = false;
    QPoint mouse{0, 0};
    int mouseEvent = kNoEvent;
    int repeatCount = 0;
    int hoverId = kHoverNone;
    int activeField = -1;
    std::string entryText = std::string(6, 'S');
    int formListState = 0;
    int cursorIndex = 0;
    int helpId = 0;
    int panelSide = 1;

protected:
    GraphScreenBase(GraphHost& host, const GraphProgram& program, const GlyphAtlas& glyphs,
                    common::ResourceModule module);

    virtual GraphSlots& Table() = 0;
    // The steps the timer and the keys run.
    virtual void UpdateHelp() = 0;
    virtual void UpdateButtons() = 0;
    virtual void UpdateCursor() = 0;
    virtual void DrawPlane() = 0;
    virtual void DrawGraphs() = 0;
    virtual void DrawFreeSlotCounter() = 0;
    virtual void PlacePanel(bool force) = 0;
    virtual void CommitEntry() = 0;
    virtual void TypeEntryKey(int key) = 0;
    virtual void DrawFormulaLine() = 0;
    // The constant fields: how many, one drawn with its value, where its
    // number stands (the area, the right end of its cells, how many cells)
    // and the top of the field.
    virtual int FieldCount() const = 0;
    virtual void DrawField(int field) = 0;
    virtual QRect NumberArea(int field) const = 0;
    virtual int NumberRight(int field) const = 0;
    virtual int NumberCells(int field) const = 0;
    virtual int FieldTop(int field) const = 0;
    // A spin button's state: 0 normal, 1 pressed, 2 disabled.
    virtual int SpinState(int button) = 0;
    virtual void ApplySpin(int button) = 0;

    // A click on a field (-1: none that can be opened) while another may be
    // open: the open one closes (also when cancel), a press opens the one
    // under the pointer (marked just opened, + 10).
    void OpenOrCloseField(int under, bool cancel);
    // Every field with its value, or (all false) one step of each pressed
    // spin button.
    void DrawConstantFields(bool all);
    // A field's text right-aligned in its cells: highlighted while the field
    // is open, else greyed or normal.
    void DrawFieldText(int field, const std::string& text, bool greyed);
    // The open field's entry.
    void DrawEntry();
    // The pressed or normal state of a spin button that is not disabled.
    int PressState(int button, const LayoutRect& area) const;
    // Redraws each spin button whose state changed (pictures 17 x 9 from the
    // skin at (587 up or 605 down, 500 + 10 x state)).
    void UpdateSpinButtons(const LayoutRect* buttons, int count);
    // One step of every pressed spin button.
    void StepPressedSpins(int count);
    // The help line shows the text of the id (0: none) when it changed.
    void ShowHelp(int id);
    // The cursor of the index; the panel list and the formula line follow the
    // pointer while the window is active.
    void ShowCursorIndex(int index);

    void DrawGlyphText(QImage& dest, const std::string& text, int x, int y, int count, int style,
                       int alignment, bool fullCells) const;
    // The current slot's formula centred on x = 213 with its legend mark, on
    // white, or greyed when nothing is shown; highlighted while the pointer
    // in the pick area touches the current graph.
    void DrawFormulaLineAt(const QRect& background, int glyphTop, const LayoutRect& pickArea,
                           bool shown);
    // "グラフを残す　あと n 個" at (459, top), greyed while keeping is off or
    // no slot is free.
    void DrawFreeSlotCounterAt(int top);
    // Where graphs are picked: the plane.
    virtual const LayoutRect& PickArea() const = 0;
    // For a reader and the keys: the form list's rows, shown while the list
    // is open, in the group of the form button (a row pressed chooses its
    // form), and the graphs of the plane, a group of their own (a graph
    // pressed is erased).
    std::vector<common::SkinControl> FormRowControls(const std::function<QRect(int form)>& row);
    std::vector<common::SkinControl> GraphControls(int eraseHelp);
    // A slot's formula as a reader reads it.
    QString FormulaReading(int slot);
    // A left press or double-click on a graph erases it (while the form
    // list is closed and no field is open).
    void EraseGraphAtPointer();
    void DrawPanelList();

    // copies
    void Blt(QImage& dest, int x, int y, int sx, int sy, int w, int h) const;
    void ToWindow(const QRect& area);
    void SkinToWindow(int x, int y, int sx, int sy, int w, int h);
    void FillBoth(const QRect& area, QRgb colour);
    // The window surface shows the whole back buffer again.
    void ShowBackBuffer();

    GraphHost& m_host;
    const GraphProgram& m_program;
    const GlyphAtlas m_glyphs;
    common::ResourceModule m_module;
    QImage m_skin, m_back, m_window, m_panel;
    std::array<QRgb, 4> m_gridPens{};
    std::array<QRgb, kSlotCount> m_graphColours{};
    QFont m_helpFont;
    std::array<int, 2 * kMaxConstants> m_spinDrawn{};
    bool m_arrowPressed = false;
    bool m_resetPressed = false;
    bool m_quitPressed = false;
    int m_listRow = -1;
};

class GraphScreen : public GraphScreenBase {
public:
    GraphScreen(GraphHost& host, const GraphProgram& program,
                common::ResourceModule module = common::ResourceModule());

    void Start(const std::string& iniPath) override;

    void OnLButtonDown(QPoint pt) override;
    void OnLButtonDblClk(QPoint pt);
    void OnDoubleClickAfterPress() override;
    void OnLButtonUp(QPoint pt) override;
    void OnRButtonDown() override;
    void OnRButtonUp() override;
    void OnMouseMove(QPoint pt) override;
    void OnSetFocus() override;
    void OnFrameMoved() override;

    std::vector<common::SkinControl> AccessibleControls() override;

    // Drawing; exposed for the benchmark and the tests.
    void DrawPlane() override;
    void DrawGraphs() override;
    void ResetGraphs();

    // The state, read and set directly.
    GraphSlots graph;
    QPoint origin = kHome;
    QPoint prevMouse{0, 0};

    double zoom() const { return graph.value(4).value; }

private:
    GraphSlots& Table() override { return graph; }
    // glyphs and texts
    void DrawFormulaLine() override;
    int FieldCount() const override { return kMaxConstants; }
    void DrawField(int field) override;
    int FieldTop(int field) const override { return kFields[field].top; }
    void TypeEntryKey(int key) override;
    void DrawFreeSlotCounter() override;
    void DrawZoomOverview();
    void DrawFieldLabels();
    // The middle school's greyed constants and the x-step label.
    void DrawInactiveConstants();
    void DrawStepLabel();
    // The check boxes in the order the skin walks them: "points", "line",
    // "keep" (the middle school: "line", "points", "keep").
    const LayoutRect& CheckBox(int j) const;
    int& CheckBoxValue(int j);
    bool IsPointsBox(int j) const;
    bool Uses(int constant) const;
    const LayoutRect& PickArea() const override { return kPlane; }
    int FormListHeight() const { return 3 + 17 * m_program.keys.formCount; }
    QRect FormListArea() const { return {473, 101, 125, FormListHeight()}; }
    void DrawFormPicture();
    void DrawSlot(int slot);
    void DrawPlusMark(int x, int y, QRgb colour);

    // state changes
    void ClampOrigin();
    void PanPlane();
    void KeepCurrentGraph();
    void PlacePanel(bool force) override;
    void ApplySpin(int button) override;
    void CommitEntry() override;
    void ClampAll();
    QPointF PlaneCentre() const;
    void RecentreOn(QPointF centre);

    // input
    void HitTest();
    void OnFieldClick();
    void UpdateButtons() override;
    void UpdateFormList();
    void CloseFormList(int row);
    void UpdateHelp() override;
    void UpdateCursor() override;
    int FieldAt(QPoint p) const;
    int SpinState(int button) override;

    QRect NumberArea(int field) const override;
    // Where a field's number ends (right-aligned) and how many cells it has.
    int NumberRight(int field) const override;
    int NumberCells(int field) const override;
    // The angle variant's degree sign of the step field, black or grey.
    void DrawStepDegreeSign();
    void FillStepNumberArea();
};

} // namespace simulations::graphs
