/*
 * Turns a profile clicked in the drawing area into a wire mesh of a solid of revolution and a flat
 * picture of it. Points are stored relative to the centre of the area, and arcs are broken into
 * chains of such points. RevolveProfile sweeps the profile about the chosen axis into mesh, and
 * ProjectMesh then leans mesh into projected, so they must run in that order after a change to the
 * profile or axis. TiltSolid and TurnSolid change a step count and run both.
 */
#include "simulations/geometry/rotvak/model/revolved_solid.h"

#include <cmath>

namespace simulations::rotvak {

namespace {

// The angles come from pi taken as 3.1415927.
constexpr double kFullTurn = 6.2831854;
// Six degrees, a sixtieth of a full turn.
constexpr double kRevolutionStep = 0.10471975666666666;
constexpr double kTenDegrees = 0.17453292777777776;
constexpr int kPickTolerance = 3;
constexpr int kSnapTolerance = 4;

} // namespace

void RevolvedSolid::ClearProfile() {
    profile.fill(ProfilePoint{});
    count = 0;
}

// Does not check for room: callers make sure that count is below kMaxProfilePoints first.
void RevolvedSolid::Append(double x, double y, int joined) {
    ProfilePoint& p = profile[count++];
    p.kind = 1;
    p.joined = joined != 0 ? 1 : 0;
    p.x = x;
    p.y = y;
}

void RevolvedSolid::AddProfilePoint(int x, int y, int joined) {
    const double px = x - kProfileCentre;
    const double py = y - kProfileCentre;
    // A full profile or a repeat of the last point is ignored silently. Only the last point is
    // compared, so a line may return to an earlier one.
    if (count >= kMaxProfilePoints ||
        (count > 0 && profile[count - 1].x == px && profile[count - 1].y == py)) {
        return;
    }
    Append(px, py, joined);
}

void RevolvedSolid::MoveProfilePoint(int x, int y) {
    if (movingPoint < 0 || movingPoint >= count) {
        return;
    }
    // Only the position changes; the point keeps its place in the order and its joined flag.
    profile[movingPoint].x = x - kProfileCentre;
    profile[movingPoint].y = y - kProfileCentre;
}

int RevolvedSolid::FindProfilePoint(int x, int y) const {
    const double px = x - kProfileCentre;
    const double py = y - kProfileCentre;
    for (int i = 0; i < count; ++i) {
        // The comparison is strict, so a point at whole pixels is hit up to 2 pixels away on each
        // axis. Among overlapping points the one added first wins.
        if (std::abs(profile[i].x - px) < kPickTolerance &&
            std::abs(profile[i].y - py) < kPickTolerance) {
            return i;
        }
    }
    return -1;
}

double RevolvedSolid::ArcAngle(double centreX, double centreY, double pointX, double pointY) {
    return std::atan2(pointY - centreY, pointX - centreX);
}

int RevolvedSolid::IsNearPoint(ClientPoint point, ClientPoint position) {
    // The range is half open: for 100 it accepts 96 to 103.
    return position.x >= point.x - kSnapTolerance && position.x < point.x + kSnapTolerance &&
                   position.y >= point.y - kSnapTolerance && position.y < point.y + kSnapTolerance
               ? 1
               : 0;
}

// Successive clicks give the centre, the start and the end. Returns true only when the profile has
// no room for the whole arc; points that did fit stay.
bool RevolvedSolid::AddArcClick(int x, int y) {
    if (arcClicks == 0) {
        arcCentre = {x, y};
        arcClicks = 1;
        return false;
    }
    if (arcClicks == 1) {
        arcStart = {x, y};
        const int dx = arcStart.x - arcCentre.x;
        const int dy = arcStart.y - arcCentre.y;
        arcRadius = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        arcClicks = 2;
        return false;
    }
    ClientPoint end{x, y};
    if (IsNearPoint(arcStart, end) != 0) {
        end = arcStart;
    }
    arcClicks = 0;
    double aEnd = ArcAngle(arcCentre.x, arcCentre.y, end.x, end.y);
    const double aStart = ArcAngle(arcCentre.x, arcCentre.y, arcStart.x, arcStart.y);
    // Puts the end below the start, as the loop steps downwards. An end snapped onto the start has
    // an equal angle and so becomes a full circle.
    if (aEnd >= aStart) {
        aEnd -= kFullTurn;
    }
    if (count >= kMaxProfilePoints) {
        return true;
    }
    // The unjoined start begins a new line; the loop then adds the same place again as a joined
    // point. A 25 degree arc gives the start, points at 0, 10 and 20 degrees, and the end: five in
    // all.
    Append(arcStart.x - kProfileCentre, arcStart.y - kProfileCentre, 0);
    const auto onArc = [&](double a, int joined) {
        Append(arcCentre.x + arcRadius * std::cos(a) - kProfileCentre,
               arcCentre.y + arcRadius * std::sin(a) - kProfileCentre, joined);
    };
    for (double a = aStart; a > aEnd && count < kMaxProfilePoints; a -= kTenDegrees) {
        onArc(a, 1);
    }
    if (count >= kMaxProfilePoints) {
        return true;
    }
    // Uses only the direction of the third click; the distance stays arcRadius.
    onArc(aEnd, 1);
    return false;
}

void RevolvedSolid::RevolveProfile() {
    double a = 0;
    for (int j = 0; j < kRevolutionSteps; ++j) {
        // The angle advances before use, so the first ring stands at 6 degrees, not on the profile
        // itself.
        a += kRevolutionStep;
        for (int i = 0; i < count; ++i) {
            const double x = profile[i].x;
            const double y = profile[i].y;
            mesh[j][i] = axis == kVerticalAxis ? MeshVertex{std::cos(a) * x, y, std::sin(a) * x}
                                               : MeshVertex{x, std::cos(a) * y, std::sin(a) * y};
        }
    }
}

void RevolvedSolid::ProjectMesh() {
    // Only the count that belongs to the current axis has an effect. The angle is worked out
    // afresh from the count, so repeated leaning does not build up in the mesh.
    const double theta = (axis == kVerticalAxis ? tiltCount : turnCount) * kTenDegrees;
    for (int j = 0; j < kRevolutionSteps; ++j) {
        for (int i = 0; i < count; ++i) {
            const MeshVertex& v = mesh[j][i];
            MeshVertex& p = projected[j][i];
            if (axis == kVerticalAxis) {
                const double rho = std::sqrt(v.y * v.y + v.z * v.z);
                p.x = v.x;
                // Equals z * cos(theta) + y * sin(theta). At theta 0 the view is along the axis
                // and rings appear as circles; at 90 degrees, nine steps, y shows in full as a
                // side view.
                p.y = rho * std::sin(std::atan2(v.z, v.y) + theta);
            } else {
                const double rho = std::sqrt(v.x * v.x + v.z * v.z);
                p.x = rho * std::sin(std::atan2(v.z, v.x) + theta);
                p.y = v.y;
            }
        }
    }
}

void RevolvedSolid::TiltSolid(int delta) {
    tiltCount += delta;
    RevolveProfile();
    ProjectMesh();
}

void RevolvedSolid::TurnSolid(int delta) {
    turnCount += delta;
    RevolveProfile();
    ProjectMesh();
}

} // namespace simulations::rotvak
