#pragma once

#include "platform/core/Mathf.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace platform
{

class Rigidbody;
class SceneObject;
class Transform;

// One hit of a ray.
struct RaycastHit
{
    Vector3 point;
    Vector3 normal; // of the surface hit, facing the ray's origin
    float distance = 0.0f;
    int triangleIndex = -1; // mesh colliders only
    Ref<Collider> collider;

    Collider* GetCollider() const { return collider.Get(); }
    // The body the hit collider belongs to, if any.
    Rigidbody* GetRigidbody() const;
    // The hit collider's object.
    SceneObject* GetSceneObject() const;
    // The hit body's transform when the collider belongs to one, else the collider's own.
    Transform* GetTransform() const;
};

// Scene queries and settings of the current engine's physics world. Queries see every enabled
// collider on an active object that is not being destroyed, triggers included; a collider whose
// inside the ray starts in is not hit; mesh colliders are hit from their front side only. Layer masks
// are 32-bit: bit n stands for layer n.
class Physics
{
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // Everything except "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    // Rays are cut at this length (an unlimited length means this one).
    static constexpr float kMaxRayDistance = 100000.0f;

    static bool Raycast(const Vector3& anOrigin, const Vector3& aDirection,
                        float aMaxDistance = Mathf::Infinity, uint32_t aLayerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& anOrigin, const Vector3& aDirection, RaycastHit& aHit,
                        float aMaxDistance = Mathf::Infinity, uint32_t aLayerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& aRay, RaycastHit& aHit, float aMaxDistance = Mathf::Infinity,
                        uint32_t aLayerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& aRay, float aMaxDistance = Mathf::Infinity,
                        uint32_t aLayerMask = kDefaultRaycastLayers);
    // Every hit, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(const Ray& aRay, float aMaxDistance = Mathf::Infinity,
                                              uint32_t aLayerMask = kDefaultRaycastLayers);
    // Every collider touching or inside the sphere, in the order they joined the world. The pointers
    // are good for the calling code's current step only.
    static std::vector<Collider*> OverlapSphere(const Vector3& aCenter, float aRadius,
                                                uint32_t aLayerMask = kAllLayers);

    static Vector3 GetGravity();
    static void SetGravity(const Vector3& aGravity);

    // Layer pairs (from content/project.json, changeable at run time).
    static void IgnoreLayerCollision(int aLayerA, int aLayerB, bool anIgnore = true);
    static bool GetIgnoreLayerCollision(int aLayerA, int aLayerB);

    // Colliders follow their objects' transforms: each transform tells the world when it or its
    // parent changes, and the next query or physics step takes in just those changes (with what sits
    // below them), whoever made them. Switching the per-query take-in off leaves only the steps and
    // SyncTransforms.
    static void SetAutoSyncTransforms(bool anAutoSync);
    static bool GetAutoSyncTransforms();
    static void SyncTransforms();

    // A clock of the time spent inside the world's queries (rays, overlaps, capsule sweeps and the
    // capsule's look-ups round it, with the take-in of transform changes each makes first), summed
    // while it runs: a benchmark tells the physics library's share of the game code's time with it.
    // Stopped, a query pays one test of a flag.
    static void SetQueryClock(bool aRunning);
    static double QueryClockSeconds();
    static void ResetQueryClock();
};

} // namespace platform
