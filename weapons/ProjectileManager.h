#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "weapons/HitData.h"

#include <string>

namespace platform
{
class SceneObject;
struct RaycastHit;
} // namespace platform

class ProjectileData;

// Turns fire requests into hits or flying projectiles, and resolves a hit into damage on whatever was
// struck, chosen by the collision layer of the struck object.
class ProjectileManager
{
public:
    // Layers shots and aiming rays can hit: Default, Drovik, Enemies, Buildings, Destructibles, Vehicles.
    static constexpr int kProjectileLayerMask = 60417;

    static inline int projectileCounter = 0; // fire requests since the last reset
    static inline int projectileLayer = 0;   // "Projectiles": every projectile object is put on it
    static inline int projectileLayerMask = kProjectileLayerMask;
    static platform::Ref<platform::SceneObject> projectileHolder; // "Projectiles"

    // Per level: the holder and the pools of bullets (100), grenades (15) and rockets (20).
    static void Initialize();
    static void AddProjectile(const std::string& aType, const platform::Vector3& aPosition,
                              const platform::Vector3& aDirection, const HitData& aHitData);
    static void AddProjectile(const std::string& aType, const platform::Vector3& aPosition,
                              const platform::Vector3& aDirection, const HitData& aHitData,
                              platform::SceneObject* aTarget);
    // A type without a "Projectiles" entry is counted and ignored. A target within one frame's flight
    // is hit at once without any object; otherwise a pooled (or new) model flies with the behaviour
    // the type names.
    static void AddProjectile(const std::string& aType, const platform::Vector3& aPosition,
                              const platform::Vector3& aDirection, const HitData& aHitData,
                              platform::SceneObject* aTarget, platform::SceneObject* aSender);
    // One hit: damage on the character, vehicle or destructible struck, and its impact effect.
    static void ProjectileDamage(const ProjectileData& aProjectileData, const HitData& aHitData);
    static HitData RayCastHitToHitData(const platform::RaycastHit& aRayCastHit);
    // The flight behaviour class of a projectile type, or "" when the type has none.
    static std::string BehaviourName(const std::string& aType);
    static void Reset();

private:
    static void pClear();
};
