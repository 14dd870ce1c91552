/*
 * Finds solid boxes in meshes and uses them to tell which other boxes cannot be seen. SolidBoxOf
 * works on a mesh alone; OcclusionBuffer works on one view at a time: Begin stores the view and
 * empties a coarse screen grid, AddBox draws boxes into it, and Hidden reads it. The grid holds
 * inverse depth, which is linear across the screen for a flat face, so a plane needs three numbers
 * and 0 means nothing covers the cell. Begin has to come first, since the other two use its
 * matrix, near depth and grid height.
 */
#include "frontend/window/Occlusion.h"

#include "platform/core/Vector4.h"
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend
{

namespace
{
using platform::Bounds;
using platform::Matrix4x4;
using platform::Vector3;
using platform::Vector4;

// Beyond this the search for a box costs more than the mesh could hide.
constexpr size_t kMostTriangles = 96;
// Bounds the candidates: eight planes give 28 pairs on an axis, so at most 28 * 28 * 28 = 21952
// boxes are tried.
constexpr size_t kMostPlanes = 8; // per axis
// Serves two measures: the slack of a normal's cosine, and a distance in mesh units when plane
// positions and face extents are compared.
constexpr float kFlat = 1e-4f;

// One triangle lying square to an axis, kept as its bounding rectangle and true area. Index 0 of
// low and high runs along (axis + 1) % 3 and index 1 along (axis + 2) % 3; the coverage test in
// SolidBoxOf relies on that order.
struct Face
{
    int axis;
    bool positive;
    float at;
    float low[2], high[2]; // along the two other axes
    float area;
};

float Along(const Vector3& aVector, int anAxis)
{
    return anAxis == 0 ? aVector.x : anAxis == 1 ? aVector.y : aVector.z;
}

// A matrix row times a point whose fourth coordinate is 1. With row 3 of the view-projection this
// is the clip w, used as depth all through this code; rows 0 and 1 give clip x and y before the
// divide.
float W(const Vector4& aRow, const Vector3& aPoint)
{
    return aRow.x * aPoint.x + aRow.y * aPoint.y + aRow.z * aPoint.z + aRow.w;
}

struct Point
{
    float x, y;
};

// Twice the signed area of the triangle o, a, b: positive for a left turn. (0,0), (1,0), (0,1)
// gives 1.
float Turn(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise convex hull (monotone chain); collinear points dropped.
std::vector<Point> Hull(std::vector<Point> aPoints)
{
    std::sort(aPoints.begin(), aPoints.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Too few points to enclose anything; AddBox tests the size of what comes back.
    if (aPoints.size() < 3)
        return aPoints;
    std::vector<Point> hull(aPoints.size() * 2);
    size_t k = 0;
    for (const Point& p : aPoints)
    {
        // Dropping on zero as well as on a right turn removes collinear and repeated points.
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    // The last sorted point already ends the lower chain, so the way back starts one before it.
    // The limit k + 1 keeps this pass from eating into the lower chain.
    for (size_t i = aPoints.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], aPoints[i]) <= 0.0f)
            --k;
        hull[k++] = aPoints[i];
    }
    // The way back ends on the starting point again, so the last entry is dropped. Points all on
    // one line leave two entries.
    hull.resize(k - 1);
    return hull;
}

// Edge p -> q of a counter-clockwise polygon as a x + b y + c, positive inside.
struct Edge
{
    // Not normalised: At returns the distance times the edge's length. From (0,0) to (2,0) the
    // edge is a = 0, b = 2, c = 0, and At(1, 1) is 2. Margins in cells are therefore scaled by |a|
    // + |b|.
    float a, b, c;
    Edge(const Point& p, const Point& q) : a(p.y - q.y), b(q.x - p.x), c(p.x * q.y - p.y * q.x) {}
    float At(float x, float y) const { return a * x + b * y + c; }
};
} // namespace

// Collects the triangles square to an axis, then tries boxes spanned by two of their planes per
// axis, largest volume first. aBox is written only when the result is true.
bool SolidBoxOf(const platform::Mesh& aMesh, Bounds& aBox)
{
    const auto& vertices = aMesh.Vertices();
    const auto& triangles = aMesh.Triangles();
    // The list holds indices, three to a triangle, so the limit is 288 entries.
    if (triangles.empty() || triangles.size() > kMostTriangles * 3)
        return false;
    // The triangles that lie flat on a plane square to an axis, facing out along it.
    std::vector<Face> faces;
    std::array<std::vector<float>, 3> planes;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        Vector3 p[3];
        for (size_t k = 0; k < 3; ++k)
        {
            const int index = triangles[i + k];
            if (index < 0 || static_cast<size_t>(index) >= vertices.size())
                return false;
            p[k] = vertices[static_cast<size_t>(index)];
        }
        // Cross(b - a, c - a) points to the side a triangle shows.
        const Vector3 normal = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
        const float length = normal.Magnitude();
        // A triangle without area has no direction, and the length is a divisor below.
        if (length < 1e-8f)
            continue;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float along = Along(normal, axis) / length;
            // The cosine between normal and axis must reach 0.9999, a tilt of about 0.8 degrees at
            // most.
            if (std::abs(along) < 1.0f - kFlat)
                continue;
            Face face{axis, along > 0.0f, Along(p[0], axis), {}, {}, length * 0.5f};
            for (int other = 0; other < 2; ++other)
            {
                const int o = (axis + 1 + other) % 3;
                face.low[other] = std::min({Along(p[0], o), Along(p[1], o), Along(p[2], o)});
                face.high[other] = std::max({Along(p[0], o), Along(p[1], o), Along(p[2], o)});
            }
            faces.push_back(face);
            auto& list = planes[static_cast<size_t>(axis)];
            // Planes closer than the tolerance count as one, so rounding in the vertices does not
            // use up the plane limit.
            if (std::none_of(list.begin(), list.end(),
                             [&](float anAt) { return std::abs(anAt - face.at) < kFlat; }))
                list.push_back(face.at);
        }
    }
    for (auto& list : planes)
    {
        if (list.size() < 2 || list.size() > kMostPlanes)
            return false;
        // Ascending order makes every pair below come out as low, high, which keeps extents and
        // volumes positive.
        std::sort(list.begin(), list.end());
    }
    // Every box the planes make, largest first: the first whose six sides are wholly covered.
    struct Candidate
    {
        float low[3], high[3], volume;
    };
    std::vector<Candidate> candidates;
    auto pairs = [&](int anAxis, auto&& aNext)
    {
        const auto& list = planes[static_cast<size_t>(anAxis)];
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                aNext(list[i], list[j]);
    };
    pairs(0,
          [&](float x0, float x1)
          {
              pairs(1,
                    [&](float y0, float y1)
                    {
                        pairs(2,
                              [&](float z0, float z1) {
                                  candidates.push_back(
                                      {{x0, y0, z0}, {x1, y1, z1}, (x1 - x0) * (y1 - y0) * (z1 - z0)});
                              });
                    });
          });
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.volume > b.volume; });
    for (const Candidate& box : candidates)
    {
        bool closed = true;
        for (int side = 0; side < 6 && closed; ++side)
        {
            // Sides run 0 = low x, 1 = high x, 2 = low y up to 5 = high z. A low side needs faces
            // pointing down its axis, a high side faces pointing up it.
            const int axis = side / 2;
            const bool positive = side % 2 == 1;
            const float at = positive ? box.high[axis] : box.low[axis];
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float want = (box.high[u] - box.low[u]) * (box.high[v] - box.low[v]);
            float covered = 0.0f;
            // Only triangles lying within the side count, with their whole area. A side of 2 by 3
            // wants 6; its two triangles of 3 each reach that, and the tolerance accepts 5.994.
            for (const Face& face : faces)
                if (face.axis == axis && face.positive == positive && std::abs(face.at - at) < kFlat &&
                    face.low[0] >= box.low[u] - kFlat && face.high[0] <= box.high[u] + kFlat &&
                    face.low[1] >= box.low[v] - kFlat && face.high[1] <= box.high[v] + kFlat)
                    covered += face.area;
            closed = covered >= want * (1.0f - 1e-3f);
        }
        if (closed)
        {
            aBox.SetMinMax({box.low[0], box.low[1], box.low[2]}, {box.high[0], box.high[1], box.high[2]});
            return true;
        }
    }
    return false;
}

void OcclusionBuffer::Begin(const Matrix4x4& aViewProjection, float anAspect)
{
    pViewProjection = aViewProjection;
    // An aspect of 16:9 gives 160 / 1.778 = 90 rows. The lower bound on the aspect avoids dividing
    // by zero, and the clamp keeps the grid between 1 and 640 rows.
    pHeight = std::clamp(static_cast<int>(std::lround(kWidth / std::max(anAspect, 1e-3f))), 1, kWidth * 4);
    pCells.assign(static_cast<size_t>(kWidth * pHeight), 0.0f);
    pEmpty = true;
    // The ray through a point of the screen, per unit of depth (clip w): the world points two depths
    // along it differ by that much.
    const Matrix4x4 inverse = aViewProjection.Inverse();
    const Vector4 depthRow = aViewProjection.GetRow(3);
    auto ray = [&](float x, float y)
    {
        // Two points at the same place on the screen, divided by their difference in depth. This
        // needs a perspective matrix: w must change along the ray.
        const Vector3 a = inverse.MultiplyPoint({x, y, 0.0f});
        const Vector3 b = inverse.MultiplyPoint({x, y, 0.5f});
        return (b - a) / (W(depthRow, b) - W(depthRow, a));
    };
    // This displacement is linear in screen x and y, so three samples describe the ray through any
    // grid corner.
    const Vector3 centre = ray(0.0f, 0.0f);
    const Vector3 alongX = ray(1.0f, 0.0f) - centre;
    const Vector3 alongY = ray(0.0f, 1.0f) - centre;
    const Vector3 onAxis = inverse.MultiplyPoint({0.0f, 0.0f, 0.0f});
    // Going back along the central ray by a point's own depth reaches depth 0, which is the eye.
    pEye = onAxis - centre * W(depthRow, onAxis);
    // In grid corners: x = -1 + 2 gx / width.
    pRay0 = centre - alongX - alongY;
    pRayX = alongX * (2.0f / kWidth);
    pRayY = alongY * (2.0f / static_cast<float>(pHeight));
    pNear = W(depthRow, inverse.MultiplyPoint({0.0f, 0.0f, -1.0f}));
}

// Projects the box to a convex outline, samples inverse depth at the grid corners inside it, then
// fills the cells whose four corners all have a value. Parts before the near plane are cut off
// first.
void OcclusionBuffer::AddBox(const Matrix4x4& aWorld, const Bounds& aLocal)
{
    const Vector4 rowX = pViewProjection.GetRow(0);
    const Vector4 rowY = pViewProjection.GetRow(1);
    const Vector4 rowW = pViewProjection.GetRow(3);
    const Vector3 low = aLocal.Min(), high = aLocal.Max();
    Vector3 corners[8];
    float depths[8];
    for (int k = 0; k < 8; ++k)
    {
        // The bits of k pick the high end per axis: 5 = 1 + 4 is high x, low y, high z. The edge
        // and face loops below build corner numbers the same way.
        corners[k] = aWorld.MultiplyPoint3x4(
            {(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z});
        depths[k] = W(rowW, corners[k]);
    }
    // What the GPU would clip away shows the box's inside: only what lies past the near plane counts.
    const float nearest = pNear * 1.01f + 1e-4f;
    const float height = static_cast<float>(pHeight);
    auto toGrid = [&](const Vector3& aPoint, float aDepth) -> Point
    {
        return {(W(rowX, aPoint) / aDepth + 1.0f) * 0.5f * kWidth,
                (W(rowY, aPoint) / aDepth + 1.0f) * 0.5f * height};
    };
    std::vector<Point> outline, cut;
    for (int k = 0; k < 8; ++k)
        if (depths[k] >= nearest)
            outline.push_back(toGrid(corners[k], depths[k]));
    if (outline.empty())
        return;
    for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
        {
            // Setting a bit that is already set gives k again, so each of the twelve edges is met
            // once, from its low end.
            const int other = k | bit;
            if (other == k || (depths[k] >= nearest) == (depths[other] >= nearest))
                continue;
            // Depth is linear along an edge, so this is the crossing itself: with nearest 1 and
            // ends at 0.5 and 2.5, t = 0.25. The ends lie on different sides, so the divisor is
            // not zero.
            const float t = (nearest - depths[k]) / (depths[other] - depths[k]);
            const Point p = toGrid(corners[k] + (corners[other] - corners[k]) * t, nearest);
            outline.push_back(p);
            cut.push_back(p);
        }
    const std::vector<Point> hull = Hull(outline);
    if (hull.size() < 3)
        return;

    // The faces turned to the eye: the ray through a point of the outline enters the box at the farthest
    // of their planes, so its inverse depth is the least of theirs.
    const Vector3 middle = aWorld.MultiplyPoint3x4(aLocal.center);
    Plane fronts[6];
    int frontCount = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side : {0, bit})
        {
            const Vector3& q = corners[side];
            Vector3 normal = Vector3::Cross(corners[side | u] - q, corners[side | v] - q);
            // Turned away from the middle of the box, so the test holds for mirrored placements
            // too.
            if (Vector3::Dot(normal, q - middle) < 0.0f)
                normal = normal * -1.0f;
            const float toEye = Vector3::Dot(normal, q - pEye);
            // Negative means the eye is on the outer side. Faces seen edge-on are left out as
            // well, since toEye is the divisor in the next step.
            if (toEye > -1e-6f * normal.Magnitude())
                continue;
            // A point at depth d on a ray is eye + d * ray. Put into the plane's equation this
            // gives 1 / d = normal . ray / toEye, which is linear in the grid coordinates.
            fronts[frontCount++] = {Vector3::Dot(normal, pRayX) / toEye, Vector3::Dot(normal, pRayY) / toEye,
                                    Vector3::Dot(normal, pRay0) / toEye};
        }
    }
    if (frontCount == 0)
        return; // the eye is inside

    std::vector<Edge> edges;
    for (size_t i = 0; i < hull.size(); ++i)
        edges.emplace_back(hull[i], hull[(i + 1) % hull.size()]);
    // Where the near plane cuts the box: a cell touching that shows the inside. Grown by a cell, a corner
    // outside it has all four cells round it clear.
    std::vector<Edge> cutEdges;
    float cutLow[2] = {1e30f, 1e30f}, cutHigh[2] = {-1e30f, -1e30f};
    for (const Point& p : cut)
    {
        cutLow[0] = std::min(cutLow[0], p.x - 1.0f);
        cutLow[1] = std::min(cutLow[1], p.y - 1.0f);
        cutHigh[0] = std::max(cutHigh[0], p.x + 1.0f);
        cutHigh[1] = std::max(cutHigh[1], p.y + 1.0f);
    }
    if (cut.size() >= 3)
    {
        const std::vector<Point> cutHull = Hull(cut);
        for (size_t i = 0; cutHull.size() >= 3 && i < cutHull.size(); ++i)
        {
            Edge edge(cutHull[i], cutHull[(i + 1) % cutHull.size()]);
            // Moves the edge out by a cell in both x and y, whatever its slope.
            edge.c += std::abs(edge.a) + std::abs(edge.b);
            cutEdges.push_back(edge);
        }
    }

    float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
    for (const Point& p : hull)
    {
        lowX = std::min(lowX, p.x);
        lowY = std::min(lowY, p.y);
        highX = std::max(highX, p.x);
        highY = std::max(highY, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::ceil(lowX)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(lowY)));
    // Grid corners, not cells: 160 cells have corners 0 to 160, so the upper limit is kWidth
    // itself.
    const int x1 = std::min(kWidth, static_cast<int>(std::floor(highX)));
    const int y1 = std::min(pHeight, static_cast<int>(std::floor(highY)));
    if (x1 <= x0 || y1 <= y0)
        return;
    const int span = x1 - x0 + 1;
    // -1 marks a corner without cover; the minimum taken over a cell then rules out every cell
    // touching it.
    pCorners.assign(static_cast<size_t>(span * (y1 - y0 + 1)), -1.0f);
    constexpr float kInside = 1e-3f;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            bool inside = true;
            for (const Edge& edge : edges)
                if (edge.At(fx, fy) < kInside * (std::abs(edge.a) + std::abs(edge.b)))
                {
                    inside = false;
                    break;
                }
            if (!inside)
                continue;
            if (!cut.empty() && fx >= cutLow[0] && fx <= cutHigh[0] && fy >= cutLow[1] && fy <= cutHigh[1])
            {
                // When the cut has too few points for a hull there are no edges to test, and the
                // whole grown rectangle is left open.
                bool inCut = true;
                for (const Edge& edge : cutEdges)
                    inCut = inCut && edge.At(fx, fy) >= 0.0f;
                if (inCut)
                    continue;
            }
            float inverse = 1e30f;
            for (int i = 0; i < frontCount; ++i)
                inverse = std::min(inverse, fronts[i].a * fx + fronts[i].b * fy + fronts[i].c);
            if (inverse > 0.0f)
                pCorners[static_cast<size_t>((y - y0) * span + (x - x0))] = inverse;
        }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const size_t at = static_cast<size_t>((y - y0) * span + (x - x0));
            // The outline is convex, so four corners inside mean the whole cell is inside. The
            // least of several linear functions has its minimum over a cell at a corner, so these
            // four samples bound the depth everywhere in it.
            const float farthest =
                std::min({pCorners[at], pCorners[at + 1], pCorners[at + static_cast<size_t>(span)],
                          pCorners[at + static_cast<size_t>(span) + 1]});
            if (farthest <= 0.0f)
                continue;
            float& cell = pCells[static_cast<size_t>(y * kWidth + x)];
            // The nearest cover wins. Partial covers are not added up: two boxes that each cover
            // half a cell leave it open.
            cell = std::max(cell, farthest);
            pEmpty = false;
        }
}

// Projects the eight corners to a rectangle of cells and compares all of them with the box's
// nearest depth. One open or farther cell is enough to return false.
bool OcclusionBuffer::Hidden(const Bounds& aBox) const
{
    if (pEmpty)
        return false;
    const Vector4 rowX = pViewProjection.GetRow(0);
    const Vector4 rowY = pViewProjection.GetRow(1);
    const Vector4 rowW = pViewProjection.GetRow(3);
    const Vector3 low = aBox.Min(), high = aBox.Max();
    float nearest = 1e30f;
    float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
    const float height = static_cast<float>(pHeight);
    for (int k = 0; k < 8; ++k)
    {
        const Vector3 p{(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
        const float depth = W(rowW, p);
        // A corner before the near plane has no usable projection, so the box is taken as visible.
        if (depth < pNear)
            return false;
        nearest = std::min(nearest, depth);
        const float x = (W(rowX, p) / depth + 1.0f) * 0.5f * kWidth;
        const float y = (W(rowY, p) / depth + 1.0f) * 0.5f * height;
        lowX = std::min(lowX, x);
        lowY = std::min(lowY, y);
        highX = std::max(highX, x);
        highY = std::max(highY, y);
    }
    // Every cell the rectangle touches: x from 10.2 to 12.0 gives cells 10 and 11.
    const int x0 = std::max(0, static_cast<int>(std::floor(lowX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lowY)));
    const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(highX)) - 1);
    const int y1 = std::min(pHeight - 1, static_cast<int>(std::ceil(highY)) - 1);
    // Off the screen there is nothing to compare; leaving such boxes out is not decided here.
    if (x1 < x0 || y1 < y0)
        return false;
    // Something nearer must cover every cell, with room for rounding.
    const float needed = 1.0f / nearest * 1.0005f;
    for (int y = y0; y <= y1; ++y)
    {
        const float* row = &pCells[static_cast<size_t>(y * kWidth)];
        // Larger means nearer. A box at depth 20 needs more than 0.050025: a cell covered at depth
        // 10 holds 0.1 and passes, an empty one holds 0 and fails.
        for (int x = x0; x <= x1; ++x)
            if (row[x] <= needed)
                return false;
    }
    return true;
}

} // namespace frontend
