#include "simulations/geometry/merovan/model/cube_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simulations::merovan {

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 At(const CubeVertex& v) {
    return {v.x, v.y, v.z};
}
Vec3 At(const EdgePoint& p) {
    return {p.x, p.y, p.z};
}

CubeSection FourCorners(const CubeCorners& corners, const std::array<EdgePoint, 4>& points) {
    CubeSection section;
    for (int k = 0; k < 4; ++k) {
        section.vertices[k] = PointOnEdge(corners, points[k].edge, points[k].t);
        section.order[k] = k;
    }
    section.count = 4;
    return section;
}

EdgePoint OnEdge(int edge, double t) {
    EdgePoint p;
    p.edge = edge;
    p.t = t;
    return p;
}

bool HasEdge(const std::array<int, 4>& edges, int edge) {
    return std::find(edges.begin(), edges.end(), edge) != edges.end();
}

// The walk from vertex to vertex across shared faces, without stepping back.
std::array<int, 12> WalkOrder(const CubeSection& section) {
    std::array<int, 12> order{};
    for (int q = 1; q < section.count; ++q) {
        const auto& slots = kEdgeNeighbours[section.vertices[order[q - 1]].edge];
        bool found = false;
        for (int r = 0; r < 6 && !found; ++r) {
            for (int m = 0; m < section.count && !found; ++m) {
                if (slots[r] == section.vertices[m].edge && (q < 2 || m != order[q - 2])) {
                    order[q] = m;
                    found = true;
                }
            }
        }
    }
    return order;
}

// The vertices by their angle about the centroid in the plane, vertex 0
// first. A plane section of a cube is convex, so this goes around it.
std::array<int, 12> AngularOrder(const CubeSection& section, Vec3 normal) {
    Vec3 centre{0, 0, 0};
    for (int i = 0; i < section.count; ++i) {
        centre.x += section.vertices[i].x / section.count;
        centre.y += section.vertices[i].y / section.count;
        centre.z += section.vertices[i].z / section.count;
    }
    const Vec3 u = At(section.vertices[0]) - centre;
    const Vec3 w = Cross(normal, u);
    std::array<double, 8> angle{};
    std::array<int, 12> order{};
    for (int i = 0; i < section.count; ++i) {
        const Vec3 d = At(section.vertices[i]) - centre;
        angle[i] = i == 0 ? 0.0 : std::atan2(Dot(d, w), Dot(d, u));
        if (angle[i] < 0) {
            angle[i] += 2 * std::numbers::pi;
        }
        order[i] = i;
    }
    std::sort(order.begin() + 1, order.begin() + section.count,
              [&](int a, int b) { return angle[a] < angle[b]; });
    return order;
}

// Whether two orders of n vertices both starting at vertex 0 go around the
// polygon the same way or the reverse way.
bool SameCycle(const std::array<int, 12>& a, const std::array<int, 12>& b, int n) {
    bool forward = true, backward = true;
    for (int i = 1; i < n; ++i) {
        forward = forward && a[i] == b[i];
        backward = backward && a[i] == b[n - i];
    }
    return forward || backward;
}

} // namespace

CubeSection SectionFromFace(const CubeCorners& corners, int face) {
    std::array<EdgePoint, 4> points;
    for (int k = 0; k < 4; ++k) {
        const int e = kFaceEdges[face][k];
        const auto& next = kCubeEdges[kFaceEdges[face][(k + 1) % 4]];
        const int first = kCubeEdges[e][0];
        points[k] = OnEdge(e, first == next[0] || first == next[1] ? 0.0 : 1.0);
    }
    return FourCorners(corners, points);
}

CubeSection SectionThroughOppositeEdges(const CubeCorners& corners,
                                        const std::array<EdgePoint, 3>& picked, int a, int c) {
    const int e = picked[a].edge;
    const int f = picked[c].edge;
    return FourCorners(corners, {OnEdge(e, 0), OnEdge(e, 1), OnEdge(f, 0), OnEdge(f, 1)});
}

CubeSection SectionThroughEdge(const CubeCorners& corners, const std::array<EdgePoint, 3>& picked,
                               int a, int b, int c) {
    (void)b;
    const int e = picked[a].edge;
    const int f = picked[c].edge;
    if (f == kOppositeEdge(e)) {
        return SectionThroughOppositeEdges(corners, picked, a, c);
    }
    for (const EdgePartnerRow& row : kEdgePartners[e]) {
        if (row.first != f && row.second != f) {
            continue;
        }
        const int g = row.first == f ? row.second : row.first;
        const double t = row.sign == 1 ? picked[c].t : 1 - picked[c].t;
        const EdgePoint onF = OnEdge(f, picked[c].t);
        const EdgePoint onG = OnEdge(g, t);
        if (row.first == f) {
            return FourCorners(corners, {OnEdge(e, 0), OnEdge(e, 1), onF, onG});
        }
        return FourCorners(corners, {OnEdge(e, 0), OnEdge(e, 1), onG, onF});
    }
    // F shares a face with E: all three points lie on that face, which the
    // face case has already taken.
    return {};
}

CubeSection ComputeSection(const CubeCorners& corners, const std::array<EdgePoint, 3>& picked) {
    for (int face = 0; face < 6; ++face) {
        const auto& edges = kFaceEdges[face];
        if (HasEdge(edges, picked[0].edge) && HasEdge(edges, picked[1].edge) &&
            HasEdge(edges, picked[2].edge)) {
            return SectionFromFace(corners, face);
        }
    }
    constexpr int kPairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& p : kPairs) {
        if (picked[p[0]].edge == picked[p[1]].edge && picked[p[2]].edge != picked[p[0]].edge) {
            return SectionThroughEdge(corners, picked, p[0], p[1], p[2]);
        }
    }

    // The plane n·X = d through the three points, from its normal, so that
    // planes of any direction are met (one solved as z = Ax + By + C has no
    // answer for a plane parallel to z).
    CubeSection section;
    const Vec3 p0 = At(picked[0]);
    const Vec3 normal = Cross(At(picked[1]) - p0, At(picked[2]) - p0);
    const double edgeLength =
        std::sqrt(Dot(At(corners[0]) - At(corners[1]), At(corners[0]) - At(corners[1])));
    const double normalLength = std::sqrt(Dot(normal, normal));
    // Points that coincide or lie on one line fix no plane.
    if (!(normalLength > 1e-9 * edgeLength * edgeLength)) {
        return section;
    }
    const double d = Dot(normal, p0);
    // Signed distances below this count as on the plane.
    const double onPlane = 1e-9 * normalLength * edgeLength;
    for (int q = 0; q < 12; ++q) {
        const Vec3 a = At(corners[kCubeEdges[q][0]]);
        const Vec3 b = At(corners[kCubeEdges[q][1]]);
        double da = Dot(normal, a) - d;
        double db = Dot(normal, b) - d;
        da = std::abs(da) <= onPlane ? 0.0 : da;
        db = std::abs(db) <= onPlane ? 0.0 : db;
        if ((da == 0 && db == 0) || (da > 0 && db > 0) || (da < 0 && db < 0)) {
            // The edge lies in the plane (its corners come from the edges that
            // meet it) or misses it.
            continue;
        }
        const double t = std::clamp(da / (da - db), 0.0, 1.0);
        const EdgePoint x = PointOnEdge(corners, q, t);
        // A plane through a corner meets the corner's three edges there: one
        // vertex.
        bool known = false;
        for (int i = 0; i < section.count && !known; ++i) {
            const Vec3 gap = At(section.vertices[i]) - At(x);
            known = std::sqrt(Dot(gap, gap)) <= 1e-7 * edgeLength;
        }
        if (!known && section.count < 6) {
            section.vertices[section.count++] = x;
        }
    }
    if (section.count < 3) {
        // Only a corner or an edge touched: no polygon.
        section.count = 0;
        return section;
    }
    const std::array<int, 12> walk = WalkOrder(section);
    section.order = AngularOrder(section, normal);
    if (SameCycle(walk, section.order, section.count)) {
        section.order = walk;
    }
    return section;
}

} // namespace simulations::merovan
