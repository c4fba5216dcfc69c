#pragma once
// The solids-of-revolution model: a flat profile of at most 100 points, drawn
// as chains of straight segments, revolved about a vertical or horizontal
// axis through the centre of the drawing area into a wire mesh of 60 copies
// 6 degrees apart, and projected leaned about the axis's perpendicular in
// steps of 10 degrees.
//
// Positions are pixels relative to the drawing area's centre, client point
// (225, 225); x grows to the right and y downward, z toward the viewer.

#include <array>
#include <cstdint>

namespace simulations::rotvak {

struct ProfilePoint {
    std::int16_t kind = 0;   // 1 for a placed point, 0 in a cleared record
    std::int16_t joined = 0; // 1 when a segment joins it to the previous point
    double x = 0, y = 0;
};

struct MeshVertex {
    double x = 0, y = 0, z = 0;
};

struct ClientPoint {
    int x = 0, y = 0;
};

enum Axis : int { kVerticalAxis = 0, kHorizontalAxis = 1 };

inline constexpr int kMaxProfilePoints = 100;
inline constexpr int kRevolutionSteps = 60;
inline constexpr int kProfileCentre = 225;
// The view's start lean when the pupil revolves: 100 degrees.
inline constexpr int kStartLean = 10;

class RevolvedSolid {
public:
    void ClearProfile();
    // Appends the client point; nothing when it equals the last point. The
    // caller keeps below the limit.
    void AddProfilePoint(int x, int y, int joined);
    // The point being moved goes to the client point.
    void MoveProfilePoint(int x, int y);
    // The first point within 3 pixels (strictly, on each axis), or -1.
    int FindProfilePoint(int x, int y) const;
    // One click of the circle tool: centre, start, then end. The arc runs
    // from the start toward decreasing angles, every 10 degrees, to the end
    // (the start again when the end is within 4 pixels of it). True when the
    // 100 points ran out on the way: the caller shows the limit message.
    bool AddArcClick(int x, int y);
    static double ArcAngle(double centreX, double centreY, double pointX, double pointY);
    // The position lies in the square [p - 4, p + 4) on both axes.
    static int IsNearPoint(ClientPoint point, ClientPoint position);

    void RevolveProfile();
    void ProjectMesh();
    void TiltSolid(int delta);
    void TurnSolid(int delta);
    bool HasProfilePoints() const { return count > 0; }

    std::array<ProfilePoint, kMaxProfilePoints> profile{};
    int count = 0;
    int axis = kVerticalAxis;
    std::array<std::array<MeshVertex, kMaxProfilePoints>, kRevolutionSteps> mesh{};
    std::array<std::array<MeshVertex, kMaxProfilePoints>, kRevolutionSteps> projected{};
    int tiltCount = 0;
    int turnCount = 0;

    int arcClicks = 0;
    ClientPoint arcCentre;
    ClientPoint arcStart;
    double arcRadius = 0;
    int movingPoint = -1;

private:
    void Append(double x, double y, int joined);
};

} // namespace simulations::rotvak
