#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace platform
{

class Behaviour;
class CharacterController;
class Transform;

// Sides of the capsule the last move touched. Flags; combine with |.
enum class CollisionFlags
{
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
template <> const EnumInfo& EnumInfoOf<CollisionFlags>();
constexpr CollisionFlags operator|(CollisionFlags aLeft, CollisionFlags aRight)
{
    return static_cast<CollisionFlags>(static_cast<int>(aLeft) | static_cast<int>(aRight));
}
constexpr CollisionFlags operator&(CollisionFlags aLeft, CollisionFlags aRight)
{
    return static_cast<CollisionFlags>(static_cast<int>(aLeft) & static_cast<int>(aRight));
}
constexpr bool HasFlag(CollisionFlags aFlags, CollisionFlags aFlag)
{
    return (static_cast<int>(aFlags) & static_cast<int>(aFlag)) != 0;
}

// One touch during a capsule move, handed to OnControllerColliderHit of the capsule's behaviours.
struct ControllerHit
{
    Ref<CharacterController> controller;
    Ref<Collider> collider; // what was touched
    Vector3 point;
    Vector3 normal;          // of the touched surface, toward the capsule
    Vector3 moveDirection;   // unit direction of the part of the move that touched (up, along, down)
    float moveLength = 0.0f; // how far that part had gone when it touched

    SceneObject* GetSceneObject() const;
    Transform* GetTransform() const;
    Rigidbody* GetRigidbody() const;
};

// The character capsule: an upright capsule moved only by Move, which sweeps it through the world and
// slides it along what it meets, climbs steps up to the step offset and refuses slopes steeper than
// the slope limit. Other bodies, rays, overlaps and triggers see it as a collider; it never pushes
// bodies, and it is never pushed by the simulation.
class CharacterController : public Collider
{
    DROVIK_COMPONENT(CharacterController, Collider)

    // Moves by aMotion (world units) and returns the sides it touched. Contacts are reported to the
    // object's behaviours before it returns.
    CollisionFlags Move(const Vector3& aMotion);

    // Touched something below in the last move. False before the first move.
    bool IsGrounded() const { return pGrounded; }
    CollisionFlags GetCollisionFlags() const { return pFlags; }
    // What the last move achieved, per second of the frame it ran in.
    Vector3 GetVelocity() const { return pVelocity; }

    Vector3 GetCenter() const { return pCenter; }
    void SetCenter(const Vector3& aCenter);
    float GetRadius() const { return pRadius; }
    void SetRadius(float aRadius);
    // End to end, hemispheres included.
    float GetHeight() const { return pHeight; }
    void SetHeight(float aHeight);
    // Degrees from the horizontal; steeper ground blocks like a wall.
    float GetSlopeLimit() const { return pSlopeLimit; }
    void SetSlopeLimit(float aDegrees);
    // Height of the steps the capsule walks up while grounded.
    float GetStepOffset() const { return pStepOffset; }
    void SetStepOffset(float anOffset);
    // Gap the capsule keeps from what it touches.
    float GetSkinWidth() const { return pSkinWidth; }
    void SetSkinWidth(float aWidth);

    ColliderShape GetShape() const override;

private:
    // A move that left the capsule where it was (standing on the ground), kept with what lay around it:
    // the same move from the same place among the same unmoved neighbours ends the same way, so it is
    // answered from here, touches included, without sweeping again.
    struct StillMove
    {
        bool valid = false;
        const CharacterController* owner = nullptr; // a copied component does not inherit it
        const void* world = nullptr;
        Vector3 motion;
        Vector3 position;
        Vector3 center;
        int layer = 0;
        uint32_t collidesWith = 0;
        bool grounded = false;
        CollisionFlags flags = CollisionFlags::None;
        std::vector<ControllerHit> hits;
        Vector3 regionMin;
        Vector3 regionMax;
        std::vector<const void*> neighbours; // sorted
        std::vector<double> neighbourState;  // their placement, bounds, shapes and layers in that order
        uint64_t removals = 0;               // the world's removals from its broadphase when listed
    };

    bool RepeatStillMove(const Vector3& aMotion);
    void DeliverHits(const std::vector<ControllerHit>& aHits);

    StillMove pStill;
    std::vector<ControllerHit> pRepeatHits; // the kept touches as a repeat delivers them
    bool pRepeating = false;
    // The object's behaviours that hear of touches, found again only when its components change.
    uint64_t pComponentsAt = ~uint64_t{0}; // the object's component changes when they were found
    std::vector<Ref<Behaviour>> pReceivers;
    bool pDelivering = false;
    Vector3 pCenter;
    float pRadius = 0.5f;
    float pHeight = 2.0f;
    float pSlopeLimit = 45.0f;
    float pStepOffset = 0.3f;
    float pSkinWidth = 0.08f;
    bool pGrounded = false;
    CollisionFlags pFlags = CollisionFlags::None;
    Vector3 pVelocity;
};

} // namespace platform
