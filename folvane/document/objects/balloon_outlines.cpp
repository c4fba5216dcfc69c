/*
 * Supplies the fixed point tables of the five balloon shapes and the triangles that cover them. A
 * table lists the outline on a grid from 0 to 128, with one entry reserved for the tail's tip,
 * which the caller replaces with the real one. BalloonTriangles refers to those entries by index,
 * with the outline's point count as the index of the centre, so tables, tip positions and
 * triangles must be changed together. Both functions index by direction without a check and need a
 * value from 0 to 7.
 */
#include "folvane/document/objects/balloon_outlines.h"

#include <array>

namespace folvane {

namespace {

using P = OutlineTablePoint;
// Grid coordinates are never negative, so -1 cannot be mistaken for an outline point.
constexpr P kTip{-1, -1};

// Rectangle: seven points per direction, the tip marked.
constexpr P kRectangle[8][7] = {
    {{0, 0}, {128, 0}, {128, 128}, {48, 128}, kTip, {16, 128}, {0, 128}},
    {{0, 0}, {128, 0}, {128, 128}, {112, 128}, kTip, {80, 128}, {0, 128}},
    {{0, 0}, {128, 0}, {128, 80}, kTip, {128, 112}, {128, 128}, {0, 128}},
    {{0, 0}, {128, 0}, {128, 16}, kTip, {128, 48}, {128, 128}, {0, 128}},
    {{0, 0}, {80, 0}, kTip, {112, 0}, {128, 0}, {128, 128}, {0, 128}},
    {{0, 0}, {16, 0}, kTip, {48, 0}, {128, 0}, {128, 128}, {0, 128}},
    {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {0, 48}, kTip, {0, 16}},
    {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {0, 112}, kTip, {0, 80}},
};

// Runs clockwise on screen from the top centre, as y grows downward.
constexpr P kEllipse[60] = {
    {64, 0},    {71, 1},   {77, 2},   {84, 4},   {90, 7},   {96, 10},   {102, 13},  {107, 17},
    {112, 22},  {116, 27}, {119, 33}, {122, 39}, {125, 45}, {127, 52},  {128, 58},  {128, 64},
    {128, 71},  {127, 77}, {125, 84}, {122, 90}, {119, 96}, {116, 102}, {112, 107}, {107, 112},
    {102, 116}, {96, 119}, {90, 122}, {84, 125}, {77, 127}, {71, 128},  {64, 128},  {58, 128},
    {52, 127},  {45, 125}, {39, 122}, {33, 119}, {27, 116}, {22, 112},  {17, 107},  {13, 102},
    {10, 96},   {7, 90},   {4, 84},   {2, 77},   {1, 71},   {0, 64},    {1, 58},    {2, 52},
    {4, 45},    {7, 39},   {10, 33},  {13, 27},  {17, 22},  {22, 17},   {27, 13},   {33, 10},
    {39, 7},    {45, 4},   {52, 2},   {58, 1},
};
// Index of the point that becomes the tip, per direction. Direction 0 takes entry 34, (39, 122),
// on the left part of the bottom edge. None is the first or last entry, so the neighbours t - 1
// and t + 1 need no wrapping.
constexpr int kEllipseTips[8] = {34, 26, 19, 11, 4, 55, 51, 40};

// The long straight edges follow entries 4, 9, 14 and 19, the last one running back to entry 0.
// The tail is inserted into one of these.
constexpr P kRounded[20] = {
    {0, 23},    {2, 15},   {7, 7},    {16, 1},    {24, 0},    {104, 0},   {112, 2},
    {120, 7},   {126, 16}, {128, 24}, {128, 104}, {125, 112}, {120, 120}, {111, 126},
    {104, 128}, {24, 128}, {15, 125}, {7, 120},   {1, 111},   {0, 104},
};
// Per direction: the base point after which three points are inserted, and
// those three (the middle one is the tip).
struct RoundedTail {
    // The points are listed in the outline's own clockwise order, so on the bottom edge first lies
    // to the right of last.
    int after;
    P first, last;
};
constexpr RoundedTail kRoundedTails[8] = {
    {14, {52, 128}, {24, 128}}, {14, {104, 128}, {76, 128}}, {9, {128, 76}, {128, 104}},
    {9, {128, 24}, {128, 52}},  {4, {76, 0}, {104, 0}},      {4, {24, 0}, {52, 0}},
    {19, {0, 52}, {0, 24}},     {19, {0, 104}, {0, 76}},
};

// Even entries are the outer spikes and odd ones the inner notches; the triangles rely on this
// alternation.
constexpr P kBurst[48] = {
    {6, 5},     {24, 15},   {33, 0},    {43, 17},  {49, 6},   {53, 14},  {64, 1},   {81, 17},
    {87, 9},    {94, 15},   {105, 3},   {105, 11}, {122, 3},  {117, 28}, {124, 31}, {111, 41},
    {126, 46},  {111, 53},  {119, 58},  {111, 65}, {126, 72}, {111, 95}, {125, 99}, {112, 104},
    {124, 118}, {106, 117}, {107, 126}, {93, 115}, {94, 127}, {77, 109}, {71, 125}, {62, 113},
    {48, 123},  {43, 111},  {30, 125},  {29, 112}, {13, 124}, {15, 112}, {2, 112},  {16, 92},
    {2, 80},    {16, 73},   {6, 68},    {20, 63},  {3, 53},   {16, 43},  {2, 32},   {13, 24},
};
// These are all even, so the tail is a spike drawn out and needs no triangles of its own.
constexpr int kBurstTips[8] = {34, 28, 22, 14, 8, 2, 46, 38};

// Runs counterclockwise on screen from the left middle, again with outer points at even entries
// and inner ones at odd.
constexpr P kFlower[32] = {
    {0, 64},   {17, 73},  {5, 88},   {24, 90},  {19, 109},  {37, 103}, {40, 123}, {55, 110},
    {64, 127}, {73, 110}, {88, 123}, {90, 103}, {109, 109}, {103, 90}, {123, 88}, {110, 73},
    {127, 64}, {110, 55}, {123, 40}, {103, 37}, {109, 19},  {90, 24},  {88, 5},   {73, 17},
    {64, 0},   {55, 17},  {40, 5},   {37, 24},  {19, 19},   {24, 37},  {5, 40},   {17, 55},
};
constexpr int kFlowerTips[8] = {6, 10, 14, 18, 22, 26, 30, 2};

// A base table whose entry tips[direction] is the tip.
template <std::size_t N> int withTipAt(const P (&base)[N], int tip, P* out, int& tipIndex) {
    for (std::size_t i = 0; i < N; ++i) {
        // The tip's entry keeps its ordinary grid point here; only tipIndex marks it.
        out[i] = base[i];
    }
    tipIndex = tip;
    return static_cast<int>(N);
}

// The first of the three inserted points of the rounded rectangle.
int roundedInsert(int32_t direction) {
    return kRoundedTails[direction].after + 1;
}

} // namespace

int BalloonOutlineTable(int32_t type, int32_t direction, OutlineTablePoint* out, int& tipIndex,
                        OutlineTablePoint& centre) {
    // The rectangle's triangles use no centre, so its entry is just the corner (0, 0). The other
    // shapes fan out from the middle of the grid.
    centre = type == 0 ? P{0, 0} : P{64, 64};
    switch (type) {
    case 0:
        for (int i = 0; i < 7; ++i) {
            out[i] = kRectangle[direction][i];
            if (out[i].x < 0) {
                tipIndex = i;
            }
        }
        return 7;
    case 1:
        return withTipAt(kEllipse, kEllipseTips[direction], out, tipIndex);
    case 2: {
        const RoundedTail& tail = kRoundedTails[direction];
        int n = 0;
        // Three points join the 20, making 23. For direction 0 they follow entry 14, so the tail's
        // base points sit at 15 and 17 and the tip at 16.
        for (int i = 0; i < 20; ++i) {
            out[n++] = kRounded[i];
            if (i == tail.after) {
                out[n++] = tail.first;
                tipIndex = n;
                out[n++] = kTip;
                out[n++] = tail.last;
            }
        }
        return n;
    }
    case 3:
        return withTipAt(kBurst, kBurstTips[direction], out, tipIndex);
    case 4:
        return withTipAt(kFlower, kFlowerTips[direction], out, tipIndex);
    default:
        return 0;
    }
}

int BalloonTriangles(int32_t type, int32_t direction, OutlineTriangle* out) {
    int count = 0;
    const auto add = [&](int a, int b, int c) {
        // The caller's array needs room for 60 triangles, the count of the ellipse; the other
        // shapes give fewer.
        out[count++] = {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)};
    };
    switch (type) {
    case 0:
        // The two directions on one edge have their points at the same indices and share a case.
        // The first two triangles form the box, the third the tail.
        switch (direction / 2) {
        case 0:
            add(0, 1, 2), add(0, 2, 6), add(5, 3, 4);
            break;
        case 1:
            add(0, 5, 6), add(0, 1, 5), add(2, 3, 4);
            break;
        case 2:
            add(0, 4, 5), add(0, 5, 6), add(1, 2, 3);
            break;
        default:
            add(0, 1, 2), add(0, 2, 3), add(5, 6, 4);
            break;
        }
        break;
    case 1: {
        // A fan from the centre; the two triangles beside the tip become one
        // across its base, and the tail is one more.
        const int t = kEllipseTips[direction];
        for (int i = 0; i < 60; ++i) {
            if (i == t - 1 || i == t) {
                continue;
            }
            add(60, i, (i + 1) % 60);
        }
        // For direction 0 the tip is entry 34: the loop skips 33 and 34, this adds (60, 33, 35)
        // and the next line the tail (33, 34, 35).
        add(60, t - 1, t + 1);
        add(t - 1, t, t + 1);
        break;
    }
    case 2: {
        // The four fan triangles touching the inserted points become one.
        const int s = roundedInsert(direction);
        for (int i = 0; i < 23; ++i) {
            if (i >= s - 1 && i <= s + 2) {
                continue;
            }
            add(23, i, (i + 1) % 23);
        }
        // The wrap matters for the left edge: there s is 20, so the point after the tail is 23 %
        // 23 = 0.
        add(23, s - 1, (s + 3) % 23);
        add(s, s + 1, s + 2);
        break;
    }
    case 3:
        // The spikes, then the fan over the inner points.
        for (int i = 1; i < 48; i += 2) {
            // Each spike is an outer point between its two notches; the last is (47, 0, 1).
            add(i, (i + 1) % 48, (i + 2) % 48);
        }
        for (int i = 1; i < 48; i += 2) {
            add(48, i, (i + 2) % 48);
        }
        break;
    case 4:
        for (int i = 1; i < 32; i += 2) {
            add(i, (i + 1) % 32, (i + 2) % 32);
        }
        // Unlike the burst, this fan takes in the outer points too, so it overlaps the petals.
        for (int i = 0; i < 32; ++i) {
            add(32, i, (i + 1) % 32);
        }
        break;
    default:
        break;
    }
    return count;
}

} // namespace folvane
