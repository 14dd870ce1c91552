#pragma once

#include "platform/core/Object.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <string>

namespace platform
{

class SceneObject;

// A character's body mesh. Kept as data: the mesh is drawn as it is, at its own object's placement (no bone
// deformation); the bones are plain child objects that animation moves.
class SkinnedMeshRenderer : public Renderer
{
    DROVIK_COMPONENT(SkinnedMeshRenderer, Renderer)

    // The mesh by name, as MeshFilter::mesh.
    std::string mesh;
    Ref<SceneObject> rootBone;
    bool updateWhenOffscreen = false;

    std::shared_ptr<const Mesh> GetSharedMesh() const;
    void SetSharedMesh(std::shared_ptr<const Mesh> aMesh);
    std::shared_ptr<const Mesh> GetRenderMesh() const override { return GetSharedMesh(); }

    void CopyExtraState(const Component& aSource) override;

private:
    mutable std::shared_ptr<const Mesh> pMesh;
    mutable std::string pResolvedName;
    mutable bool pResolved = false;
};

} // namespace platform
