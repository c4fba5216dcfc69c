#pragma once
// The circuit program's screen: the whole 640 by 480 client area drawn from
// bitmaps into a back buffer, and the mouse turned into editing (carry parts
// from the palette, rotate and drop them), switching on with the meters'
// read-out, the buttons, the help line and the circuit files. It draws
// without widgets; its window (CMyView) hands it the mouse and shows what it
// drew, and it reaches the window through a ScreenHost.
//
// Two surfaces are kept: the back buffer, where everything is drawn, and the
// window surface, what the window shows. An invalidated area is copied from
// the back buffer to the window surface when the window paints; the press
// look of the palette and the walk display draw straight onto the window
// surface and stay there until that area is next painted from the back
// buffer.

#include "simulations/science/solvend/engine/circuit_board.h"
#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/engine/circuit_solver.h"

#include "simulations/common/resources.h"
#include "simulations/common/rle_bitmap.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>
#include <string>

namespace simulations::solvend {

// A rectangle tested as the original tests it: left and top inside, right
// and bottom outside.
struct ScreenRect {
    int left, top, right, bottom;
    constexpr bool contains(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    QRect toQRect() const { return {left, top, right - left, bottom - top}; }
};

inline constexpr ScreenRect kBoardArea{0, 0, 575, 447};
inline constexpr ScreenRect kPanelArea{576, 0, 640, 480};
inline constexpr ScreenRect kStripArea{0, 448, 575, 480};
inline constexpr ScreenRect kPaletteArea{576, 0, 640, 287};
inline constexpr ScreenRect kSwitchButton{578, 289, 638, 335};
inline constexpr ScreenRect kSymbolsButton{578, 336, 638, 382};
inline constexpr ScreenRect kClearButton{578, 383, 638, 429};
inline constexpr ScreenRect kQuitButton{578, 430, 638, 476};
inline constexpr ScreenRect kHelpLine{8, 450, 567, 475};

// Resource numbers.
enum : int {
    IDB_SKIN = 105,
    IDB_CELL_BACK = 107,
    IDB_READOUT = 108,
    IDB_WALK = 109,
    IDB_PICTURES = 110,
    IDB_SYMBOLS = 111,
    IDSOUND_CLICK = 103,
    IDSOUND_REFUSE = 104,
};

// What the screen needs of its window.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    // The area changed in the back buffer: paint it from there soon.
    virtual void Update(const QRect& area) = 0;
    // The window surface changed there: show it now.
    virtual void RepaintNow(const QRect& area) = 0;
    // Waits, showing what was drawn; the pupil's input waits too.
    virtual void Pause(int milliseconds) = 0;
    virtual bool ControlHeld() const = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Boxes with the program's caption: OK only, and a question with Yes and
    // No (true for Yes).
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual void CloseMainWindow() = 0;
    // The circuit file dialog; nullopt when cancelled. Paths are UTF-8.
    virtual std::optional<std::string> AskCircuitPath(bool save) = 0;
};

// The meter value as the read-out shows it: "%.15f" cut to 9 characters,
// trailing zeros and a trailing "." removed.
std::string FormatMeterValue(double value);

class CircuitScreen : public WalkDisplay, public CircuitErrorSink {
public:
    CircuitScreen(ScreenHost& host, common::ResourceModule module, bool debugWalk);
    ~CircuitScreen() override;

    // Loads the bitmaps and builds the surfaces and the board; false when a
    // bitmap cannot be loaded.
    bool InitSurfaces();
    bool ready() const { return m_bReady != 0; }

    void OnLButtonDown(QPoint pt);
    void OnRButtonDown(QPoint pt);
    void OnMouseMove(QPoint pt);
    void OnSetFocus();
    // The frame's requests; each answers 1, the close query 1 to allow.
    int OnCircuitLoad();
    int OnCircuitSave();
    int OnQueryClose(bool closeRequested);

    // The window surface, with the invalidated areas and the exposed region
    // painted from the back buffer first.
    const QImage& Present(const QRegion& exposed);

    // What the pupil sees of the state (for the window and its tests).
    const CCircuitBoard* board() const { return m_pBoard.get(); }
    bool switchedOn() const { return m_bSwitchedOn != 0; }
    bool carrying() const { return m_bCarrying != 0; }
    int carriedCode() const { return m_nCarried; }
    bool symbols() const { return m_bSymbols != 0; }
    bool readOutShown() const { return m_bReadOutShown != 0; }
    QRect readOutRect() const { return m_rcReadOut; }
    CellPoint readOutCell() const { return m_ptReadOutCell; }
    int statusText() const { return m_nStatusText; }
    int paletteCodeAt(QPoint pt) const { return PaletteCode(pt); }
    // The string of what the palette holds at the point (its help line).
    int paletteHelpAt(QPoint pt) const { return PaletteHelpText(pt); }
    const QImage& backBuffer() const { return m_dcBack; }
    // What the window shows now, without painting anything first.
    const QImage& windowSurface() const { return m_window; }

    void ShowCircuitError(const std::string& text) override;
    void showWalkStep(const CCircuitBoard& board, const CircuitCell& cell, int dir) override;

private:
    void DrawPanel();
    void BuildPartsBuffer();
    void ToggleSymbols();
    void ClearBoard();
    // No part, no read-out, nothing carried; the start screen in the back buffer.
    void EmptyScreen();
    void DrawCellBack(CellPoint cell, int dark);
    void DrawAllCellBacks(int dark);
    void DrawPart(int x, int y, int code, bool transparent);
    void RedrawAll(int dark);
    void RedrawParts();
    void PickUp(int code, QPoint pt);
    void MoveCarried(QPoint pt);
    void DropCarried(QPoint pt);
    void CancelCarry();
    void SaveUnder(int x, int y);
    void RestoreUnder(int x, int y);
    int PaletteCode(QPoint pt) const;
    void RememberOrientation(int code);
    void PaletteFeedback(QPoint pt, bool pressed);
    void SetStatusText(int id);
    int HelpTextFor(QPoint pt) const;
    int PaletteHelpText(QPoint pt) const;
    void PlayClick();
    void PlayRefusal();

    bool SwitchOn();
    void SwitchOff();
    void DrawSwitches(bool on);
    void DrawSwitchButton(bool on);
    void ShowReadOut(CellPoint cell);
    void HideReadOut();
    bool MeterHover(QPoint pt);

    void LoadCircuit();
    void SaveCircuit();

    void Invalidate(const QRect& area);
    void DrawOnWindow(const QRect& area);

    ScreenHost& m_host;
    common::ResourceModule m_module;
    bool m_debugWalk;

    std::unique_ptr<CCircuitBoard> m_pBoard;
    std::unique_ptr<CCircuitSolver> m_pSolver;
    int m_bReady = 0;
    int m_bSymbols = 0;
    QPoint m_ptLast{-99, -99};
    int m_bCarrying = 0;
    int m_nCarried = 0;
    int m_bVertical = 0;
    int m_nBatteryCode = CODE_BATTERY_LEFT;
    int m_bReadOutShown = 0;
    CellPoint m_ptReadOutCell{-99, -99};
    QRect m_rcReadOut;
    int m_bSwitchedOn = 0;
    QImage m_dcParts;          // 768 x 192: opaque tiles with a blue border, for carrying
    bool m_partsBuilt = false; // from the part bitmap in use
    QImage m_dcBack;           // 640 x 480
    QImage m_dcSave;           // 640 x 480: what lies under the carried part or the read-out
    int m_nStatusText = 0;
    common::CRleBitmap m_bmpSkin, m_bmpPictures, m_bmpSymbols;
    const common::CRleBitmap* m_pParts = &m_bmpPictures;
    common::CRleBitmap m_bmpCellBack, m_bmpReadOut;
    common::CRleBitmap m_walkBitmap;
    QPoint m_walkArrow{-99, -99};
    QFont m_font;

    QImage m_window;
    QRegion m_dirty;
};

} // namespace simulations::solvend
