#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class SceneObject;
}

class HitData;
class ProjectileData;

// Blast zones from the "AreaDamage" section, and the delivery of one blast hit to one object by the
// collision layer of that object.
class AreaDamageManager
{
public:
    static inline int areaDamageCounter = 0;
    static platform::Ref<platform::SceneObject> areaDamageHolder; // "Effects"
    static inline bool areaDamageDebug = false;                   // show each sphere

    static void Initialize();
    static void AddAreaDamage(const std::string& aSet, const platform::Vector3& aPosition);
    // A growing sphere "AreaDamage<n>" that hits each target in it once. A vehicle that is aSender is
    // not hurt by it; characters are hurt by every blast.
    static void AddAreaDamage(const std::string& aSet, const platform::Vector3& aPosition,
                              platform::SceneObject* aSender);
    // One blast hit on aHitData.gameObject: a character, destructible or vehicle takes the damage.
    static void AreaDamage(const ProjectileData& aProjectileData, const HitData& aHitData);
    static void Reset();

private:
    static void pClear();
};
