/*
 * Keeps the static list of spawner objects, makes new ones from "Spawners" entries and turns one
 * spawner's record into one unit in the world. AddSpawner reads an entry into a record, puts it on
 * a new object under the shared holder and lists that object. Spawn picks a place and a turn from
 * such a record and hands both to the pick-up, vehicle or character manager. The list and the
 * holder are handles that can outlive a scene, so Initialize drops the empty ones before it counts
 * the rest and switches them off.
 */
#include "missions/SpawnerManager.h"

#include "characters/CharacterManager.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/Spawner.h"
#include "missions/SpawnerData.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

#include <algorithm>
#include <cmath>

using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

template <> const platform::EnumInfo& platform::EnumInfoOf<SpawnerManager::TYPES>()
{
    // The numbers repeat the enumerator values of the header by hand, so a change to either has to
    // be made in both.
    static const EnumInfo info{"TYPES", {{"Enemy", 0}, {"Vehicle", 1}, {"PickUp", 2}}};
    return info;
}

template <> const platform::EnumInfo& platform::EnumInfoOf<SpawnerManager::ROTATION>()
{
    static const EnumInfo info{
        "ROTATION", {{"None", 0}, {"Random", 1}, {"Spawner", 2}, {"Offset", 3}, {"InverseOffset", 4}}};
    return info;
}

std::vector<platform::Ref<SceneObject>> SpawnerManager::spawners;
platform::Ref<SceneObject> SpawnerManager::spawnerHolder;

namespace
{
int ScoreIn(const char* aSection, const std::string& aKey)
{
    // A key the section lacks raises the lookup's error in At, while an entry without a "score" is
    // noticed through Find and gives 0.
    const DicEntry& entry = Data::Shared->At(aSection).d()->At(aKey);
    const DicEntry* score = entry.d()->Find("score");
    return score != nullptr ? score->i() : 0;
}

// A look rotation along a ground-plane direction; none for a spawn right on the spawner.
Quaternion Along(const Vector3& aDirection)
{
    // The limit is on the squared length, so it stands for about 1e-6 units; a shorter vector has
    // no usable direction to normalise.
    if (aDirection.SqrMagnitude() < 1e-12f)
        return Quaternion::identity;
    return Quaternion::LookRotation(aDirection.Normalized());
}
} // namespace

void SpawnerManager::pClear()
{
    spawnerCounter = 0;
    spawners.clear();
}

void SpawnerManager::Initialize()
{
    // A reloaded scene took the old objects with it.
    std::erase_if(spawners, [](const platform::Ref<SceneObject>& anObject) { return !anObject; });
    spawnerCounter = static_cast<int>(spawners.size());
    // A holder whose removal has been asked for can still be reached through its handle, so it is
    // replaced here as if it were gone already.
    if (!spawnerHolder || spawnerHolder->IsPendingDestroy())
        spawnerHolder = SceneObject::Create("Spawners");
    SetSpawnersActive(false);
}

void SpawnerManager::Reset()
{
    pClear();
}

void SpawnerManager::Destroy()
{
    Reset();
    if (SceneObject* holder = spawnerHolder.Get())
        platform::Destroy(holder);
    spawnerHolder.Reset();
}

void SpawnerManager::SetSpawnersActive(bool aState)
{
    for (const auto& object : spawners)
        if (SceneObject* spawner = object.Get())
            if (Spawner* component = spawner->GetComponent<Spawner>())
                component->spawnerActive = aState;
}

void SpawnerManager::Register(SceneObject* aSpawner)
{
    if (aSpawner == nullptr)
        return;
    // An object already in the list is not added again, so registering it twice leaves one handle.
    for (const auto& object : spawners)
        if (object.Get() == aSpawner)
            return;
    spawners.emplace_back(aSpawner);
}

void SpawnerManager::Unregister(const SceneObject* aSpawner)
{
    // Handles to objects that are gone are swept out in the same pass.
    std::erase_if(spawners, [aSpawner](const platform::Ref<SceneObject>& anObject)
                  { return !anObject || anObject.Get() == aSpawner; });
}

SpawnerData* SpawnerManager::AddSpawner(const std::string& aType, const Vector3& aPosition)
{
    ++spawnerCounter;
    if (aType == "None")
        return nullptr;
    SpawnerData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Spawners").d()->At(aType).d(), data);
    // Entry and timer are set after the parsing, which could otherwise overwrite them; the timer
    // starts full, so the first wait is one whole interval.
    data.entry = aType;
    data.intervalTimer = data.interval;

    SceneObject* object = SceneObject::Create("Spawner");
    object->GetTransform()->SetPosition(aPosition);
    Spawner* spawner = object->AddComponent<Spawner>();
    spawner->dynamic = true;
    spawner->spawner = data.entry;
    spawner->Initialize(data, true);
    if (SceneObject* holder = spawnerHolder.Get())
        object->SetParent(holder, true);
    spawners.emplace_back(object);
    // The pointer leads into the component itself, so it is good only while that spawner exists.
    return &spawner->spawnerData;
}

void SpawnerManager::AddSpawners(const Vector3& aPosition, const std::vector<std::string>& aNames)
{
    if (aNames.empty())
        return;
    if (std::find(aNames.begin(), aNames.end(), "Random") != aNames.end())
    {
        // With "Random", "A" and "B" one of A and B is made; with "Random" alone nothing is.
        std::vector<std::string> rest;
        for (const std::string& name : aNames)
            if (name != "Random")
                rest.push_back(name);
        if (!rest.empty())
            AddSpawner(GetRandomSpawnerFromList(rest), aPosition);
        return;
    }
    for (const std::string& name : aNames)
        AddSpawner(name, aPosition);
}

bool SpawnerManager::Spawn(SceneObject* aSpawner, const SpawnerData& aData)
{
    const platform::Transform* transform = aSpawner->GetTransform();
    SpawnData spawnData;
    spawnData.gameObject = aSpawner;

    const platform::Vector2 circle = platform::Random::InsideUnitCircle();
    const float length = platform::Random::Range(aData.minMaxOffset.x, aData.minMaxOffset.y);
    spawnData.offset = Vector3(circle.x * length, 0.0f, circle.y * length);

    if (aData.rotation == ROTATION::Spawner)
    {
        // On the spawner's forward line, a whole number of units out.
        const float along = std::trunc(platform::Random::Range(0.0f, spawnData.offset.z));
        spawnData.position = transform->GetPosition() + transform->Forward() * along;
    }
    else
        spawnData.position = transform->GetPosition() + spawnData.offset;

    switch (aData.rotation)
    {
    case ROTATION::None:
        spawnData.rotation = Quaternion::identity;
        break;
    case ROTATION::Random:
        spawnData.rotation = platform::Random::Rotation();
        break;
    case ROTATION::Spawner:
        spawnData.rotation = transform->GetRotation();
        break;
    case ROTATION::Offset:
        spawnData.rotation = Along(spawnData.offset);
        break;
    case ROTATION::InverseOffset:
        spawnData.rotation = Along(-spawnData.offset);
        break;
    }

    // Only the enemy branch passes on whether something was made; pick-ups and vehicles answer
    // true whatever their manager did.
    switch (aData.type)
    {
    case TYPES::PickUp:
        PickUpManager::AddPickUp(aData.subType, spawnData.position);
        return true;
    case TYPES::Vehicle:
        if (Vehicle* vehicle =
                VehicleManager::AddVehicle(aData.subType, VehicleManager::CONTROLLER::AI, spawnData))
            vehicle->SetVehicleActive(true);
        return true;
    case TYPES::Enemy:
        return CharacterManager::AddCharacter(aData.subType, CharacterManager::CONTROLLER::AI, spawnData);
    }
    return false;
}

void SpawnerManager::DestroySpawners(SceneObject* anObject, bool aCountAsKilled)
{
    if (anObject == nullptr)
        return;
    for (Spawner* spawner : anObject->GetComponentsInChildren<Spawner>(true))
    {
        // A spawner already on its way out is passed over, so that what it held is not reported
        // twice.
        if (spawner->IsPendingDestroy())
            continue;
        // A vehicle wrecked before its passengers' first frame still holds them all.
        const bool count = aCountAsKilled && (spawner->IsBound() || spawner->Bind());
        if (count)
        {
            // The record has to be bound by now, since type, sub type and amount are read from it.
            // An amount of 3 reports three kills of the same sub type, each with the same score.
            const int score = GetScore(spawner->spawnerData);
            for (int i = 0; i < spawner->spawnerData.amount; ++i)
                MissionManager::ProcessTarget(spawner->spawnerData.subType, score);
        }
        spawner->Destroy();
    }
}

SpawnData SpawnerManager::GetExistingSpawnData(SceneObject* aParent, SceneObject* anObject)
{
    SpawnData data;
    data.gameObject = aParent;
    data.offset = Vector3::zero;
    // Without an object the placement keeps the record's own defaults.
    if (anObject != nullptr)
    {
        data.position = anObject->GetTransform()->GetPosition();
        data.rotation = anObject->GetTransform()->GetRotation();
    }
    return data;
}

int SpawnerManager::GetScore(const SpawnerData& aData)
{
    switch (aData.type)
    {
    case TYPES::Enemy:
        return ScoreIn("Characters", aData.subType);
    case TYPES::Vehicle:
        return ScoreIn("Vehicles", aData.subType);
    case TYPES::PickUp:
        break;
    }
    return 0;
}

std::string SpawnerManager::GetRandomSpawnerFromList(const std::vector<std::string>& aNames)
{
    // AddSpawner answers "None" by making no spawner.
    if (aNames.empty())
        return "None";
    return aNames[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(aNames.size()) - 1))];
}

std::string SpawnerManager::GetRandomSpawner()
{
    std::vector<std::string> names;
    for (const auto& [key, entry] : *Data::Shared->At("Spawners").d())
        names.push_back(key);
    return GetRandomSpawnerFromList(names);
}
