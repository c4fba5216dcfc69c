/*
 * Draws the plane, its labels, graphs, zoom overview and control pictures, and carries spun or
 * typed values into them. The plane and its grid are drawn into m_skin, where the same area later
 * serves as a cache with the graphs of the other slots baked in. DrawPlane must therefore be
 * followed by DrawGraphs, which copies that area to m_back and draws the current slot's graph
 * last. A value change runs through ApplySpin or CommitEntry: the old graph is kept first if asked
 * for, then the table changes, then what depends on it is redrawn.
 */
#include "simulations/graphs/pimbit/pimbit_screen.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/view/gdi.h"

#include "simulations/common/raster.h"

#include <algorithm>
#include <cmath>

namespace simulations::pimbit {

using graphs::FillArea;
using graphs::GdiLine;
using graphs::GdiRectangle;
using graphs::kGrey;
using graphs::kWhite;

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
    : GraphScreenBase(host, program, kGlyphs, std::move(module)) {}

void PimbitScreen::Start(const std::string& iniPath) {
    // The parameters come first because the drawing below depends on graph. The full skin copy
    // precedes the partial drawings, which only paint over it.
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
    ShowBackBuffer();
}

void PimbitScreen::OnSetFocus() {
    ShowBackBuffer();
}

// ---- glyphs and the formula line --------------------------------------------

void PimbitScreen::DrawFormulaLine() {
    DrawFormulaLineAt(kFormulaLine, 13, kPickArea,
                      table().showPoints != 0 || table().showLine != 0);
}

void PimbitScreen::DrawFormPicture(int form) {
    Blt(m_back, 442, 81, 406, 502 + 17 * form, 154, 16);
    ToWindow(QRect(442, 81, 154, 16));
}

void PimbitScreen::DrawThumb(int axis, int scaleClass) {
    const int y = axis == 0 ? 316 : 337;
    // The cells are 28 pixels apart, so class 3 puts the thumb at 489 + 84 = 573. The old thumb is
    // not cleared here; the caller restores the track first.
    Blt(m_back, 489 + 28 * scaleClass, y, 577, 500, 9, 17);
    ToWindow(QRect(489, y, 122, 17));
}

// ---- plane ------------------------------------------------------------------

int PimbitScreen::ColumnOf(double x) const {
    // One grid step is 7 pixels at zoom 1 and stands for scaleX() units. With both at 1, x = 25
    // gives 47 + 175 = 222, and x = 50 gives the last column, 397.
    return trunc(kOrigin.x() + 7 * graph.zoom() * x / graph.scaleX());
}

int PimbitScreen::RowOf(double y) const {
    return trunc(kOrigin.y() - 7 * graph.zoom() * y / graph.scaleY());
}

void PimbitScreen::DrawPlane() {
    const double z = graph.zoom();
    // The grid goes into m_skin, not m_back, so it appears only once DrawGraphs has copied it.
    // Filling the area is also what removes graphs baked in there earlier.
    FillArea(m_skin, kPlaneRegion, kWhite);
    GdiLine(m_skin, 47, 415, 398, 415, m_gridPens[3]);
    GdiLine(m_skin, 47, 415, 47, 64, m_gridPens[3]);
    constexpr int kSpacing[3] = {1, 5, 10};
    for (int level = 0; level < 3; ++level) {
        const QRgb pen = m_gridPens[level];
        for (int k = 1;; ++k) {
            // Each position is computed from k afresh, so cutting to whole pixels does not add up:
            // at zoom 2.5 the rows are 397, 380, 362 and so on. The coarser levels come later and
            // cover the finer lines they coincide with.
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
    // Labels stand every 10, 5 or 1 grid steps so that they keep at least 35 pixels of room from
    // zoom 1 up: 70 at zoom 1 and again at zoom 2, 35 at zoom 5. The strips lie outside
    // kPlaneRegion, so DrawGraphs does not erase them.
    const int t = z < 2 ? 10 : (z < 5 ? 5 : 1);
    const int sx = ScaleValue[graph.scaleClassX];
    const int sy = ScaleValue[graph.scaleClassY];
    for (int k = 1;; ++k) {
        const int x = trunc(47 + 7 * z * t * k);
        if (x > 397)
            break;
        const std::string text = std::to_string(t * sx * k);
        DrawGlyphText(m_back, text, x, 418, static_cast<int>(text.size()), 0, 2, false);
    }
    for (int k = 1;; ++k) {
        const int y = trunc(415 - 7 * z * t * k);
        if (y < 65)
            break;
        const std::string text = std::to_string(t * sy * k);
        DrawGlyphText(m_back, text, 44, y, static_cast<int>(text.size()), 0, 3, false);
    }
    ToWindow(QRect(47, 418, 366, 11));
    ToWindow(QRect(14, 61, 31, 355));
}

// ---- graphs -------------------------------------------------------------------

void PimbitScreen::DrawPlusMark(int x, int y, QRgb colour) {
    // The right and bottom edges are exclusive, so a 3 x 5 and a 5 x 3 block make a 5 x 5 mark
    // without its corners.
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
        // Zero is handled for both forms before the divisions by a and by y below; the graph is
        // then the x axis across the visible 50 / z grid steps.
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
                // The step is a fiftieth of a grid step, 0.14 pixels at zoom 1 and 1.4 at zoom 10,
                // so the short segments look like a curve.
                x += 0.02 * sx;
                if (ColumnOf(x) > kRight)
                    break;
            }
        }
    }
    if (show == graphs::kShowPoints || show == graphs::kShowBoth) {
        const double step = g.values[3][k].value;
        // A step of zero would keep x in place and the loop below would never end; the negated
        // test also stops on a NaN.
        if (!(step > 0))
            return;
        // x = 0 of the inverse proportion lies above the plane
        for (double x = form == 1 ? step : 0; ColumnOf(x) <= kRight; x += step) {
            const int y = RowOf(form == 0 ? a * x : a / x);
            if (y < kTop) {
                // A proportion only climbs, so its first point above the plane ends the loop. The
                // inverse comes down from above, so later points may still be visible.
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
    // The current slot trades places with the last one, so it is drawn on top and stays out of the
    // cached picture.
    std::swap(order[table().current], order[graphs::kSlotCount - 1]);
    for (int position = 0; position < graphs::kSlotCount; ++position) {
        if (position == graphs::kSlotCount - 1) {
            // At this point m_back holds the grid and all the other slots but not the current one,
            // which is what later calls can reuse. A graph baked in here can be removed only by
            // DrawPlane; adding one needs just planeCached = false.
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
    // The frame covers the visible share of the 51-pixel overview from its lower left corner: all
    // of it at zoom 1, and columns 562 to 567 with rows 417 to 422 at zoom 10.
    GdiRectangle(m_back, 562, trunc(422 - 50 / z), trunc(563 + 50 / z), 423,
                 m_graphColours[table().current], kWhite);
    ToWindow(r);
}

// ---- kept graphs and the panel --------------------------------------------------

void PimbitScreen::KeepCurrentGraph() {
    // The state is tested first because the move changes the table. When the move fails, nothing
    // is redrawn and keepState stays on.
    if (table().keepState != graphs::kKeepOn || !table().MoveCurrentToFreeSlot())
        return;
    planeCached = false;
    DrawFreeSlotCounter();
    PlacePanel(true);
    // One request keeps one graph; further changes then alter the new current slot. The overview
    // follows because its frame has that slot's colour.
    table().keepState = graphs::kKeepOff;
    DrawZoomOverview();
}

void PimbitScreen::DrawFreeSlotCounter() {
    DrawFreeSlotCounterAt(245);
}

void PimbitScreen::PlacePanel(bool force) {
    graphs::PlaceKeptPanel(m_host, table(), panelSide, formListState == 0 && activeField == -1,
                           force, 45);
}

void PimbitScreen::OnFrameMoved() {
    PlacePanel(true);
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
    // The area's last column equals NumberRight in each case: 515 for the zoom field, 595 for the
    // other two. Change both together.
    const LayoutRect& f = kFields[field];
    return QRect(f.right - 49, f.top + 3, field == kFieldZoom ? 34 : 49, 16);
}

void PimbitScreen::DrawStepLook() {
    const bool on = table().showPoints != 0;
    Blt(m_back, 494, 223, on ? 543 : 592, 730, 48, 18);
    ToWindow(QRect(494, 223, 48, 18));
    FillBoth(QRect(547, 224, 49, 16), on ? kWhite : kGrey);
}

int PimbitScreen::NumberRight(int field) const {
    return field == kFieldZoom ? kFields[field].right - 16 : kFields[field].right - 1;
}

void PimbitScreen::DrawField(int f) {
    DrawFieldText(f, graphs::ValueText(graph.field(f), true),
                  f == kFieldStep && table().showPoints == 0);
}

void PimbitScreen::ReDrawAfterZoom() {
    DrawPlane();
    DrawPlaneLabels();
    DrawZoomOverview();
}

void PimbitScreen::ApplySpin(int button) {
    const int f = button / 2;
    // Keeping comes before the step, so the old value stays with the kept graph. Buttons run in
    // pairs with up first: button 5 is field 2, down.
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
    // An entry ending in one of these characters is not stored; the field closes with its former
    // value.
    if (!(last == 'S' || last == '.' || last == '/')) {
        if (f == kFieldA)
            KeepCurrentGraph();
        graphs::CommitEntry(table(), kConstantOf[f], entryText);
    }
    FillBoth(NumberArea(f), kWhite);
    // Clamping precedes the drawing, so formula, graph and field all show the value in force.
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
