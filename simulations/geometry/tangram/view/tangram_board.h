#pragma once
// The tangram program's board: the whole 760 by 540 client area drawn into a
// back buffer, the seven pieces over a paintable picture, the colour chips,
// pen sizes, sprays and fill button, and the mouse turned into laying the
// pieces and painting. It draws without widgets; the dialog hands it the
// mouse and its commands and shows what it drew, and the board reaches the
// dialog through a BoardHost.
//
// Surfaces are true colour; a colour is kept as a COLORREF (0x02BBGGRR for
// an entry of the program's palette) wherever the pieces and tools keep one.

#include "simulations/geometry/tangram/engine/tangram_play.h"
#include "simulations/geometry/tangram/files/tangram_file.h"
#include "simulations/geometry/tangram/view/frame_draw_record.h"
#include "simulations/geometry/tangram/view/tangram_tools.h"

#include "simulations/common/resources.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace simulations::tangram {

// Where the mouse is.
enum HitArea : int {
    HIT_TRIANGLE = 30,
    HIT_QUADRILATERAL = 40,
    HIT_NONE = 100,
    HIT_CANVAS = 101,
    HIT_CHIPS = 102,
    HIT_PEN_SIZES = 103,
    HIT_SPRAYS = 104,
    HIT_FILL_BUTTON = 105,
};

// What a press does.
enum Action : int {
    ACTION_NONE = 20,
    ACTION_PEN = 21,
    ACTION_SPRAY = 22,
    ACTION_FILL = 23,
    ACTION_MOVE = 25,
    ACTION_ROTATE = 26,
};

// Resource numbers.
enum : int {
    IDI_TANGRAM = 128,
    IDC_PEN = 130,
    IDC_DEFAULT = 132,
    IDC_SPRAY = 133,
    IDC_MOVE = 135,
    IDC_GRAB = 136,
    IDC_ROTATE = 137,
    IDC_FILL = 153,
    IDB_PALETTE = 138,
    IDB_RESET = 139,
    IDB_ERASE = 140,
    IDB_OPEN = 141,
    IDB_QUIT = 142,
    IDB_SAVE = 143,
    IDB_PRESSED = 144,
    IDB_FILL_ON = 151,
    IDB_FILL_OFF = 152,
    IDB_NEXT_PAGE = 154,
    IDB_UNDO = 156,
    IDB_RETURN = 158,
    IDB_DISABLED = 159,
};
// The faces of the buttons and the palette's colour table, all on the
// first window.
inline constexpr int kFaceBitmaps[] = {
    IDB_PALETTE, IDB_RESET,    IDB_ERASE,     IDB_OPEN, IDB_QUIT,   IDB_SAVE,    IDB_PRESSED,
    IDB_FILL_ON, IDB_FILL_OFF, IDB_NEXT_PAGE, IDB_UNDO, IDB_RETURN, IDB_DISABLED};

// Control ids of the dialog.
enum : int {
    IDC_QUIT = 2,
    IDC_SAVE = 1002,
    IDC_TITLE = 1003,
    IDC_NAME = 1004,
    IDC_ERASE = 1006,
    IDC_RESET = 1007,
    IDC_OPEN = 1008,
    IDC_NEXT_PAGE = 1009,
    IDC_UNDO = 1010,
    IDC_RETURN = 1012,
};

// The message that asked for the cursor.
enum class CursorMessage { MouseMove, LButtonDown, LButtonUp, Other };
// Key-state flags of a mouse message.
enum : unsigned { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002 };

// A rectangle as the program tests it: right and bottom outside.
struct BoardRect {
    int left, top, right, bottom;
    constexpr bool contains(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    QRect toQRect() const { return {left, top, right - left, bottom - top}; }
};

inline constexpr BoardRect kClientArea{0, 0, 760, 540};
inline constexpr BoardRect kCanvasArea{10, 10, 586, 442};
inline constexpr BoardRect kChipPanel{600, 10, 750, 130};
inline constexpr BoardRect kPenPanel{600, 285, 750, 325};
inline constexpr BoardRect kSprayPanel{600, 337, 750, 442};
inline constexpr BoardRect kTitleStrip{10, 455, 586, 475};
inline constexpr BoardRect kFillButton{650, 215, 710, 275};
inline constexpr BoardRect kLeftSwatch{699, 150, 719, 168};
inline constexpr BoardRect kRightSwatch{719, 150, 739, 168};
inline constexpr BoardRect kPreviewCircle{610, 150, 660, 200};

inline constexpr QRgb kBackColour = qRgb(250, 230, 170);
inline constexpr QRgb kCanvasColour = qRgb(250, 240, 200);
inline constexpr QRgb kPanelFill = qRgb(220, 200, 140);
inline constexpr QRgb kPanelLine = qRgb(200, 180, 120);

// What the board needs of its dialog.
class BoardHost {
public:
    virtual ~BoardHost() = default;
    // The back buffer changed there (or will, with the next Compose): show
    // it soon; RepaintNow shows what is left to show at once.
    virtual void Invalidate(const QRect& area) = 0;
    virtual void RepaintNow() = 0;
    virtual void SetCursor(int cursorId) = 0;
    virtual void EnableButton(int controlId, bool enabled) = 0;
    virtual void StartSprayTimer() = 0;
    virtual void StopSprayTimer() = 0;
    // Boxes with the program's caption; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual void ShowMessage(const std::string& text, bool information) = 0;
    // The file dialogs: the chosen path, or nullopt when cancelled.
    virtual std::optional<std::string> AskSavePath(const std::string& suggestedName) = 0;
    virtual std::optional<std::string> AskOpenPath() = 0;
    // The title and name fields (code page 932).
    virtual void SetFieldTexts(const std::string& title, const std::string& name) = 0;
};

class TangramBoard {
public:
    using Random = std::function<int()>;
    TangramBoard(BoardHost& host, common::ResourceModule module, Random random = {});

    // Loads the button faces and draws the panels: what OnInitDialog draws.
    // False when a bitmap of the program is missing.
    bool Init();

    // Mouse, in client coordinates.
    void OnSetCursor(QPoint client, CursorMessage message);
    void OnMouseMove(QPoint client, unsigned flags);
    void OnLButtonDown(QPoint client, unsigned flags);
    void OnLButtonUp(QPoint client);
    void OnRButtonDown(QPoint client, unsigned flags);
    void OnRButtonUp(QPoint client);
    void OnTimer();

    // Commands.
    void OnReset();
    void OnErase();
    void OnUndo();
    void OnReturn();
    void OnNextPalettePage();
    void OnSave();
    void OnOpen();
    // The fields' texts, code page 932, on every change.
    void SetTitleText(std::string cp932) { m_title = std::move(cp932); }
    void SetNameText(std::string cp932) { m_name = std::move(cp932); }

    // One frame: picture, pieces, handles, ghosts into the back buffer,
    // drawn again only where it differs from the frame before.
    const QImage& Compose();
    // The same frame drawn again from the picture, all of it.
    const QImage& ComposeWhole();
    const QImage& backBuffer() const { return m_back; }
    // A button face by bitmap number (null when not loaded).
    const QImage& ButtonImage(int bitmapId) const;

    // State, for the dialog and for tests.
    TangramPieces& pieces() { return m_pieces; }
    const QImage& picture() const { return m_picture; }
    const QImage& silhouette() const { return m_silhouette; }
    const QImage& composition() const { return m_composition; }
    int hitArea() const { return m_hitArea; }
    int action() const { return m_action; }
    int currentTool() const { return m_tool; }
    int selectedPiece() const { return m_selected; }
    bool buttonDown() const { return m_buttonDown; }
    bool paintToolsActive() const { return m_paintTools; }
    bool fillMode() const { return m_fillMode; }
    bool puzzleLoaded() const { return m_puzzleLoaded; }
    int penWidth() const { return m_penWidth; }
    int penSizeIndex() const { return m_penIndex; }
    int sprayIndex() const { return m_sprayIndex; }
    ColorRef leftColour() const { return m_leftColour; }
    ColorRef rightColour() const { return m_rightColour; }
    ColorRef previewColour() const { return m_previewColour; }
    int toolCursor() const { return m_toolCursor; }
    bool triangleGhostShown() const { return m_triangleGhost; }
    bool quadrilateralGhostShown() const { return m_quadrilateralGhost; }
    const std::array<CColorChip, 30>& chips() const { return m_chips; }
    const std::string& titleText() const { return m_title; }
    const std::string& nameText() const { return m_name; }
    const std::array<Rgb, 256>& palette() const { return m_palette; }
    // The suggested file name of a save (cuts the title text as a save does).
    std::string SuggestedFileName();

private:
    void DrawPanels();
    void DrawMousePicture();
    void DrawSwatch(const BoardRect& r, ColorRef colour);
    void DrawPreview(ColorRef colour);
    void DrawFillButton(bool on);
    void FramePenSize(int index, QRgb colour);
    void FrameSpray(int index, bool red);
    void Blt(const QImage& from, QPoint at);

    void CanvasHover(QPoint canvas, CursorMessage message);
    void PanelHover(QPoint client);
    void ChooseColour(QPoint client, bool left, unsigned flags);
    void ChoosePenSize(QPoint client);
    void ChooseSpray(QPoint client);
    void ToggleFill();
    void PressOnPiece(QPoint canvas, bool left);
    void PaintPress(QPoint canvas, bool left);
    void Release();
    void Dot(QPoint canvas, ColorRef colour);
    void FloodFill(QPoint canvas, ColorRef colour);
    void AndSilhouette();
    void Invalidate(const QRect& client) { m_host.Invalidate(client); }
    void InvalidateCanvas() { Invalidate(kCanvasArea.toQRect()); }

    // What the next frame draws over the picture, without taking the
    // pieces' one-frame modes and ghosts.
    FrameDrawRecord NextFrame() const;
    // Where the next frame differs from the one in the back buffer.
    QRegion ChangedCanvas(const FrameDrawRecord& next) const;
    // Asks the host to show where the next frame differs.
    void InvalidateFrame();
    // Every change of the picture is marked, there or all of it.
    void PictureChanged(const QRect& canvasArea);
    void WholePictureChanged();

    bool SaveTo(const std::string& path, const std::string& title, const std::string& name);
    void OpenPicture(const std::string& path);
    void OpenWork(const std::string& path, TangramFileKind kind);
    PieceRecords Records() const;

    BoardHost& m_host;
    common::ResourceModule m_module;
    Random m_random;
    TangramPieces m_pieces;

    QImage m_back, m_composition, m_picture, m_undo, m_return, m_silhouette;
    // The frame the back buffer shows, and what changed in the picture
    // since; a picture whose key is not the one of its last mark changed
    // unmarked, and is all drawn again.
    FrameDrawRecord m_shown;
    QRegion m_composedArea;
    QRegion m_pictureChanges;
    qint64 m_pictureKey = 0;
    bool m_wholeFrame = true;
    std::array<QImage, 256> m_faces;  // by bitmap number
    std::array<Rgb, 256> m_palette{}; // from the palette bitmap

    std::array<CColorChip, 30> m_chips;
    std::array<CPenSizeItem, 5> m_penSizes;
    std::array<CSprayTool, 6> m_sprays;
    ColorRef m_leftColour = 255;
    ColorRef m_rightColour = 0xFF0000;
    ColorRef m_previewColour = 255;
    int m_penWidth = 3;
    int m_penIndex = -1;
    int m_sprayIndex = 0;
    int m_penFramed = -1;   // the pen size last framed in red
    int m_sprayFramed = -1; // the spray last framed in red
    int m_pageCounter = 1;

    int m_toolCursor = IDC_DEFAULT;
    int m_hitArea = HIT_NONE;
    int m_action = ACTION_NONE;
    int m_tool = ACTION_NONE;
    bool m_paintTools = false;
    bool m_fillMode = false;
    int m_selected = -1;
    PiecePoint m_last;
    bool m_buttonDown = false;
    bool m_triangleGhost = false;
    bool m_quadrilateralGhost = false;
    double m_startAngle = 0;
    bool m_puzzleLoaded = false;
    std::string m_title;
    std::string m_name;
};

} // namespace simulations::tangram
