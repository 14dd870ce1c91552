/*
 * Turns a mesh name into a mesh and hands it out either as a shared read-only pointer or as a
 * private editable copy. The getters go through Resolve, which looks the name up lazily and caches
 * the outcome. The setters write name, cached name and pointer together, so the next Resolve finds
 * nothing to do. While pOwnMesh is set, pMesh points at the same object.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderPhysics.h"

#include <fmt/format.h>

namespace platform
{

DROVIK_REGISTER_COMPONENT(MeshFilter, [](auto& t) { t.Field("mesh", &MeshFilter::mesh); });

MeshFilter::MeshFilter()
{
    RenderPhysics::Install();
}

void MeshFilter::Resolve() const
{
    // A failed lookup is cached too, so a missing name warns once rather than on each call.
    if (pResolved && pResolvedName == mesh)
        return;
    pResolved = true;
    pResolvedName = mesh;
    pMesh.reset();
    // Changing the name also drops the private mesh and the edits made to it.
    pOwnMesh.reset();
    if (mesh.empty())
        return;
    pMesh = Mesh::Find(mesh);
    if (!pMesh)
        Log::Warning(fmt::format("[MeshFilter] No mesh named \"{}\" (on \"{}\")", mesh, GetName()));
}

std::shared_ptr<const Mesh> MeshFilter::GetSharedMesh() const
{
    Resolve();
    return pMesh;
}

const std::shared_ptr<const Mesh>& MeshFilter::SharedMeshRef() const
{
    Resolve();
    return pMesh;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> aMesh)
{
    // The name has to be read here, before aMesh is moved from below.
    mesh = aMesh ? aMesh->name : std::string();
    pResolvedName = mesh;
    pResolved = true;
    pMesh = std::move(aMesh);
    pOwnMesh.reset();
}

std::shared_ptr<Mesh> MeshFilter::GetMesh()
{
    Resolve();
    if (!pOwnMesh)
    {
        pOwnMesh = pMesh ? std::make_shared<Mesh>(*pMesh) : std::make_shared<Mesh>();
        // Redirecting pMesh makes the shared getters return the edited copy as well.
        pMesh = pOwnMesh;
    }
    return pOwnMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> aMesh)
{
    mesh = aMesh ? aMesh->name : std::string();
    pResolvedName = mesh;
    pResolved = true;
    pOwnMesh = std::move(aMesh);
    pMesh = pOwnMesh;
}

void MeshFilter::CopyExtraState(const Component& aSource)
{
    const auto* source = dynamic_cast<const MeshFilter*>(&aSource);
    // With an unresolved source the clone keeps its own state and looks its name up on first use.
    if (source == nullptr || !source->pResolved)
        return;
    pResolved = true;
    pResolvedName = source->pResolvedName;
    if (source->pOwnMesh)
    {
        pOwnMesh = std::make_shared<Mesh>(*source->pOwnMesh);
        pMesh = pOwnMesh;
    }
    else
        pMesh = source->pMesh;
}

} // namespace platform
