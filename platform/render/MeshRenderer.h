#pragma once

#include "platform/render/Renderer.h"

namespace platform
{

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer
{
    DROVIK_COMPONENT(MeshRenderer, Renderer)

    std::shared_ptr<const Mesh> GetRenderMesh() const override;
};

} // namespace platform
