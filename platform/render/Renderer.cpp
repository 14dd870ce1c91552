/*
 * Manages what renderers have in common: material, world bounds and the list of live instances.
 * Material getters go through Resolve, which loads by path only when the path differs from the
 * cached one, while the setters fill path, cache and pointer together. A single pointer serves
 * both shared and private materials, and pOwnMaterial tells which it is. Bounds come from the mesh
 * a subclass returns through GetRenderMesh.
 */
#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"
#include "platform/render/RenderPhysics.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Renderer,
                          [](auto& t)
                          {
                              t.Field("material", &Renderer::material);
                              t.Field("castShadows", &Renderer::castShadows);
                              t.Field("receiveShadows", &Renderer::receiveShadows);
                              t.Field("sortingOrder", &Renderer::sortingOrder);
                          });

Renderer::Renderer()
{
    RenderPhysics::Install();
    InstanceList<Renderer>::Add(this);
}

Renderer::~Renderer()
{
    // The list holds raw pointers, so an instance has to leave it before its memory goes.
    InstanceList<Renderer>::Remove(this);
}

void Renderer::Resolve() const
{
    if (pResolved && pResolvedPath == material)
        return;
    pResolved = true;
    pResolvedPath = material;
    // A new path brings back a shared material, so a private copy made earlier is let go along
    // with its changes.
    pOwnMaterial = false;
    pMaterial = material.empty() ? nullptr : Material::Load(material);
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const
{
    Resolve();
    return pMaterial;
}

const std::shared_ptr<Material>& Renderer::SharedMaterialRef() const
{
    Resolve();
    return pMaterial;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> aMaterial)
{
    // Read before the move below empties aMaterial.
    material = aMaterial ? aMaterial->name : std::string();
    pResolvedPath = material;
    pResolved = true;
    pMaterial = std::move(aMaterial);
    pOwnMaterial = false;
}

std::shared_ptr<Material> Renderer::GetMaterial()
{
    Resolve();
    if (!pOwnMaterial)
    {
        auto copy = pMaterial ? std::make_shared<Material>(*pMaterial) : std::make_shared<Material>();
        // Only the copy's name changes. The material field keeps its path, so Resolve still sees a
        // match and does not replace the copy.
        copy->name += " (Instance)";
        pMaterial = std::move(copy);
        pOwnMaterial = true;
    }
    return pMaterial;
}

void Renderer::SetMaterial(std::shared_ptr<Material> aMaterial)
{
    SetSharedMaterial(std::move(aMaterial));
    // Must follow SetSharedMaterial, which clears this flag.
    pOwnMaterial = true;
}

Bounds Renderer::GetBounds() const
{
    const Transform* transform = GetTransform();
    const auto mesh = GetRenderMesh();
    if (transform == nullptr)
        return Bounds();
    if (!mesh)
        return Bounds(transform->GetPosition(), Vector3::zero);
    const Matrix4x4 toWorld = transform->LocalToWorldMatrix();
    const Bounds& local = mesh->GetBounds();
    const Vector3 low = local.Min(), high = local.Max();
    // Transforming just the low and high corners would not enclose a rotated box, so the world box
    // grows over all eight, starting from corner 0.
    Bounds world(toWorld.MultiplyPoint3x4(low), Vector3::zero);
    for (int corner = 1; corner < 8; ++corner)
        world.Encapsulate(toWorld.MultiplyPoint3x4(
            {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z}));
    return world;
}

void Renderer::CopyExtraState(const Component& aSource)
{
    const auto* source = dynamic_cast<const Renderer*>(&aSource);
    if (source == nullptr || !source->pResolved)
        return;
    pResolved = true;
    pResolvedPath = source->pResolvedPath;
    pOwnMaterial = source->pOwnMaterial;
    // A private material is duplicated so that editing the clone leaves the source unchanged; a
    // shared one is passed on by pointer.
    pMaterial = source->pOwnMaterial && source->pMaterial ? std::make_shared<Material>(*source->pMaterial)
                                                          : source->pMaterial;
}

std::vector<Renderer*> Renderer::All()
{
    return InstanceList<Renderer>::Active();
}

bool Renderer::RenderBoundsOf(const SceneObject& anObject, Bounds& aBounds)
{
    // The object's own renderer decides alone: it counts even when disabled, and children are then
    // ignored.
    if (const Renderer* own = anObject.GetComponent<Renderer>())
    {
        aBounds = own->GetBounds();
        return true;
    }
    bool found = false;
    for (const Renderer* r : anObject.GetComponentsInChildren<Renderer>())
    {
        if (!r->IsEnabled())
            continue;
        const Bounds b = r->GetBounds();
        if (found)
            aBounds.Encapsulate(b);
        else
            aBounds = b;
        found = true;
    }
    return found;
}

} // namespace platform
