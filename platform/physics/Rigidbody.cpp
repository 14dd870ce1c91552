/*
 * Keeps a body's settings and motion and passes them to Bullet through the physics world. A body
 * goes through stages: unregistered, registered while enabled, and then created, once a sync has
 * made its Bullet body. Setters write the component's own fields first, and several then tell the
 * world that the body or its compound changed. Velocities live in the fields until creation and in
 * the Bullet body afterwards. Forces and move targets are only collected in the shared BodyState,
 * so the registered and created flags decide which path a call takes.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <fmt/format.h>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<ForceMode>()
{
    static const EnumInfo info{"ForceMode",
                               {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<RigidbodyConstraints>()
{
    // Each axis has its own bit and the combined names are sums: FreezePosition is 2 + 4 + 8 = 14,
    // FreezeRotation is 16 + 32 + 64 = 112, and FreezeAll is 14 + 112 = 126.
    static const EnumInfo info{"RigidbodyConstraints",
                               {{"None", 0},
                                {"FreezePositionX", 2},
                                {"FreezePositionY", 4},
                                {"FreezePositionZ", 8},
                                {"FreezeRotationX", 16},
                                {"FreezeRotationY", 32},
                                {"FreezeRotationZ", 64},
                                {"FreezePosition", 14},
                                {"FreezeRotation", 112},
                                {"FreezeAll", 126}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<RigidbodyInterpolation>()
{
    static const EnumInfo info{"RigidbodyInterpolation",
                               {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}}};
    return info;
}

// The centre of mass override is not among these fields; CopyExtraState carries it over.
DROVIK_REGISTER_COMPONENT(Rigidbody,
                          [](auto& t)
                          {
                              t.Field("mass", &Rigidbody::pMass);
                              t.Field("drag", &Rigidbody::pDrag);
                              t.Field("angularDrag", &Rigidbody::pAngularDrag);
                              t.Field("useGravity", &Rigidbody::pUseGravity);
                              t.Field("isKinematic", &Rigidbody::pKinematic);
                              t.Field("interpolation", &Rigidbody::pInterpolation);
                              t.Field("constraints", &Rigidbody::pConstraints);
                              t.Field("sleepThreshold", &Rigidbody::pSleepThreshold);
                          });

namespace
{
// Gives nullptr unless the state is registered, so a setter called on a disabled body changes its
// field and skips the world.
PhysicsWorld::Impl* WorldOf(const BodyState& aState)
{
    return aState.registered ? aState.world : nullptr;
}
} // namespace

Rigidbody::Rigidbody() : pState(std::make_unique<BodyState>(*this)) {}

Rigidbody::~Rigidbody()
{
    // A component destroyed while still registered has to leave the world here, before its
    // members, and pState with them, are freed.
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->Unregister(*pState);
}

void Rigidbody::OnEnable()
{
    PhysicsWorld::Get().GetImpl().Register(*pState);
}

void Rigidbody::OnDisable()
{
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->Unregister(*pState);
}

void Rigidbody::CopyExtraState(const Component& aSource)
{
    if (const auto* source = dynamic_cast<const Rigidbody*>(&aSource))
    {
        // The flag and the vector go together, since the getters use the vector only while the
        // flag is set. Velocities and sleep state are not copied.
        pCenterOfMassSet = source->pCenterOfMassSet;
        pCenterOfMass = source->pCenterOfMass;
    }
}

// ---- Settings -----------------------------------------------------------------------------------

void Rigidbody::SetMass(float aMass)
{
    // Zero, negative and NaN masses end up as 1e-7, because Bullet takes a mass of zero to mean a
    // static body.
    pMass = std::max(1e-7f, aMass);
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->CompoundChanged(*pState); // the inertia follows the mass
}

void Rigidbody::SetDensity(float aDensity)
{
    PhysicsWorld::Impl* world = WorldOf(*pState);
    if (world == nullptr)
    {
        Log::Warning(fmt::format("[Rigidbody] \"{}\": the density needs the body in the world; mass kept",
                                 GetSceneObject()->name));
        return;
    }
    // The volume is read after a sync, so that collider changes still pending can count. A density
    // of 2 with a volume of 3 then gives a mass of 6; without a volume the mass stays as it was.
    world->Sync(PhysicsWorld::Impl::SyncMode::Query);
    if (pState->volume > 0.0f)
        SetMass(aDensity * pState->volume);
}

void Rigidbody::SetDrag(float aDrag)
{
    pDrag = std::max(0.0f, aDrag);
}

void Rigidbody::SetAngularDrag(float anAngularDrag)
{
    pAngularDrag = std::max(0.0f, anAngularDrag);
}

void Rigidbody::SetUseGravity(bool aUseGravity)
{
    pUseGravity = aUseGravity;
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->BodyChanged(*pState);
}

void Rigidbody::SetKinematic(bool aKinematic)
{
    if (aKinematic == pKinematic)
        return;
    pKinematic = aKinematic;
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->BodyChanged(*pState);
}

void Rigidbody::SetConstraints(RigidbodyConstraints aConstraints)
{
    pConstraints = aConstraints;
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->BodyChanged(*pState);
}

bool Rigidbody::GetFreezeRotation() const
{
    // True only when all three rotation bits are set: X and Y alone give 16 + 32 = 48, which is
    // not 112.
    return (pConstraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool aFreeze)
{
    // Only the rotation bits change: FreezePosition (14) becomes 126 when freezing and goes back
    // to 14 when unfreezing.
    SetConstraints(aFreeze ? pConstraints | RigidbodyConstraints::FreezeRotation
                           : pConstraints & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetSleepThreshold(float aThreshold)
{
    // A threshold of zero keeps the body from falling asleep, see WakeUp.
    pSleepThreshold = std::max(0.0f, aThreshold);
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->BodyChanged(*pState);
}

Vector3 Rigidbody::GetCenterOfMass() const
{
    // An explicit centre is already in local space; otherwise the world centre is converted back
    // through the transform.
    if (pCenterOfMassSet)
        return pCenterOfMass;
    return GetTransform()->InverseTransformPoint(GetWorldCenterOfMass());
}

void Rigidbody::SetCenterOfMass(const Vector3& aCenter)
{
    pCenterOfMassSet = true;
    pCenterOfMass = aCenter;
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->CompoundChanged(*pState);
}

void Rigidbody::ResetCenterOfMass()
{
    pCenterOfMassSet = false;
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
        world->CompoundChanged(*pState);
}

Vector3 Rigidbody::GetWorldCenterOfMass() const
{
    if (PhysicsWorld::Impl* world = WorldOf(*pState))
    {
        // The sync may create the body, so the created flag must be tested after it.
        world->SyncForQuery();
        // The origin of a Bullet body's world transform is its centre of mass, not the object's
        // pivot.
        if (pState->created)
            return FromBullet(pState->body->getWorldTransform().getOrigin());
    }
    // With no Bullet body to ask, the explicit centre is used, or else the object's own origin;
    // colliders are not considered here.
    return GetTransform()->TransformPoint(pCenterOfMassSet ? pCenterOfMass : Vector3::zero);
}

// ---- Motion -------------------------------------------------------------------------------------

Vector3 Rigidbody::GetVelocity() const
{
    return pState->created ? FromBullet(pState->body->getLinearVelocity()) : pVelocity;
}

void Rigidbody::SetVelocity(const Vector3& aVelocity)
{
    if (!pState->created)
    {
        pVelocity = aVelocity;
        if (aVelocity != Vector3::zero)
            pState->asleepOnCreation = false; // as it would wake it in the world
        return;
    }
    if (pState->body->isKinematicObject())
        return;
    pState->settled = false;
    pState->body->setLinearVelocity(ToBullet(aVelocity));
    // Setting a velocity does not wake a Bullet body by itself, so a sleeping one would stay still
    // without this. A zero velocity leaves it asleep.
    if (aVelocity != Vector3::zero)
        pState->body->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const
{
    return pState->created ? FromBullet(pState->body->getAngularVelocity()) : pAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& anAngularVelocity)
{
    if (!pState->created)
    {
        pAngularVelocity = anAngularVelocity;
        if (anAngularVelocity != Vector3::zero)
            pState->asleepOnCreation = false;
        return;
    }
    if (pState->body->isKinematicObject())
        return;
    pState->settled = false;
    pState->body->setAngularVelocity(ToBullet(anAngularVelocity));
    if (anAngularVelocity != Vector3::zero)
        pState->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& aWorldPoint) const
{
    // Adds the spin's share, the angular velocity crossed with the offset from the centre: a spin
    // of (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return GetVelocity() + Vector3::Cross(GetAngularVelocity(), aWorldPoint - GetWorldCenterOfMass());
}

void Rigidbody::MovePosition(const Vector3& aPosition)
{
    // An unregistered body moves at once. A registered one only stores the target, so its
    // transform is unchanged on return and a later call replaces a target still waiting.
    if (!pState->registered)
    {
        GetTransform()->SetPosition(aPosition);
        return;
    }
    pState->movePosition = true;
    pState->targetPosition = aPosition;
}

void Rigidbody::MoveRotation(const Quaternion& aRotation)
{
    if (!pState->registered)
    {
        GetTransform()->SetRotation(aRotation);
        return;
    }
    pState->moveRotation = true;
    pState->targetRotation = aRotation.Normalized();
}

bool Rigidbody::IsSleeping() const
{
    if (!pState->created)
        return pState->asleepOnCreation;
    // A body that Bullet merely wants to deactivate still counts as awake.
    return pState->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep()
{
    if (!pState->created)
    {
        // Not in Bullet yet (it joins at the next sync): a body placed at rest starts asleep there.
        if (!pKinematic)
        {
            pVelocity = pAngularVelocity = Vector3::zero;
            pState->asleepOnCreation = true;
        }
        return;
    }
    if (pState->body->isKinematicObject())
        return;
    pState->settled = false;
    pState->body->setLinearVelocity(btVector3(0, 0, 0));
    pState->body->setAngularVelocity(btVector3(0, 0, 0));
    // The state is forced because setActivationState leaves a body marked DISABLE_DEACTIVATION as
    // it is. The velocities are cleared first, so the body does not resume its old motion on
    // waking.
    pState->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    if (!pState->created)
    {
        pState->asleepOnCreation = false;
        return;
    }
    pState->settled = false;
    // Kinematic bodies and those with a zero threshold must never doze off, so they get the state
    // that rules out deactivation instead of a plain wake-up.
    if (pSleepThreshold <= 0.0f || pKinematic)
        pState->body->forceActivationState(DISABLE_DEACTIVATION);
    else
        pState->body->activate(true);
}

// ---- Forces -------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& aForce, ForceMode aMode)
{
    // Forces on an unregistered or kinematic body are dropped, not kept for later. A registered
    // body need not be created yet, since the sums live in BodyState.
    if (!pState->registered || pKinematic)
        return;
    BodyState& s = *pState;
    s.settled = false;
    // Each mode has its own sum, so calls add up within a mode: two forces of (1, 0, 0) make (2,
    // 0, 0).
    switch (aMode)
    {
    case ForceMode::Force:
        s.force += aForce;
        break;
    case ForceMode::Acceleration:
        s.acceleration += aForce;
        break;
    case ForceMode::Impulse:
        s.impulse += aForce;
        break;
    case ForceMode::VelocityChange:
        s.velocityChange += aForce;
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& aForce, ForceMode aMode)
{
    AddForce(GetTransform()->TransformDirection(aForce), aMode);
}

void Rigidbody::AddTorque(const Vector3& aTorque, ForceMode aMode)
{
    if (!pState->registered || pKinematic)
        return;
    BodyState& s = *pState;
    s.settled = false;
    switch (aMode)
    {
    case ForceMode::Force:
        s.torque += aTorque;
        break;
    case ForceMode::Acceleration:
        s.angularAcceleration += aTorque;
        break;
    case ForceMode::Impulse:
        s.angularImpulse += aTorque;
        break;
    case ForceMode::VelocityChange:
        s.angularVelocityChange += aTorque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& aTorque, ForceMode aMode)
{
    AddTorque(GetTransform()->TransformDirection(aTorque), aMode);
}

void Rigidbody::AddForceAtPosition(const Vector3& aForce, const Vector3& aPosition, ForceMode aMode)
{
    // AddForce and AddTorque make this test too, but here it also spares the sync inside
    // GetWorldCenterOfMass.
    if (!pState->registered || pKinematic)
        return;
    AddForce(aForce, aMode);
    // The torque is the lever arm crossed with the force: an arm of (0, 1, 0) and a force of (1,
    // 0, 0) give (0, 0, -1). A force through the centre gives none.
    AddTorque(Vector3::Cross(aPosition - GetWorldCenterOfMass(), aForce), aMode);
}

void Rigidbody::AddExplosionForce(float aForce, const Vector3& aPosition, float aRadius,
                                  float anUpwardsModifier, ForceMode aMode)
{
    if (!pState->registered || pKinematic)
        return;
    const Vector3 center = GetWorldCenterOfMass();
    const float distance = Vector3::Distance(center, aPosition);
    // A radius of zero or less means no limit and, below, no falloff.
    if (aRadius > 0.0f && distance > aRadius)
        return;
    // Falls off linearly to zero at the radius: a force of 100 with radius 10 is 60 at distance 4.
    const float strength = aRadius > 0.0f ? aForce * (1.0f - distance / aRadius) : aForce;
    // The modifier lowers the source for the direction only; the distance above uses the real
    // position. With the centre at (3, 0, 0), the source at the origin and a modifier of 4, the
    // push points along (0.6, 0.8, 0).
    Vector3 direction = (center - (aPosition - Vector3::up * anUpwardsModifier)).Normalized();
    // A centre right on the lowered source has no direction of its own, so it is pushed straight
    // up.
    if (direction == Vector3::zero)
        direction = Vector3::up;
    AddForce(direction * strength, aMode);
}

} // namespace platform
