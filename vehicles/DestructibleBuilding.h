#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicles/Destructible.h"

namespace platform
{
class SceneObject;
}

// A building: on its killing hit it destroys what stands on it, then sinks a full height into the
// ground, jittering and throwing off small explosions in a cloud of dust, and is gone.
class DestructibleBuilding : public Destructible
{
    DROVIK_COMPONENT(DestructibleBuilding, Destructible)

    enum class State
    {
        INACTIVE,
        ACTIVE,
        HIT_SHAKE,
        SHAKE,
        HIT_DESTROY,
        DESTROY,
        DEAD,
    };

    State state = State::INACTIVE;
    platform::Vector3 sourcePosition; // where it stood at set-up
    float shakeIntensity = 0.0f;
    platform::Vector3 shakeVector;
    float height = 0.0f;                                     // of its mesh: how far it sinks
    platform::Bounds bounds;                                 // its mesh's, local
    platform::Ref<platform::SceneObject> destructionEmitter; // dust while collapsing

    // Sinking speed, units per second.
    static constexpr float kSinkSpeed = 7.5f;

    void InitializeSpecific() override;
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    // The end: removes the building and its tree and reports it.
    void Kill() override;
    // Plain destruction does not apply to a building: it ends the same way.
    void Kill(const ProjectileData& aProjectileData, const HitData& aHitData) override;

protected:
    void Update() override;

private:
    void pKillChildren();
    void pStartCollapse();
    void pCollapse();
    void pSmallExplosion(float aDepth);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<DestructibleBuilding::State>();
