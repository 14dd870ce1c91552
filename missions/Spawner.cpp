/*
 * Releases spawns one per interval while a target is within range, and removes its object once the
 * amount is used up. Start binds the entry named by spawner and registers the object with
 * SpawnerManager; Update then counts the timer down and asks SpawnerManager::Spawn for each one. A
 * dynamic spawner skips the binding and works with the data it was given, for example through
 * Initialize.
 */
#include "missions/Spawner.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "missions/SpawnerManager.h"
#include "missions/TargetManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

DROVIK_REGISTER_COMPONENT(Spawner,
                          [](auto& t)
                          {
                              t.Field("spawnerActive", &Spawner::spawnerActive);
                              t.Field("spawner", &Spawner::spawner);
                              t.Field("spawnerData", &Spawner::spawnerData);
                              t.Field("dynamic", &Spawner::dynamic);
                          });

void Spawner::Initialize(const SpawnerData& aData, bool anActive)
{
    spawnerData = aData;
    spawnerActive = anActive;
}

void Spawner::Start()
{
    if (dynamic || spawner == "None")
        return;
    // Armed before its first frame (a boss's wave released at once): it keeps the range it was given.
    const bool armed = spawnerActive;
    // Bind starts from a fresh record, so the given range would be lost if it were not copied
    // first.
    const float range = spawnerData.range;
    if (!Bind())
        return;
    SpawnerManager::Register(GetSceneObject());
    // The last boss comes in as soon as the player is near, even during the mission's intro.
    spawnerActive = armed || spawner == "BigBoss";
    if (armed)
        spawnerData.range = range;
}

bool Spawner::Bind()
{
    const DicEntry* section = Data::Shared ? Data::Shared->Find("Spawners") : nullptr;
    const DicEntry* entry = section != nullptr && section->type == DicEntry::EntryType::DICT
                                ? section->d()->Find(spawner)
                                : nullptr;
    // Checked before spawnerData is replaced, so a spawner without a usable entry keeps the data
    // it had; Start then leaves it unregistered.
    if (entry == nullptr || entry->type != DicEntry::EntryType::DICT)
    {
        platform::Log::Warning("[Spawner] No such spawner (" + spawner + ") in SharedData.txt.");
        return false;
    }
    spawnerData = SpawnerData();
    GenericFunctionsScript::ParseDictionaryToClass(*entry->d(), spawnerData);
    spawnerData.entry = spawner;
    // Starts full, so the first spawn comes after one interval spent in range, not at once.
    spawnerData.intervalTimer = spawnerData.interval;
    return true;
}

void Spawner::Update()
{
    if (!spawnerActive)
        return;
    targetData = TargetManager::GetTargetData(GetSceneObject());
    spawnerData.inRange = targetData.target && targetData.distance <= spawnerData.range;
    // Out of range the timer holds its value instead of starting over. An unlimited spawner also
    // needs an amount of at least 1 to get past this test.
    if (!spawnerData.inRange || spawnerData.amount <= 0)
        return;
    // Scaled time: a paused game (time scale 0) keeps the timer still.
    spawnerData.intervalTimer -= platform::Time::DeltaTime();
    if (spawnerData.intervalTimer > 0.0f)
        return;
    // Reset before the attempt, so a failed spawn waits another full interval and uses up nothing.
    // With interval 2 and a limited amount of 3, successful spawns come after about 2, 4 and 6
    // seconds in range, and the last one leads to Destroy.
    spawnerData.intervalTimer = spawnerData.interval;
    if (SpawnerManager::Spawn(GetSceneObject(), spawnerData))
    {
        if (!spawnerData.unlimitedAmount)
            --spawnerData.amount;
        platform::Log::Info("[Spawner] " + GetSceneObject()->name + " spawned " + spawnerData.subType + " (" +
                            std::to_string(spawnerData.amount) + " left)");
    }
    if (spawnerData.amount == 0)
        Destroy();
}

void Spawner::Destroy()
{
    SpawnerManager::Unregister(GetSceneObject());
    spawnerActive = false;
    platform::Destroy(GetSceneObject());
}
