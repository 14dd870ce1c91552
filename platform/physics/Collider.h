#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/MeshData.h"
#include "platform/physics/PhysicMaterial.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform
{

class Rigidbody;
struct ColliderState;
struct RaycastHit;

enum class ColliderKind
{
    Box,
    Sphere,
    Capsule,
    Mesh,
    Character,
};

// A collider's shape in its object's local space, before the object's scale.
struct ColliderShape
{
    ColliderKind kind = ColliderKind::Box;
    Vector3 center;
    Vector3 size = Vector3::one; // box
    float radius = 0.5f;         // sphere, capsule
    float height = 2.0f;         // capsule, hemispheres included
    int direction = 1;           // capsule axis: 0 = x, 1 = y, 2 = z
    std::shared_ptr<const MeshData> mesh;
    bool convex = false;
};

// Base of the colliders. A collider belongs to the nearest rigid body on its object or above it and
// moves with it; without one it is static. It takes part in the physics world while it is enabled on
// an active object, and follows its object's transform (moves, re-parenting) by itself, on the
// schedule Physics::SetAutoSyncTransforms describes.
class Collider : public Component
{
    DROVIK_COMPONENT(Collider, Component)

    ~Collider() override;

    // A trigger reports overlaps (enter, stay, exit) and blocks nothing; queries still see it.
    bool IsTrigger() const { return pIsTrigger; }
    void SetTrigger(bool aTrigger);

    // Surface values; nullptr means the default material. Setting one writes its name into the
    // "material" field, which scene files use to name a "PhysicMaterials/" resource.
    std::shared_ptr<const PhysicMaterial> GetMaterial() const;
    void SetMaterial(std::shared_ptr<const PhysicMaterial> aMaterial);

    // The body this collider moves with, or nullptr when it is static.
    Rigidbody* GetAttachedRigidbody() const;
    // World-space box around the collider as its object is placed now.
    Bounds GetBounds() const;
    // The nearest hit of aRay on this collider alone, by the rules of the scene queries.
    bool Raycast(const Ray& aRay, RaycastHit& aHit, float aMaxDistance) const;

    virtual ColliderShape GetShape() const = 0;

    void CopyExtraState(const Component& aSource) override;

    // The physics world's bookkeeping for this collider.
    ColliderState* State() const { return pState.get(); }

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    // The shape changed: the world rebuilds it before its next use.
    void ShapeChanged();

    bool pIsTrigger = false;
    std::string pMaterialPath;

private:
    std::unique_ptr<ColliderState> pState;
    mutable std::shared_ptr<const PhysicMaterial> pMaterial;
    mutable std::string pResolvedPath; // the value of the "material" field pMaterial was loaded by
};

// A box. Added without a size, it fits the render bounds of its object when it starts (a unit cube
// when there are none).
class BoxCollider : public Collider
{
    DROVIK_COMPONENT(BoxCollider, Collider)

    Vector3 GetCenter() const { return pCenter; }
    void SetCenter(const Vector3& aCenter);
    Vector3 GetSize() const { return pSize; }
    void SetSize(const Vector3& aSize);

    ColliderShape GetShape() const override;

    // The render area installs this: the local-space bounds of what its object draws, if anything.
    using BoundsProvider = std::function<std::optional<Bounds>(const SceneObject& anObject)>;
    static void SetBoundsProvider(BoundsProvider aProvider);

protected:
    void Awake() override;

private:
    Vector3 pCenter;
    Vector3 pSize; // zero until given or fitted
};

class SphereCollider : public Collider
{
    DROVIK_COMPONENT(SphereCollider, Collider)

    Vector3 GetCenter() const { return pCenter; }
    void SetCenter(const Vector3& aCenter);
    float GetRadius() const { return pRadius; }
    void SetRadius(float aRadius);

    ColliderShape GetShape() const override;

private:
    Vector3 pCenter;
    float pRadius = 0.5f;
};

class CapsuleCollider : public Collider
{
    DROVIK_COMPONENT(CapsuleCollider, Collider)

    Vector3 GetCenter() const { return pCenter; }
    void SetCenter(const Vector3& aCenter);
    float GetRadius() const { return pRadius; }
    void SetRadius(float aRadius);
    // End to end, hemispheres included.
    float GetHeight() const { return pHeight; }
    void SetHeight(float aHeight);
    // 0 = x, 1 = y, 2 = z of its object.
    int GetDirection() const { return pDirection; }
    void SetDirection(int aDirection);

    ColliderShape GetShape() const override;

private:
    Vector3 pCenter;
    float pRadius = 0.5f;
    float pHeight = 2.0f;
    int pDirection = 1;
};

// Triangles, either as they are (hit from their front side only, never part of a moving body's mass)
// or as their convex hull.
class MeshCollider : public Collider
{
    DROVIK_COMPONENT(MeshCollider, Collider)

    std::shared_ptr<const MeshData> GetMesh() const { return pMesh; }
    void SetMesh(std::shared_ptr<const MeshData> aMesh);
    bool IsConvex() const { return pConvex; }
    void SetConvex(bool aConvex);

    ColliderShape GetShape() const override;
    void CopyExtraState(const Component& aSource) override;

    // The render area installs this: the mesh its object draws, used when none was set.
    using MeshProvider = std::function<std::shared_ptr<const MeshData>(const SceneObject& anObject)>;
    static void SetMeshProvider(MeshProvider aProvider);

protected:
    void Awake() override;

private:
    std::shared_ptr<const MeshData> pMesh;
    bool pConvex = false;
};

} // namespace platform
