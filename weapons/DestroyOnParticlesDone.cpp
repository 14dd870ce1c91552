/*
 * Watches the particle systems under an effect and hands the object to PoolManager when the last
 * has finished. Initialize must run first, because with an empty list the first Update returns the
 * object at once.
 */
#include "weapons/DestroyOnParticlesDone.h"

#include "core/PoolManager.h"
#include "platform/core/SceneObject.h"

DROVIK_REGISTER_COMPONENT(DestroyOnParticlesDone,
                          [](auto& t) { t.Field("templateName", &DestroyOnParticlesDone::templateName); });

void DestroyOnParticlesDone::Initialize(const std::string& aTemplateName)
{
    templateName = aTemplateName;
    systems.clear();
    for (platform::ParticleSystem* system :
         GetSceneObject()->GetComponentsInChildren<platform::ParticleSystem>(true))
    {
        system->looping = false;
        systems.emplace_back(system);
    }
}

void DestroyOnParticlesDone::Update()
{
    // One live system is enough to wait; systems that no longer exist are skipped, so they cannot
    // hold the effect back.
    for (const auto& handle : systems)
        if (platform::ParticleSystem* system = handle.Get();
            system != nullptr && (system->IsAlive() || system->ParticleCount() > 0))
            return;
    PoolManager::ReturnObjectToPool(templateName, GetSceneObject());
}
