/*
 * Measures and checks indexed triangle meshes and builds two simple ones; GetBounds covers all
 * vertices, whether a triangle uses them or not, while IsValid checks the index list against the
 * vertex count.
 */
#include "platform/physics/MeshData.h"

#include <fmt/format.h>

namespace platform
{

Bounds MeshData::GetBounds() const
{
    if (vertices.empty())
        return Bounds();
    // Starting at a vertex keeps the origin out of the box: x values 5 and 7 span 5 to 7, not 0 to
    // 7.
    Bounds bounds(vertices.front(), Vector3::zero);
    for (const Vector3& v : vertices)
        bounds.Encapsulate(v);
    return bounds;
}

bool MeshData::IsValid(std::string* aReason) const
{
    if (triangles.size() % 3 != 0)
    {
        if (aReason != nullptr)
            *aReason = fmt::format("{} indices are not whole triangles", triangles.size());
        return false;
    }
    for (int index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size())
        {
            if (aReason != nullptr)
                *aReason = fmt::format("index {} is outside the {} vertices", index, vertices.size());
            return false;
        }
    // An empty index list passes too. aReason is written only on failure.
    return true;
}

std::shared_ptr<MeshData> MeshData::Box(const Vector3& aSize)
{
    const Vector3 h = aSize * 0.5f;
    auto mesh = std::make_shared<MeshData>();
    // Corner i has x = bit 0, y = bit 1, z = bit 2 (set = positive side).
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each face as a quad a, b, c, d, clockwise seen from outside.
    const int faces[6][4] = {
        {0, 2, 3, 1}, // -z
        {5, 7, 6, 4}, // +z
        {4, 6, 2, 0}, // -x
        {1, 3, 7, 5}, // +x
        {0, 1, 5, 4}, // -y
        {2, 6, 7, 3}, // +y
    };
    // Splits each quad along a-c: {0, 2, 3, 1} becomes 0, 2, 3 and 0, 3, 1, both clockwise.
    for (const auto& f : faces)
        mesh->triangles.insert(mesh->triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return mesh;
}

std::shared_ptr<MeshData> MeshData::Plane(float aWidth, float aDepth)
{
    const float x = aWidth * 0.5f;
    const float z = aDepth * 0.5f;
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    // For a 2 x 2 plane the first cross product is (0, 4, 0), so the front faces up.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

} // namespace platform
