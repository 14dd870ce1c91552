/*
 * Supplies the mesh to draw by asking the owner's MeshFilter on each call, so a swapped mesh shows
 * at once; without owner or filter it is null.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(MeshRenderer, DROVIK_NO_FIELDS);

std::shared_ptr<const Mesh> MeshRenderer::GetRenderMesh() const
{
    const SceneObject* owner = GetSceneObject();
    const MeshFilter* filter = owner != nullptr ? owner->GetComponent<MeshFilter>() : nullptr;
    return filter != nullptr ? filter->GetSharedMesh() : nullptr;
}

} // namespace platform
