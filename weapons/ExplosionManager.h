#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class SceneObject;
}

// Explosion effects from the "Explosions" section: the effect, its sound and a camera shake that
// fades with the camera's distance.
class ExplosionManager
{
public:
    static inline int explosionCounter = 0;
    static platform::Ref<platform::SceneObject> explosionHolder; // "Effects"

    // Per level: the holder and the pools of small (15), default (20) and, off mobile, deluxe (30)
    // explosions.
    static void Initialize();
    static platform::SceneObject* AddExplosion(const std::string& anExplosion,
                                               const platform::Vector3& aPosition);
    // With aDelete the effect goes back to its pool (or away) once its particles are done. Returns the
    // effect, or nullptr for an entry without one.
    static platform::SceneObject* AddExplosion(const std::string& anExplosion,
                                               const platform::Vector3& aPosition, bool aDelete);
    static void Reset();

    // Shared with the impacts: the effect from its pool or template at aPosition under aHolder, with
    // its sound; nullptr when the template cannot be had.
    static platform::SceneObject* SpawnEffect(const std::string& aTemplateName, const std::string& aSound,
                                              const platform::Vector3& aPosition, bool aDelete,
                                              platform::SceneObject* aHolder);
    // "base_4" gives "base1", "base2" or "base3" at random; other names stay as they are.
    static std::string PickSoundVariant(const std::string& aSound);
    // "Effects", found or made.
    static platform::SceneObject* FindEffectsHolder();

private:
    static void pClear();
};
