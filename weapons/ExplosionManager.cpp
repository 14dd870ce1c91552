/*
 * Makes explosion effects from settings entries and shakes the active camera according to its
 * distance. AddExplosion parses the entry, lets SpawnEffect fetch, place and sound the effect, and
 * then sets the shake. SpawnEffect takes objects from a pool where one exists and loads the
 * template otherwise. Initialize should come before the first explosion, as it finds the holder
 * and fills the pools.
 */
#include "weapons/ExplosionManager.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "weapons/DestroyOnParticlesDone.h"
#include "weapons/ExplosionData.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

using platform::SceneObject;

platform::Ref<SceneObject> ExplosionManager::explosionHolder;

SceneObject* ExplosionManager::FindEffectsHolder()
{
    SceneObject* holder = platform::FindObject("Effects");
    return holder != nullptr ? holder : SceneObject::Create("Effects");
}

void ExplosionManager::pClear()
{
    explosionCounter = 0;
}

void ExplosionManager::Initialize()
{
    pClear();
    explosionHolder = FindEffectsHolder();
    // Pools are named after the templates, because SpawnEffect looks a pool up by the template
    // name of the entry.
    PoolManager::CreatePool("Effects/", "ExplosionSmall", 15);
    PoolManager::CreatePool("Effects/", "ExplosionDefault", 20);
    if (!GameData::mobile)
        PoolManager::CreatePool("Effects/", "ExplosionDeluxe", 30);
}

void ExplosionManager::Reset()
{
    pClear();
}

SceneObject* ExplosionManager::AddExplosion(const std::string& anExplosion,
                                            const platform::Vector3& aPosition)
{
    return AddExplosion(anExplosion, aPosition, true);
}

SceneObject* ExplosionManager::AddExplosion(const std::string& anExplosion,
                                            const platform::Vector3& aPosition, bool aDelete)
{
    ++explosionCounter;
    // "None" names no explosion, as it names no effect.
    if (anExplosion == "None")
        return nullptr;
    ExplosionData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Explosions").d()->At(anExplosion).d(),
                                                   data);
    // No deluxe pool is made on mobile, so the default effect takes its place; otherwise
    // SpawnEffect would find no pool and load the deluxe template.
    if (GameData::mobile && data.templateName == "ExplosionDeluxe")
        data.templateName = "ExplosionDefault";
    // An entry can exist and still name no effect; it then makes neither sound nor shake.
    if (data.templateName == "None")
        return nullptr;
    SceneObject* effect =
        SpawnEffect(data.templateName, data.sound, aPosition, aDelete, explosionHolder.Get());
    if (effect == nullptr)
        return nullptr;
    platform::Log::Info(fmt::format("[ExplosionManager] {} at ({:.1f}, {:.1f}, {:.1f})", anExplosion,
                                    aPosition.x, aPosition.y, aPosition.z));
    if (data.shake > 0.0f)
        if (SceneObject* camera = CameraManager::activeCamera.Get())
            if (CameraData* cameraData = CameraManager::ActiveCameraData())
            {
                const float d = platform::Vector3::Distance(camera->GetTransform()->GetPosition(), aPosition);
                // A range of 0 has faded out everywhere.
                const float fade = data.range > 0.0f ? std::min(1.0f, d / data.range) : 1.0f;
                // Full shake at the explosion itself, none from range onward: shake 2, range 50
                // and a distance of 10 give a fade of 0.2 and an intensity of 1.6.
                cameraData->shakeIntensity = data.shake * (1.0f - fade);
            }
    return effect;
}

std::string ExplosionManager::PickSoundVariant(const std::string& aSound)
{
    // The last underscore counts, so "metal_hit_4" splits into "metal_hit" and "4". A name without
    // one, or with nothing after it, is returned whole.
    const size_t split = aSound.rfind('_');
    if (split == std::string::npos || split + 1 >= aSound.size())
        return aSound;
    const std::string count = aSound.substr(split + 1);
    // Only one to three digits get through to stoi, which would throw on plain text or on a number
    // too large; "shell_big" therefore stays as it is.
    if (count.size() > 3 ||
        !std::all_of(count.begin(), count.end(), [](unsigned char c) { return std::isdigit(c); }))
        return aSound;
    // "base_1" has no numbered sound below 1: it plays base1.
    const int c = std::max(2, std::stoi(count));
    return aSound.substr(0, split) + std::to_string(platform::Random::Range(1, c - 1));
}

SceneObject* ExplosionManager::SpawnEffect(const std::string& aTemplateName, const std::string& aSound,
                                           const platform::Vector3& aPosition, bool aDelete,
                                           SceneObject* aHolder)
{
    // The pool is preferred and the template file is the fallback; the null test below covers both
    // sources.
    SceneObject* effect = PoolManager::DoesPoolExist(aTemplateName)
                              ? PoolManager::GetObjectFromPool(aTemplateName)
                              : Loader::LoadTemplateObject("Effects/" + aTemplateName + "_Prefab");
    if (effect == nullptr)
        return nullptr;
    effect->GetTransform()->SetPosition(aPosition);
    // With aDelete false nothing here gives the effect back, so the caller has to dispose of it.
    if (aDelete)
        effect->AddComponent<DestroyOnParticlesDone>()->Initialize(aTemplateName);
    if (aSound != "None" && Scripts::audioManager)
        Scripts::audioManager->PlaySFX3D("Effects/" + PickSoundVariant(aSound), effect, "Impact");
    effect->SetParent(aHolder, true);
    return effect;
}
