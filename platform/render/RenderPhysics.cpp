/*
 * Connects colliders to render data by registering two callbacks. Box colliders get local bounds
 * from LocalRenderBounds, and mesh colliders get geometry from DrawnMesh, which reads the
 * MeshFilter and converts through MeshDataOf. Both answer with an empty result when there is
 * nothing to fit.
 */
#include "platform/render/RenderPhysics.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshData.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

#include <optional>

namespace platform
{

namespace
{
// The object's render bounds in its own space: its own mesh's bounds, or the world bounds of the
// renderers below it brought into its space.
std::optional<Bounds> LocalRenderBounds(const SceneObject& anObject)
{
    if (const Renderer* own = anObject.GetComponent<Renderer>())
    {
        if (const auto mesh = own->GetRenderMesh())
            return mesh->GetBounds();
        // An object with its own renderer but no mesh gives no bounds; its children are not
        // consulted.
        return std::nullopt;
    }
    Bounds world;
    if (!Renderer::RenderBoundsOf(anObject, world))
        return std::nullopt;
    const Transform* transform = anObject.GetTransform();
    const Vector3 low = world.Min(), high = world.Max();
    // Rotation can make any corner the outermost, so all eight are converted. The box starts at
    // corner 0 (all low), and the bits of the others pick high values: corner 5 is high x, low y,
    // high z.
    Bounds local(transform->InverseTransformPoint(low), Vector3::zero);
    for (int corner = 1; corner < 8; ++corner)
        local.Encapsulate(transform->InverseTransformPoint(
            {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z}));
    return local;
}

std::shared_ptr<const MeshData> DrawnMesh(const SceneObject& anObject)
{
    const MeshFilter* filter = anObject.GetComponent<MeshFilter>();
    const auto mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (!mesh)
        return nullptr;
    return RenderPhysics::MeshDataOf(*mesh);
}
} // namespace

std::shared_ptr<MeshData> RenderPhysics::MeshDataOf(const Mesh& aMesh)
{
    auto data = std::make_shared<MeshData>();
    // Fills a new MeshData on each call, so nothing is cached here.
    data->vertices = aMesh.Vertices();
    data->triangles = aMesh.Triangles();
    return data;
}

void RenderPhysics::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    BoxCollider::SetBoundsProvider(LocalRenderBounds);
    MeshCollider::SetMeshProvider(DrawnMesh);
}

} // namespace platform
