/*
 * Draws and runs a function-graph screen on three surfaces: m_skin supplies pictures and glyphs,
 * m_back is composed off screen, and m_window receives the parts that changed. Start sets the
 * scene; later OnTimer and OnKey lead to steps that change the slots, the origin or the zoom and
 * redraw with DrawPlane, DrawGraphs and DrawZoomOverview. These share planeCached: while it is
 * set, grid and non-current curves come from m_skin, so a step that alters them must clear it
 * first. Graphs are picked by pixel colour in m_back, which makes that picture part of the state.
 */
#include "simulations/graphs/framework/view/graph_screen.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/model/formula_text.h"
#include "simulations/graphs/framework/view/gdi.h"

#include "simulations/common/raster.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace simulations::graphs {

namespace {

// The plane region: the skin's copy of it is the cache of grid and curves.
constexpr QRect kPlaneRegion(11, 38, 405, 405);

// Cell size and pitch in pixels. The advance is one more than the width, which leaves a one-pixel
// gap between neighbouring cells.
struct GlyphStyle {
    int width, height, advance;
};
// Styles 0 to 3 serve the fields, axis labels and formula line, 2 being greyed and 3 highlighted
// text. Styles 4 and 5 are the small rows of the kept-graph panel, 5 for the picked row.
constexpr GlyphStyle kStyles[6] = {{7, 12, 8}, {7, 12, 8}, {7, 12, 8},
                                   {7, 12, 8}, {6, 8, 7},  {6, 8, 7}};

int trunc(double v) {
    // Held well inside int first: a curve far outside the plane would
    // otherwise overflow the conversion.
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// Whether the w x h area of dest at (x, y) differs from src's at (sx, sy)
// (both 32-bit surfaces), within both.
bool Differs(const QImage& dest, int x, int y, int w, int h, const QImage& src, int sx, int sy) {
    // The source bounds are moved into dest coordinates before intersecting, so neither surface is
    // read outside its pixels. An empty intersection runs no rows and counts as no difference,
    // which is why ToWindow does nothing while m_window is still a null image.
    const QRect inDest = QRect(x, y, w, h) & dest.rect() & src.rect().translated(x - sx, y - sy);
    const auto bytes = static_cast<std::size_t>(inDest.width()) * sizeof(QRgb);
    for (int row = inDest.top(); row <= inDest.bottom(); ++row) {
        const auto* d = reinterpret_cast<const QRgb*>(dest.constScanLine(row)) + inDest.left();
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(row - y + sy)) +
                        (inDest.left() - x + sx);
        if (std::memcmp(d, s, bytes) != 0)
            return true;
    }
    return false;
}

} // namespace

// Mirrors the middle school formulas in CurveValue: the second constant appears in forms 2 and 3,
// the third in form 3 alone. A change to those formulas needs the same change here, or the wrong
// fields are greyed.
bool UsesConstant(int variant, int form, int constant) {
    if (variant != kMiddleSchool || constant == 0 || constant > 2)
        return true;
    return constant == 1 ? (form == 2 || form == 3) : form == 3;
}

// Form 3 is ax + by = c, and with a and b both 0 it describes no line. DrawSlot relies on this
// test before it divides by a or b.
bool IsDegenerate(int variant, const GraphSlots& g, int slot) {
    return variant == kMiddleSchool && g.form[slot] == 3 && g.values[0][slot].value == 0 &&
           g.values[1][slot].value == 0;
}

GraphScreenBase::GraphScreenBase(GraphHost& host, const GraphProgram& program,
                                 const GlyphAtlas& glyphs, common::ResourceModule module)
    : m_host(host), m_program(program), m_glyphs(glyphs), m_module(std::move(module)) {}

bool GraphScreenBase::InitSurfaces() {
    m_helpFont = platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12);
    // The skin keeps the decoded pixels as its own: its plane region is drawn
    // on, and a second holder would make that a copy of the whole sheet.
    common::CRleBitmap skinBitmap;
    if (!skinBitmap.Load(m_module, IDB_SKIN) || skinBitmap.surface().isNull() ||
        skinBitmap.width() < 640 || skinBitmap.height() < 800)
        return false;
    m_skin = skinBitmap.surface().convertToFormat(QImage::Format_RGB32);
    m_back = QImage(640, 480, QImage::Format_RGB32);
    m_back.fill(Qt::white);
    // The window surface is the back buffer's first copy, at the end of the
    // start: until then nothing is shown.
    m_window = QImage();
    m_panel = QImage(356, 100, QImage::Format_RGB32);
    m_panel.fill(Qt::white);
    // Pen and graph colours are sampled after the conversion to RGB32, so they are exact pixel
    // values. Picking a graph compares pixels with them for equality and would fail on a colour
    // that was altered on the way.
    for (int j = 0; j < 4; ++j)
        m_gridPens[j] = m_skin.pixel(582 + 6 * j, 495);
    for (int k = 0; k < kSlotCount; ++k)
        m_graphColours[k] = m_skin.pixel(582 + 6 * k, 489);
    // Nine boxes 12 pixels high at a pitch of 11 share their border lines and fill the panel's 100
    // rows (88 + 12). DrawKeptGraphList writes its rows at the same pitch, starting one pixel
    // below the first border.
    for (int t = 0; t <= 88; t += 11)
        GdiRectangle(m_panel, 0, t, 178, t + 12, m_gridPens[2], kWhite);
    return true;
}

void GraphScreenBase::OnTimer() {
    // The count rises by one a tick while the button is down and stops at 6. Held spins start to
    // step at that value, so a short click does not run on.
    if (mouseEvent == kLeftDown || mouseEvent == kLeftDoubleClick)
        repeatCount = std::min(repeatCount + 1, 6);
    UpdateHelp();
    UpdateButtons();
    if (repeatCount == 6)
        DrawConstantFields(false);
    UpdateCursor();
    EraseGraphAtPointer();
    PlacePanel(false);
}

void GraphScreenBase::OnKey(int key) {
    if (activeField == -1)
        return;
    // A field number plus 10 means selected but not yet typed in: 13 is field 3. The first key
    // empties the entry and turns 13 into 3, so typing replaces the old number; Return as the
    // first key commits the empty entry.
    if (activeField > 9) {
        entryText = EmptyEntry();
        activeField -= 10;
    }
    if (key == VK_RETURN) {
        CommitEntry();
        return;
    }
    TypeEntryKey(key);
    DrawEntry();
}

GraphScreen::GraphScreen(GraphHost& host, const GraphProgram& program,
                         common::ResourceModule module)
    : GraphScreenBase(host, program, kStandardGlyphs, std::move(module)) {}

void GraphScreen::Start(const std::string& iniPath) {
    ReadStartParameters(graph, iniPath, m_program.keys, m_program.limits);
    origin = kHome;
    activeField = -1;
    graph.keepState = kKeepOff;
    // The skin's sheet goes down first because the steps after it paint over parts of it. Their
    // ToWindow calls have no effect before the first ShowBackBuffer, so the finished screen
    // appears in one go.
    common::BitBlt(m_back, 0, 0, 640, 480, m_skin, 0, 0);
    DrawFormPicture();
    DrawFieldLabels();
    if (m_program.variant != kMiddleSchool)
        DrawFreeSlotCounter();
    DrawStepLabel();
    if (graph.showPoints == 0)
        FillArea(m_back, QRect(547, 280, NumberArea(kStepField).width(), 16), kGrey);
    if (m_program.variant == kTrigonometric)
        Blt(m_back, 587, 281, 449, 756, 7, 12);
    DrawPlane();
    DrawGraphs();
    DrawZoomOverview();
    UpdateButtons();
    if (m_program.variant == kMiddleSchool)
        DrawFreeSlotCounter();
    DrawConstantFields(true);
    DrawFormulaLine();
    ShowBackBuffer();
}

// ---- copies ---------------------------------------------------------------

void GraphScreenBase::Blt(QImage& dest, int x, int y, int sx, int sy, int w, int h) const {
    common::BitBlt(dest, x, y, w, h, m_skin, sx, sy);
}

// The timer's steps draw the same pictures again ten times a second: what
// the window shows already is not painted again.
void GraphScreenBase::ToWindow(const QRect& area) {
    if (!Differs(m_window, area.x(), area.y(), area.width(), area.height(), m_back, area.x(),
                 area.y()))
        return;
    common::BitBlt(m_window, area.x(), area.y(), area.width(), area.height(), m_back, area.x(),
                   area.y());
    m_host.Update(area);
}

// Paints the window alone and leaves m_back as it was, so a later ToWindow over the same area
// finds a difference and puts the back buffer's picture back.
void GraphScreenBase::SkinToWindow(int x, int y, int sx, int sy, int w, int h) {
    if (!Differs(m_window, x, y, w, h, m_skin, sx, sy))
        return;
    Blt(m_window, x, y, sx, sy, w, h);
    m_host.Update(QRect(x, y, w, h));
}

void GraphScreenBase::FillBoth(const QRect& area, QRgb colour) {
    FillArea(m_back, area, colour);
    ToWindow(area);
}

void GraphScreenBase::ShowBackBuffer() {
    // Into the window surface's own pixels: a fresh copy would cost new memory
    // each time the view takes the focus.
    common::CopySurface(m_window, m_back);
    m_host.Update(QRect(0, 0, 640, 480));
}

void GraphScreen::OnSetFocus() {
    ShowBackBuffer();
    if (m_program.variant == kQuadratic)
        DrawPanelList();
}

// ---- glyphs ---------------------------------------------------------------

void DrawGlyphText(QImage& dest, const QImage& skin, const GlyphAtlas& atlas,
                   const std::string& alphabet, const std::string& text, int x, int y, int count,
                   int style, int alignment, bool fullCells) {
    if (count <= 0)
        return;
    const GlyphStyle& s = kStyles[style];
    const int row = atlas.rows[style];
    int start = x;
    // Alignment 2 centres the text on x, 3 makes x the last glyph's right-hand pixel, and other
    // values start at x. With six cells at pitch 8, alignment 3 starts at x - 46 and the last cell
    // covers x - 6 to x.
    if (alignment == 2)
        start = x - static_cast<int>(static_cast<unsigned>(s.advance * count - 2) / 2);
    else if (alignment == 3)
        start = x + 2 - s.advance * count;
    const int length = static_cast<int>(text.size());
    // From the last cell to the first: a function name "!", code, "!" (the
    // trigonometric skin's sin, cos, tan) fills this cell and the two before.
    const bool names = alphabet.find('!') != std::string::npos;
    for (int n = count - 1; n >= 0; --n) {
        // Text is set against the right end of the cells: "12" in six cells puts '2' in cell 5 and
        // '1' in cell 4, and cells 0 to 3 get 'S'. A text longer than count loses its first
        // characters.
        const int index = length - count + n;
        const char c = index < 0 ? 'S' : text[index];
        if (names && c == '!' && index >= 1) {
            const int code = std::clamp(text[index - 1] - 1, 0, 2);
            common::BitBlt(dest, start + s.advance * (n - 2), y, 3 * s.width + 2, s.height, skin,
                           481 + 3 * s.advance * code, row);
            // The loop's own decrement takes the third cell: with n at 5 the name covers cells 3
            // to 5 and cell 2 comes next.
            n -= 2;
            continue;
        }
        auto cell = alphabet.find(c);
        // A character the alphabet lacks takes the cell just after the alphabet's last one.
        if (cell == std::string::npos)
            cell = alphabet.size();
        const int sx = atlas.left + s.advance * static_cast<int>(cell);
        const int dx = start + s.advance * n;
        // Copied cells overwrite what lies below them. On the plane, '-' therefore copies rows 4
        // to 7 and 'R' rows 0 to 6, which leaves more of the grid visible around the axis labels.
        if (!fullCells && c == '-')
            common::BitBlt(dest, dx, y + 4, s.width, 4, skin, sx, row + 4);
        else if (!fullCells && c == 'R')
            common::BitBlt(dest, dx, y, s.width, 7, skin, sx, row);
        else
            common::BitBlt(dest, dx, y, s.width, s.height, skin, sx, row);
    }
}

void GraphScreenBase::DrawGlyphText(QImage& dest, const std::string& text, int x, int y, int count,
                                    int style, int alignment, bool fullCells) const {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    graphs::DrawGlyphText(dest, m_skin, m_glyphs, m_program.alphabet, text, x, y, count, style,
                          alignment, fullCells);
}

// Writes the current formula centred on x = 213, greyed when the graph is not shown and
// highlighted when the pointer is near its curve. The curve test reads m_back, so it answers for
// the curves as last drawn.
void GraphScreenBase::DrawFormulaLineAt(const QRect& background, int glyphTop,
                                        const LayoutRect& pickArea, bool shown) {
    const GraphSlots& g = Table();
    const std::string text = m_program.formula(g, g.currentForm(), g.current);
    const int n = static_cast<int>(text.size());
    int style = 0;
    FillArea(m_back, background, shown ? kWhite : kGrey);
    if (!shown) {
        style = 2;
    } else if (pickArea.In(mouse)) {
        // The current graph's colour is looked for in the 5 x 5 pixels around the pointer, so a
        // thin curve need not be hit exactly.
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy)
            for (int dx = -2; dx <= 2 && !hit; ++dx)
                hit = PixelAt(m_back, mouse.x() + dx, mouse.y() + dy) == m_graphColours[g.current];
        if (hit) {
            // One pixel wider than the text on both sides: with n = 5 the bar covers x 193 to 233
            // and the glyphs 194 to 232.
            FillArea(m_back, QRect(213 - 4 * n, glyphTop, 8 * n + 1, 12), kNavy);
            style = 3;
        }
    }
    DrawGlyphText(m_back, text, 213, glyphTop, n, style, 2, true);
    if (shown) {
        const QRgb colour = m_graphColours[g.current];
        const int state = g.show[g.current];
        // The marks left of the text tell how the graph is drawn: a dot for points, an upright
        // stroke for a line, both on top of each other for both.
        if (state == kShowPoints || state == kShowBoth) {
            GdiRectangle(m_back, 207 - 4 * n, glyphTop + 4, 210 - 4 * n, glyphTop + 8, colour,
                         colour);
            GdiRectangle(m_back, 206 - 4 * n, glyphTop + 5, 211 - 4 * n, glyphTop + 7, colour,
                         colour);
        }
        if (state == kShowLine || state == kShowBoth)
            GdiLine(m_back, 208 - 4 * n, glyphTop + 2, 208 - 4 * n, glyphTop + 10, colour);
    }
    ToWindow(background);
}

void GraphScreen::DrawFormulaLine() {
    const bool degenerate = IsDegenerate(m_program.variant, graph, graph.current);
    DrawFormulaLineAt(QRect(101, 16, 225, 12), 16, kPlane,
                      (graph.showPoints != 0 || graph.showLine != 0) && !degenerate);
}

// ---- plane ----------------------------------------------------------------

void GraphScreen::ClampOrigin() {
    // The plane spans 50 units each way at 4 * zoom pixels a unit, while the view shows 200 pixels
    // each way; the rest, 200 * (zoom - 1), is the room to scroll. At zoom 1 the origin is fixed,
    // at zoom 2 it may move 200 pixels. A zoom below 1 would put std::clamp's lower bound above
    // its upper one.
    const int t = static_cast<int>((zoom() - 1) * 200);
    origin.setX(std::clamp(origin.x(), kHome.x() - t, kHome.x() + t));
    origin.setY(std::clamp(origin.y(), kHome.y() - t, kHome.y() + t));
}

void GraphScreen::DrawPlane() {
    // Callers that change the origin, the zoom or a non-current graph clear planeCached before
    // coming here; otherwise DrawGraphs restores the old grid from the skin.
    if (planeCached)
        return;
    const double z = zoom();
    const int ox = origin.x();
    const int oy = origin.y();
    GdiRectangle(m_back, 11, 38, 416, 443, kBlack, kWhite);
    // At zoom 1 a unit is 4 pixels, so these are lines every 1, 5 and 10 units. The counts reach
    // 50 units from the origin (50 * 4 = 10 * 20 = 5 * 40 = 200 pixels). Coarser levels come later
    // and cover the finer lines they fall on.
    constexpr int kSpacing[3] = {4, 20, 40};
    constexpr int kCount[3] = {51, 11, 6};
    // the angle axis: 15, 45 and 90 degrees
    constexpr int kAngleSpacing[3] = {6, 18, 36};
    constexpr int kAngleCount[3] = {34, 12, 6};
    const bool angle = m_program.variant == kTrigonometric;
    for (int level = 0; level < 3; ++level) {
        const QRgb pen = m_gridPens[level];
        const int spacing = angle ? kAngleSpacing[level] : kSpacing[level];
        for (int j = 0; j < (angle ? kAngleCount[level] : kCount[level]); ++j) {
            const int d = trunc(z * j * spacing);
            for (int x : {ox + d, ox - d})
                if (x >= 13 && x <= 413)
                    GdiLine(m_back, x, 40, x, 440, pen);
        }
        for (int j = 0; j < kCount[level]; ++j) {
            const int d = trunc(z * j * kSpacing[level]);
            for (int y : {oy + d, oy - d})
                if (y >= 40 && y <= 440)
                    GdiLine(m_back, 13, y, 413, y, pen);
        }
    }
    if (ox >= 13 && ox <= 413)
        GdiLine(m_back, ox, 40, ox, 441, m_gridPens[3]);
    if (oy >= 40 && oy <= 440)
        GdiLine(m_back, 13, oy, 414, oy, m_gridPens[3]);

    // Labels get denser as the zoom grows but stay on grid lines: at zoom 1 every 10 units is 40
    // pixels, at zoom 10 every unit is again 40 pixels.
    const double step = z < 5 ? 10 : (z < 10 ? 5 : 1);
    // a unit of the angle axis is 10 degrees, of its value axis 0.1
    const double angleStep = z >= 10 ? 1.5 : (z >= 5 ? 4.5 : (z >= 2 ? 9 : 18));
    const double xStep = angle ? angleStep : step;
    const double yStep = angle ? 10 : step;
    const bool originInside = kPlane.In(origin);
    // Steps back from 0 to the plane's left edge, then labels forward, so the labels sit on
    // multiples of the step wherever the origin is. The steps in use are exact in binary, so u
    // returns to exactly 0 and the comparison with 0 below holds.
    double u = 0;
    while (ox + trunc(4 * z * u) >= 13)
        u -= xStep;
    for (;;) {
        const int position = ox + trunc(4 * z * u);
        if (position > 413)
            break;
        const std::string text = angle ? FormatFixed(10 * u, 0) + "R" : FormatFixed(u, 0);
        const int length = static_cast<int>(text.size());
        const int h = (8 * length - 1) / 2;
        const int x = std::min(std::max(position, 13 + h), 413 - h);
        const int y = std::clamp(oy + 2, 41, 428);
        // With the origin in view both axes skip their zero, and one picture beside the origin
        // stands for the two. With the origin out of view the zero is written at the plane's edge.
        if (!(u == 0 && originInside) && position >= 13)
            DrawGlyphText(m_back, text, x, y, length, 0, 2, false);
        u += xStep;
    }
    double v = 0;
    while (oy + trunc(4 * z * v) >= 40)
        v -= yStep;
    for (;;) {
        const int position = oy + trunc(4 * z * v);
        if (position > 440)
            break;
        // Screen rows grow downwards, so the label is -v. Zero is spelled out because negating it
        // gives -0.0, which can print with a sign.
        const std::string text = v == 0 ? std::string("0") : FormatFixed(angle ? -v * 0.1 : -v, 0);
        const int length = static_cast<int>(text.size());
        const int x = std::min(std::max(ox - 2, 13 + 8 * length + 2), 412);
        const int y = std::clamp(position - 6, 41, 428);
        if (!(v == 0 && originInside) && position >= 40)
            DrawGlyphText(m_back, text, x, y, length, 0, 3, false);
        v += yStep;
    }
    if (originInside)
        Blt(m_back, std::max(ox - 13, 16), std::min(oy + 2, 425), 440, 782, 11, 14);
    if (angle)
        Blt(m_back, 402, std::clamp(oy + 2, 42, 428), 464, 729, 9, 12); // θ
    else
        Blt(m_back, 402, std::clamp(oy + 2, 42, 430), 432, 732, 9, 9);
    Blt(m_back, std::clamp(ox - 12, 15, 403), 41, 440, 731, 9, 11);
}

// Gives the plane point in the middle of the view, in units, with y growing downwards as on the
// screen. A zoom change takes it before the new value is set and hands it to RecentreOn
// afterwards: an origin 80 pixels left of home is centre 10 at zoom 2, and at zoom 4 it becomes
// 160 pixels left.
QPointF GraphScreen::PlaneCentre() const {
    return {(kHome.x() - origin.x()) / (4 * zoom()), (kHome.y() - origin.y()) / (4 * zoom())};
}

void GraphScreen::RecentreOn(QPointF centre) {
    origin = QPoint(trunc(kHome.x() - 4 * zoom() * centre.x()),
                    trunc(kHome.y() - 4 * zoom() * centre.y()));
}

void GraphScreen::PanPlane() {
    QPoint next = origin;
    const double z = zoom();
    if (kPlane.In(mouse) && hoverId == kHoverPlane)
        next += mouse - prevMouse;
    // The overview has one pixel a unit around (568, 382), and the point under the pointer becomes
    // the view's centre. At zoom 2, x = 578 gives 4 * 2 * -10 + 213 = 133.
    if (kOverview.In(mouse) && hoverId == kHoverOverview)
        next =
            QPoint(trunc(4 * z * (568 - mouse.x()) + 213), trunc(4 * z * (382 - mouse.y()) + 240));
    if ((kPlane.In(mouse) || kOverview.In(mouse)) && mouseEvent == kRightDown && formListState == 0)
        next = kHome;
    if (next == origin)
        return;
    planeCached = false;
    const QPoint before = origin;
    origin = next;
    ClampOrigin();
    // When the limit cuts the move short, the stored pointer advances only as far as the plane
    // did: a drag of 30 pixels cut to 10 leaves mouse 10 pixels from prevMouse.
    if (origin != next)
        mouse = prevMouse + (origin - before);
    DrawPlane();
    DrawGraphs();
    DrawZoomOverview();
}

// The frame shows which part of the plane is in view. At zoom 2 with the origin at x = 133 the
// centre is 10 and the half width 25, so it covers x 553 to 603. It takes the current graph's
// colour, so it goes stale if that graph changes without a redraw.
void GraphScreen::DrawZoomOverview() {
    FillArea(m_back, QRect(518, 332, 101, 101), kGrey);
    const double z = zoom();
    const double cx = (213 - origin.x()) / (4 * z);
    const double cy = (240 - origin.y()) / (4 * z);
    const double h = 50 / z;
    GdiRectangle(m_back, trunc(cx + 568 - h), trunc(cy + 382 - h), trunc(cx + h + 569),
                 trunc(cy + h + 383), m_graphColours[graph.current], kWhite);
    GdiLine(m_back, 518, 382, 618, 382, kBlack);
    GdiLine(m_back, 568, 332, 568, 432, kBlack);
    ToWindow(QRect(518, 332, 101, 101));
}

// ---- curves ---------------------------------------------------------------

namespace {

// Degrees to radians with the program's value of pi / 180.
constexpr double kRadiansPerDegree = 0.017453292519444445;

// A slot's curve at x; the middle school's divisions may give an infinity.
// The angle variant: b is the angle factor, c the phase in degrees, x ten
// degrees and the value ten times the function's.
double CurveValue(int variant, int form, double a, double b, double c, double x) {
    if (variant == kTrigonometric) {
        // With a and b at 1 and c at 0, x = 9 means 90 degrees: the sine is 1 and the result 10
        // units, which the value axis labels as 1.
        const double angle = (c + b * (10 * x)) * kRadiansPerDegree;
        return 10 * a *
               (form == 0 ? std::sin(angle) : (form == 1 ? std::cos(angle) : std::tan(angle)));
    }
    if (variant != kMiddleSchool)
        return form == 0 ? a * x * x + b * x + c : std::pow(x - b, 2) * a + c;
    switch (form) {
    case 0:
        return x * a;
    case 1:
        return a != 0 ? a / x : 0;
    case 2:
        return x * a + b;
    // Form 3 is ax + by = c solved for y. DrawSlot handles b = 0 itself and does not come here for
    // it.
    case 3:
        return (c - x * a) / b;
    default:
        return x * (x * a);
    }
}

} // namespace

// Two crossed rectangles make a 5 x 5 mark without its corners. It reaches two pixels from its
// centre on each side.
void GraphScreen::DrawPlusMark(int x, int y, QRgb colour) {
    GdiRectangle(m_back, x - 2, y - 1, x + 3, y + 2, colour, colour);
    GdiRectangle(m_back, x - 1, y - 2, x + 2, y + 3, colour, colour);
}

// Samples the slot's curve from the plane's left edge to its right, first for the point marks and
// then for the line, so the line lies over the marks. It leaves out what falls outside the plane
// and the branches that must not be joined.
void GraphScreen::DrawSlot(int k) {
    const double z = zoom();
    const int ox = origin.x();
    const int oy = origin.y();
    const double a = graph.values[0][k].value;
    const double b = graph.values[1][k].value;
    const double c = graph.values[2][k].value;
    const int form = graph.form[k];
    const int variant = m_program.variant;
    const QRgb colour = m_graphColours[k];
    if (IsDegenerate(variant, graph, k))
        return;
    const bool hyperbola = variant == kMiddleSchool && form == 1 && a != 0;
    // the tangent's branches: rising on the screen when a and k have one
    // sign, falling when they differ
    const bool tangent = variant == kTrigonometric && form == 2 && a != 0 && b != 0;
    const bool rising = (a > 0) == (b > 0);
    for (int pass = 0; pass < 2; ++pass) {
        const bool points = pass == 0;
        const int show = graph.show[k];
        if (points ? !(show == kShowPoints || show == kShowBoth)
                   : !(show == kShowLine || show == kShowBoth))
            continue;
        // A vertical line has no value for a given x, so it is drawn directly; a cannot be 0 here
        // because the degenerate case has returned. In points mode it gets one mark, where it
        // crosses the horizontal axis.
        if (variant == kMiddleSchool && form == 3 && b == 0) {
            // the vertical line x = c / a
            const int X = ox + trunc(4 * z * c / a);
            if (X >= 13 && X <= 413) {
                if (!points)
                    GdiLine(m_back, X, 39, X, 441, colour);
                else if (oy >= 40 && oy <= 440)
                    DrawPlusMark(X, oy, colour);
            }
            continue;
        }
        // The line's step is 0.25 / zoom units, which at 4 * zoom pixels a unit is exactly one
        // column. The point step is the slot's own fourth value.
        double r = points ? graph.values[3][k].value : 50 / z * 0.005;
        if (variant == kTrigonometric) {
            if (points)
                r *= 0.1; // the step is in degrees
            else if (z < 3 && b > 10)
                r = 50 / z * 0.0025; // half a column for a fast curve
        }
        // A step of 0 would never reach the right edge and would divide by zero below; the negated
        // form turns away NaN as well.
        if (!(r > 0))
            continue;
        const double scale = 4 * z * r;
        // Samples lie at whole multiples of the step from x = 0, so point marks keep their places
        // on the curve while the plane is dragged. The estimate starts one low and walks up
        // because trunc rounds towards zero: with ox = 213 and scale 1 it begins at -201, column
        // 12, and moves to -200, column 13.
        long s = static_cast<long>(std::floor((13 - ox) / scale)) - 1;
        while (ox + trunc(scale * s) < 13)
            ++s;
        double x = s * r;
        int prevX = 0, prevY = 0;
        double prevRow = 0;
        bool first = true;
        for (int column = ox + trunc(scale * s); column <= 413;
             ++s, x += r, column = ox + trunc(scale * s)) {
            const double offset = -4 * z * CurveValue(variant, form, a, b, c, x);
            // what cannot be placed stands at row 0, above the plane
            const double row = std::isfinite(offset) ? oy + offset : 0.0;
            if (points) {
                if (row < 40 || row >= 441 || (hyperbola && column == ox))
                    continue;
                DrawPlusMark(column, static_cast<int>(row), colour);
                continue;
            }
            // Held to one pixel beyond the rows 40 to 440, so a steep curve runs up to the frame
            // but not over it. The unclamped row is kept in prevRow, since the branch tests need
            // the true position.
            const int Y = static_cast<int>(std::clamp(row, 39.0, 441.0));
            if (first) {
                prevX = column;
                prevY = Y;
                prevRow = row;
                first = false;
            }
            if (hyperbola) {
                // the break at x = 0: each branch runs out of the plane and
                // the two are never joined
                if (a > 0 && prevRow > row && prevRow >= oy && row <= oy) {
                    GdiLine(m_back, column, Y, column, 39, colour);
                    GdiLine(m_back, prevX, prevY, prevX, 441, colour);
                } else if (a < 0 && prevRow < row && prevRow <= oy && row >= oy) {
                    GdiLine(m_back, column, Y, column, 441, colour);
                    GdiLine(m_back, prevX, prevY, prevX, 39, colour);
                }
                // A hyperbola branch moves one way on the screen, so a step the other way is the
                // break. Setting prevY to Y turns the joining segment into a flat stroke one
                // column long.
                if ((a > 0 && Y < prevY) || (a < 0 && Y > prevY))
                    prevY = Y;
            }
            if (tangent) {
                // the asymptote: each branch runs out of the plane
                if (rising && prevRow < row) {
                    GdiLine(m_back, column, Y, column, 441, colour);
                    GdiLine(m_back, prevX, prevY, prevX, 39, colour);
                } else if (!rising && prevRow > row) {
                    GdiLine(m_back, column, Y, column, 39, colour);
                    GdiLine(m_back, prevX, prevY, prevX, 441, colour);
                }
                // The same device as for the hyperbola: a move against the branch's direction is
                // the jump over an asymptote, and levelling prevY keeps the two branches from
                // being joined.
                if ((rising && prevY < Y) || (!rising && prevY > Y))
                    prevY = Y;
            }
            // Left out when both ends lie above the plane or both below it; otherwise a curve out
            // of view would leave a line along the frame.
            if ((prevY >= 40 || Y >= 40) && (prevY <= 440 || Y <= 440))
                GdiLine(m_back, prevX, prevY, column, Y, colour);
            prevX = column;
            prevY = Y;
            prevRow = row;
        }
    }
}

// Draws the current graph last and over the others. Without a cache it expects a fresh grid in
// m_back from DrawPlane, adds the other graphs and saves that to the skin before the current one
// goes on top. With a cache it copies the saved picture back and draws one slot, so changing the
// current graph's constants costs a single curve.
void GraphScreen::DrawGraphs() {
    const bool cached = planeCached;
    if (cached)
        common::BitBlt(m_back, kPlaneRegion.x(), kPlaneRegion.y(), kPlaneRegion.width(),
                       kPlaneRegion.height(), m_skin, kPlaneRegion.x(), kPlaneRegion.y());
    std::array<int, kSlotCount> order{};
    for (int k = 0; k < kSlotCount; ++k)
        order[k] = k;
    // Only the current slot and the last one trade places: with slot 0 current, the last slot is
    // drawn first and slot 0 at the end.
    std::swap(order[graph.current], order[kSlotCount - 1]);
    for (int position = 0; position < kSlotCount; ++position) {
        if (position == kSlotCount - 1) {
            if (!cached)
                common::BitBlt(m_skin, kPlaneRegion.x(), kPlaneRegion.y(), kPlaneRegion.width(),
                               kPlaneRegion.height(), m_back, kPlaneRegion.x(), kPlaneRegion.y());
        } else if (cached) {
            continue;
        }
        DrawSlot(order[position]);
    }
    planeCached = true;
    ToWindow(kPlaneRegion);
}

// Finds a graph by its colour in the 5 x 5 pixels around the point, or gives -1. Where several
// graphs are that close the highest slot wins, whichever lies on top.
int GraphScreenBase::PickGraphAt(QPoint at) const {
    if (!PickArea().In(at))
        return -1;
    int found = -1;
    for (int k = 0; k < kSlotCount; ++k)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (PixelAt(m_back, at.x() + dx, at.y() + dy) == m_graphColours[k])
                    found = k;
    return found;
}

std::optional<QPoint> GraphScreenBase::GraphPoint(int slot) const {
    if (m_back.isNull())
        return std::nullopt;
    const QRect area = PickArea().ToQRect().intersected(m_back.rect());
    const QImage pixels = m_back.format() == QImage::Format_RGB32
                              ? m_back
                              : m_back.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The colour alone is not enough: near a crossing PickGraphAt may answer with a higher
            // slot. The point returned is the first in reading order at which a pick really gives
            // this slot.
            if (line[x] == m_graphColours[slot] && PickGraphAt(QPoint(x, y)) == slot)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Runs on each timer tick, so a press is noticed for as long as the button is down. It stands back
// while the form list is open or a field is active, when a press belongs to those.
void GraphScreenBase::EraseGraphAtPointer() {
    if (formListState != 0 || activeField != -1 ||
        (mouseEvent != kLeftDown && mouseEvent != kLeftDoubleClick))
        return;
    const int k = PickGraphAt();
    if (k < 0)
        return;
    Table().Erase(k);
    // The erased graph may be part of the cached picture, so grid and remaining graphs are built
    // anew. The panel is placed by force because its height depends on the number of kept graphs.
    planeCached = false;
    DrawPlane();
    DrawGraphs();
    DrawFreeSlotCounter();
    PlacePanel(true);
    DrawPanelList();
    // PanPlane moves the plane only under kHoverPlane, so clearing the hover keeps the press that
    // erased a graph from dragging the plane too.
    hoverId = kHoverNone;
}

// ---- graph and the panel ----------------------------------------------------

void GraphScreen::KeepCurrentGraph() {
    // Must run before a constant changes, so that the kept slot receives the old values. With no
    // free slot the graph is not kept and the keep switch stays on; after a success it goes off,
    // so one switch keeps one graph.
    if (graph.keepState != kKeepOn)
        return;
    if (!graph.MoveCurrentToFreeSlot())
        return;
    // The kept graph now belongs to the non-current ones and has to get into the cached picture.
    planeCached = false;
    DrawFreeSlotCounter();
    PlacePanel(true);
    graph.keepState = kKeepOff;
}

void GraphScreenBase::DrawFreeSlotCounterAt(int top) {
    const GraphSlots& g = Table();
    const int n = g.FreeOtherThanCurrent();
    const bool enabled = g.keepState != kKeepDisabled && n > 0;
    Blt(m_back, 459, top, 481, enabled ? 692 : 711, 159, 18);
    // There is one cell for the number, so more than nine free slots show as 9.
    DrawGlyphText(m_back, NumberText(std::min(n, 9), 0), 589, top + 4, 1, enabled ? 1 : 2, 1, true);
    ToWindow(QRect(459, top, 159, 18));
}

void GraphScreen::DrawFreeSlotCounter() {
    DrawFreeSlotCounterAt(301);
}

// Moves the panel to the plane's other side when the pointer enters it, so it does not stay in the
// way; panelSide 1 is the left place. The panel is 11 pixels a graph plus a closing border, 34 for
// three graphs, and is hidden when none are kept. It is moved only on a change of side or by
// force.
void PlaceKeptPanel(GraphHost& host, const GraphSlots& g, int& panelSide, bool idle, bool force,
                    int top) {
    const int n = g.UsedOtherThanCurrent();
    bool moved = false;
    if (host.IsActive() && idle) {
        const QPoint p = host.CursorPos();
        const LayoutRect area = panelSide == 1 ? LayoutRect{15, top, 193, 11 * n + top + 1}
                                               : LayoutRect{236, top, 414, 11 * n + top + 1};
        if (area.Contains(p)) {
            panelSide = panelSide == 1 ? 0 : 1;
            moved = true;
        }
    }
    if (n > 0) {
        if (moved || force)
            host.PlacePanel(QPoint(panelSide == 1 ? 15 : 236, top), QSize(178, 11 * n + 1));
        if (!host.PanelVisible())
            host.ShowPanel();
    } else if (host.PanelVisible()) {
        host.HidePanel();
    }
}

void GraphScreen::PlacePanel(bool force) {
    PlaceKeptPanel(m_host, graph, panelSide, formListState == 0 && activeField == -1, force, 42);
}

void GraphScreenBase::DrawPanelList() {
    DrawPanelPicture();
    m_host.RepaintPanel();
}

// Writes the shown graphs other than the current one in slot order and without gaps, so a row
// number is not a slot number: the third row starts at t = 23 whichever slot it holds. A picked
// value of -1 matches no row.
void DrawKeptGraphList(
    QImage& panel, const GraphSlots& g, int picked, const std::array<QRgb, kSlotCount>& colours,
    const std::function<std::string(int form, int slot)>& formula,
    const std::function<void(const std::string& text, int x, int y, int style)>& glyphs) {
    int t = 1;
    for (int k = 0; k < kSlotCount; ++k) {
        if (k == g.current || g.show[k] == kShowNone)
            continue;
        const std::string text = formula(g.form[k], k);
        const int n = static_cast<int>(text.size());
        int style = 4;
        if (k == picked) {
            // These glyphs have a pitch of 7, hence 7 * n for the bar.
            FillArea(panel, QRect(8, t, 7 * n, 10), kNavy);
            style = 5;
        } else {
            FillArea(panel, QRect(1, t, 176, 10), kWhite);
        }
        glyphs(text, 9, t + 1, style);
        const QRgb colour = colours[k];
        if (g.show[k] == kShowPoints || g.show[k] == kShowBoth) {
            GdiRectangle(panel, 3, t + 3, 6, t + 7, colour, colour);
            GdiRectangle(panel, 2, t + 4, 7, t + 6, colour, colour);
        }
        if (g.show[k] == kShowLine || g.show[k] == kShowBoth)
            GdiLine(panel, 4, t + 1, 4, t + 9, colour);
        t += 11;
    }
}

void GraphScreenBase::DrawPanelPicture() {
    DrawKeptGraphList(
        m_panel, Table(), PickGraphAt(), m_graphColours,
        [this](int form, int slot) { return m_program.formula(Table(), form, slot); },
        [this](const std::string& text, int x, int y, int style) {
            DrawGlyphText(m_panel, text, x, y, static_cast<int>(text.size()), style, 1, true);
        });
}

void GraphScreen::OnFrameMoved() {
    PlacePanel(true);
}

void GraphScreen::ResetGraphs() {
    m_host.HidePanel();
    origin = kHome;
    // Nothing but the form picture is redrawn here; the cleared flag makes the next DrawPlane and
    // DrawGraphs build the plane from the reset slots.
    planeCached = false;
    ResetSlots(graph, m_program.resetValues);
    DrawFormPicture();
}

// ---- fields -----------------------------------------------------------------

QRect GraphScreen::NumberArea(int field) const {
    // NumberArea, NumberRight and NumberCells must agree. Six cells ending at right - 2 begin at
    // right - 48, just inside an area that begins at right - 49; five cells ending at right - 10
    // begin at the same pixel and leave room for the degree sign.
    const LayoutRect& f = kFields[field];
    int width = 49;
    if (m_program.variant == kTrigonometric && field >= 2)
        width = field == kZoomField ? 34 : 41; // beside the degree signs
    return QRect(f.right - 49, f.top + 3, width, 16);
}

int GraphScreen::NumberRight(int field) const {
    const int right = kFields[field].right;
    if (field == kZoomField)
        return right - 17;
    return m_program.variant == kTrigonometric && field >= 2 ? right - 10 : right - 2;
}

int GraphScreen::NumberCells(int field) const {
    if (field == kZoomField)
        return 4;
    return m_program.variant == kTrigonometric && field >= 2 ? 5 : 6;
}

void GraphScreen::FillStepNumberArea() {
    FillBoth(QRect(547, 280, NumberArea(kStepField).width(), 16),
             graph.showPoints ? kWhite : kGrey);
    DrawStepDegreeSign();
}

void GraphScreen::DrawStepDegreeSign() {
    if (m_program.variant != kTrigonometric)
        return;
    Blt(m_back, 587, 281, 449, graph.showPoints ? 730 : 756, 7, 12);
    ToWindow(QRect(587, 281, 7, 12));
}

void GraphScreen::DrawFormPicture() {
    Blt(m_back, 475, 81, 405, 482 + 17 * graph.currentForm(), 121, 16);
    ToWindow(QRect(475, 81, 121, 16));
}

// The middle school screen has its first two boxes in the other order, so index 0 there is the
// second rectangle.
const LayoutRect& GraphScreen::CheckBox(int j) const {
    if (m_program.variant == kMiddleSchool && j < 2)
        return kCheckBoxes[1 - j];
    return kCheckBoxes[j];
}

// Compares addresses, so CheckBox has to return a reference into kCheckBoxes; a copy would never
// match.
bool GraphScreen::IsPointsBox(int j) const {
    return &CheckBox(j) == &kCheckBoxes[0];
}

int& GraphScreen::CheckBoxValue(int j) {
    if (j == 2)
        return graph.keepState;
    return IsPointsBox(j) ? graph.showPoints : graph.showLine;
}

bool GraphScreen::Uses(int constant) const {
    return UsesConstant(m_program.variant, graph.currentForm(), constant);
}

// The first constant is in use in every form, so its field is always white and only the other two
// have a label picture to switch.
void GraphScreen::DrawInactiveConstants() {
    for (int i = 0; i < 3; ++i)
        FillBoth(QRect(547, 146 + 26 * i, 49, 16), Uses(i) ? kWhite : kGrey);
    for (int k = 0; k < 2; ++k) {
        Blt(m_back, 494, 171 + 26 * k, Uses(k + 1) ? 543 : 592, 749 + 19 * k, 48, 18);
        ToWindow(QRect(494, 171 + 26 * k, 48, 18));
    }
}

void GraphScreen::DrawStepLabel() {
    if (m_program.variant != kMiddleSchool)
        return;
    Blt(m_back, 494, 279, graph.showPoints ? 543 : 592, 730, 48, 18);
    ToWindow(QRect(494, 279, 48, 18));
}

void GraphScreen::DrawFieldLabels() {
    if (m_program.variant == kMiddleSchool) {
        DrawInactiveConstants();
        return;
    }
    if (m_program.variant == kTrigonometric)
        return; // fixed in the skin
    for (int k = 0; k < 2; ++k) {
        // The label pictures lie 21 rows apart, two to a form: form 1 with k = 1 is row 538 + 21 *
        // 3 = 601.
        Blt(m_back, 494, 170 + 26 * k, 531, 538 + 21 * (2 * graph.currentForm() + k), 48, 20);
        ToWindow(QRect(494, 170 + 26 * k, 48, 20));
    }
}

void GraphScreenBase::DrawFieldText(int field, const std::string& text, bool greyed) {
    int style = greyed ? 2 : 0;
    // Both the typed-in state and the selected one (field + 10) are highlighted, and this takes
    // precedence over grey.
    if (activeField == field || activeField == field + 10)
        style = 3;
    DrawGlyphText(m_back, text, NumberRight(field), FieldTop(field) + 5, NumberCells(field), style,
                  3, true);
    ToWindow(NumberArea(field));
}

void GraphScreenBase::DrawEntry() {
    DrawFieldText(activeField % 10, entryText, false);
}

void GraphScreenBase::DrawConstantFields(bool all) {
    // Without all, no field is drawn here: the pressed spins are stepped instead. There are two
    // buttons to a field, the numbering that ApplySpin takes apart.
    if (!all) {
        StepPressedSpins(2 * FieldCount());
        return;
    }
    for (int i = 0; i < FieldCount(); ++i)
        DrawField(i);
}

void GraphScreen::DrawField(int i) {
    DrawFieldText(i, ValueText(graph.value(i), true),
                  (i == kStepField && graph.showPoints == 0) || !Uses(i));
}

void GraphScreen::ClampAll() {
    for (int i = 0; i < kMaxConstants; ++i) {
        ClampConstant(graph, m_program.limits[i], i, kUpperBound);
        ClampConstant(graph, m_program.limits[i], i, kLowerBound);
    }
}

// Even buttons step up and odd ones down: button 7 is field 3, down. The graph is kept and the
// view's centre taken before the value changes, since both need the old state.
void GraphScreen::ApplySpin(int button) {
    const int i = button / 2;
    const bool up = button % 2 == 0;
    if (i <= 2)
        KeepCurrentGraph();
    const QPointF centre = PlaneCentre();
    StepConstant(graph, i, up);
    if (i <= 2)
        DrawFormulaLine();
    if (i == kZoomField) {
        RecentreOn(centre);
        // Zooming out leaves less room to scroll, so a centre that was allowed before may now lie
        // beyond the limit.
        ClampOrigin();
        planeCached = false;
    }
    DrawPlane();
    DrawGraphs();
    DrawZoomOverview();
    DrawField(i);
}

// Expects a plain field number in activeField, which OnKey ensures by taking off the 10, and at
// least six characters in entryText.
void GraphScreen::CommitEntry() {
    const int i = activeField;
    const QPointF centre = PlaneCentre();
    const char last = entryText[5];
    // An entry whose sixth character is blank, a sign, a point or a slash is not a finished
    // number. It is dropped without keeping the graph, and the field goes back to its old value.
    if (!(last == 'S' || last == '-' || last == '.' || last == '/')) {
        if (i <= 2)
            KeepCurrentGraph();
        graphs::CommitEntry(graph, i, entryText);
    }
    FillBoth(NumberArea(i), kWhite);
    if (i == kZoomField)
        RecentreOn(centre);
    ClampAll();
    ClampOrigin();
    if (i <= 2)
        DrawFormulaLine();
    if (i == kZoomField)
        planeCached = false;
    DrawPlane();
    DrawGraphs();
    DrawZoomOverview();
    entryText = EmptyEntry();
    // Has to come before the fields are drawn, or the committed one would keep its highlight.
    activeField = -1;
    DrawConstantFields(true);
}

} // namespace simulations::graphs
