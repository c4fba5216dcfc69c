/*
 * Draws the circuit board and its side panel and turns mouse input into board changes, solver runs
 * and file transfers. Pictures are composed in m_dcBack; Invalidate marks the changed area and
 * Present copies it to m_window, while press feedback and the walk display draw on m_window
 * directly. A carried part and the meter read-out both keep the pixels they cover in m_dcSave, so
 * only one of them may be on screen at a time. InitSurfaces has to succeed before the mouse
 * handlers do anything.
 */
#include "simulations/science/solvend/view/circuit_screen.h"

#include "simulations/common/raster.h"

#include "simulations/science/solvend/engine/circuit_file.h"
#include "simulations/science/solvend/view/solvend_strings.h"

#include "simulations/common/sound.h"

#include "platform/file_replace.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QPainter>

#include <cstdio>
#include <fstream>

namespace simulations::solvend {

using common::Rop;

namespace {

constexpr int kPanelX = 576;

// Decides which loaded codes get drawn. Codes 32 to 52 are left out: 32, for example, is a tile
// for a closed switch, which the board itself stores under its open code.
bool isPartCode(int code) {
    return (code >= 1 && code <= 19) || (code >= 20 && code <= 31) || (code >= 60 && code <= 70);
}

// Ties the wait cursor to a block, so early returns also take it away. Copying is deleted because
// a second destructor would reset the cursor too soon.
class WaitCursorScope {
public:
    explicit WaitCursorScope(ScreenHost& host) : m_host(host) { m_host.SetWaitCursor(true); }
    ~WaitCursorScope() { m_host.SetWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    ScreenHost& m_host;
};

QRect cellRect(int x, int y) {
    return {x, y, kCellPixels, kCellPixels};
}

} // namespace

// Cuts the number to nine characters without rounding, then strips the zeros at the end: 0.5 is
// printed as 0.500000000000000, cut to 0.5000000 and returned as 0.5, while 12 comes back without
// a point. The buffer holds even the largest finite double, which needs 309 digits before the
// point.
std::string FormatMeterValue(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.15f", value);
    std::string text(buffer);
    if (text.size() > 9)
        text.resize(9);
    // Zeros may go only behind a decimal point. A value of 100000000 fills all nine characters,
    // the point is cut off, and stripping would leave 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

CircuitScreen::CircuitScreen(ScreenHost& host, common::ResourceModule module, bool debugWalk)
    : m_host(host), m_module(std::move(module)), m_debugWalk(debugWalk) {}

CircuitScreen::~CircuitScreen() = default;

// When a bitmap fails to load, this returns before m_bReady is set, and the mouse handlers go on
// ignoring input.
bool CircuitScreen::InitSurfaces() {
    WaitCursorScope wait(m_host);
    const std::pair<common::CRleBitmap*, int> loads[] = {
        {&m_bmpSkin, IDB_SKIN},       {&m_bmpPictures, IDB_PICTURES},
        {&m_bmpSymbols, IDB_SYMBOLS}, {&m_bmpCellBack, IDB_CELL_BACK},
        {&m_bmpReadOut, IDB_READOUT},
    };
    for (const auto& [bitmap, id] : loads)
        if (!bitmap->Load(m_module, id))
            return false;
    m_pParts = &m_bmpPictures;
    m_dcSave = common::MakeScratchSurface(640, 480);
    m_dcBack = common::MakeSurface(640, 480);
    m_font = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -16);
    // The carried parts' tiles are built at the first carry: the start
    // screen shows none of them.
    m_partsBuilt = false;

    // The board has to exist before the solver, which works on it, and before EmptyScreen, which
    // resets it.
    m_pBoard = std::make_unique<CCircuitBoard>(m_debugWalk ? 1 : 0, this);
    if (m_debugWalk)
        m_walkBitmap.Load(m_module, IDB_WALK); // without it the walk shows nothing
    m_pSolver = std::make_unique<CCircuitSolver>(m_pBoard.get());

    m_bSymbols = 0;
    m_bVertical = 0;
    m_nBatteryCode = CODE_BATTERY_LEFT;
    m_bSwitchedOn = 0;
    EmptyScreen();
    // EmptyScreen draws without invalidating. The finished picture is copied over in one go, so
    // nothing is left to mark as dirty.
    common::CopySurface(m_window, m_dcBack);
    m_dirty = QRegion();
    m_bReady = 1;
    return true;
}

// ---- surfaces ----------------------------------------------------------------

void CircuitScreen::Invalidate(const QRect& area) {
    // Present copies only marked or exposed areas, so a change in m_dcBack that is not reported
    // here may stay invisible.
    m_dirty += area;
    m_host.Update(area);
}

// Leaves m_dirty alone on purpose of the drawing order: a marked area would be overwritten from
// m_dcBack at the next Present.
void CircuitScreen::DrawOnWindow(const QRect& area) {
    m_host.RepaintNow(area);
}

// Merges the marked areas with those the caller reports as exposed, then starts a new, empty
// collection. Anything drawn straight on m_window inside these areas is replaced by m_dcBack.
const QImage& CircuitScreen::Present(const QRegion& exposed) {
    const QRegion from = m_dirty + exposed;
    m_dirty = QRegion();
    if (!m_window.isNull()) {
        for (const QRect& r : from)
            common::BitBlt(m_window, r.x(), r.y(), r.width(), r.height(), m_dcBack, r.x(), r.y());
    }
    return m_window;
}

void CircuitScreen::OnSetFocus() {
    Invalidate(QRect(0, 0, 640, 480));
}

// Prepares the framed, opaque tiles shown while a part is carried. Only the image rows of the part
// bitmap are copied (y 0, 128 and 512); the mask rows 64 below them are needed just for
// transparent drawing.
void CircuitScreen::BuildPartsBuffer() {
    if (m_dcParts.isNull())
        m_dcParts = common::MakeSurface(768, 192);
    m_partsBuilt = true;
    m_pParts->BltPart(m_dcParts, 0, 0, 0, 0, 768, 64);
    m_pParts->BltPart(m_dcParts, 0, 64, 0, 128, 768, 64);
    m_pParts->BltPart(m_dcParts, 0, 128, 0, 512, 768, 64);
    QPainter p(&m_dcParts);
    p.setPen(QColor(0, 0, 255));
    p.setBrush(Qt::NoBrush);
    for (int y = 0; y < 192; y += 64)
        for (int x = 0; x < 768; x += 64)
            p.drawRect(x, y, 63, 63);
}

// Copies the upper five palette rows (160 pixels) and the part below from different columns of the
// skin. It does not invalidate, so the caller has to.
void CircuitScreen::DrawPanel() {
    const bool s = m_bSymbols != 0;
    m_bmpSkin.BltPart(m_dcBack, kPanelX, 0, s ? 704 : 576, 0, 64, 160);
    m_bmpSkin.BltPart(m_dcBack, kPanelX, 160, s ? 768 : 640, 160, 64, 128);
}

// Wipes the cell completely. Transparent parts are combined with the pixels already there, so this
// has to come before DrawPart when a cell changes.
void CircuitScreen::DrawCellBack(CellPoint cell, int dark) {
    const CellPoint px = PixelOfCell(cell.x, cell.y);
    m_bmpCellBack.BltPart(m_dcBack, px.x, px.y, dark == 1 ? 64 : 0, 0, 64, 64);
    Invalidate(cellRect(px.x, px.y));
}

void CircuitScreen::DrawAllCellBacks(int dark) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            DrawCellBack({c, r}, dark);
}

namespace {

// Where a code's tile stands: in the carried-part buffer (opaque: rows of
// codes 1 to 19, 20 to 31 and 60 to 70 at y 0, 64, 128) or as the image row of
// the part bitmap (its mask row 64 below). nullopt: nothing to draw.
std::optional<QPoint> TileSource(int code, bool transparent) {
    struct Row {
        int first, last, opaqueY, imageY;
    };
    // Code 27 is the eighth of its row, so x is 64 * 7 = 448, with y 64 in the carried-part buffer
    // or 128 in the part bitmap. An opaqueY of -1 marks codes that have no carried tile.
    static constexpr Row kRows[] = {
        {1, 19, 0, 0}, {20, 31, 64, 128}, {32, 42, -1, 256}, {43, 52, -1, 384}, {60, 70, 128, 512},
    };
    for (const Row& row : kRows) {
        if (code < row.first || code > row.last)
            continue;
        const int y = transparent ? row.imageY : row.opaqueY;
        if (y < 0)
            return std::nullopt;
        return QPoint(64 * (code - row.first), y);
    }
    return std::nullopt;
}

} // namespace

void CircuitScreen::DrawPart(int x, int y, int code, bool transparent) {
    const std::optional<QPoint> src = TileSource(code, transparent);
    if (!transparent) {
        if (!src)
            return;
        // The buffer is rebuilt here after ToggleSymbols has declared it stale.
        if (!m_partsBuilt)
            BuildPartsBuffer();
        common::BitBlt(m_dcBack, x, y, 64, 64, m_dcParts, src->x(), src->y());
    } else if (src) {
        // The mask is ORed in first to whiten the part's shape, then the image is ANDed into it.
        // In the reverse order the mask would whiten the image just drawn.
        m_pParts->BltPart(m_dcBack, x, y, src->x(), src->y() + 64, 64, 64, Rop::SrcPaint);
        m_pParts->BltPart(m_dcBack, x, y, src->x(), src->y(), 64, 64, Rop::SrcAnd);
    }
    Invalidate(cellRect(x, y));
}

void CircuitScreen::RedrawAll(int dark) {
    DrawAllCellBacks(dark);
    for (int i = 0; i < kCellCount; ++i) {
        const CircuitCell* cell = m_pBoard->CellAt(i);
        if (cell->m_code != CODE_EMPTY) {
            const CellPoint px = PixelOfCell(cell->m_x, cell->m_y);
            DrawPart(px.x, px.y, cell->m_code, true);
        }
    }
}

// Touches only occupied cells; each gets a new back first, because otherwise the old picture would
// show through the new one.
void CircuitScreen::RedrawParts() {
    for (int i = 0; i < kCellCount; ++i) {
        const CircuitCell* cell = m_pBoard->CellAt(i);
        if (cell->m_code != CODE_EMPTY) {
            DrawCellBack(cell->position(), 0);
            const CellPoint px = PixelOfCell(cell->m_x, cell->m_y);
            DrawPart(px.x, px.y, cell->m_code, true);
        }
    }
}

// Changes only the look, not the board's codes. Clearing m_partsBuilt makes the next carry build
// its tiles from the newly chosen bitmap.
void CircuitScreen::ToggleSymbols() {
    m_bSymbols = !m_bSymbols;
    m_pParts = m_bSymbols ? &m_bmpSymbols : &m_bmpPictures;
    m_partsBuilt = false;
    RedrawParts();
    DrawPanel();
    Invalidate(QRect(0, 0, 640, 480));
}

// The coordinates -99 stand for no cell and no last point. The panel is drawn after the skin,
// which covers the full 640 by 480 area and would hide the symbol version.
void CircuitScreen::EmptyScreen() {
    m_ptReadOutCell = {-99, -99};
    m_rcReadOut = QRect();
    m_ptLast = {-99, -99};
    m_bReadOutShown = 0;
    m_bCarrying = 0;
    m_nCarried = 0;
    m_pBoard->ResetAll(0);
    m_bmpSkin.BltPart(m_dcBack, 0, 0, 0, 0, 640, 480);
    DrawPanel();
}

void CircuitScreen::ClearBoard() {
    EmptyScreen();
    // The skin has just covered the help line; id 0 draws the current text again.
    SetStatusText(0);
    Invalidate(QRect(0, 0, 640, 480));
}

// ---- carrying ------------------------------------------------------------------

void CircuitScreen::SaveUnder(int x, int y) {
    // Uses the same corner of m_dcSave as the read-out. They do not collide because OnLButtonDown
    // switches off, hiding the read-out, before it picks a part up, and a click on the panel with
    // a part in hand cancels the carry instead of switching on.
    common::BitBlt(m_dcSave, 0, 0, 64, 64, m_dcBack, x, y);
}

void CircuitScreen::RestoreUnder(int x, int y) {
    common::BitBlt(m_dcBack, x, y, 64, 64, m_dcSave, 0, 0);
    Invalidate(cellRect(x, y));
}

// The pixels have to be saved before the tile is drawn, or RestoreUnder would later put the tile
// back. m_ptLast records where they belong.
void CircuitScreen::PickUp(int code, QPoint pt) {
    const CellPoint s = SnapToCell(pt.x(), pt.y());
    m_bCarrying = 1;
    m_nCarried = code;
    SaveUnder(s.x, s.y);
    DrawPart(s.x, s.y, code, false);
    m_ptLast = pt;
}

void CircuitScreen::MoveCarried(QPoint pt) {
    if (!m_bCarrying || kStripArea.contains(pt))
        return;
    const CellPoint now = SnapToCell(pt.x(), pt.y());
    const CellPoint last = SnapToCell(m_ptLast.x(), m_ptLast.y());
    if (now == last)
        return;
    // There is just one saved tile, so the old place is restored before the new one is saved.
    // m_ptLast changes only when the snapped place does, which is enough because only its snapped
    // position is used here.
    RestoreUnder(last.x, last.y);
    SaveUnder(now.x, now.y);
    DrawPart(now.x, now.y, m_nCarried, false);
    m_ptLast = pt;
}

void CircuitScreen::DropCarried(QPoint pt) {
    if (!m_bCarrying)
        return;
    m_bCarrying = 0;
    const CellPoint last = SnapToCell(m_ptLast.x(), m_ptLast.y());
    // The old place is restored first because it can be the target cell itself; restoring later
    // would paint over the dropped part.
    RestoreUnder(last.x, last.y);
    const CellPoint k = CellOfPixel(pt.x(), pt.y());
    DrawCellBack(k, 0);
    // Whatever the cell held is discarded, so dropping on an occupied cell replaces its part.
    m_pBoard->Cell(k)->Reset(k.x, k.y, 0);
    m_pBoard->SetCode(m_nCarried, k.x, k.y);
    const CellPoint s = SnapToCell(pt.x(), pt.y());
    DrawPart(s.x, s.y, m_nCarried, true);
    m_nCarried = 0;
    m_ptLast = {-99, -99};
}

// The part in hand is gone afterwards. One taken from the board does not return to its cell, which
// was reset at pick-up.
void CircuitScreen::CancelCarry() {
    if (!m_bCarrying)
        return;
    m_bCarrying = 0;
    m_nCarried = 0;
    const CellPoint last = SnapToCell(m_ptLast.x(), m_ptLast.y());
    RestoreUnder(last.x, last.y);
    m_ptLast = {-99, -99};
}

// Maps a 32-pixel palette place to a part code, with 0 for points outside the palette. Point (600,
// 40) is row 1, column 0 and gives 0 + 2 + 1 = 3.
int CircuitScreen::PaletteCode(QPoint pt) const {
    if (!kPaletteArea.contains(pt))
        return 0;
    const int r = pt.y() / 32;
    const int c = (pt.x() - kPanelX) / 32;
    if (r <= 4)
        return c + 2 * r + 1;
    if (r == 5)
        return c == 0 ? (m_bVertical ? CODE_SWITCH_V : CODE_SWITCH_H) : m_nBatteryCode;
    // Row 6 starts at 12 + 14 = 26 for horizontal parts and at 12 + 53 = 65 for vertical ones.
    return m_bVertical ? c + 2 * r + 53 : c + 2 * r + 14;
}

// Makes the palette offer parts in the direction last turned to. A turned battery also sets its
// own polarity, while other parts bring back the default battery of their direction: 64 offers
// vertical parts and battery 64, but 66 offers CODE_BATTERY_UP. Codes not listed change nothing.
void CircuitScreen::RememberOrientation(int code) {
    switch (code) {
    case 20:
    case 21:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 63:
        m_bVertical = 0;
        m_nBatteryCode = (code == 21 || code == 63) ? code : CODE_BATTERY_LEFT;
        break;
    case 60:
    case 62:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
        m_bVertical = 1;
        m_nBatteryCode = (code == 62 || code == 64) ? code : CODE_BATTERY_UP;
        break;
    default:
        break;
    }
}

// Draws the pressed or released look straight on m_window, leaving m_dcBack as it was. For (600,
// 170) in picture mode the area starts at (576, 160); the pressed image comes from (704, 288) and
// the released one from (640, 160), the same source DrawPanel uses.
void CircuitScreen::PaletteFeedback(QPoint pt, bool pressed) {
    QRect area;
    int dx = 0, dy = 0;
    const bool s = m_bSymbols != 0;
    if (kPaletteArea.contains(pt)) {
        const int r = pt.y() / 32;
        const int c = (pt.x() - kPanelX) / 32;
        area = QRect(kPanelX + 32 * c, 32 * r, 33, 33);
        if (r <= 4) {
            dx = pressed ? (s ? 192 : 64) : (s ? 128 : 0);
        } else {
            dx = pressed ? (s ? 192 : 128) : (s ? 192 : 64);
            dy = pressed ? 128 : 0;
        }
    } else {
        for (const ScreenRect& b : {kSymbolsButton, kClearButton, kQuitButton}) {
            // The right and bottom edges belong to the button, hence the added 1.
            if (b.contains(pt))
                area = QRect(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
        }
        if (area.isNull())
            return;
        dx = pressed ? 64 : 0;
    }
    m_bmpSkin.BltPart(m_window, area.x(), area.y(), area.x() + dx, area.y() + dy, area.width(),
                      area.height());
    DrawOnWindow(area);
}

// ---- help line, sounds --------------------------------------------------------------

void CircuitScreen::SetStatusText(int id) {
    // An unchanged id returns at once, which spares a redraw on every mouse move. Id 0 skips that
    // test and draws the remembered text again.
    if (id != 0) {
        if (id == m_nStatusText)
            return;
        m_nStatusText = id;
    }
    const QRect line = kHelpLine.toQRect();
    QPainter p(&m_dcBack);
    p.fillRect(line, Qt::white);
    const std::string& text = LoadString(m_nStatusText);
    if (!text.empty()) {
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                   platform::toQString(text));
    }
    Invalidate(line);
}

int CircuitScreen::HelpTextFor(QPoint pt) const {
    if (kPanelArea.contains(pt)) {
        // Tested ahead of the buttons, because with a part in hand a click anywhere on the panel
        // cancels the carry.
        if (m_bCarrying)
            return IDS_HELP_CANCEL;
        if (kSwitchButton.contains(pt))
            return m_bSwitchedOn ? IDS_HELP_SWITCH_OFF : IDS_HELP_SWITCH_ON;
        if (kSymbolsButton.contains(pt))
            return IDS_HELP_SYMBOLS;
        if (kClearButton.contains(pt))
            return IDS_HELP_CLEAR;
        if (kQuitButton.contains(pt))
            return IDS_HELP_QUIT;
        if (kPaletteArea.contains(pt))
            return PaletteHelpText(pt);
        return 0;
    }
    if (!kBoardArea.contains(pt))
        return m_bCarrying ? IDS_HELP_NOT_HERE : IDS_HELP_POINT;
    if (m_bSwitchedOn)
        return IDS_HELP_METERS;
    if (m_bCarrying)
        return IDS_HELP_DROP;
    const CellPoint k = CellOfPixel(pt.x(), pt.y());
    return m_pBoard->GetCode(k.x, k.y) != CODE_EMPTY ? IDS_HELP_PICK : IDS_HELP_EMPTY_CELL;
}

// Both directions of a part share one text, so turning the palette does not change the help: 27
// and 66 both give 61252.
int CircuitScreen::PaletteHelpText(QPoint pt) const {
    const int code = PaletteCode(pt);
    switch (code) {
    case 0:
        return IDS_HELP_NOT_SELECTABLE;
    case 1:
        return 61241;
    case 2:
        return 61242;
    case 3:
    case 4:
    case 5:
    case 6:
        return 61243;
    case 7:
    case 8:
    case 9:
    case 10:
        return 61244;
    case 20:
    case 60:
        return 61245;
    case 21:
    case 62:
    case 63:
    case 64:
        return 61246;
    case 26:
    case 65:
        return 61251;
    case 27:
    case 66:
        return 61252;
    case 28:
    case 67:
        return 61253;
    case 29:
    case 68:
        return 61254;
    case 30:
    case 69:
        return 61255;
    case 31:
    case 70:
        return 61256;
    default:
        return 0;
    }
}

void CircuitScreen::PlayClick() {
    common::PlaySoundResource(m_module, IDSOUND_CLICK, common::SND_ASYNC);
}

void CircuitScreen::PlayRefusal() {
    common::PlaySoundResource(m_module, IDSOUND_REFUSE, common::SND_ASYNC);
}

void CircuitScreen::ShowCircuitError(const std::string& text) {
    m_host.ShowMessage(text);
}

// ---- mouse -----------------------------------------------------------------------

void CircuitScreen::OnLButtonDown(QPoint pt) {
    if (!m_bReady)
        return;
    // SwitchOff below clears m_bSwitchedOn. Without this copy, a click on the button meant to
    // switch off would switch straight on again.
    const bool wasOn = m_bSwitchedOn != 0;
    if (!m_bCarrying) {
        PaletteFeedback(pt, true);
        m_host.Pause(100);
        PaletteFeedback(pt, false);
    }
    // Every accepted click switches off first, so the board is not edited while results are on
    // display.
    if (m_bSwitchedOn)
        SwitchOff();
    if (kPanelArea.contains(pt)) {
        if (m_bCarrying) {
            PlayClick();
            CancelCarry();
        } else if (kPaletteArea.contains(pt)) {
            const int code = PaletteCode(pt);
            if (code == 0) {
                PlayRefusal();
            } else {
                PlayClick();
                PickUp(code, pt);
            }
        } else if (kSwitchButton.contains(pt)) {
            PlayClick();
            // The qualified name selects the namespace function, which receives this screen as its
            // sink; the plain name would find the member.
            if (!wasOn && !SwitchOn())
                solvend::ShowCircuitError(*this);
        } else if (kSymbolsButton.contains(pt)) {
            PlayClick();
            ToggleSymbols();
        } else if (kClearButton.contains(pt)) {
            PlayClick();
            if (m_host.AskYesNo(LoadString(IDS_CLEAR_QUESTION)))
                ClearBoard();
            PlayClick();
        } else if (kQuitButton.contains(pt)) {
            PlayClick();
            m_host.CloseMainWindow();
            return;
        }
    } else if (kBoardArea.contains(pt)) {
        const CellPoint k = CellOfPixel(pt.x(), pt.y());
        const int old = m_pBoard->GetCode(k.x, k.y);
        if (m_bCarrying) {
            PlayClick();
            DropCarried(pt);
        } else if (old != CODE_EMPTY) {
            PlayClick();
            // The cell is wiped before PickUp, so the pixels saved there show an empty cell.
            // Otherwise moving the part away would leave its picture behind.
            DrawCellBack(k, 0);
            m_pBoard->Cell(k)->Reset(k.x, k.y, 0);
            PickUp(old, pt);
        } else {
            PlayRefusal();
        }
    } else {
        PlayRefusal();
    }
    // Chosen after the action, since the click may have changed what is carried or switched on.
    SetStatusText(HelpTextFor(pt));
}

void CircuitScreen::OnRButtonDown(QPoint pt) {
    if (!m_bReady || m_bSwitchedOn)
        return;
    if (m_bCarrying) {
        // Read before CancelCarry, which sets m_nCarried to 0. Cancelling and picking up again
        // swaps the tile and moves it to the pointer's cell.
        const int turned = RotateCode(m_nCarried);
        CancelCarry();
        PickUp(turned, pt);
        RememberOrientation(turned);
    } else if (kBoardArea.contains(pt)) {
        const CellPoint k = CellOfPixel(pt.x(), pt.y());
        const int turned = m_pBoard->RotateCell(k.x, k.y);
        DrawCellBack(k, 0);
        const CellPoint px = PixelOfCell(k.x, k.y);
        // A code without a tile draws nothing here, which leaves just the fresh back.
        DrawPart(px.x, px.y, turned, true);
        RememberOrientation(turned);
    }
}

void CircuitScreen::OnMouseMove(QPoint pt) {
    if (!m_bReady)
        return;
    SetStatusText(HelpTextFor(pt));
    if (m_bCarrying) {
        MoveCarried(pt);
    } else if (m_bReadOutShown && MeterHover(pt)) {
        // The old read-out has to go first, because ShowReadOut overwrites the pixels saved for
        // it.
        HideReadOut();
        ShowReadOut(CellOfPixel(pt.x(), pt.y()));
    }
}

// ---- switching on, read-out -----------------------------------------------------------

bool CircuitScreen::SwitchOn() {
    {
        // The inner block ends the wait cursor before the button is drawn, and also when the
        // solver fails. In that case m_bSwitchedOn stays 0 and the caller reports the error.
        WaitCursorScope wait(m_host);
        if (!m_pSolver->Run()) {
            DrawSwitches(false);
            return false;
        }
        // Drawn before the read-out, so that the pixels saved beneath it already show the closed
        // switches.
        DrawSwitches(true);
        // The first meter in board order gets the read-out; a circuit without one still switches
        // on.
        for (int i = 0; i < kCellCount; ++i) {
            const CircuitCell* cell = m_pBoard->CellAt(i);
            if (cell->IsMeter()) {
                ShowReadOut(cell->position());
                m_bReadOutShown = 1;
                break;
            }
        }
        m_bSwitchedOn = 1;
        SetStatusText(IDS_HELP_SWITCH_OFF);
    }
    DrawSwitchButton(true);
    return true;
}

void CircuitScreen::SwitchOff() {
    m_bSwitchedOn = 0;
    if (m_bReadOutShown) {
        // Comes before DrawSwitches. A read-out can overlap a neighbouring cell, and restoring its
        // pixels afterwards would bring back a closed switch.
        HideReadOut();
        m_bReadOutShown = 0;
    }
    DrawSwitches(false);
    const QRect button(kSwitchButton.left, kSwitchButton.top, 61, 47);
    m_bmpSkin.BltPart(m_dcBack, button.x(), button.y(), button.x(), button.y(), button.width(),
                      button.height());
    Invalidate(button);
    SetStatusText(IDS_HELP_SWITCH_ON);
    DrawSwitchButton(false);
}

// Only the picture changes: the cell keeps its open code, and the closed look borrows tile 32 or
// 61.
void CircuitScreen::DrawSwitches(bool on) {
    for (int i = 0; i < kCellCount; ++i) {
        const CircuitCell* cell = m_pBoard->CellAt(i);
        if (cell->m_code != CODE_SWITCH_H && cell->m_code != CODE_SWITCH_V)
            continue;
        DrawCellBack(cell->position(), 0);
        const CellPoint px = PixelOfCell(cell->m_x, cell->m_y);
        const int tile = cell->m_code == CODE_SWITCH_H ? (on ? 32 : 20) : (on ? 61 : 60);
        DrawPart(px.x, px.y, tile, true);
    }
}

void CircuitScreen::DrawSwitchButton(bool on) {
    const QRect button(kSwitchButton.left, kSwitchButton.top, 61, 47);
    m_bmpSkin.BltPart(m_dcBack, button.x(), button.y(), button.x() + (on ? 64 : 0), button.y(),
                      button.width(), button.height());
    Invalidate(button.adjusted(-1, -1, 1, 1));
}

// Shows m_i for an ammeter and m_v for other meters. The box grows with the text: 0.5 has three
// characters, so it is 8 * 3 + 32 = 56 pixels wide, made of an 8-pixel left end, a 40-pixel middle
// and an 8-pixel right end.
void CircuitScreen::ShowReadOut(CellPoint cell) {
    const CircuitCell* meter = m_pBoard->Cell(cell);
    const bool ammeter = meter->IsAmmeter();
    const std::string text = FormatMeterValue(ammeter ? meter->m_i : meter->m_v);
    const int n = static_cast<int>(text.size());
    const CellPoint px = PixelOfCell(cell.x, cell.y);
    const int bx = px.x + 16;
    // The box normally sits over the cell's top edge; in row 0 it moves to the bottom edge, where
    // there is room for it.
    const int by = cell.y == 0 ? px.y + 49 : px.y - 18;
    m_ptReadOutCell = cell;
    m_rcReadOut = QRect(bx, by, 8 * n + 32, 32);
    // The size has to equal m_rcReadOut, which HideReadOut uses to put the pixels back.
    common::BitBlt(m_dcSave, 0, 0, 8 * n + 32, 32, m_dcBack, bx, by);

    const auto piece = [&](int x, int srcX, int width) {
        m_bmpReadOut.BltPart(m_dcBack, x, by, srcX, 48, width, 32, Rop::SrcPaint);
        m_bmpReadOut.BltPart(m_dcBack, x, by, srcX, 16, width, 32, Rop::SrcAnd);
    };
    piece(bx, cell.y == 0 ? 16 : 24, 8);
    piece(bx + 8, 32, 8 * n + 16);
    piece(bx + 8 * n + 24, 8, 8);

    int x = bx + 8;
    for (char c : text) {
        int srcX = -1;
        if (c >= '0' && c <= '9')
            srcX = 8 * (c - '0');
        else if (c == '.')
            srcX = 80;
        // Characters without a glyph take up no space, as x does not advance.
        if (srcX < 0)
            continue;
        m_bmpReadOut.BltPart(m_dcBack, x, by + 8, srcX, 0, 8, 16);
        x += 8;
    }
    // The 16-pixel unit follows the last glyph. For 0.5 it covers bx + 32 to bx + 47, right up to
    // the box's right end.
    m_bmpReadOut.BltPart(m_dcBack, x, by + 8, ammeter ? 88 : 104, 0, 16, 16);
    Invalidate(m_rcReadOut);
}

// Leaves m_bReadOutShown to the caller: OnMouseMove shows the next meter at once, while SwitchOff
// clears the flag.
void CircuitScreen::HideReadOut() {
    common::BitBlt(m_dcBack, m_rcReadOut.x(), m_rcReadOut.y(), m_rcReadOut.width(),
                   m_rcReadOut.height(), m_dcSave, 0, 0);
    m_ptReadOutCell = {-99, -99};
    Invalidate(m_rcReadOut);
}

// True only when the pointer is over a meter other than the one shown. Elsewhere the point is
// stored in m_ptLast, so further moves within that cell end early, and the read-out stays where it
// is.
bool CircuitScreen::MeterHover(QPoint pt) {
    if (!m_bReadOutShown || !kBoardArea.contains(pt))
        return false;
    const CellPoint k = CellOfPixel(pt.x(), pt.y());
    if (k == CellOfPixel(m_ptLast.x(), m_ptLast.y()))
        return false;
    if (!(k == m_ptReadOutCell) && m_pBoard->Cell(k)->IsMeter())
        return true;
    m_ptLast = pt;
    return false;
}

// ---- walk display -------------------------------------------------------------------

void CircuitScreen::showWalkStep(const CCircuitBoard&, const CircuitCell& cell, int dir) {
    // Draws on m_window alone, so the next Present over the area removes the marks and the board
    // picture stays untouched.
    if (!m_walkBitmap.loaded() || m_window.isNull())
        return;
    const CellPoint px = PixelOfCell(cell.m_x, cell.m_y);
    QRegion shown;
    if (cell.IsJunction()) {
        // Each 16-pixel cross is centred on a cell edge: the upper one starts at x + 24 and y - 8,
        // so its middle is at x + 32 on the top edge.
        const std::pair<int, QPoint> crosses[] = {
            {DIR_UP, {px.x + 24, px.y - 8}},
            {DIR_DOWN, {px.x + 24, px.y + 56}},
            {DIR_LEFT, {px.x - 8, px.y + 24}},
            {DIR_RIGHT, {px.x + 56, px.y + 24}},
        };
        for (const auto& [side, at] : crosses) {
            if (cell.WasClosedByWalk(side)) {
                m_walkBitmap.BltPart(m_window, at.x(), at.y(), 0, 128, 16, 16);
                shown += QRect(at, QSize(16, 16));
            }
        }
    }
    // An x of -99 means no arrow has been drawn yet. Otherwise the middle 34 by 34 pixels of the
    // previous arrow's cell are refreshed from m_dcBack.
    if (m_walkArrow.x() != -99) {
        const QRect under(m_walkArrow + QPoint(15, 15), QSize(34, 34));
        common::BitBlt(m_window, under.x(), under.y(), 34, 34, m_dcBack, under.x(), under.y());
        shown += under;
    }
    int column = 0;
    switch (dir) {
    case DIR_DOWN:
        column = 1;
        break;
    case DIR_LEFT:
        column = 2;
        break;
    case DIR_RIGHT:
        column = 3;
        break;
    default:
        break;
    }
    m_walkBitmap.BltPart(m_window, px.x, px.y, 64 * column, 64, 64, 64, Rop::SrcPaint);
    m_walkBitmap.BltPart(m_window, px.x, px.y, 64 * column, 0, 64, 64, Rop::SrcAnd);
    shown += cellRect(px.x, px.y);
    m_walkArrow = QPoint(px.x, px.y);
    DrawOnWindow(shown.boundingRect());
    // Holding Ctrl skips the pause and lets the walk run through.
    if (!m_host.ControlHeld())
        m_host.Pause(500);
}

// ---- frame requests and circuit files --------------------------------------------------

int CircuitScreen::OnCircuitLoad() {
    if (m_bSwitchedOn)
        SwitchOff();
    LoadCircuit();
    return 1;
}

int CircuitScreen::OnCircuitSave() {
    if (m_bSwitchedOn)
        SwitchOff();
    SaveCircuit();
    return 1;
}

// Returns 1 to let the window close. The circuit is switched off even if the user then answers no.
int CircuitScreen::OnQueryClose(bool closeRequested) {
    if (m_bSwitchedOn)
        SwitchOff();
    if (closeRequested)
        return 1;
    return m_host.AskYesNo(LoadString(IDS_QUIT_QUESTION)) ? 1 : 0;
}

void CircuitScreen::LoadCircuit() {
    const std::optional<std::string> path = m_host.AskCircuitPath(false);
    if (!path)
        return;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        m_host.ShowMessage(LoadString(IDS_LOAD_FAILED));
        return;
    }
    std::uint8_t bytes[kCircuitFileSize] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    // A short read sets the stream's fail state but gcount still tells how much arrived, so the
    // decoder sees only real bytes.
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    const CircuitFileContent content = DecodeCircuitFile(std::span(bytes, got));
    // A file without the magic is passed over without a message, and the board stays as it is.
    if (content.status == CircuitFileStatus::NoMagic)
        return;
    if (content.status != CircuitFileStatus::Ok) {
        // Short or holding bytes that are no part: refused, the board kept.
        m_host.ShowMessage(LoadString(IDS_LOAD_FAILED));
        return;
    }
    // Clearing waits until decoding has succeeded, so a refused file costs the user nothing.
    ClearBoard();
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            // Codes are stored row by row: column 2 of row 1 is at index kColumns + 2.
            const int code = content.codes[c + kColumns * r];
            m_pBoard->Cell(c, r)->SetCode(code);
            if (isPartCode(code)) {
                const CellPoint px = PixelOfCell(c, r);
                DrawPart(px.x, px.y, code, true);
            }
        }
    }
}

void CircuitScreen::SaveCircuit() {
    const std::optional<std::string> chosen = m_host.AskCircuitPath(true);
    if (!chosen)
        return;
    // The view handed to replaceFile carries its length, so zero bytes in the data do not cut it
    // short.
    const auto bytes = EncodeCircuitFile(*m_pBoard);
    const std::error_code ec = platform::replaceFile(
        CircuitSavePath(*chosen),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (ec)
        m_host.ShowMessage(LoadString(IDS_SAVE_FAILED));
}

} // namespace simulations::solvend
