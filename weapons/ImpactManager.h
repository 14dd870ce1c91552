#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class Rigidbody;
class SceneObject;
} // namespace platform

class HitData;

// Small hit effects (blood, ricochet sparks) from the "Impacts" section, and the random kick given to
// dying bodies and wrecks.
class ImpactManager
{
public:
    static inline int impactCounter = 0;
    static platform::Ref<platform::SceneObject> impactHolder; // "Effects"

    // Per level: the holder and the pools of ricochets (15), blood splats (10) and vehicle collisions (3).
    static void Initialize();
    static platform::SceneObject* AddImpact(const std::string& anImpact, const HitData& aHitData);
    // The effect at the hit point, or nullptr for an entry without one.
    static platform::SceneObject* AddImpact(const std::string& anImpact, const HitData& aHitData,
                                            bool aDelete);
    // Throws the body along aDirection and up by a random amount, with a spin about the vertical.
    static void ImpactForce(platform::Rigidbody* aRigidBody, const platform::Vector3& aDirection,
                            float aStrength);
    static void Reset();

private:
    static void pClear();
};
