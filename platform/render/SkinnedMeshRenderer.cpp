/*
 * Adds a mesh chosen by name to the base renderer. GetSharedMesh looks the name up lazily and
 * remembers the outcome, SetSharedMesh fills name and cache in one go, and cloning hands both on.
 * The mesh is held read-only, so clones can share it.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <fmt/format.h>

namespace platform
{

DROVIK_REGISTER_COMPONENT(SkinnedMeshRenderer,
                          [](auto& t)
                          {
                              t.Field("mesh", &SkinnedMeshRenderer::mesh);
                              t.Field("rootBone", &SkinnedMeshRenderer::rootBone);
                              t.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
                          });

std::shared_ptr<const Mesh> SkinnedMeshRenderer::GetSharedMesh() const
{
    // Comparing names notices direct writes to the field. A miss is remembered as well, so its
    // warning is not repeated until the name changes.
    if (!pResolved || pResolvedName != mesh)
    {
        pResolved = true;
        pResolvedName = mesh;
        pMesh = mesh.empty() ? nullptr : Mesh::Find(mesh);
        if (!pMesh && !mesh.empty())
            Log::Warning(
                fmt::format("[SkinnedMeshRenderer] No mesh named \"{}\" (on \"{}\")", mesh, GetName()));
    }
    return pMesh;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<const Mesh> aMesh)
{
    mesh = aMesh ? aMesh->name : std::string();
    pResolvedName = mesh;
    pResolved = true;
    pMesh = std::move(aMesh);
}

void SkinnedMeshRenderer::CopyExtraState(const Component& aSource)
{
    // The base class copies the material state, which has a resolved flag of its own, so this must
    // run even if the mesh part returns early.
    Renderer::CopyExtraState(aSource);
    const auto* source = dynamic_cast<const SkinnedMeshRenderer*>(&aSource);
    if (source == nullptr || !source->pResolved)
        return;
    pResolved = true;
    pResolvedName = source->pResolvedName;
    pMesh = source->pMesh;
}

} // namespace platform
