#pragma once

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "characters/Drovik.h"
#include "characters/Gadget.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/support/TestWorld.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// The enemy the spawners bring in, until the real one is built: a character with a bare driver.
class SpawnTestEnemy : public Character
{
    DROVIK_COMPONENT(SpawnTestEnemy, Character)
};

// A world on the real content and settings, with the test's own spawner entries on top, the world
// managers started, a running mission that nothing completes, and a player standing at the origin (the
// player component alone: where it stands is all the spawners and pick-ups ask of it).
class SpawnWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clear();
        world.UseRealContent();
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        std::stringstream text;
        text << in.rdbuf();
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(text.str(), *Data::Shared);
        Dictionary own;
        TextLoader::LoadText(kOwn, own);
        for (const auto& [section, entries] : own)
            for (const auto& [key, entry] : *entries.d())
                Data::Shared->At(section).d()->Set(key, entry);
        CharacterManager::enemyClassName = "SpawnTestEnemy";
        PoolManager::Initialize();
        CharacterManager::Initialize();
        VehicleManager::Initialize();
        ProjectileManager::Initialize();
        PickUpManager::Initialize();
        SpawnerManager::Initialize();
        ImpactManager::Initialize();
        ExplosionManager::Initialize();
        AreaDamageManager::Initialize();
        MissionManager::missionData = std::make_shared<MissionData>();
        MissionManager::missionData->target = "Nothing";
        MissionManager::missionInProgress = true;
        platform::SceneObject* body = platform::SceneObject::Create("Drovik_Prefab");
        player = body->AddComponent<Drovik>();
        Scripts::drovik = player;
    }
    void TearDown() override { Clear(); }

    static void Clear()
    {
        SpawnerManager::Reset();
        SpawnerManager::spawnerHolder.Reset();
        PickUpManager::Reset();
        PickUpManager::pickupHolder.Reset();
        PickUpManager::pickUpMagnetActive = false;
        GadgetManager::setPickUpMagnet = nullptr;
        CharacterManager::Reset();
        CharacterManager::enemyClassName = "Enemy";
        VehicleManager::Reset();
        ProjectileManager::Reset();
        ExplosionManager::Reset();
        ImpactManager::Reset();
        AreaDamageManager::Reset();
        PoolManager::Reset();
        PoolManager::poolHolder.Reset();
        PoolManager::poolVisualizer.Reset();
        WeaponManager::Reset();
        MissionManager::Reset();
        Scripts::Reset();
        GameData::Reset();
        Data::Reset();
    }

    // A spawner placed in the scene, as the level does it; registered at the next frame.
    static platform::SceneObject* Place(const std::string& anEntry, const platform::Vector3& aPosition,
                                        float aYaw = 0.0f);
    static int Characters() { return CharacterManager::characterHolder->ChildCount(); }
    void MovePlayer(const platform::Vector3& aPosition) { player->GetTransform()->SetPosition(aPosition); }

    static constexpr const char* kOwn = R"(
Characters_Begin
    EnemySoldier [#templateName:EnemySoldier, #speed:10.0, #score:100]
Characters_End
Spawners_Begin
    Trio [#type:Enemy, #subType:EnemySuit, #interval:2.0, #amount:3, #range:30.0, #minMaxOffset:[0.0, 0.0], #rotation:None]
    Pair [#type:Enemy, #subType:EnemySuit, #interval:1.0, #amount:2, #range:30.0, #minMaxOffset:[0.0, 0.0], #rotation:None]
    A [#type:PickUp, #subType:CashSmall, #amount:1, #range:1.0]
    B [#type:PickUp, #subType:CashBig, #amount:1, #range:1.0]
    Line [#type:Enemy, #subType:EnemySuit, #amount:1, #range:1.0, #minMaxOffset:[2.0, 9.0], #rotation:Spawner]
    Crew [#type:Enemy, #subType:EnemySoldier, #interval:2.0, #amount:4, #range:1.0, #rotation:InverseOffset]
Spawners_End
Vehicles_Begin
    PassengerTruck [#type:Unkown, #templateName:TrafficSportsCar, #cameraSetting:Car, #score:300, #health:30.0, #mass:1200, #impact:VehicleCollision, #explosion:DefaultMedium, #lifeTime:10.0]
Vehicles_End
)";

    // A frame of 1/64 s adds up to whole seconds exactly, so a spawn due at 2 s comes on that frame.
    drovik::test::TestWorld world{1.0f / 64.0f};
    Drovik* player = nullptr;
};
