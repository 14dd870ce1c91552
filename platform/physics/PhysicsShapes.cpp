// Shapes of the colliders: what Bullet simulates and sweeps, and the exact ray and sphere tests the
// scene queries run on them (so their rules, such as front faces only, are ours and not Bullet's).
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterController.h"

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{
// Floor for half extents and radii, applied alike in ComputeGeometry and BuildShape, so a collider
// of zero size or zero scale still has a little thickness and Bullet and the scene queries agree
// on it.
constexpr float kMinimumExtent = 0.0005f;
constexpr float kPi = 3.14159265358979323846f;

Vector3 Abs(const Vector3& aVector)
{
    return {std::fabs(aVector.x), std::fabs(aVector.y), std::fabs(aVector.z)};
}

float MaxComponent(const Vector3& aVector)
{
    return std::max(aVector.x, std::max(aVector.y, aVector.z));
}

// Axis 0 is x and axis 2 is z; every other value gives y.
Vector3 AxisUnit(int anAxis)
{
    return anAxis == 0 ? Vector3::right : (anAxis == 2 ? Vector3::forward : Vector3::up);
}

// World box around a box of half extents aHalf turned by aRotation.
Vector3 RotatedExtents(const Quaternion& aRotation, const Vector3& aHalf)
{
    // Each half edge is turned on its own and the absolute parts are summed, which gives the
    // farthest corner on each world axis. With half extents (1, 2, 3) and a quarter turn about z,
    // x becomes (0, 1, 0) and y becomes (-2, 0, 0), so the result is (2, 1, 3).
    const Vector3 x = aRotation * Vector3(aHalf.x, 0, 0);
    const Vector3 y = aRotation * Vector3(0, aHalf.y, 0);
    const Vector3 z = aRotation * Vector3(0, 0, aHalf.z);
    return Abs(x) + Abs(y) + Abs(z);
}

// Projects aPoint on the line and clamps to the ends. From (0,0,0) to (4,0,0), the point (5,1,0)
// gives t = 20 / 16 = 1.25, clamped to 1, so the answer is the far end.
Vector3 ClosestOnSegment(const Vector3& aPoint, const Vector3& anA, const Vector3& aB)
{
    const Vector3 ab = aB - anA;
    // This is the squared length, the divisor the projection needs, so no square root is taken.
    const float length = ab.SqrMagnitude();
    // A segment with no length would divide by zero below. Spheres come through here as a matter
    // of course, because ComputeGeometry puts both their segment ends on the centre.
    if (length < 1e-12f)
        return anA;
    const float t = std::clamp(Vector3::Dot(aPoint - anA, ab) / length, 0.0f, 1.0f);
    return anA + ab * t;
}

// The nearest point of triangle abc to aPoint, by the region of the triangle it falls in.
Vector3 ClosestOnTriangle(const Vector3& aPoint, const Vector3& anA, const Vector3& aB, const Vector3& aC)
{
    const Vector3& a = anA;
    const Vector3& b = aB;
    const Vector3& c = aC;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = aPoint - a;
    // d1 to d6 are the dot products of the two edges from a with the vectors from each corner to
    // the point. The corner and edge regions are ruled out one by one, and the weights va, vb and
    // vc are reused at the end, so the order of the tests matters.
    const float d1 = Vector3::Dot(ab, ap);
    const float d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3 bp = aPoint - b;
    const float d3 = Vector3::Dot(ab, bp);
    const float d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    // vc is the unscaled weight of corner c, and it is not positive when the point lies beyond
    // edge ab. For a (0,0,0), b (4,0,0), c (0,4,0) and the point (1,-1,0), d1 = 4 and d3 = -12, vc
    // = -64, and the result is a quarter of the way along ab, at (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = aPoint - c;
    const float d5 = Vector3::Dot(ab, cp);
    const float d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The point projects inside the triangle, so the three weights are scaled to sum to one. With
    // the same triangle and the point (1,1,5), va = 128 and vb = vc = 64, which gives (1,1,0).
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Distance along a unit ray to the front side of triangle abc (clockwise seen from the front).
bool RayTriangleFront(const Vector3& anOrigin, const Vector3& aDirection, const Vector3& anA,
                      const Vector3& aB, const Vector3& aC, float aMaxDistance, float& aDistance,
                      Vector3& aNormal)
{
    const Vector3& a = anA;
    const Vector3& b = aB;
    const Vector3& c = aC;
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 n = Vector3::Cross(e1, e2);
    if (Vector3::Dot(aDirection, n) >= 0.0f)
        return false; // seen from behind, or edge-on
    const Vector3 p = Vector3::Cross(aDirection, e2);
    // det equals minus the dot product of the direction and n, so it is positive once the facing
    // test has passed. The check that follows only guards the division against tiny triangles and
    // grazing rays.
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-20f)
        return false;
    const float inverse = 1.0f / det;
    const Vector3 s = anOrigin - a;
    // u and v are the weights of corners b and c at the point where the ray crosses the plane. The
    // crossing lies in the triangle when neither is negative and their sum is at most one, give or
    // take kEdge.
    const float u = Vector3::Dot(s, p) * inverse;
    constexpr float kEdge = 1e-6f; // rays through a shared edge hit one of its triangles
    if (u < -kEdge || u > 1.0f + kEdge)
        return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(aDirection, q) * inverse;
    if (v < -kEdge || u + v > 1.0f + kEdge)
        return false;
    const float t = Vector3::Dot(e2, q) * inverse;
    // Triangles behind the origin or past the limit are misses. The outputs are written only after
    // this last test, so a miss leaves the caller's values alone.
    if (t < 0.0f || t > aMaxDistance)
        return false;
    aDistance = t;
    aNormal = n.Normalized();
    return true;
}

// Needs a unit direction, since the quadratic is solved without its leading coefficient. From
// (0,0,-5) along +z at a unit sphere on the origin, b = -5, c = 24, the discriminant is 1 and the
// distance is 5 - 1 = 4. There is no distance limit here; callers apply their own.
bool RaySphere(const Vector3& anOrigin, const Vector3& aDirection, const Vector3& aCenter, float aRadius,
               float& aDistance)
{
    const Vector3 oc = anOrigin - aCenter;
    const float b = Vector3::Dot(oc, aDirection);
    const float c = oc.SqrMagnitude() - aRadius * aRadius;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    // Only the nearer root, the entry point, is used. It is negative when the origin is inside the
    // sphere or the sphere is behind, and both count as a miss.
    const float t = -b - std::sqrt(discriminant);
    if (t < 0.0f)
        return false;
    aDistance = t;
    return true;
}

// Ray against a capsule whose inside the origin is not in.
bool RayCapsule(const Vector3& anOrigin, const Vector3& aDirection, const Vector3& anA, const Vector3& aB,
                float aRadius, float& aDistance)
{
    // The capsule is treated as two end spheres and a cylinder side, and the nearest entry among
    // them wins. That holds only for an origin outside the capsule: from inside the side, an end
    // sphere's hidden inner surface could be reported, which is why RaycastGeometry checks first.
    float best = Mathf::Infinity;
    float t = 0.0f;
    if (RaySphere(anOrigin, aDirection, anA, aRadius, t))
        best = std::min(best, t);
    if (RaySphere(anOrigin, aDirection, aB, aRadius, t))
        best = std::min(best, t);
    const Vector3 axis = aB - anA;
    const float axisLength2 = axis.SqrMagnitude();
    if (axisLength2 > 1e-12f)
    {
        // The side: points at distance aRadius from the axis line, between the two ends.
        const Vector3 oa = anOrigin - anA;
        // The quadratic is multiplied through by the squared axis length, so the axis need not be
        // normalized. For ends (0,-1,0) and (0,1,0), radius 0.5 and a ray from (-3,0,0) along +x,
        // qa = 4, qb = -12, qc = 35 and h = 4, so side = (12 - 2) / 4 = 2.5.
        const float ad = Vector3::Dot(axis, aDirection);
        const float ao = Vector3::Dot(axis, oa);
        const float qa = axisLength2 - ad * ad;
        const float qb = axisLength2 * Vector3::Dot(oa, aDirection) - ao * ad;
        const float qc = axisLength2 * oa.SqrMagnitude() - ao * ao - aRadius * aRadius * axisLength2;
        const float h = qb * qb - qa * qc;
        // qa falls to zero when the ray runs parallel to the axis. Such a ray can enter from
        // outside only through an end sphere, and those are already tested.
        if (qa > 1e-12f && h >= 0.0f)
        {
            const float side = (-qb - std::sqrt(h)) / qa;
            // Position of the hit along the axis, scaled by the axis length, so the range from 0
            // to axisLength2 lies between the two ends. Hits outside it are on the endless
            // cylinder but not on the capsule.
            const float along = ao + side * ad;
            if (side >= 0.0f && along > 0.0f && along < axisLength2)
                best = std::min(best, side);
        }
    }
    if (!std::isfinite(best))
        return false;
    aDistance = best;
    return true;
}

// Keeps the closest front-face hit among the triangles it is handed. Ray and triangles must be in
// the same space, which is the collider's local one here.
class NearestTriangle : public btTriangleCallback
{
public:
    NearestTriangle(const Vector3& anOrigin, const Vector3& aDirection, float aMaxDistance)
        : origin(anOrigin), direction(aDirection), distance(aMaxDistance)
    {
    }
    void processTriangle(btVector3* aTriangle, int, int aTriangleIndex) override
    {
        float t = 0.0f;
        Vector3 n;
        // The best distance so far is passed as the limit, so farther triangles are rejected
        // early. Equal distances go to the lower index, which makes the result independent of the
        // order Bullet visits triangles in: after triangle 7 at distance 2, triangle 3 at distance
        // 2 replaces it and triangle 9 does not. The hit flag lets a first hit exactly at the
        // limit count.
        if (RayTriangleFront(origin, direction, FromBullet(aTriangle[0]), FromBullet(aTriangle[1]),
                             FromBullet(aTriangle[2]), distance, t, n) &&
            (!hit || t < distance || (t == distance && aTriangleIndex < triangle)))
        {
            hit = true;
            distance = t;
            normal = n;
            triangle = aTriangleIndex;
        }
    }

    Vector3 origin;
    Vector3 direction;
    float distance;
    bool hit = false;
    Vector3 normal;
    int triangle = -1;
};

// Tests a sphere against triangle surfaces only; being enclosed by them without reaching one is
// not a touch. The callback cannot stop Bullet's walk, so once a touch is found the remaining
// calls return at once.
class TouchingTriangle : public btTriangleCallback
{
public:
    TouchingTriangle(const Vector3& aCenter, float aRadius) : center(aCenter), radius(aRadius) {}
    void processTriangle(btVector3* aTriangle, int, int) override
    {
        if (touching)
            return;
        const Vector3 closest = ClosestOnTriangle(center, FromBullet(aTriangle[0]), FromBullet(aTriangle[1]),
                                                  FromBullet(aTriangle[2]));
        touching = (closest - center).SqrMagnitude() <= radius * radius;
    }

    Vector3 center;
    float radius;
    bool touching = false;
};

// A point is inside when it lies behind the plane of every outward triangle. The normal is not
// normalized, so the tolerance is scaled by its length and means a distance of 1e-7; points on the
// surface count as outside.
bool InsideHull(const std::vector<Vector3>& aHull, const Vector3& aPoint)
{
    // Without this an empty hull would pass the loop untested and contain every point.
    if (aHull.empty())
        return false;
    for (size_t i = 0; i + 2 < aHull.size(); i += 3)
    {
        const Vector3 n = Vector3::Cross(aHull[i + 1] - aHull[i], aHull[i + 2] - aHull[i]);
        if (Vector3::Dot(n, aPoint - aHull[i]) >= -1e-7f * n.Magnitude())
            return false;
    }
    return true;
}

// Outward triangles of the convex hull of aPoints; empty when the points span no volume.
std::vector<Vector3> HullTriangles(const std::vector<btScalar>& aPoints)
{
    std::vector<Vector3> triangles;
    const int count = static_cast<int>(aPoints.size() / 3);
    if (count < 4)
        return triangles;
    btConvexHullComputer computer;
    computer.compute(aPoints.data(), 3 * sizeof(btScalar), count, 0, 0);
    // A closed solid has at least four faces, so fewer means the points are flat or in line.
    if (computer.faces.size() < 4)
        return triangles;
    // The average of the hull's corners lies inside it, which gives a reference for turning every
    // triangle outward below.
    Vector3 middle;
    for (int i = 0; i < computer.vertices.size(); ++i)
        middle += FromBullet(computer.vertices[i]);
    middle /= static_cast<float>(computer.vertices.size());
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        std::vector<Vector3> polygon;
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = start;
        // Walks the face's edges until it is back at the first one. The corner limit ends the walk
        // if the edges never close.
        do
        {
            polygon.push_back(FromBullet(computer.vertices[edge->getSourceVertex()]));
            edge = edge->getNextEdgeOfFace();
        } while (edge != start && polygon.size() < 1024);
        // Splits the face into a fan around its first corner, so a face of four corners gives two
        // triangles.
        for (size_t i = 1; i + 1 < polygon.size(); ++i)
        {
            Vector3 a = polygon[0], b = polygon[i], c = polygon[i + 1];
            // A normal pointing towards the middle means the winding is inward, and swapping two
            // corners reverses it. InsideHull and the front-face test in RayTriangleFront both
            // depend on this order.
            if (Vector3::Dot(Vector3::Cross(b - a, c - a), a - middle) < 0.0f)
                std::swap(b, c);
            triangles.insert(triangles.end(), {a, b, c});
        }
    }
    return triangles;
}

// Adds up the tetrahedra between the first corner and each triangle. Because the hull is convex
// they do not overlap, so absolute volumes can be summed. Triangles that contain the first corner
// add nothing.
void HullVolume(const std::vector<Vector3>& aHull, float& aVolume, Vector3& aCentroid)
{
    aVolume = 0.0f;
    aCentroid = Vector3::zero;
    if (aHull.empty())
        return;
    const Vector3 origin = aHull[0];
    for (size_t i = 0; i + 2 < aHull.size(); i += 3)
    {
        const Vector3 a = aHull[i] - origin, b = aHull[i + 1] - origin, c = aHull[i + 2] - origin;
        const float v = std::fabs(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0f;
        aVolume += v;
        // A tetrahedron's centroid is the mean of its four corners, here weighted by its volume;
        // the sum is divided by the total volume after the loop.
        aCentroid += (aHull[i] + aHull[i + 1] + aHull[i + 2] + origin) * (v / 4.0f);
    }
    aCentroid = aVolume > 1e-12f ? aCentroid / aVolume : origin;
}
} // namespace

// Works out the world-space placement that the ray, overlap and closest-point tests read. Its size
// rules repeat those in BuildShape, so a change to one must be made in the other, or queries and
// simulation would see different shapes.
WorldGeometry ComputeGeometry(const ColliderShape& aShape, const Bounds& aMeshBounds, const Matrix4x4& aWorld,
                              const Quaternion& aRotation, const Vector3& aScale)
{
    const ColliderShape& shape = aShape;
    const Vector3 s = Abs(aScale);
    WorldGeometry g;
    g.rotation = aRotation;
    switch (shape.kind)
    {
    case ColliderKind::Box:
    {
        g.position = aWorld.MultiplyPoint3x4(shape.center);
        // The absolute scale keeps mirrored objects positive in size. Size (2, 0, 4) with scale
        // (1, 1, -2) gives half extents (1, 0.0005, 4).
        g.halfExtents = Vector3::Max(Abs(Vector3::Scale(shape.size, s)) * 0.5f,
                                     Vector3(kMinimumExtent, kMinimumExtent, kMinimumExtent));
        g.bounds = Bounds(g.position, RotatedExtents(aRotation, g.halfExtents) * 2.0f);
        break;
    }
    case ColliderKind::Sphere:
    {
        g.position = aWorld.MultiplyPoint3x4(shape.center);
        // A sphere cannot be stretched, so the largest scale axis sets its size: radius 0.5 with
        // scale (1, 2, 3) becomes 1.5.
        g.radius = std::max(kMinimumExtent, std::fabs(shape.radius) * MaxComponent(s));
        // With both ends on the centre, a sphere can share the capsule's code in
        // ClosestPointOnCollider.
        g.segmentA = g.segmentB = g.position;
        g.bounds = Bounds(g.position, Vector3::one * (2.0f * g.radius));
        break;
    }
    case ColliderKind::Capsule:
    case ColliderKind::Character:
    {
        g.position = aWorld.MultiplyPoint3x4(shape.center);
        // The character capsule stands upright whatever its object's turn.
        const bool upright = shape.kind == ColliderKind::Character;
        const int axis = upright ? 1 : std::clamp(shape.direction, 0, 2);
        // The larger scale of the two axes across the capsule sets its radius, while the axis
        // itself scales only the height.
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        g.radius = std::max(kMinimumExtent, std::fabs(shape.radius) * across);
        // Half the distance between the centres of the end caps, as the height includes the caps.
        // Height 2 and radius 0.5 at scale 1 give 0.5; a height below twice the radius gives 0,
        // and the capsule becomes a sphere.
        const float half = std::max(0.0f, std::fabs(shape.height) * s[axis] * 0.5f - g.radius);
        const Vector3 along = (upright ? Vector3::up : aRotation * AxisUnit(axis)) * half;
        if (upright)
            g.rotation = Quaternion::identity;
        g.segmentA = g.position - along;
        g.segmentB = g.position + along;
        // The box around the two end spheres is also the box around everything between them.
        g.bounds = Bounds(g.segmentA, Vector3::one * (2.0f * g.radius));
        g.bounds.Encapsulate(Bounds(g.segmentB, Vector3::one * (2.0f * g.radius)));
        break;
    }
    case ColliderKind::Mesh:
    {
        // Only turn and position are applied to aMeshBounds, so these bounds must already include
        // the scale, as the localBounds filled in by BuildShape do.
        g.position = aWorld.GetPosition();
        const Bounds& local = aMeshBounds;
        g.bounds =
            Bounds(g.position + aRotation * local.center, RotatedExtents(aRotation, local.extents) * 2.0f);
        break;
    }
    }
    return g;
}

// Rebuilds everything that depends on the shape's settings and scale, and records the scale it was
// built for. Position and turn play no part here; they belong to ComputeGeometry.
void BuildShape(ColliderState& aCollider, const Vector3& aScale)
{
    const ColliderShape& shape = aCollider.shape;
    const Vector3 s = Abs(aScale);
    // The Bullet shape goes before the mesh, because a triangle mesh shape points into arrays that
    // the mesh owns.
    aCollider.bulletShape.reset();
    aCollider.mesh.reset();
    aCollider.sweepShape.reset();
    aCollider.empty = false;
    aCollider.volume = 0.0f;
    aCollider.localCentroid = Vector3::zero;
    aCollider.builtScale = aScale;
    aCollider.shapeDirty = false;
    switch (shape.kind)
    {
    case ColliderKind::Box:
    {
        const Vector3 half = Vector3::Max(Abs(Vector3::Scale(shape.size, s)) * 0.5f,
                                          Vector3(kMinimumExtent, kMinimumExtent, kMinimumExtent));
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        // Bullet rounds box corners by the margin; keep it small next to thin boxes.
        box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
        aCollider.volume = 8.0f * half.x * half.y * half.z;
        aCollider.bulletShape = std::move(box);
        break;
    }
    case ColliderKind::Sphere:
    {
        const float radius = std::max(kMinimumExtent, std::fabs(shape.radius) * MaxComponent(s));
        aCollider.volume = 4.0f / 3.0f * kPi * radius * radius * radius;
        aCollider.bulletShape = std::make_unique<btSphereShape>(radius);
        break;
    }
    case ColliderKind::Capsule:
    case ColliderKind::Character:
    {
        const bool upright = shape.kind == ColliderKind::Character;
        const int axis = upright ? 1 : std::clamp(shape.direction, 0, 2);
        const float radius = std::max(kMinimumExtent, std::fabs(shape.radius) *
                                                          std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]));
        const float half = std::max(0.0f, std::fabs(shape.height) * s[axis] * 0.5f - radius);
        // A cylinder between the cap centres plus one full sphere for the two caps. Radius 0.5 and
        // half 0.5 give about 0.785 + 0.524 = 1.309.
        aCollider.volume =
            kPi * radius * radius * (2.0f * half) + 4.0f / 3.0f * kPi * radius * radius * radius;
        // Bullet's capsules take the distance between the cap centres, not the full height, and
        // have a separate class for each axis, with y as the plain one.
        if (axis == 0)
            aCollider.bulletShape = std::make_unique<btCapsuleShapeX>(radius, 2.0f * half);
        else if (axis == 2)
            aCollider.bulletShape = std::make_unique<btCapsuleShapeZ>(radius, 2.0f * half);
        else
            aCollider.bulletShape = std::make_unique<btCapsuleShape>(radius, 2.0f * half);
        if (upright)
        {
            // The cast is unchecked, so a collider of kind Character must be owned by a
            // CharacterController.
            const auto* controller = static_cast<const CharacterController*>(aCollider.owner);
            const float skin = std::max(0.001f, controller->GetSkinWidth());
            // The sweep capsule is wider than the simulated one by the skin on every side, and the
            // skin is never less than 0.001.
            aCollider.sweepShape = std::make_unique<btCapsuleShape>(radius + skin, 2.0f * half);
            if (!aCollider.probe)
                aCollider.probe = std::make_unique<btCollisionObject>();
            // The probe object is kept across rebuilds, so it must be pointed at the new sweep
            // shape each time; the previous one was freed above.
            aCollider.probe->setCollisionShape(aCollider.sweepShape.get());
            aCollider.probe->setUserPointer(&aCollider.info);
        }
        break;
    }
    case ColliderKind::Mesh:
    {
        const MeshData* data = shape.mesh.get();
        // Unusable mesh data leaves both the Bullet shape and the mesh null and marks the collider
        // empty. The query functions check for the null mesh and report no hit.
        if (data == nullptr || data->TriangleCount() == 0 || !data->IsValid())
        {
            aCollider.empty = true;
            break;
        }
        auto mesh = std::make_unique<MeshShape>();
        mesh->vertices.reserve(data->vertices.size() * 3);
        for (const Vector3& v : data->vertices)
        {
            // Vertices take the signed scale, unlike the other kinds, so a negative axis mirrors
            // the mesh. The scale is baked in here, and queries then need only turn and move
            // points into local space.
            const Vector3 scaled = Vector3::Scale(v, aScale);
            mesh->vertices.insert(mesh->vertices.end(), {scaled.x, scaled.y, scaled.z});
            // Three scalars means this is the first vertex. The bounds start from it, so they do
            // not stretch to the origin when the mesh lies away from it.
            if (mesh->vertices.size() == 3)
                mesh->localBounds = Bounds(scaled, Vector3::zero);
            else
                mesh->localBounds.Encapsulate(scaled);
        }
        mesh->indices = data->triangles;
        if (shape.convex)
        {
            // The hull triangles serve the scene queries and the volume, while Bullet gets its own
            // hull from the same points. A flat mesh gives no triangles and zero volume.
            mesh->hull = HullTriangles(mesh->vertices);
            HullVolume(mesh->hull, aCollider.volume, aCollider.localCentroid);
            auto hull = std::make_unique<btConvexHullShape>(mesh->vertices.data(),
                                                            static_cast<int>(mesh->vertices.size() / 3),
                                                            static_cast<int>(3 * sizeof(btScalar)));
            hull->setMargin(0.01f);
            aCollider.bulletShape = std::move(hull);
        }
        else
        {
            // Bullet keeps pointers to these arrays and does not copy them, so the vertices and
            // indices must stay in place and unchanged in size for as long as the shape lives.
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                data->TriangleCount(), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(data->vertices.size()), mesh->vertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            auto triangles = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
            // A borrowed pointer; bulletShape owns the shape. The queries treat a mesh with this
            // pointer set as a triangle surface, and one without it as a convex hull.
            mesh->triangles = triangles.get();
            aCollider.bulletShape = std::move(triangles);
        }
        // Moving the pointer leaves the MeshShape at its address, so what Bullet refers to stays
        // valid.
        aCollider.mesh = std::move(mesh);
        break;
    }
    }
}

namespace
{
class NearestPointOnTriangles : public btTriangleCallback
{
public:
    explicit NearestPointOnTriangles(const Vector3& aPoint) : point(aPoint) {}
    void processTriangle(btVector3* aTriangle, int, int) override
    {
        const Vector3 q = ClosestOnTriangle(point, FromBullet(aTriangle[0]), FromBullet(aTriangle[1]),
                                            FromBullet(aTriangle[2]));
        const float d = (q - point).SqrMagnitude();
        if (!found || d < best)
        {
            found = true;
            best = d;
            nearest = q;
        }
    }

    Vector3 point;
    bool found = false;
    float best = 0.0f;
    Vector3 nearest;
};
} // namespace

// Round shapes and meshes answer with a surface point even from inside, while a point inside a box
// comes back unchanged. aSearch limits only triangle meshes, and aPoint itself is returned when no
// triangle is found.
Vector3 ClosestPointOnCollider(const ColliderState& aCollider, const Vector3& aPoint, float aSearch)
{
    const WorldGeometry& g = aCollider.geometry;
    switch (aCollider.shape.kind)
    {
    case ColliderKind::Box:
    {
        const Vector3 local = Quaternion::Inverse(g.rotation) * (aPoint - g.position);
        // Clamping in the box's own frame gives the nearest point: with half extents (1,1,1),
        // local (3, 0.5, 0) becomes (1, 0.5, 0).
        return g.position + g.rotation * Vector3::Min(Vector3::Max(local, -g.halfExtents), g.halfExtents);
    }
    case ColliderKind::Sphere:
    case ColliderKind::Capsule:
    case ColliderKind::Character:
    {
        const Vector3 axis = ClosestOnSegment(aPoint, g.segmentA, g.segmentB);
        const Vector3 out = (aPoint - axis).Normalized();
        // A point exactly on the axis has no outward direction, so up is used in its place.
        return axis + (out == Vector3::zero ? Vector3::up : out) * g.radius;
    }
    case ColliderKind::Mesh:
    {
        if (aCollider.mesh == nullptr)
            return aPoint;
        const Vector3 local = Quaternion::Inverse(g.rotation) * (aPoint - g.position);
        NearestPointOnTriangles nearest(local);
        if (aCollider.mesh->triangles != nullptr)
        {
            // The search region is a cube, so a triangle near its corners can be found at somewhat
            // more than aSearch away; the distance is not checked again.
            const btVector3 reach(aSearch, aSearch, aSearch);
            aCollider.mesh->triangles->processAllTriangles(&nearest, ToBullet(local) - reach,
                                                           ToBullet(local) + reach);
        }
        else
        {
            const std::vector<Vector3>& hull = aCollider.mesh->hull;
            for (size_t i = 0; i + 2 < hull.size(); i += 3)
            {
                btVector3 corners[3] = {ToBullet(hull[i]), ToBullet(hull[i + 1]), ToBullet(hull[i + 2])};
                nearest.processTriangle(corners, 0, -1);
            }
        }
        return nearest.found ? g.position + g.rotation * nearest.nearest : aPoint;
    }
    }
    return aPoint;
}

// Returns false when the two points end up within about 1e-5 of each other, too close to give a
// direction between them. Both points are written either way.
bool ClosestBetween(const ColliderState& aCollider, const Vector3& anA, const Vector3& aB,
                    const Vector3& aGuess, float aSearch, Vector3& aOnSegment, Vector3& aOnCollider)
{
    // Alternating projections between two convex sets converge on their nearest pair; a few rounds
    // from the sweep's own contact point are plenty.
    Vector3 onCollider = aGuess;
    Vector3 onSegment = ClosestOnSegment(onCollider, anA, aB);
    for (int i = 0; i < 8; ++i)
    {
        onCollider = ClosestPointOnCollider(aCollider, onSegment, aSearch);
        const Vector3 next = ClosestOnSegment(onCollider, anA, aB);
        // Stops early once a round moves the point on the segment by less than 1e-6.
        const bool settled = (next - onSegment).SqrMagnitude() < 1e-12f;
        onSegment = next;
        if (settled)
            break;
    }
    aOnSegment = onSegment;
    aOnCollider = onCollider;
    return (onSegment - onCollider).SqrMagnitude() > 1e-10f;
}

// aDirection must be of unit length. Boxes, spheres, capsules and hulls report no hit from inside;
// triangle meshes go by front faces alone. Read the distance and normal only on success, since a
// sphere or capsule past the limit has already written its distance.
bool RaycastGeometry(const ColliderState& aCollider, const Vector3& anOrigin, const Vector3& aDirection,
                     float aMaxDistance, float& aDistance, Vector3& aNormal, int& aTriangle)
{
    const WorldGeometry& g = aCollider.geometry;
    aTriangle = -1;
    switch (aCollider.shape.kind)
    {
    case ColliderKind::Box:
    {
        // Turning the ray into the box's frame keeps lengths, so the distance found there is also
        // the world distance.
        const Quaternion inverse = Quaternion::Inverse(g.rotation);
        const Vector3 o = inverse * (anOrigin - g.position);
        const Vector3 d = inverse * aDirection;
        const Vector3 h = g.halfExtents;
        if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z)
            return false; // starts inside
        float near = -Mathf::Infinity;
        float far = Mathf::Infinity;
        int axis = -1;
        for (int i = 0; i < 3; ++i)
        {
            // A ray parallel to this pair of faces would divide by zero. It either runs outside
            // them and misses, or they put no limit on it.
            if (std::fabs(d[i]) < 1e-12f)
            {
                if (std::fabs(o[i]) > h[i])
                    return false;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i];
            float t2 = (h[i] - o[i]) / d[i];
            if (t1 > t2)
                std::swap(t1, t2);
            // The ray is inside the box from its latest entry to its earliest exit, and the axis
            // of the latest entry names the face that was hit. For half extents (1,1,1) and a ray
            // from (-3,0,0) along +x, near is 2, far is 4 and the normal is -x.
            if (t1 > near)
            {
                near = t1;
                axis = i;
            }
            far = std::min(far, t2);
            if (near > far)
                return false;
        }
        if (axis < 0 || near < 0.0f || near > aMaxDistance)
            return false;
        Vector3 n;
        n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        aDistance = near;
        aNormal = g.rotation * n;
        return true;
    }
    case ColliderKind::Sphere:
    {
        if ((anOrigin - g.position).SqrMagnitude() < g.radius * g.radius)
            return false;
        if (!RaySphere(anOrigin, aDirection, g.position, g.radius, aDistance) || aDistance > aMaxDistance)
            return false;
        aNormal = (anOrigin + aDirection * aDistance - g.position).Normalized();
        return true;
    }
    case ColliderKind::Capsule:
    case ColliderKind::Character:
    {
        // Rejects origins inside the capsule, which RayCapsule requires.
        if ((anOrigin - ClosestOnSegment(anOrigin, g.segmentA, g.segmentB)).SqrMagnitude() <
            g.radius * g.radius)
            return false;
        if (!RayCapsule(anOrigin, aDirection, g.segmentA, g.segmentB, g.radius, aDistance) ||
            aDistance > aMaxDistance)
            return false;
        const Vector3 p = anOrigin + aDirection * aDistance;
        aNormal = (p - ClosestOnSegment(p, g.segmentA, g.segmentB)).Normalized();
        return true;
    }
    case ColliderKind::Mesh:
    {
        if (aCollider.mesh == nullptr)
            return false;
        const Quaternion inverse = Quaternion::Inverse(g.rotation);
        const Vector3 o = inverse * (anOrigin - g.position);
        const Vector3 d = inverse * aDirection;
        NearestTriangle nearest(o, d, aMaxDistance);
        // Bullet picks the candidate triangles along the segment, and the callback runs our own
        // front-face test on each.
        if (aCollider.mesh->triangles != nullptr)
            aCollider.mesh->triangles->performRaycast(&nearest, ToBullet(o), ToBullet(o + d * aMaxDistance));
        else
        {
            const std::vector<Vector3>& hull = aCollider.mesh->hull;
            if (InsideHull(hull, o))
                return false;
            for (size_t i = 0; i + 2 < hull.size(); i += 3)
            {
                btVector3 corners[3] = {ToBullet(hull[i]), ToBullet(hull[i + 1]), ToBullet(hull[i + 2])};
                // Hull triangles are not triangles of the source mesh, so they carry -1 and
                // aTriangle stays -1 on a hit.
                nearest.processTriangle(corners, 0, -1);
            }
        }
        if (!nearest.hit)
            return false;
        aDistance = nearest.distance;
        aNormal = g.rotation * nearest.normal;
        aTriangle = nearest.triangle;
        return true;
    }
    }
    return false;
}

// Touching counts as overlap for every kind. Each case compares squared distances, so no square
// root is needed.
bool OverlapGeometry(const ColliderState& aCollider, const Vector3& aCenter, float aRadius)
{
    const WorldGeometry& g = aCollider.geometry;
    switch (aCollider.shape.kind)
    {
    case ColliderKind::Box:
    {
        const Vector3 local = Quaternion::Inverse(g.rotation) * (aCenter - g.position);
        // A centre inside the box is its own closest point, so the distance is zero and the test
        // passes.
        const Vector3 closest = Vector3::Min(Vector3::Max(local, -g.halfExtents), g.halfExtents);
        return (local - closest).SqrMagnitude() <= aRadius * aRadius;
    }
    case ColliderKind::Sphere:
    {
        const float reach = aRadius + g.radius;
        return (aCenter - g.position).SqrMagnitude() <= reach * reach;
    }
    case ColliderKind::Capsule:
    case ColliderKind::Character:
    {
        const float reach = aRadius + g.radius;
        return (aCenter - ClosestOnSegment(aCenter, g.segmentA, g.segmentB)).SqrMagnitude() <= reach * reach;
    }
    case ColliderKind::Mesh:
    {
        if (aCollider.mesh == nullptr)
            return false;
        const Vector3 local = Quaternion::Inverse(g.rotation) * (aCenter - g.position);
        TouchingTriangle touching(local, aRadius);
        if (aCollider.mesh->triangles != nullptr)
        {
            const btVector3 reach(aRadius, aRadius, aRadius);
            aCollider.mesh->triangles->processAllTriangles(&touching, ToBullet(local) - reach,
                                                           ToBullet(local) + reach);
            // A triangle mesh is only a surface, so a sphere floating inside a closed one without
            // reaching a triangle does not overlap.
            return touching.touching;
        }
        const std::vector<Vector3>& hull = aCollider.mesh->hull;
        // A hull is solid, so a centre inside it overlaps even when the sphere is too small to
        // reach a face.
        if (InsideHull(hull, local))
            return true;
        for (size_t i = 0; i + 2 < hull.size() && !touching.touching; i += 3)
        {
            btVector3 corners[3] = {ToBullet(hull[i]), ToBullet(hull[i + 1]), ToBullet(hull[i + 2])};
            touching.processTriangle(corners, 0, -1);
        }
        return touching.touching;
    }
    }
    return false;
}

} // namespace platform
