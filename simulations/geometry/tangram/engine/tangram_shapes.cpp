/*
 * Keeps a base shape and a current placement for each piece, and tests placements against points
 * and other pieces in integer arithmetic. Changes to the current vertices end in
 * UpdateBoundsAndHandles, by way of PlacementChanged where the centroid must follow too, so that
 * bounds, handles and closing entry match before a test or a drawing reads them. Rotate works from
 * the base shape, its centre and the summed angle, so a shape must be set first. ContainsPoint and
 * Overlaps complement each other: one finds a point within a piece, the other finds crossing
 * segments.
 */
#include "simulations/geometry/tangram/engine/tangram_shapes.h"

#include <algorithm>
#include <cmath>

namespace simulations::tangram {

namespace {

// Degrees per radian, as the turn's windows are computed.
constexpr double kDegreesPerRadian = 57.29579143313326;
// The factor of the 45-degree positions: 100/143, a little under cos 45°.
constexpr double kDiagonalFactor = 0.6993006993006994;

bool within(double deg, double low, double high) {
    return deg >= low && deg <= high;
}

// Cuts toward zero, so opposite offsets stay mirror images: 62.9 gives 62 and -62.9 gives -62.
int trunc(double v) {
    return static_cast<int>(v);
}

// The cross product of r to s and r to t: its sign tells the side of the line on which t lies, and
// zero means on the line. The products are 64-bit, so they do not overflow int.
std::int64_t orient(PiecePoint r, PiecePoint s, PiecePoint t) {
    return static_cast<std::int64_t>(s.x - r.x) * (t.y - r.y) -
           static_cast<std::int64_t>(s.y - r.y) * (t.x - r.x);
}

// The segments a piece is tested with: its sides, then (where asked for) the
// diagonals of a quadrilateral.
struct Segments {
    // Six entries hold the fullest case, four sides and two diagonals.
    std::array<std::pair<PiecePoint, PiecePoint>, 6> list{};
    int size = 0;
};

Segments segmentsOf(std::span<const PiecePoint> v, bool diagonals) {
    Segments s;
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i)
        s.list[s.size++] = {v[i], v[(i + 1) % n]};
    if (diagonals && n == 4) {
        s.list[s.size++] = {v[0], v[2]};
        s.list[s.size++] = {v[1], v[3]};
    }
    return s;
}

} // namespace

bool SegmentsCross(PiecePoint p1, PiecePoint p2, PiecePoint q1, PiecePoint q2) {
    if (std::min(p1.x, p2.x) > std::max(q1.x, q2.x) ||
        std::min(p1.y, p2.y) > std::max(q1.y, q2.y) ||
        std::min(q1.x, q2.x) > std::max(p1.x, p2.x) || std::min(q1.y, q2.y) > std::max(p1.y, p2.y))
        return false;
    const auto opposite = [](std::int64_t a, std::int64_t b) {
        return (a < 0 && b > 0) || (a > 0 && b < 0);
    };
    // For (0, 0)-(4, 4) and (0, 4)-(4, 0) the first pair gives 16 and -16, so the ends lie on
    // opposite sides. A zero is never opposite to anything, which lets pieces lie flush along a
    // shared side.
    return opposite(orient(q1, p1, p2), orient(q2, p1, p2)) &&
           opposite(orient(p1, q1, q2), orient(p2, q1, q2));
}

int CTangramPiece::SetVertices(std::span<const PiecePoint> points) {
    if (points.size() != 3 && points.size() != 4)
        return -1;
    m_count = static_cast<int>(points.size());
    std::copy(points.begin(), points.end(), m_base.begin());
    std::copy(points.begin(), points.end(), m_current.begin());
    PlacementChanged();
    // Must follow PlacementChanged, which computes the centroid of the new shape. The angle is
    // left alone here; SetShape and Reset are what zero it.
    m_baseCentre = m_centroid;
    return m_count;
}

void CTangramPiece::SetShape(std::span<const PiecePoint> points) {
    if (SetVertices(points) < 0)
        return;
    m_angle = 0;
    SetFillColor(kPaletteWhite);
    // Set after the fill, because SetFillColor overwrites the frame colour.
    m_frameColor = kPaletteBlack;
}

void CTangramPiece::SetCurrentVertices(std::span<const PiecePoint> points) {
    if (points.size() != static_cast<std::size_t>(m_count))
        return;
    std::copy(points.begin(), points.end(), m_current.begin());
    PlacementChanged();
}

void CTangramPiece::Move(int dx, int dy) {
    for (int i = 0; i < m_count; ++i) {
        m_current[i].x += dx;
        m_current[i].y += dy;
    }
    PlacementChanged();
}

void CTangramPiece::Rotate(double delta) {
    // The true sum is kept even when the vertices snap. Small turns therefore still add up inside
    // a window: at 87° the piece is turned freely, from 88° to 92° it stands at exactly 90°, and
    // beyond that it comes loose again.
    m_angle += delta;
    const double deg = m_angle * kDegreesPerRadian;
    const bool quad = m_count == 4;
    const int cx = m_centroid.x;
    const int cy = m_centroid.y;
    const double cosA = std::cos(m_angle);
    const double sinA = std::sin(m_angle);
    for (int i = 0; i < m_count; ++i) {
        const int dx = m_base[i].x - m_baseCentre.x;
        const int dy = m_base[i].y - m_baseCentre.y;
        const int a = trunc(dx * kDiagonalFactor);
        const int b = trunc(dy * kDiagonalFactor);
        PiecePoint& v = m_current[i];
        if (within(deg, -2, 2)) {
            v = {cx + dx, cy + dy};
        } else if (within(deg, -92, -88) || within(deg, 268, 272)) {
            v = {cx + dy, cy - dx};
        } else if (within(deg, 88, 92)) {
            v = {cx - dy, cy + dx};
        } else if (within(deg, 178, 182) || within(deg, -182, -178)) {
            v = {cx - dx, cy - dy};
        } else if (quad &&
                   (within(deg, 43, 47) || within(deg, -137, -133) || within(deg, 223, 227))) {
            // One formula serves both 45° and 225°, and the next both -45° and 135°, because a
            // half turn maps a square or parallelogram onto itself. Triangles lack that symmetry
            // and do not snap here. For the offset (45, 0), a is 31 and b is 0, giving (cx + 31,
            // cy + 31).
            v = {cx + a - b, cy + a + b};
        } else if (quad && (within(deg, -47, -43) || within(deg, 133, 137))) {
            v = {cx + a + b, cy + b - a};
        } else {
            // Each product is cut to an integer before the sum, so a vertex may be off by a pixel
            // or so. Starting from the base keeps that error from building up over many turns.
            v = {cx + trunc(dx * cosA) - trunc(dy * sinA),
                 cy + trunc(dx * sinA) + trunc(dy * cosA)};
        }
    }
    // The centre stays where it was: only the vertices move.
    m_current[m_count] = m_current[0];
    // PlacementChanged would take a new centroid from the rounded vertices, and the piece would
    // creep as it is turned.
    UpdateBoundsAndHandles();
}

void CTangramPiece::Reset() {
    std::copy(m_base.begin(), m_base.begin() + m_count, m_current.begin());
    PlacementChanged();
    m_baseCentre = m_centroid;
    SetFillColor(kPaletteWhite);
    m_frameColor = kPaletteBlack;
    m_angle = 0;
}

void CTangramPiece::SetFillColor(ColorRef color) {
    m_fillColor = color;
    // Pure red, 0x020000FF, gives 0xFEFFFF00, whose low three bytes are cyan. A frame colour of
    // one's own has to be set after the fill.
    m_frameColor = 0xFFFFFFu - color; // wraps: the complement of the low three bytes
}

void CTangramPiece::SetDrawMode(int mode) {
    m_drawMode = (mode == DRAW_DOTTED || mode == DRAW_HANDLES) ? mode : DRAW_NORMAL;
}

void CTangramPiece::Draw(PieceSurface& surface) {
    Draw(surface, m_drawMode);
    m_drawMode = DRAW_NORMAL;
}

void CTangramPiece::Draw(PieceSurface& surface, int mode) const {
    if (m_count == 0)
        return;
    if (mode == DRAW_DOTTED) {
        surface.DottedOutline(closedVertices());
        return;
    }
    surface.Polygon(vertices(), m_frameColor, m_fillColor);
    // Handles come after the polygon so that they lie on top of it.
    if (mode == DRAW_HANDLES)
        for (const PieceRect& h : handles())
            surface.Ellipse(h, m_frameColor, m_fillColor);
}

bool CTangramPiece::ContainsPoint(int x, int y) const {
    // This quick test also makes the right and bottom edges exclusive, even for points on a side.
    if (m_count == 0 || x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top ||
        y >= m_bounds.bottom)
        return false;
    const std::int64_t cx = m_centroid.x;
    const std::int64_t cy = m_centroid.y;
    for (int i = 0; i < m_count; ++i) {
        const std::int64_t xi = m_current[i].x;
        const std::int64_t yi = m_current[i].y;
        const std::int64_t dx = m_current[i + 1].x - xi;
        const std::int64_t dy = m_current[i + 1].y - yi;
        std::int64_t s1 = 0;
        std::int64_t s2 = 0;
        if (dy == 0) {
            s1 = y - yi;
            s2 = cy - yi;
        } else if (dx == 0) {
            s1 = x - xi;
            s2 = cx - xi;
        } else {
            // Every quotient truncates toward zero, as the integer line test does.
            const std::int64_t b = yi - (xi * dy) / dx;
            s1 = y - (dy * x) / dx - b;
            s2 = cy - (cx * dy) / dx - b;
        }
        // The point must lie on the centroid's side of every side's line, which suffices for a
        // convex piece. For the triangle (198, 126), (378, 126), (288, 216) with centroid (288,
        // 156), the point (200, 200) gives 72 against -60 on the last side and is outside. Zero
        // counts as inside.
        if ((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0))
            return false;
    }
    return true;
}

bool CTangramPiece::IsNearVertex(int x, int y) const {
    for (const PiecePoint& v : vertices()) {
        const std::int64_t dx = v.x - x;
        const std::int64_t dy = v.y - y;
        // The limit of 175 admits an offset of (13, 2), 173, but not (13, 3), 178.
        if (dx * dx + dy * dy <= kNearVertexSquared)
            return true;
    }
    return false;
}

bool CTangramPiece::Overlaps(std::span<const PiecePoint> other) const {
    if ((other.size() != 3 && other.size() != 4) || (m_count != 3 && m_count != 4))
        return false;
    const Segments theirs = segmentsOf(other, true);
    // Diagonals catch overlaps whose sides only touch. A triangle filling half a square runs along
    // two of its sides, yet its long side crosses the square's other diagonal. A piece wholly
    // inside another may cross nothing, so callers pair this with ContainsPoint.
    const Segments ours = segmentsOf(vertices(), other.size() == 3);
    for (int i = 0; i < theirs.size; ++i)
        for (int j = 0; j < ours.size; ++j)
            if (SegmentsCross(theirs.list[i].first, theirs.list[i].second, ours.list[j].first,
                              ours.list[j].second))
                return true;
    return false;
}

void CTangramPiece::PlacementChanged() {
    if (m_count == 0)
        return;
    m_current[m_count] = m_current[0];
    if (m_count == 3) {
        m_centroid = {(m_current[0].x + m_current[1].x + m_current[2].x) / 3,
                      (m_current[0].y + m_current[1].y + m_current[2].y) / 3};
    } else {
        // The midpoint of vertices 0 and 2 is the centre only if the vertices run around a
        // parallelogram in order. The shift rounds down: 378 + 333 = 711 gives 355.
        m_centroid = {(m_current[0].x + m_current[2].x) >> 1,
                      (m_current[0].y + m_current[2].y) >> 1};
    }
    UpdateBoundsAndHandles();
}

void CTangramPiece::UpdateBoundsAndHandles() {
    // Starts from the first vertex, so the bounds never take in a point outside the piece.
    m_bounds = {m_current[0].x, m_current[0].y, m_current[0].x, m_current[0].y};
    for (int i = 0; i < m_count; ++i) {
        const PiecePoint v = m_current[i];
        m_bounds.left = std::min(m_bounds.left, v.x);
        m_bounds.top = std::min(m_bounds.top, v.y);
        m_bounds.right = std::max(m_bounds.right, v.x);
        m_bounds.bottom = std::max(m_bounds.bottom, v.y);
        m_handles[i] = {v.x - kHandleHalf, v.y - kHandleHalf, v.x + kHandleHalf, v.y + kHandleHalf};
    }
}

} // namespace simulations::tangram
