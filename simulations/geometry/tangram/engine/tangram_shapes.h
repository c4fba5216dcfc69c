#pragma once
// One tangram piece: a convex triangle or quadrilateral in integer canvas
// coordinates. It keeps its base shape and a placement made from it by a
// turn about the centre and a move, so that turning it again and again never
// wears the shape down by rounding. Turns snap to right angles (and, for the
// quadrilaterals, to the 45-degree positions).

#include <array>
#include <cstdint>
#include <span>

namespace simulations::tangram {

struct PiecePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PiecePoint&, const PiecePoint&) = default;
};

// Left and top inside, right and bottom outside, where a point is tested.
struct PieceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PieceRect&, const PieceRect&) = default;
};

// Colours are COLORREF values: 0x00BBGGRR, with 0x02 in the top byte for a
// colour of the program's palette.
using ColorRef = std::uint32_t;
constexpr ColorRef PaletteRgb(int r, int g, int b) {
    return 0x02000000u | static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
           (static_cast<ColorRef>(b) << 16);
}
inline constexpr ColorRef kPaletteWhite = 0x02FFFFFFu;
inline constexpr ColorRef kPaletteBlack = 0x02000000u;

enum PieceDrawMode : int { DRAW_NORMAL = 0, DRAW_DOTTED = 1, DRAW_HANDLES = 2 };

// Where a piece draws itself: filled polygons and handles with a 1-pixel
// solid frame, and the dotted outline of a ghost.
class PieceSurface {
public:
    virtual ~PieceSurface() = default;
    virtual void Polygon(std::span<const PiecePoint> vertices, ColorRef frame, ColorRef fill) = 0;
    // A closed outline in black dots, not filled.
    virtual void DottedOutline(std::span<const PiecePoint> closedVertices) = 0;
    // The ellipse inside the rectangle (right and bottom outside).
    virtual void Ellipse(const PieceRect& box, ColorRef frame, ColorRef fill) = 0;
};

// Whether two segments cross: each one's ends lie strictly on opposite sides
// of the other's line. Touching, sharing an end or lying on one line is no
// crossing.
bool SegmentsCross(PiecePoint p1, PiecePoint p2, PiecePoint q1, PiecePoint q2);

class CTangramPiece {
public:
    static constexpr int kMaxVertices = 4;
    // (x - 7, y - 7, x + 7, y + 7) around each vertex.
    static constexpr int kHandleHalf = 7;
    // A point this close to a vertex (squared distance), about 13 pixels.
    static constexpr int kNearVertexSquared = 175;

    CTangramPiece() = default;
    virtual ~CTangramPiece() = default;

    // Base and current vertices; -1 (nothing changes) unless 3 or 4 points.
    int SetVertices(std::span<const PiecePoint> points);
    // A new base shape at angle 0, white with a black frame.
    void SetShape(std::span<const PiecePoint> points);
    // A new placement; the base shape, the base centre, the angle and the
    // colours stay.
    void SetCurrentVertices(std::span<const PiecePoint> points);
    void Move(int dx, int dy);
    // Adds to the angle (radians; positive turns clockwise on the screen, y
    // growing downwards) and places the base shape at the sum.
    void Rotate(double delta);
    // Back to the base shape, white, black frame, angle 0.
    void Reset();

    // The frame takes the complement of the fill's red, green and blue.
    void SetFillColor(ColorRef color);
    void SetFrameColor(ColorRef color) { m_frameColor = color; }
    // 0, 1 or 2; any other value is 0.
    void SetDrawMode(int mode);

    // Draws in the stored mode, which then goes back to normal.
    void Draw(PieceSurface& surface);
    void Draw(PieceSurface& surface, int mode) const;

    // Inside or on a side's line; the greatest x and y of the piece lie
    // outside.
    bool ContainsPoint(int x, int y) const;
    bool IsNearVertex(int x, int y) const;
    // A side (or diagonal) of the other piece crosses one of this piece. Only
    // 3 or 4 vertices can overlap.
    bool Overlaps(std::span<const PiecePoint> other) const;

    int count() const { return m_count; }
    double angle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    // The current vertices, without the closing entry.
    std::span<const PiecePoint> vertices() const {
        return {m_current.data(), static_cast<std::size_t>(m_count)};
    }
    // The current vertices and the first one again.
    std::span<const PiecePoint> closedVertices() const {
        return {m_current.data(), static_cast<std::size_t>(m_count > 0 ? m_count + 1 : 0)};
    }
    std::span<const PiecePoint> baseVertices() const {
        return {m_base.data(), static_cast<std::size_t>(m_count)};
    }
    std::span<const PieceRect> handles() const {
        return {m_handles.data(), static_cast<std::size_t>(m_count)};
    }
    const PieceRect& bounds() const { return m_bounds; }
    PiecePoint centroid() const { return m_centroid; }
    PiecePoint baseCentre() const { return m_baseCentre; }
    void setBaseCentre(PiecePoint centre) { m_baseCentre = centre; }
    ColorRef fillColor() const { return m_fillColor; }
    ColorRef frameColor() const { return m_frameColor; }
    int drawMode() const { return m_drawMode; }

private:
    // Closing entry, bounding rectangle, centroid and handles of the current
    // vertices.
    void PlacementChanged();
    void UpdateBoundsAndHandles();

    int m_count = 0;
    double m_angle = 0;
    PieceRect m_bounds;
    std::array<PiecePoint, kMaxVertices> m_base{};
    std::array<PiecePoint, kMaxVertices + 1> m_current{};
    std::array<PieceRect, kMaxVertices> m_handles{};
    PiecePoint m_baseCentre;
    PiecePoint m_centroid;
    ColorRef m_fillColor = 0xFFFFFF;
    ColorRef m_frameColor = 0;
    int m_drawMode = DRAW_NORMAL;
};

} // namespace simulations::tangram
