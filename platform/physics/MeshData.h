#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

// The triangles a mesh collider is made of, in its object's local space. Render meshes (or code) fill
// it. Each triangle is three indices into the vertices, wound clockwise when seen from its front, so
// its front normal is Cross(b - a, c - a) in this left-handed world; rays hit the front side only.
struct MeshData
{
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    Bounds GetBounds() const;
    // False, with the reason, when the list is not whole triangles or an index is out of range.
    bool IsValid(std::string* aReason = nullptr) const;

    // A box of aSize centred on the origin with its faces pointing outward.
    static std::shared_ptr<MeshData> Box(const Vector3& aSize);
    // A flat aWidth x aDepth rectangle in the x/z plane at the origin, front side up.
    static std::shared_ptr<MeshData> Plane(float aWidth, float aDepth);
};

} // namespace platform
