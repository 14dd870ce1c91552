#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

#include <memory>

namespace platform
{

struct BodyState;

// How an added force acts over the next physics step.
enum class ForceMode
{
    Force,          // newtons: the velocity change scales with the step length and the mass
    Acceleration,   // units per second squared: scales with the step length, not the mass
    Impulse,        // newton-seconds: at once, scaled by the mass
    VelocityChange, // units per second: at once, whatever the mass
};
template <> const EnumInfo& EnumInfoOf<ForceMode>();

// Axes the simulation may not move or turn the body along (world axes). Flags; combine with |.
enum class RigidbodyConstraints
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
template <> const EnumInfo& EnumInfoOf<RigidbodyConstraints>();
constexpr RigidbodyConstraints operator|(RigidbodyConstraints aLeft, RigidbodyConstraints aRight)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(aLeft) | static_cast<int>(aRight));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints aLeft, RigidbodyConstraints aRight)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(aLeft) & static_cast<int>(aRight));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints aFlags)
{
    return static_cast<RigidbodyConstraints>(~static_cast<int>(aFlags) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}

// Visual smoothing between physics steps; headless runs only keep the setting.
enum class RigidbodyInterpolation
{
    None,
    Interpolate,
    Extrapolate,
};
template <> const EnumInfo& EnumInfoOf<RigidbodyInterpolation>();

// Puts its object (and the colliders on it and below it that have no nearer body) under the
// simulation. A kinematic body is moved by its transform and pushes others; it is not pushed back.
// Forces added between steps (frame updates included) accumulate and act in the next physics step.
// Angular quantities are in radians per second, as rates of the simulation.
class Rigidbody : public Component
{
    DROVIK_COMPONENT(Rigidbody, Component)

    Rigidbody();
    ~Rigidbody() override;

    float GetMass() const { return pMass; }
    void SetMass(float aMass);
    // Mass from the volume of the attached colliders times aDensity.
    void SetDensity(float aDensity);
    // Linear and angular damping per second: the velocity shrinks by drag x step length each step.
    float GetDrag() const { return pDrag; }
    void SetDrag(float aDrag);
    float GetAngularDrag() const { return pAngularDrag; }
    void SetAngularDrag(float anAngularDrag);
    bool GetUseGravity() const { return pUseGravity; }
    void SetUseGravity(bool aUseGravity);
    bool IsKinematic() const { return pKinematic; }
    void SetKinematic(bool aKinematic);
    RigidbodyInterpolation GetInterpolation() const { return pInterpolation; }
    void SetInterpolation(RigidbodyInterpolation anInterpolation) { pInterpolation = anInterpolation; }
    RigidbodyConstraints GetConstraints() const { return pConstraints; }
    void SetConstraints(RigidbodyConstraints aConstraints);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool aFreeze);
    // Mass-normalised kinetic energy below which a resting body may fall asleep; 0 keeps it awake.
    float GetSleepThreshold() const { return pSleepThreshold; }
    void SetSleepThreshold(float aThreshold);

    // In the object's local space. Worked out from the colliders' volumes until set.
    Vector3 GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3& aCenter);
    void ResetCenterOfMass();
    Vector3 GetWorldCenterOfMass() const;

    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& aVelocity);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& anAngularVelocity);
    // Velocity of the body's material at a world point (turning included).
    Vector3 GetPointVelocity(const Vector3& aWorldPoint) const;

    // Placement at the next physics step: a kinematic body travels there during the step (pushing
    // what it meets), a dynamic one is put there.
    void MovePosition(const Vector3& aPosition);
    void MoveRotation(const Quaternion& aRotation);

    bool IsSleeping() const;
    // Also before the body's first step: it then joins the world asleep (a body placed at rest).
    void Sleep();
    void WakeUp();

    void AddForce(const Vector3& aForce, ForceMode aMode = ForceMode::Force);
    // In the body's own axes.
    void AddRelativeForce(const Vector3& aForce, ForceMode aMode = ForceMode::Force);
    void AddTorque(const Vector3& aTorque, ForceMode aMode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& aTorque, ForceMode aMode = ForceMode::Force);
    // A force applied at a world point also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& aForce, const Vector3& aPosition,
                            ForceMode aMode = ForceMode::Force);
    // A push away from aPosition, fading linearly to nothing at aRadius (a radius of 0 reaches
    // everywhere at full strength). anUpwardsModifier lowers the centre of the push by that many units,
    // lifting the body more.
    void AddExplosionForce(float aForce, const Vector3& aPosition, float aRadius,
                           float anUpwardsModifier = 0.0f, ForceMode aMode = ForceMode::Force);

    void CopyExtraState(const Component& aSource) override;

    // The physics world's bookkeeping for this body.
    BodyState* State() const { return pState.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;

    float pMass = 1.0f;
    float pDrag = 0.0f;
    float pAngularDrag = 0.05f;
    bool pUseGravity = true;
    bool pKinematic = false;
    RigidbodyInterpolation pInterpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints pConstraints = RigidbodyConstraints::None;
    float pSleepThreshold = 0.005f;
    bool pCenterOfMassSet = false;
    Vector3 pCenterOfMass;
    // Kept while the body is out of the world (before it starts, or while its object is inactive).
    Vector3 pVelocity;
    Vector3 pAngularVelocity;
    std::unique_ptr<BodyState> pState;
};

} // namespace platform
