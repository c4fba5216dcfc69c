/*
 * Turns mouse messages, tool choices and file commands into changes of one picture and a set of
 * pieces, and composes the two into the back buffer m_back. The hover comes first: it leaves
 * m_hitArea, m_action and m_selected behind, and the move and button handlers act on them. Paint
 * goes into m_picture and is reported through PictureChanged or WholePictureChanged, while the
 * pieces stay shapes that a FrameDrawRecord lays over the picture in Compose. Compose compares the
 * new record with the one last shown and redraws where they differ. Init must succeed before the
 * rest is used, since it loads the palette and faces and makes the surfaces.
 */
#include "simulations/geometry/tangram/view/tangram_board.h"

#include "simulations/common/raster.h"

#include "simulations/common/bmp.h"
#include "simulations/common/decode_ahead.h"

#include "platform/file_replace.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace simulations::tangram {

namespace {

// The texts of the board (UTF-8; shown in code page 932).
constexpr const char* kAskReset =
    "三角形・四角形をもとのじょうたいにもどします。\nよろしいですか？";
constexpr const char* kAskErase = "ペイントしたものをすべてけします。\nよろしいですか？";
constexpr const char* kAskErasePuzzle = "ペイントしたものをすべてけします．よろしいですか？";
constexpr const char* kAskOpen =
    "げんざいのがめんをもとにもどすことができません。\n\nよろしいですか？";
constexpr const char* kSaved = "ファイルにほぞんしました。";
constexpr const char* kSaveFailed = "ファイルにほぞんできませんでした。";
constexpr const char* kNotWork =
    "このファイルはひらけません。\nタングラムのデータファイルではありません。";
constexpr const char* kCannotOpen = "このファイルはひらけません。";

constexpr QPoint kCanvasOrigin{kCanvasArea.left, kCanvasArea.top};
constexpr QRgb kRed = qRgb(255, 0, 0);
// Files larger than this are no file of the program's.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// The result may lie outside the canvas or be negative, so code that reads a pixel with it tests
// the picture's rectangle first.
QPoint canvasPoint(QPoint client) {
    return client - kCanvasOrigin;
}

QPolygon polygonOf(std::span<const PiecePoint> vertices) {
    QPolygon polygon;
    for (const PiecePoint& v : vertices)
        polygon << QPoint(v.x, v.y);
    return polygon;
}

// Format_RGB32 gives each pixel 32 bits, which is what lets the loops below treat a scan line as
// an array of QRgb.
QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Expects width * height pixels, row after row from the top. The upper byte is forced to 0xFF, as
// Format_RGB32 wants it, so whole 32-bit values can be compared later, as FloodFill does.
QImage toImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = pixels[static_cast<std::size_t>(y) * width + x] | 0xFF000000u;
    }
    return image;
}

// White in the mask keeps the target's pixel and black turns it black: t & 0xFFFFFFFF is t, and t
// & 0xFF000000 leaves just the upper byte. Where the sizes differ only the common part is touched,
// so a null mask changes nothing.
void andInto(QImage& target, const QImage& mask) {
    const int h = std::min(target.height(), mask.height());
    const int w = std::min(target.width(), mask.width());
    for (int y = 0; y < h; ++y) {
        auto* t = reinterpret_cast<QRgb*>(target.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            t[x] &= m[x];
    }
}

// The file is opened at its end so that tellg gives its size, which is checked before any memory
// is taken for it. A short read counts as a failure like a file that can't be opened, so a caller
// never gets part of a file.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

std::string trimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.pop_back();
    return text;
}

// The name part of a path: no folder, no extension.
std::string fileTitle(const std::string& path) {
    // With no slash in the path find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // path is taken as the name. Only the last dot cuts: "a.b.dat" gives "a.b".
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

// The folder is cut off first, so a dot in a folder name is not taken for the start of an
// extension. A name without a dot gives an empty string.
std::string extensionOf(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

int defaultRandom() {
    return std::rand();
}

} // namespace

// An empty random falls back on std::rand, so m_random can be called without a test.
TangramBoard::TangramBoard(BoardHost& host, common::ResourceModule module, Random random)
    : m_host(host), m_module(std::move(module)),
      m_random(random ? std::move(random) : Random(defaultRandom)) {}

// Stops at the first bitmap that is missing or unreadable and returns false. The surfaces are made
// after that loop, so a board whose Init failed has none to draw on.
bool TangramBoard::Init() {
    for (int id : kFaceBitmaps) {
        const std::optional<QByteArray> bytes = m_module.Find("bitmap", id);
        if (!bytes)
            return false;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->constData());
        const std::optional<common::BmpLayout> bmp =
            common::ReadBmpLayout({data, static_cast<std::size_t>(bytes->size())});
        if (!bmp)
            return false;
        m_faces[id] = common::TakeDecodedAheadOr(m_module, "bitmap", id, *bmp);
        if (id == IDB_PALETTE) {
            // A full palette is required because entries are read by fixed index afterwards: the
            // chips below reach entry 254, and saving hands the whole table to the encoder.
            if (bmp->palette.size() != 256)
                return false;
            std::copy(bmp->palette.begin(), bmp->palette.end(), m_palette.begin());
        }
    }

    m_selected = -1;
    m_penIndex = -1;
    m_buttonDown = false;
    m_sprayIndex = 0;
    // These are Windows colour values with red in the low byte: 255 is red for the left button and
    // 0xFF0000 is blue for the right.
    m_leftColour = 255;
    m_rightColour = 0xFF0000;
    m_fillMode = false;
    m_puzzleLoaded = false;
    m_host.EnableButton(IDC_UNDO, false);
    m_host.EnableButton(IDC_RETURN, false);

    m_back = filled(kClientArea.width(), kClientArea.height(), kBackColour);
    m_composition = filled(kCanvasWidth, kCanvasHeight, kCanvasColour);
    // Copies of a QImage share their pixels until one of them is written, so these assignments
    // cost little and the surfaces still part at the first change.
    m_picture = m_composition;
    m_undo = m_composition;
    m_return = m_composition;
    // The silhouette is made by the first puzzle.

    DrawPanels();
    DrawFillButton(false);
    // Thirty chips in five rows of six show palette entries 225 to 254. The last one, r = 4 and c
    // = 5, is chip 29 with entry 254 and stands at x 723, y 104.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            m_chips[6 * r + c].Init(608 + 23 * c, 16 + 22 * r, 20, 20,
                                    ToPaletteColour(m_palette[225 + 6 * r + c]),
                                    PaletteRgb(200, 180, 120));
    for (const CColorChip& chip : m_chips)
        chip.Draw(m_back);
    for (int i = 0; i < 5; ++i) {
        // i * (i + 1) + 1 gives the pen widths 1, 3, 7, 13 and 21. They are odd, which Dot relies
        // on to match its spot to the line.
        m_penSizes[i].Init(608 + 27 * i, 291, 27, 28, i * (i + 1) + 1);
        m_penSizes[i].Draw(m_back);
    }
    for (int i = 0; i < 6; ++i) {
        // Three sprays to a row, with the size argument growing by sevens from 7 to 42.
        m_sprays[i].Init(608 + 45 * (i % 3), i < 3 ? 344 : 389, 45, 46, 7 * (i + 1), m_random);
        m_sprays[i].Draw(m_back, qRgb(0, 0, 0), kPanelFill);
    }
    DrawMousePicture();
    DrawSwatch(kLeftSwatch, m_leftColour);
    DrawSwatch(kRightSwatch, m_rightColour);
    DrawPreview(m_leftColour);

    // The pen is the first tool.
    m_paintTools = true;
    m_toolCursor = IDC_PEN;
    m_action = m_tool = ACTION_PEN;
    m_penIndex = 1;
    // The width of pen 1, 1 * 2 + 1. It has to agree with m_penIndex, because drawing reads
    // m_penWidth and not the index.
    m_penWidth = 3;
    m_penSizes[1].DrawFrame(m_back, kRed);

    m_pieces.SetStartShapes();
    // The first frame now rather than in the first paint.
    m_wholeFrame = true;
    Compose();
    return true;
}

// Only the low eight bits of the id pick the face.
const QImage& TangramBoard::ButtonImage(int bitmapId) const {
    return m_faces[static_cast<std::size_t>(bitmapId) & 0xFF];
}

// The painter is a temporary that ends with the statement, so m_back is free for the next painter.
void TangramBoard::Blt(const QImage& from, QPoint at) {
    QPainter(&m_back).drawImage(at, from);
}

// The canvas frame is drawn before the fill brush is set, so it stays an outline, while the panels
// and the title strip are filled. QPainter strokes one pixel past a rectangle's width and height,
// hence the panels' right and bottom edges are drawn in by one.
void TangramBoard::DrawPanels() {
    QPainter p(&m_back);
    p.setPen(QPen(QColor(kPanelLine), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kCanvasArea.toQRect().adjusted(-2, -2, 1, 1));
    p.setBrush(QColor(kPanelFill));
    for (const BoardRect& panel : {kChipPanel, kPenPanel, kSprayPanel})
        p.drawRoundedRect(panel.toQRect().adjusted(0, 0, -1, -1), 5, 5);
    p.drawRect(kTitleStrip.toQRect().adjusted(-2, -2, 1, 1));
}

void TangramBoard::DrawFillButton(bool on) {
    Blt(m_faces[on ? IDB_FILL_ON : IDB_FILL_OFF], {kFillButton.left, kFillButton.top});
    Invalidate(kFillButton.toQRect());
}

// Joins a box and an ellipse into one outline: simplified() removes the edges inside, which the
// pen would otherwise trace. The winding rule has to be set before that, as the default odd-even
// rule would leave a hole where the two overlap. The black copy lies one pixel right of and below
// the white one and shows as its shadow.
void TangramBoard::DrawMousePicture() {
    QPainterPath shape;
    shape.addRect(700, 153, 40, 27);
    shape.addEllipse(700, 155, 41, 45);
    shape.setFillRule(Qt::WindingFill);
    QPainter p(&m_back);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(shape.simplified());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(shape.simplified().translated(-1, -1));
    p.drawLine(699, 169, 740, 169);
}

// The inner block ends the painter, so the pixels are finished before the area is reported as
// changed.
void TangramBoard::DrawSwatch(const BoardRect& r, ColorRef colour) {
    {
        QPainter p(&m_back);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(ToRgb(colour)));
        p.drawRoundedRect(r.toQRect().adjusted(0, 0, -1, -1), 2.5, 2.5);
    }
    Invalidate(r.toQRect());
}

void TangramBoard::DrawPreview(ColorRef colour) {
    m_previewColour = colour;
    {
        QPainter p(&m_back);
        p.setPen(QPen(QColor(kPanelLine), 5));
        p.setBrush(QColor(ToRgb(colour)));
        // The 5-pixel pen straddles the outline, so the ellipse is drawn in by about half the pen
        // to keep the ring inside the rectangle that is invalidated below.
        p.drawEllipse(kPreviewCircle.toQRect().adjusted(2, 2, -3, -3));
    }
    Invalidate(kPreviewCircle.toQRect());
}

// Describes the coming frame without drawing it or using up any mode, so InvalidateFrame can ask
// for it ahead of Compose. Each piece keeps its own layer number from frame to frame, since the
// comparison goes layer by layer. A layer not recorded here stays empty, and that is how a ghost
// or a set of handles vanishes.
FrameDrawRecord TangramBoard::NextFrame() const {
    FrameDrawRecord frame;
    for (int i = 0; i < kTriangleCount; ++i)
        frame.Record(i, m_pieces.triangles[i], m_pieces.triangles[i].drawMode());
    frame.Record(5, m_pieces.quadrilaterals[0], m_pieces.quadrilaterals[0].drawMode());
    frame.Record(6, m_pieces.quadrilaterals[1], m_pieces.quadrilaterals[1].drawMode());
    // The piece under the cursor is drawn a second time above the others, so that its handles are
    // not hidden by a neighbour. While the left button is held the second drawing is left out.
    if (!m_buttonDown && (m_hitArea == HIT_TRIANGLE || m_hitArea == HIT_QUADRILATERAL) &&
        m_selected >= 0)
        frame.Record(7, m_pieces.Piece(m_selected), DRAW_HANDLES);
    if (m_triangleGhost)
        frame.Record(8, m_pieces.triangles[5], DRAW_DOTTED);
    if (m_quadrilateralGhost)
        frame.Record(9, m_pieces.quadrilaterals[2], DRAW_DOTTED);
    return frame;
}

// A QImage's cacheKey changes when its pixels are altered. PictureChanged stores the key after a
// reported write, so a key that differs here means a write nobody reported, and the safe answer is
// the whole canvas.
QRegion TangramBoard::ChangedCanvas(const FrameDrawRecord& next) const {
    const QRect canvas(0, 0, kCanvasWidth, kCanvasHeight);
    // A change of the picture that no one marked: all of it.
    if (m_wholeFrame || m_picture.cacheKey() != m_pictureKey)
        return canvas;
    return next.ChangedArea(m_shown, m_pictureChanges, canvas);
}

// Brings m_composition and m_back up to date and returns m_back. The record is taken before the
// modes and ghost flags are reset because it reads them. Outside the area both images still hold
// the last frame, so neither may be drawn on there by other code.
const QImage& TangramBoard::Compose() {
    const FrameDrawRecord next = NextFrame();
    const QRegion area = ChangedCanvas(next);
    next.DrawOver(m_composition, m_picture, area);
    // A stored mode and a ghost are drawn once.
    for (int i = 0; i < kTriangleCount; ++i)
        m_pieces.triangles[i].SetDrawMode(DRAW_NORMAL);
    m_pieces.quadrilaterals[0].SetDrawMode(DRAW_NORMAL);
    m_pieces.quadrilaterals[1].SetDrawMode(DRAW_NORMAL);
    // The record in next already holds the ghosts. With the flags cleared the following frame has
    // none, and its comparison with this one erases them, unless another drag step has set a flag
    // again.
    m_triangleGhost = m_quadrilateralGhost = false;
    if (!area.isEmpty()) {
        QPainter p(&m_back);
        // Source mode copies the pixels as they are, with no blending with what m_back held.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : area)
            p.drawImage(r.topLeft() + kCanvasOrigin, m_composition, r);
    }
    // From here on this frame is the one to compare with, so it must be stored after the area was
    // worked out against the old one. The picture's marks are cleared along with it, since they
    // are now drawn.
    m_shown = next;
    m_composedArea = area;
    m_pictureChanges = QRegion();
    m_pictureKey = m_picture.cacheKey();
    m_wholeFrame = false;
    return m_back;
}

// Forces the canvas to be redrawn in full even when no layer and no marked area differs.
const QImage& TangramBoard::ComposeWhole() {
    m_wholeFrame = true;
    return Compose();
}

// Call it after the write, with the area in canvas coordinates. Storing the new key says that the
// picture's changes are accounted for, so an earlier write that went unreported would be hidden by
// it: every change needs its own area added. A call made before the write costs a full redraw, as
// the key then differs.
void TangramBoard::PictureChanged(const QRect& canvasArea) {
    m_pictureChanges += canvasArea;
    m_pictureKey = m_picture.cacheKey();
    Invalidate(canvasArea.translated(kCanvasOrigin));
}

// For changes whose area is not known. The key is left alone here because the next Compose redraws
// everything and stores it.
void TangramBoard::WholePictureChanged() {
    m_wholeFrame = true;
    InvalidateCanvas();
}

// Draws nothing: it works out what the next Compose would change and invalidates just that,
// shifted from canvas to client coordinates.
void TangramBoard::InvalidateFrame() {
    for (const QRect& r : ChangedCanvas(NextFrame()))
        Invalidate(r.translated(kCanvasOrigin));
}

// --- The cursor and the hover ---

void TangramBoard::OnSetCursor(QPoint client, CursorMessage message) {
    // While a button is held the target and the action stay as they were at the press, so a drag
    // keeps its piece even when the cursor runs over another piece or off the canvas.
    if (m_buttonDown)
        return;
    if (!kClientArea.contains(client)) {
        m_host.SetCursor(IDC_DEFAULT);
        return;
    }
    if (kCanvasArea.contains(client))
        CanvasHover(canvasPoint(client), message);
    else
        PanelHover(client);
}

void TangramBoard::CanvasHover(QPoint canvas, CursorMessage message) {
    if (m_paintTools)
        m_hitArea = HIT_CANVAS;
    // The first piece in kPieceOrder that contains the point wins, so where pieces overlap that
    // order decides. On the piece itself fill mode comes before turning, and turning near a corner
    // comes before moving.
    for (int index : kPieceOrder) {
        const CTangramPiece& piece = m_pieces.Piece(index);
        if (!piece.ContainsPoint(canvas.x(), canvas.y()))
            continue;
        int cursor = 0;
        if (m_fillMode) {
            m_action = m_tool = ACTION_FILL;
            cursor = IDC_FILL;
        } else if (piece.IsNearVertex(canvas.x(), canvas.y())) {
            m_action = ACTION_ROTATE;
            cursor = IDC_ROTATE;
        } else if (message == CursorMessage::MouseMove || message == CursorMessage::LButtonUp) {
            m_action = ACTION_MOVE;
            cursor = IDC_MOVE;
        } else if (message == CursorMessage::LButtonDown) {
            m_action = ACTION_MOVE;
            cursor = IDC_GRAB;
        } else {
            // For other messages the piece is passed over, so unless a later one matches, the
            // press belongs to the canvas below it.
            continue;
        }
        m_hitArea = IsTriangleIndex(index) ? HIT_TRIANGLE : HIT_QUADRILATERAL;
        m_selected = index;
        m_host.SetCursor(cursor);
        return;
    }
    // Crossing a piece may have left m_action at move or rotate. Back on bare canvas it takes the
    // value of m_tool again, so the next press paints with the chosen tool.
    if (m_paintTools) {
        if (m_tool == ACTION_PEN || m_tool == ACTION_SPRAY || m_tool == ACTION_FILL) {
            m_action = m_tool;
            m_host.SetCursor(m_tool == ACTION_PEN     ? IDC_PEN
                             : m_tool == ACTION_SPRAY ? IDC_SPRAY
                                                      : IDC_FILL);
        } else {
            m_host.SetCursor(m_toolCursor);
        }
        return;
    }
    m_hitArea = HIT_CANVAS;
    m_host.SetCursor(m_fillMode ? m_toolCursor : IDC_DEFAULT);
}

void TangramBoard::PanelHover(QPoint client) {
    // An action left over from a piece has no cursor of its own among the panels, so the chips,
    // which show m_toolCursor, get the default one.
    if (m_action != ACTION_PEN && m_action != ACTION_SPRAY && m_action != ACTION_FILL)
        m_toolCursor = IDC_DEFAULT;
    if (kChipPanel.contains(client)) {
        m_hitArea = HIT_CHIPS;
        m_host.SetCursor(m_toolCursor);
    } else if (kPenPanel.contains(client)) {
        m_hitArea = HIT_PEN_SIZES;
        m_host.SetCursor(IDC_PEN);
    } else if (kSprayPanel.contains(client)) {
        m_hitArea = HIT_SPRAYS;
        m_host.SetCursor(IDC_SPRAY);
    } else if (kFillButton.contains(client)) {
        m_hitArea = HIT_FILL_BUTTON;
        m_host.SetCursor(IDC_FILL);
    } else {
        m_hitArea = HIT_NONE;
        m_host.SetCursor(IDC_DEFAULT);
    }
}

// --- The mouse ---

void TangramBoard::OnMouseMove(QPoint client, unsigned flags) {
    const QPoint canvas = canvasPoint(client);
    const PiecePoint n{canvas.x(), canvas.y()};
    // With no button held a move only previews the colour under the cursor. Over a piece it comes
    // from m_back, where the pieces are drawn, and over bare canvas from m_picture.
    if (!m_buttonDown) {
        if (m_hitArea == HIT_TRIANGLE || m_hitArea == HIT_QUADRILATERAL) {
            if (kClientArea.contains(client))
                DrawPreview(ToPaletteColour(m_back.pixel(client)));
            // Compose puts the mode back to normal after one frame, so it is set again on each
            // move.
            if (m_selected >= 0)
                m_pieces.Piece(m_selected).SetDrawMode(DRAW_HANDLES);
            // At once: the preview reads the back buffer.
            Compose();
            for (const QRect& r : m_composedArea)
                Invalidate(r.translated(kCanvasOrigin));
            m_host.RepaintNow();
        } else if (m_hitArea == HIT_CANVAS && m_picture.rect().contains(canvas)) {
            DrawPreview(ToPaletteColour(m_picture.pixel(canvas)));
            m_host.RepaintNow();
        }
        return;
    }
    const bool onPiece = m_hitArea == HIT_TRIANGLE || m_hitArea == HIT_QUADRILATERAL;
    if (onPiece && m_selected >= 0 && (m_action == ACTION_MOVE || m_action == ACTION_ROTATE)) {
        // A reference to the flag for the kind of piece in hand, so moving and turning share the
        // code below.
        bool& ghost = m_hitArea == HIT_TRIANGLE ? m_triangleGhost : m_quadrilateralGhost;
        if (m_action == ACTION_MOVE) {
            if (m_pieces.Drag(m_selected, n, m_last))
                ghost = true;
        } else {
            // Both flags are dropped first, so a ghost is shown during a turn only when Turn
            // returns true for this step.
            m_triangleGhost = m_quadrilateralGhost = false;
            if (m_pieces.Turn(m_selected, n, m_startAngle))
                ghost = true;
        }
        InvalidateFrame();
        return;
    }
    if (m_hitArea != HIT_CANVAS)
        return;
    if (m_action == ACTION_PEN) {
        // The flags are compared whole, so a button together with another button or key takes the
        // third case. With the starting colours that gives 255 | 0xFF0000 = 0xFF00FF.
        const ColorRef colour = flags == MK_LBUTTON   ? m_leftColour
                                : flags == MK_RBUTTON ? m_rightColour
                                                      : (m_leftColour | m_rightColour);
        {
            QPainter p(&m_picture);
            // For the 1-pixel pen the width becomes 0, which Qt draws as a line one pixel wide.
            QPen pen(QColor(ToRgb(colour)), m_penWidth - 1);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.drawLine(QPoint(m_last.x, m_last.y), canvas);
        }
        // Dot reports only its own spot, but stores the picture's new key, so the line drawn just
        // before must be reported separately below.
        Dot(canvas, colour);
        const int w = m_penWidth;
        const QPoint margin(w, w);
        const QPoint from(m_last.x, m_last.y);
        PictureChanged(
            QRect(from - margin, from + margin).united(QRect(canvas - margin, canvas + margin)));
        m_last = n;
    } else if (m_action == ACTION_SPRAY) {
        // Moving just shifts the point to spray at; the paint itself is laid down by OnTimer.
        m_last = n;
    }
}

void TangramBoard::OnLButtonDown(QPoint client, unsigned flags) {
    // Set for a left press wherever it lands, so OnSetCursor leaves the target alone until the
    // release.
    m_buttonDown = true;
    const QPoint canvas = canvasPoint(client);
    switch (m_hitArea) {
    case HIT_CHIPS:
        ChooseColour(client, true, flags);
        break;
    case HIT_PEN_SIZES:
        ChoosePenSize(client);
        break;
    case HIT_SPRAYS:
        ChooseSpray(client);
        break;
    case HIT_FILL_BUTTON:
        ToggleFill();
        break;
    case HIT_TRIANGLE:
    case HIT_QUADRILATERAL:
        PressOnPiece(canvas, true);
        break;
    case HIT_CANVAS:
        PaintPress(canvas, true);
        break;
    default:
        break;
    }
}

void TangramBoard::OnRButtonDown(QPoint client, unsigned flags) {
    // Does not set m_buttonDown itself; PaintPress does so once it knows that something is being
    // painted. A right press on a piece therefore starts no drag.
    const QPoint canvas = canvasPoint(client);
    switch (m_hitArea) {
    case HIT_CHIPS:
        ChooseColour(client, false, flags);
        break;
    case HIT_TRIANGLE:
    case HIT_QUADRILATERAL:
        PressOnPiece(canvas, false);
        break;
    case HIT_CANVAS:
        PaintPress(canvas, false);
        break;
    default:
        break;
    }
}

void TangramBoard::OnLButtonUp(QPoint) {
    Release();
}

void TangramBoard::OnRButtonUp(QPoint) {
    Release();
}

// Shared by both buttons. After a piece or a panel the target is forgotten and the next hover has
// to find it again, while on the canvas it is kept, so a second press without a move paints again.
void TangramBoard::Release() {
    m_buttonDown = false;
    m_host.StopSprayTimer();
    m_selected = -1;
    m_triangleGhost = m_quadrilateralGhost = false;
    if (m_hitArea != HIT_CANVAS) {
        m_hitArea = HIT_NONE;
        InvalidateFrame();
        return;
    }
    // m_return gets the picture as the stroke left it, the counterpart of the copy PaintPress put
    // into m_undo before it. OnReturn brings this one back.
    if (m_action == ACTION_PEN || m_action == ACTION_SPRAY || m_action == ACTION_FILL)
        common::CopySurface(m_return, m_picture);
}

// A tick that comes when the button is already up does nothing. Otherwise it sprays at m_last, so
// paint builds up while the mouse stands still.
void TangramBoard::OnTimer() {
    if (!m_buttonDown || m_sprayIndex < 0)
        return;
    const QRect touched = m_sprays[m_sprayIndex].Tick(m_picture, m_last.x, m_last.y, m_random);
    PictureChanged(touched);
}

// In fill mode a press colours the piece and ends there. Otherwise it puts the paint tools aside
// and prepares a drag: the press point, the ghost and, for a turn, the starting angle.
void TangramBoard::PressOnPiece(QPoint canvas, bool left) {
    if (m_selected < 0)
        return;
    m_last = {canvas.x(), canvas.y()};
    CTangramPiece& piece = m_pieces.Piece(m_selected);
    if (m_fillMode) {
        piece.SetFillColor(left ? m_leftColour : m_rightColour);
        InvalidateFrame();
        return;
    }
    if (m_sprayIndex >= 0)
        Invalidate(m_sprays[m_sprayIndex].DrawFrame(m_back));
    if (m_penIndex >= 0)
        Invalidate(m_penSizes[m_penIndex].DrawFrame(m_back, kPanelFill));
    m_tool = m_hitArea;
    m_paintTools = false;
    // The ghost is given the piece's shape and angle before any drag step has moved the piece.
    CTangramPiece& ghost = m_pieces.GhostFor(m_selected);
    ghost.SetShape(piece.vertices());
    ghost.setAngle(piece.angle());
    // The direction from the centroid to the press point, in radians, which Turn is given as its
    // starting point. As y grows downwards, a press straight to the right gives 0 and one straight
    // below gives pi / 2.
    if (m_action == ACTION_ROTATE)
        m_startAngle = std::atan2(canvas.y() - piece.centroid().y, canvas.x() - piece.centroid().x);
}

// --- The paint tools ---

void TangramBoard::ChooseColour(QPoint client, bool left, unsigned flags) {
    // The first chip under the point gives its colour; a click in the gap between chips changes
    // nothing.
    for (const CColorChip& chip : m_chips) {
        if (!chip.HitTest(client.x(), client.y()))
            continue;
        (left ? m_leftColour : m_rightColour) = chip.GetFillColor();
        if (left && flags == MK_LBUTTON)
            DrawSwatch(kLeftSwatch, m_leftColour);
        else if (!left && flags == MK_RBUTTON)
            DrawSwatch(kRightSwatch, m_rightColour);
        return;
    }
}

// A negative index stands for no pen and is ignored, so callers pass m_penIndex or m_penFramed
// untested. FrameSpray keeps the same rule.
void TangramBoard::FramePenSize(int index, QRgb colour) {
    if (index >= 0)
        Invalidate(m_penSizes[index].DrawFrame(m_back, colour));
}

void TangramBoard::FrameSpray(int index, bool red) {
    if (index >= 0)
        Invalidate(red ? m_sprays[index].DrawFrame(m_back, kRed)
                       : m_sprays[index].DrawFrame(m_back));
}

void TangramBoard::ChoosePenSize(QPoint client) {
    FrameSpray(m_sprayIndex, false);
    DrawFillButton(false);
    // Until a pen has been picked the red frame is the one Init drew round pen 1, which
    // m_penFramed does not record, so it is wiped here by its number.
    if (m_penFramed < 0)
        FramePenSize(1, kPanelFill);
    int item = -1;
    for (int i = 0; i < 5; ++i)
        if (m_penSizes[i].HitTest(client.x(), client.y()))
            item = i;
    // A click between the pens leaves none chosen; the width and the tool in use are not changed.
    if (item < 0) {
        m_penIndex = -1;
        return;
    }
    // The old frame is wiped before the new one is drawn, so picking the same pen again still ends
    // with a red frame. ChooseSpray keeps the same order.
    FramePenSize(m_penFramed, kPanelFill);
    FramePenSize(item, kRed);
    m_penFramed = item;
    m_penIndex = item;
    m_tool = m_action = ACTION_PEN;
    m_toolCursor = IDC_PEN;
    m_paintTools = true;
    m_penWidth = m_penSizes[item].size();
    m_fillMode = false;
}

// The counterpart of ChoosePenSize: it takes the frame off the pen and switches the fill button
// off, then makes the spray that was hit the tool and ends fill mode.
void TangramBoard::ChooseSpray(QPoint client) {
    FramePenSize(m_penIndex, kPanelFill);
    DrawFillButton(false);
    int item = -1;
    for (int i = 0; i < 6; ++i)
        if (m_sprays[i].HitTest(client.x(), client.y()))
            item = i;
    if (item < 0) {
        m_sprayIndex = -1;
        return;
    }
    FrameSpray(m_sprayFramed, false);
    FrameSpray(item, true);
    m_sprayFramed = item;
    m_sprayIndex = item;
    m_toolCursor = IDC_SPRAY;
    m_paintTools = true;
    m_tool = m_action = ACTION_SPRAY;
    m_fillMode = false;
}

void TangramBoard::ToggleFill() {
    FrameSpray(m_sprayIndex, false);
    FramePenSize(m_penIndex, kPanelFill);
    if (m_fillMode) {
        DrawFillButton(false);
        // With no action left a press on the canvas paints nothing until another tool is chosen:
        // PaintPress leaves by its last branch.
        m_tool = m_action = ACTION_NONE;
        m_fillMode = false;
        m_toolCursor = IDC_DEFAULT;
    } else {
        DrawFillButton(true);
        m_fillMode = true;
        m_tool = m_action = ACTION_FILL;
        m_toolCursor = IDC_FILL;
    }
}

// Starts a stroke, a spray or a fill. There is a single undo step, which each press on the canvas
// overwrites.
void TangramBoard::PaintPress(QPoint canvas, bool left) {
    if (left) {
        m_host.EnableButton(IDC_UNDO, true);
        m_host.EnableButton(IDC_RETURN, false);
    }
    // Must come before the first pixel is painted, or the undo would already contain part of the
    // stroke.
    common::CopySurface(m_undo, m_picture);
    const ColorRef colour = left ? m_leftColour : m_rightColour;
    m_last = {canvas.x(), canvas.y()};
    if (m_action == ACTION_PEN) {
        Dot(canvas, colour);
    } else if (m_action == ACTION_SPRAY) {
        if (m_sprayIndex >= 0)
            m_sprays[m_sprayIndex].SetSprayColor(colour);
        // The press itself sprays nothing; the paint comes with the timer's ticks, in the colour
        // set just above.
        m_host.StartSprayTimer();
    } else if (m_action == ACTION_FILL) {
        FloodFill(canvas, colour);
        // FloodFill does not keep track of the area it covered, so the whole picture is marked.
        WholePictureChanged();
    } else {
        return;
    }
    // A left press was noted in OnLButtonDown. A right press is noted here, after the branch that
    // paints nothing has returned.
    if (!left)
        m_buttonDown = true;
}

// Paints one spot as wide as the pen's line. For w = 7, b is 3 and the ellipse's rectangle starts
// 3 pixels up and left with a size of 5; its 1-pixel outline makes that 6, the w - 1 used for the
// line. A width of 1 is a single pixel, tested against the picture because setPixel, unlike a
// painter, does not clip.
void TangramBoard::Dot(QPoint canvas, ColorRef colour) {
    const int w = m_penWidth;
    if (w <= 1) {
        if (m_picture.rect().contains(canvas))
            m_picture.setPixel(canvas, ToRgb(colour));
    } else {
        const int b = (w + 1) / 2 - 1;
        QPainter p(&m_picture);
        p.setPen(QPen(QColor(ToRgb(colour)), 1));
        p.setBrush(QColor(ToRgb(colour)));
        p.drawEllipse(QRect(canvas.x() - b, canvas.y() - b, 2 * b - 1, 2 * b - 1));
    }
    PictureChanged(QRect(canvas - QPoint(w, w), canvas + QPoint(w, w)));
}

// Fills the area of one colour that joins the point along rows and columns; diagonal contact does
// not count. The open points are kept in a vector rather than in recursion, so a large area can't
// exhaust the stack.
void TangramBoard::FloodFill(QPoint canvas, ColorRef colour) {
    if (!m_picture.rect().contains(canvas))
        return;
    const QRgb from = m_picture.pixel(canvas);
    const QRgb to = ToRgb(colour);
    // Needed for the loop to end: with equal colours a filled pixel would still look unfilled and
    // be taken up again without end.
    if (from == to)
        return;
    std::vector<QPoint> todo{canvas};
    const int w = m_picture.width();
    const int h = m_picture.height();
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(p.y()));
        // The same run can be queued from above and from below, so a point may already be filled
        // by the time it is taken out.
        if (line[p.x()] != from)
            continue;
        // The whole run of the row, then the rows above and below it.
        int l = p.x();
        int r = p.x();
        while (l > 0 && line[l - 1] == from)
            --l;
        while (r + 1 < w && line[r + 1] == from)
            ++r;
        for (int x = l; x <= r; ++x)
            line[x] = to;
        for (int dy : {-1, 1}) {
            const int y = p.y() + dy;
            if (y < 0 || y >= h)
                continue;
            const auto* next = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
            // Queues one point for each stretch of the old colour, its leftmost within l to r. If
            // the run is 2 to 9 and the next row matches at 2 to 4 and 7 to 9, just 2 and 7 are
            // queued. A stretch that begins left of l is queued at l and widened when its turn
            // comes.
            for (int x = l; x <= r; ++x)
                if (next[x] == from && (x == l || next[x - 1] != from))
                    todo.emplace_back(x, y);
        }
    }
}

// Puts the puzzle's black shape back into the picture, turning paint that lies on it black and
// leaving the rest.
void TangramBoard::AndSilhouette() {
    andInto(m_picture, m_silhouette);
}

// --- The commands ---

void TangramBoard::OnReset() {
    if (!m_host.AskYesNo(platform::sjis(kAskReset)))
        return;
    // The pieces alone go back; the paint stays, apart from what the silhouette covers when a
    // puzzle is loaded.
    m_pieces.ResetAll();
    if (m_puzzleLoaded)
        AndSilhouette();
    WholePictureChanged();
}

void TangramBoard::OnErase() {
    if (!m_host.AskYesNo(platform::sjis(m_puzzleLoaded ? kAskErasePuzzle : kAskErase))) {
        InvalidateCanvas();
        return;
    }
    common::CopySurface(m_undo, m_picture);
    m_host.EnableButton(IDC_UNDO, true);
    m_host.EnableButton(IDC_RETURN, false);
    m_picture.fill(kCanvasColour);
    if (m_puzzleLoaded)
        AndSilhouette();
    // Taken after the silhouette is back in place, so that undoing the erase and then returning
    // gives exactly this picture.
    common::CopySurface(m_return, m_picture);
    WholePictureChanged();
}

void TangramBoard::OnUndo() {
    // The current picture needs no saving first: m_return was filled when the stroke or the erase
    // ended.
    common::CopySurface(m_picture, m_undo);
    m_host.EnableButton(IDC_UNDO, false);
    m_host.EnableButton(IDC_RETURN, true);
    WholePictureChanged();
}

void TangramBoard::OnReturn() {
    common::CopySurface(m_picture, m_return);
    m_host.EnableButton(IDC_UNDO, true);
    m_host.EnableButton(IDC_RETURN, false);
    WholePictureChanged();
}

// Steps through four pages of 29 colours. The fixed page leaves the counter at 1; the next calls
// show palette entries 58 to 86, 116 to 144 and 174 to 202, moving it on by two each time, and at
// 7 it starts over. The thirtieth chip keeps its colour.
void TangramBoard::OnNextPalettePage() {
    if (m_pageCounter > 6)
        m_pageCounter = 0;
    if (m_pageCounter == 0) {
        const std::array<Rgb, 29>& page = FixedChipPage();
        for (int i = 0; i < 29; ++i)
            m_chips[i].SetColor(ToPaletteColour(page[i]), 0);
        ++m_pageCounter;
    } else {
        m_pageCounter += 1;
        const int first = 29 * m_pageCounter;
        for (int i = 0; i < 29; ++i)
            m_chips[i].SetColor(first + i < 256 ? ToPaletteColour(m_palette[first + i])
                                                : PaletteRgb(220, 200, 140),
                                0);
        ++m_pageCounter;
    }
    for (int i = 0; i < 29; ++i)
        m_chips[i].Draw(m_back);
    Invalidate(kChipPanel.toQRect());
}

// --- Files ---

std::string TangramBoard::SuggestedFileName() {
    // Cut between two characters, never inside a double-byte one.
    if (m_title.size() > 30)
        m_title = m_title.substr(0, platform::safeCutLength(m_title, 30)) + "...";
    // OpenPicture takes this form apart again when it reads a title and a name out of a file name,
    // so the two must agree.
    std::string suggested = m_name + "(" + m_title + ")";
    // Erasing single bytes can't split a character: in code page 932 the second byte of a pair is
    // never as low as a space.
    std::erase(suggested, ' ');
    return suggested;
}

// The records follow kPieceOrder, and OpenWork hands them back in the same order. A triangle fills
// three of the vertices, and count says how many are in use.
PieceRecords TangramBoard::Records() const {
    PieceRecords records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CTangramPiece& piece = m_pieces.Piece(kPieceOrder[i]);
        PieceRecord& r = records[i];
        r.color = piece.fillColor();
        r.count = piece.count();
        std::copy(piece.vertices().begin(), piece.vertices().end(), r.vertices.begin());
        r.angle = piece.angle();
    }
    return records;
}

void TangramBoard::OnSave() {
    // Both fields are taken before SuggestedFileName is called, because that shortens a long
    // m_title in place. The file therefore gets the title as it stood, fitted to its field.
    const std::string title = FitField(m_title, kTitleBytes);
    const std::string name = FitField(m_name, kNameBytes);
    const std::optional<std::string> path = m_host.AskSavePath(SuggestedFileName());
    if (!path)
        return;
    const bool saved = SaveTo(*path, title, name);
    m_host.ShowMessage(platform::sjis(saved ? kSaved : kSaveFailed), saved);
}

// The extension decides what goes into the file, and it is checked before anything is drawn.
// Returns true when the file was written.
bool TangramBoard::SaveTo(const std::string& path, const std::string& title,
                          const std::string& name) {
    const std::string ext = extensionOf(path);
    TangramFileKind kind;
    if (ext == "bmp")
        kind = TangramFileKind::Picture;
    else if (ext == "dat")
        kind = TangramFileKind::Work;
    else if (ext == "pzl")
        kind = TangramFileKind::Puzzle;
    else
        return false; // no kind of the program's: nothing is written

    QImage surface = filled(kSavedWidth, kSavedHeight, qRgb(255, 255, 255));
    {
        QPainter p(&surface);
        // m_composition may lag behind the last changes, so it is refreshed before it is copied.
        // The other two kinds take the bare picture, since their pieces are stored as records.
        if (kind == TangramFileKind::Picture)
            Compose();
        p.drawImage(0, 0, kind == TangramFileKind::Picture ? m_composition : m_picture);
        // The pieces as they stand now are painted in black as the shape to be laid, so a puzzle
        // is saved with its solution in place.
        if (kind == TangramFileKind::Puzzle) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::black);
            for (int index : kPieceOrder)
                p.drawPolygon(polygonOf(m_pieces.Piece(index).vertices()));
        }
        p.setPen(Qt::black);
        p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12));
        p.drawText(QRect(3, 437, 570, 15), Qt::AlignLeft | Qt::AlignTop,
                   platform::toQString(title));
        p.drawText(QRect(380, 437, 190, 15), Qt::AlignLeft | Qt::AlignTop,
                   platform::toQString(name));
    }
    SavedPicture picture;
    picture.indices.resize(static_cast<std::size_t>(kSavedWidth) * kSavedHeight);
    NearestPaletteIndex nearest(m_palette);
    // Each pixel becomes the index of its nearest palette entry, so a colour outside the palette
    // comes back slightly different when the file is opened.
    for (int y = 0; y < kSavedHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        for (int x = 0; x < kSavedWidth; ++x)
            picture.indices[static_cast<std::size_t>(y) * kSavedWidth + x] = nearest(line[x]);
    }
    const std::vector<std::uint8_t> bytes =
        EncodeTangramFile(kind, picture, m_palette, Records(), title, name);
    // replaceFile's result is set on failure, hence the negation. The size is passed along because
    // the bytes may contain zeros.
    return !platform::replaceFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TangramBoard::OnOpen() {
    // Asked before the file dialog. A refusal here, a cancelled dialog or a path of no known kind
    // leaves the board as it is.
    if (!m_host.AskYesNo(platform::sjis(kAskOpen)))
        return;
    const std::optional<std::string> path = m_host.AskOpenPath();
    if (!path)
        return;
    const std::optional<TangramFileKind> kind = FileKindOf(*path);
    if (!kind)
        return;
    if (*kind == TangramFileKind::Picture)
        OpenPicture(*path);
    else
        OpenWork(*path, *kind);
}

void TangramBoard::OpenPicture(const std::string& path) {
    m_puzzleLoaded = false;
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    const std::optional<StoredPicture> read =
        bytes ? ReadPictureFile(*bytes) : std::optional<StoredPicture>();
    if (!read) {
        m_host.ShowMessage(platform::sjis(kCannotOpen), false);
        return;
    }
    // Undoes SuggestedFileName: "abc(def).bmp" gives the name "abc" and the title "def". Without
    // both brackets the fields keep their texts.
    const std::string title = fileTitle(path);
    const std::size_t open = title.find('(');
    const std::size_t close = title.find(')');
    if (open != std::string::npos && close != std::string::npos) {
        // The brackets are looked for in the UTF-8 text and the parts converted afterwards, since
        // in UTF-8 an ASCII byte is never part of a longer character.
        const std::string name = platform::utf8ToCp932(title.substr(0, open));
        const std::string work =
            close > open ? platform::utf8ToCp932(title.substr(open + 1, close - open - 1)) : "";
        m_title = work;
        m_name = name;
        m_host.SetFieldTexts(work, name);
    }
    const QImage tile = toImage(read->width, read->height, read->pixels);
    common::CopySurface(m_undo, m_picture);
    {
        QPainter p(&m_picture);
        // A picture smaller than the canvas is repeated across it: one 100 wide is drawn at x 0,
        // 100, 200 and so on. The steps are the tile's own size, so it must be at least one pixel
        // each way or the loops would not end.
        for (int y = 0; y <= kCanvasHeight; y += tile.height())
            for (int x = 0; x <= kCanvasWidth; x += tile.width())
                p.drawImage(x, y, tile);
    }
    common::CopySurface(m_return, m_picture);
    // Both buttons go off, in keeping with the question asked in OnOpen, which warns that the
    // screen can't be brought back.
    m_host.EnableButton(IDC_UNDO, false);
    m_host.EnableButton(IDC_RETURN, false);
    WholePictureChanged();
}

void TangramBoard::OpenWork(const std::string& path, TangramFileKind kind) {
    m_puzzleLoaded = kind == TangramFileKind::Puzzle;
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        m_host.ShowMessage(platform::sjis(kCannotOpen), false);
        return;
    }
    std::string why;
    const std::optional<TangramWork> work = ReadWorkFile(kind, *bytes, &why);
    if (!work) {
        // A work file begins with the letters "tam". The size is tested first so that memcmp never
        // reads past a shorter file, and a file without the mark gets the message that it is no
        // tangram file.
        const bool noMagic = kind == TangramFileKind::Work &&
                             (bytes->size() < 3 || std::memcmp(bytes->data(), "tam", 3) != 0);
        m_host.ShowMessage(platform::sjis(noMagic ? kNotWork : kCannotOpen), false);
        if (kind == TangramFileKind::Puzzle)
            m_puzzleLoaded = false;
        return;
    }
    for (std::size_t i = 0; i < work->pieces.size(); ++i) {
        CTangramPiece& piece = m_pieces.Piece(kPieceOrder[i]);
        const PieceRecord& record = work->pieces[i];
        piece.SetCurrentVertices(record.points());
        piece.setAngle(record.angle);
        // A puzzle leaves the pieces in their present colours; only a work brings its own.
        if (kind == TangramFileKind::Work)
            piece.SetFillColor(record.color);
    }
    if (kind == TangramFileKind::Puzzle) {
        // A new puzzle's silhouette alone, not over the last one's.
        if (m_silhouette.isNull())
            m_silhouette = filled(kCanvasWidth, kCanvasHeight, qRgb(255, 255, 255));
        else
            m_silhouette.fill(qRgb(255, 255, 255));
        QPainter p(&m_silhouette);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        // Drawn while the pieces still stand in the places read from the file, which are the
        // solution. Scatter below moves them, so it has to come after this.
        for (int index : kPieceOrder)
            p.drawPolygon(polygonOf(m_pieces.Piece(index).vertices()));
    }
    common::CopySurface(m_undo, m_picture);
    // For a puzzle this picture already shows the black shape, which SaveTo painted into it, so
    // the silhouette need not be applied here.
    QPainter(&m_picture)
        .drawImage(0, 0, toImage(work->picture.width, work->picture.height, work->picture.pixels));
    common::CopySurface(m_return, m_picture);
    m_host.EnableButton(IDC_UNDO, false);
    m_host.EnableButton(IDC_RETURN, false);
    if (kind == TangramFileKind::Puzzle) {
        m_pieces.Scatter(m_random);
        for (int index : kPieceOrder) {
            CTangramPiece& piece = m_pieces.Piece(index);
            // The points are copied out first, so that SetShape does not read from the piece it is
            // changing. A triangle leaves the fourth place at zero, and count() keeps it out of
            // the span below.
            const std::array<PiecePoint, 4> placed = [&] {
                std::array<PiecePoint, 4> v{};
                std::copy(piece.vertices().begin(), piece.vertices().end(), v.begin());
                return v;
            }();
            piece.SetShape(std::span(placed.data(), static_cast<std::size_t>(piece.count())));
        }
    }
    // The blanks and line ends at the end of the stored fields are dropped before the texts are
    // shown.
    m_title = trimRight(work->title);
    m_name = trimRight(work->name);
    m_host.SetFieldTexts(m_title, m_name);
    // Dragging a piece earlier may have put the paint tools aside; after opening a file the bare
    // canvas can be painted again.
    m_paintTools = true;
    WholePictureChanged();
}

} // namespace simulations::tangram
