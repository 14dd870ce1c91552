#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

class SceneObject;

// Base of everything that draws a mesh with a material. Its enabled flag shows or hides it.
class Renderer : public Component
{
    DROVIK_COMPONENT(Renderer, Component)

    Renderer();
    ~Renderer() override;

    // Path of the material for scene files ("Materials/Effects/Debris_Material"); materials set in code
    // write their name here. Changing it points the renderer at that shared material.
    std::string material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Among transparent and overlay draws, higher draws later (over lower); equal orders keep creation order.
    int sortingOrder = 0;

    // The shared material (the object every renderer naming that file shares); nullptr when none.
    std::shared_ptr<Material> GetSharedMaterial() const;
    // The same without a copy of the pointer, for what looks at every renderer each frame.
    const std::shared_ptr<Material>& SharedMaterialRef() const;
    void SetSharedMaterial(std::shared_ptr<Material> aMaterial);
    // This renderer's own material: a private copy of the shared one made on first use (a default material
    // when there is none); later calls return the same copy.
    std::shared_ptr<Material> GetMaterial();
    // Uses aMaterial as this renderer's own material.
    void SetMaterial(std::shared_ptr<Material> aMaterial);

    // The mesh this renderer draws, in its object's local space; nullptr when none.
    virtual std::shared_ptr<const Mesh> GetRenderMesh() const { return nullptr; }
    // World-space box around the drawn mesh (the mesh bounds' corners through the local-to-world matrix);
    // an empty box at the object's position without a mesh.
    Bounds GetBounds() const;
    // Whether it takes part in drawing: enabled, on an active object in the running world.
    bool IsDrawn() const { return IsActiveAndEnabled(); }

    // Clones share a shared material and get their own copy of a private one.
    void CopyExtraState(const Component& aSource) override;

    // Every renderer drawn now, in creation order.
    static std::vector<Renderer*> All();
    // An object's render bounds: its own renderer's world bounds, or without one the union of the
    // renderers below it (active objects, enabled renderers); false when there are none.
    static bool RenderBoundsOf(const SceneObject& anObject, Bounds& aBounds);

private:
    void Resolve() const;

    mutable std::shared_ptr<Material> pMaterial;
    mutable std::string pResolvedPath; // the value of `material` that pMaterial was loaded by
    mutable bool pResolved = false;
    mutable bool pOwnMaterial = false; // pMaterial is this renderer's private copy
};

} // namespace platform
