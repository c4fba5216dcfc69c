#include "simulations/graphs/pimbit/pimbit_screen.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/view/gdi.h"

#include "simulations/common/raster.h"

#include "platform/fonts.h"

#include <algorithm>
#include <cmath>

namespace simulations::pimbit {

using graphs::FillArea;
using graphs::GdiLine;
using graphs::GdiRectangle;
using graphs::kGrey;
using graphs::kNavy;
using graphs::kWhite;
using graphs::PixelAt;

namespace {

int trunc(double v) {
    // Held well inside int first: a point far outside the plane would
    // otherwise overflow the conversion.
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// The plane's last column and its top row a graph may reach.
constexpr int kRight = 397;
constexpr int kTop = 65;

} // namespace

PimbitScreen::PimbitScreen(graphs::GraphHost& host, const graphs::GraphProgram& program,
                           common::ResourceModule module)
    : m_host(host), m_program(program), m_module(std::move(module)) {}

bool PimbitScreen::InitSurfaces() {
    m_helpFont = platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12);
    if (!m_skinBitmap.Load(m_module, graphs::IDB_SKIN) || m_skinBitmap.surface().isNull() ||
        m_skinBitmap.width() < 640 || m_skinBitmap.height() < 800)
        return false;
    m_skin = m_skinBitmap.surface().convertToFormat(QImage::Format_RGB32);
    m_back = QImage(640, 480, QImage::Format_RGB32);
    m_back.fill(Qt::white);
    m_window = m_back;
    m_panel = QImage(356, 100, QImage::Format_RGB32);
    m_panel.fill(Qt::white);
    for (int j = 0; j < 4; ++j)
        m_gridPens[j] = m_skin.pixel(582 + 6 * j, 495);
    for (int k = 0; k < graphs::kSlotCount; ++k)
        m_graphColours[k] = m_skin.pixel(582 + 6 * k, 489);
    for (int t = 0; t <= 88; t += 11)
        GdiRectangle(m_panel, 0, t, 178, t + 12, m_gridPens[2], kWhite);
    return true;
}

void PimbitScreen::Start(const std::string& iniPath) {
    ReadStartParameters(graph, iniPath);
    activeField = -1;
    common::BitBlt(m_back, 0, 0, 640, 480, m_skin, 0, 0);
    DrawFormPicture(table().currentForm());
    DrawThumb(0, graph.scaleClassX);
    DrawThumb(1, graph.scaleClassY);
    UpdateButtons();
    DrawFreeSlotCounter();
    DrawFormulaLine();
    DrawConstantFields(true);
    DrawPlane();
    DrawPlaneLabels();
    DrawGraphs();
    DrawZoomOverview();
    m_window = m_back.copy();
    m_host.Update(QRect(0, 0, 640, 480));
}

// ---- copies ---------------------------------------------------------------

void PimbitScreen::Blt(QImage& dest, int x, int y, int sx, int sy, int w, int h) const {
    common::BitBlt(dest, x, y, w, h, m_skin, sx, sy);
}

void PimbitScreen::ToWindow(const QRect& area) {
    common::BitBlt(m_window, area.x(), area.y(), area.width(), area.height(), m_back, area.x(),
                   area.y());
    m_host.Update(area);
}

void PimbitScreen::SkinToWindow(int x, int y, int sx, int sy, int w, int h) {
    Blt(m_window, x, y, sx, sy, w, h);
    m_host.Update(QRect(x, y, w, h));
}

void PimbitScreen::FillBoth(const QRect& area, QRgb colour) {
    FillArea(m_back, area, colour);
    ToWindow(area);
}

void PimbitScreen::OnSetFocus() {
    m_window = m_back.copy();
    m_host.Update(QRect(0, 0, 640, 480));
}

// ---- glyphs and the formula line --------------------------------------------

void PimbitScreen::Glyphs(QImage& dest, const std::string& text, int x, int y, int count, int style,
                          int alignment, bool fullCells) const {
    graphs::DrawGlyphText(dest, m_skin, kGlyphs, m_program.alphabet, text, x, y, count, style,
                          alignment, fullCells);
}

void PimbitScreen::DrawFormulaLine() {
    const graphs::GraphSlots& g = graph.table;
    const std::string text = m_program.formula(g, g.currentForm(), g.current);
    const int n = static_cast<int>(text.size());
    const bool shown = g.showPoints != 0 || g.showLine != 0;
    int style = 0;
    FillArea(m_back, kFormulaLine, shown ? kWhite : kGrey);
    if (!shown) {
        style = 2;
    } else if (kPickArea.In(mouse)) {
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy)
            for (int dx = -2; dx <= 2 && !hit; ++dx)
                hit = PixelAt(m_back, mouse.x() + dx, mouse.y() + dy) == m_graphColours[g.current];
        if (hit) {
            FillArea(m_back, QRect(213 - 4 * n, 13, 8 * n + 1, 12), kNavy);
            style = 3;
        }
    }
    Glyphs(m_back, text, 213, 13, n, style, 2, true);
    if (shown) {
        const QRgb colour = m_graphColours[g.current];
        const int state = g.show[g.current];
        if (state == graphs::kShowPoints || state == graphs::kShowBoth) {
            GdiRectangle(m_back, 207 - 4 * n, 17, 210 - 4 * n, 21, colour, colour);
            GdiRectangle(m_back, 206 - 4 * n, 18, 211 - 4 * n, 20, colour, colour);
        }
        if (state == graphs::kShowLine || state == graphs::kShowBoth)
            GdiLine(m_back, 208 - 4 * n, 15, 208 - 4 * n, 23, colour);
    }
    ToWindow(kFormulaLine);
}

void PimbitScreen::DrawFormPicture(int form) {
    Blt(m_back, 442, 81, 406, 502 + 17 * form, 154, 16);
    ToWindow(QRect(442, 81, 154, 16));
}

void PimbitScreen::DrawThumb(int axis, int scaleClass) {
    const int y = axis == 0 ? 316 : 337;
    Blt(m_back, 489 + 28 * scaleClass, y, 577, 500, 9, 17);
    ToWindow(QRect(489, y, 122, 17));
}

// ---- plane ------------------------------------------------------------------

int PimbitScreen::ColumnOf(double x) const {
    return trunc(kOrigin.x() + 7 * graph.zoom() * x / graph.scaleX());
}

int PimbitScreen::RowOf(double y) const {
    return trunc(kOrigin.y() - 7 * graph.zoom() * y / graph.scaleY());
}

void PimbitScreen::DrawPlane() {
    const double z = graph.zoom();
    FillArea(m_skin, kPlaneRegion, kWhite);
    GdiLine(m_skin, 47, 415, 398, 415, m_gridPens[3]);
    GdiLine(m_skin, 47, 415, 47, 64, m_gridPens[3]);
    constexpr int kSpacing[3] = {1, 5, 10};
    for (int level = 0; level < 3; ++level) {
        const QRgb pen = m_gridPens[level];
        for (int k = 1;; ++k) {
            const int y = trunc(415 - 7 * z * kSpacing[level] * k);
            if (y <= 64)
                break;
            GdiLine(m_skin, 48, y, 397, y, pen);
        }
        for (int k = 1;; ++k) {
            const int x = trunc(47 + 7 * z * kSpacing[level] * k);
            if (x >= 398)
                break;
            GdiLine(m_skin, x, 414, x, 64, pen);
        }
    }
    planeCached = false;
}

void PimbitScreen::DrawPlaneLabels() {
    const double z = graph.zoom();
    FillArea(m_back, QRect(47, 418, 366, 11), kWhite);
    FillArea(m_back, QRect(14, 61, 31, 355), kWhite);
    const int t = z < 2 ? 10 : (z < 5 ? 5 : 1);
    const int sx = ScaleValue[graph.scaleClassX];
    const int sy = ScaleValue[graph.scaleClassY];
    for (int k = 1;; ++k) {
        const int x = trunc(47 + 7 * z * t * k);
        if (x > 397)
            break;
        const std::string text = std::to_string(t * sx * k);
        Glyphs(m_back, text, x, 418, static_cast<int>(text.size()), 0, 2, false);
    }
    for (int k = 1;; ++k) {
        const int y = trunc(415 - 7 * z * t * k);
        if (y < 65)
            break;
        const std::string text = std::to_string(t * sy * k);
        Glyphs(m_back, text, 44, y, static_cast<int>(text.size()), 0, 3, false);
    }
    ToWindow(QRect(47, 418, 366, 11));
    ToWindow(QRect(14, 61, 31, 355));
}

// ---- graphs -------------------------------------------------------------------

void PimbitScreen::DrawPlusMark(int x, int y, QRgb colour) {
    GdiRectangle(m_back, x - 1, y - 2, x + 2, y + 3, colour, colour);
    GdiRectangle(m_back, x - 2, y - 1, x + 3, y + 2, colour, colour);
}

void PimbitScreen::DrawSlot(int k) {
    const graphs::GraphSlots& g = graph.table;
    const double z = graph.zoom();
    const double sx = graph.scaleX();
    const double sy = graph.scaleY();
    const double a = g.values[0][k].value;
    const int form = g.form[k];
    const int show = g.show[k];
    const QRgb colour = m_graphColours[k];
    if (show == graphs::kShowLine || show == graphs::kShowBoth) {
        if (a == 0) {
            GdiLine(m_back, 47, 415, ColumnOf(50 * sx / z) + 1, 415, colour);
        } else if (form == 0) {
            // to the top of the plane, or out through its right edge
            double u = (50 * sy / z) / a;
            if (ColumnOf(u) > kRight)
                u = 50 * sx / z;
            GdiLine(m_back, 47, 415, ColumnOf(u), RowOf(a * u), colour);
        } else {
            // from where the curve enters through the top to the right edge
            double x = a / (50 * sy / z);
            QPoint previous(ColumnOf(x), kTop);
            for (;;) {
                const QPoint point(ColumnOf(x), RowOf(a / x));
                GdiLine(m_back, previous.x(), previous.y(), point.x(), point.y(), colour);
                previous = point;
                x += 0.02 * sx;
                if (ColumnOf(x) > kRight)
                    break;
            }
        }
    }
    if (show == graphs::kShowPoints || show == graphs::kShowBoth) {
        const double step = g.values[3][k].value;
        if (!(step > 0))
            return;
        // x = 0 of the inverse proportion lies above the plane
        for (double x = form == 1 ? step : 0; ColumnOf(x) <= kRight; x += step) {
            const int y = RowOf(form == 0 ? a * x : a / x);
            if (y < kTop) {
                if (form == 0)
                    break;
                continue;
            }
            DrawPlusMark(ColumnOf(x), y, colour);
        }
    }
}

void PimbitScreen::DrawGraphs() {
    const bool cached = planeCached;
    const QRect& r = kPlaneRegion;
    common::BitBlt(m_back, r.x(), r.y(), r.width(), r.height(), m_skin, r.x(), r.y());
    std::array<int, graphs::kSlotCount> order{};
    for (int k = 0; k < graphs::kSlotCount; ++k)
        order[k] = k;
    std::swap(order[table().current], order[graphs::kSlotCount - 1]);
    for (int position = 0; position < graphs::kSlotCount; ++position) {
        if (position == graphs::kSlotCount - 1) {
            if (!cached)
                common::BitBlt(m_skin, r.x(), r.y(), r.width(), r.height(), m_back, r.x(), r.y());
        } else if (cached) {
            continue;
        }
        DrawSlot(order[position]);
    }
    planeCached = true;
    ToWindow(r);
}

void PimbitScreen::DrawZoomOverview() {
    const QRect& r = kOverviewArea;
    Blt(m_back, r.x(), r.y(), r.x(), r.y(), r.width(), r.height());
    const double z = graph.zoom();
    GdiRectangle(m_back, 562, trunc(422 - 50 / z), trunc(563 + 50 / z), 423,
                 m_graphColours[table().current], kWhite);
    ToWindow(r);
}

int PimbitScreen::PickGraphAt() const {
    if (!kPickArea.In(mouse))
        return -1;
    int found = -1;
    for (int k = 0; k < graphs::kSlotCount; ++k)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (PixelAt(m_back, mouse.x() + dx, mouse.y() + dy) == m_graphColours[k])
                    found = k;
    return found;
}

// ---- kept graphs and the panel --------------------------------------------------

void PimbitScreen::KeepCurrentGraph() {
    if (table().keepState != graphs::kKeepOn || !table().MoveCurrentToFreeSlot())
        return;
    planeCached = false;
    DrawFreeSlotCounter();
    PlacePanel(true);
    table().keepState = graphs::kKeepOff;
    DrawZoomOverview();
}

void PimbitScreen::EraseGraphAtPointer() {
    if (formListState != 0 || activeField != -1 ||
        (mouseEvent != graphs::kLeftDown && mouseEvent != graphs::kLeftDoubleClick))
        return;
    const int k = PickGraphAt();
    if (k < 0)
        return;
    table().show[k] = graphs::kShowNone;
    if (k == table().current) {
        table().showPoints = 0;
        table().showLine = 0;
        table().keepState = graphs::kKeepDisabled;
    }
    DrawPlane();
    DrawGraphs();
    DrawFreeSlotCounter();
    PlacePanel(true);
    DrawPanelList();
    hoverId = kHoverNone;
}

void PimbitScreen::DrawFreeSlotCounter() {
    const int n = table().FreeOtherThanCurrent();
    const bool enabled = table().keepState != graphs::kKeepDisabled && n > 0;
    Blt(m_back, 459, 245, 481, enabled ? 692 : 711, 159, 18);
    Glyphs(m_back, graphs::NumberText(std::min(n, 9), 0), 589, 249, 1, enabled ? 1 : 2, 1, true);
    ToWindow(QRect(459, 245, 159, 18));
}

void PimbitScreen::PlacePanel(bool force) {
    graphs::PlaceKeptPanel(m_host, table(), panelSide, formListState == 0 && activeField == -1,
                           force, 45);
}

void PimbitScreen::OnFrameMoved() {
    PlacePanel(true);
}

void PimbitScreen::DrawPanelList() {
    DrawPanelPicture();
    m_host.RepaintPanel();
}

void PimbitScreen::DrawPanelPicture() {
    graphs::DrawKeptGraphList(
        m_panel, table(), PickGraphAt(), m_graphColours,
        [this](int form, int slot) { return m_program.formula(table(), form, slot); },
        [this](const std::string& text, int x, int y, int style) {
            Glyphs(m_panel, text, x, y, static_cast<int>(text.size()), style, 1, true);
        });
}

void PimbitScreen::ResetGraphs() {
    m_host.HidePanel();
    ResetToStart(graph);
    DrawFormPicture(table().currentForm());
    for (int axis = 0; axis < 2; ++axis) {
        const int y = axis == 0 ? 316 : 337;
        Blt(m_back, 489, y, 489, y, 122, 17);
        DrawThumb(axis, axis == 0 ? graph.scaleClassX : graph.scaleClassY);
    }
}

// ---- fields -------------------------------------------------------------------

QRect PimbitScreen::NumberArea(int field) const {
    const LayoutRect& f = kFields[field];
    return QRect(f.right - 49, f.top + 3, field == kFieldZoom ? 34 : 49, 16);
}

void PimbitScreen::DrawStepLook() {
    const bool on = table().showPoints != 0;
    Blt(m_back, 494, 223, on ? 543 : 592, 730, 48, 18);
    ToWindow(QRect(494, 223, 48, 18));
    FillBoth(QRect(547, 224, 49, 16), on ? kWhite : kGrey);
}

void PimbitScreen::DrawField(int f) {
    const LayoutRect& r = kFields[f];
    const std::string text = graphs::ValueText(graph.field(f), true);
    int style = 0;
    if (activeField == f || activeField == f + 10)
        style = 3;
    else if (f == kFieldStep && table().showPoints == 0)
        style = 2;
    const bool zoom = f == kFieldZoom;
    Glyphs(m_back, text, zoom ? r.right - 16 : r.right - 1, r.top + 5, zoom ? 4 : 6, style, 3,
           true);
    ToWindow(NumberArea(f));
}

void PimbitScreen::DrawEntry() {
    const int f = activeField % 10;
    const LayoutRect& r = kFields[f];
    const bool zoom = f == kFieldZoom;
    Glyphs(m_back, entryText, zoom ? r.right - 16 : r.right - 1, r.top + 5, zoom ? 4 : 6, 3, 3,
           true);
    ToWindow(NumberArea(f));
}

void PimbitScreen::DrawConstantFields(bool all) {
    if (!all) {
        for (int b = 0; b < 2 * kFieldCount; ++b)
            if (m_spinDrawn[b] == 1)
                ApplySpin(b);
        return;
    }
    for (int f = 0; f < kFieldCount; ++f)
        DrawField(f);
}

void PimbitScreen::ReDrawAfterZoom() {
    DrawPlane();
    DrawPlaneLabels();
    DrawZoomOverview();
}

void PimbitScreen::ApplySpin(int button) {
    const int f = button / 2;
    if (f == kFieldA)
        KeepCurrentGraph();
    graphs::StepConstant(table(), kConstantOf[f], button % 2 == 0);
    if (f == kFieldA)
        DrawFormulaLine();
    if (f == kFieldZoom)
        ReDrawAfterZoom();
    DrawGraphs();
    DrawField(f);
}

void PimbitScreen::CommitEntry() {
    const int f = activeField;
    const char last = entryText[5];
    if (!(last == 'S' || last == '.' || last == '/')) {
        if (f == kFieldA)
            KeepCurrentGraph();
        graphs::CommitEntry(table(), kConstantOf[f], entryText);
    }
    FillBoth(NumberArea(f), kWhite);
    ClampFields(table());
    if (f == kFieldA)
        DrawFormulaLine();
    if (f == kFieldZoom)
        ReDrawAfterZoom();
    DrawGraphs();
    entryText = graphs::EmptyEntry();
    activeField = -1;
    DrawConstantFields(true);
}

} // namespace simulations::pimbit
