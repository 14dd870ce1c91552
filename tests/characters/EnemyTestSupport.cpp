/*
 * Prepares the world for the enemy and boss tests and clears it away again. SetUp starts the base
 * world, loads the shared settings, names the character classes, starts the managers and a
 * mission, and hooks the drops into a list. TearDown undoes this, with the base world last. The
 * helpers between them create the objects and shots a test needs, and read back the kills the
 * mission has counted.
 */
#include "tests/characters/EnemyTestSupport.h"

#include "characters/Boss.h"
#include "characters/Enemy.h"
#include "characters/PlayerArms.h"
#include "characters/SpawnerPickUpLink.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "interface/MobileJoystick.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <fstream>
#include <iterator>
#include <memory>

using platform::SceneObject;
using platform::Vector3;

void EnemyWorld::SetUp()
{
    CharacterWorld::SetUp();
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
    // Copies the file character by character, white space included. A file that cannot be opened
    // yields an empty text.
    UseShared(std::string{std::istreambuf_iterator<char>(in), {}});
    CharacterManager::playerClassName = "Drovik";
    CharacterManager::enemyClassName = "Enemy";
    CharacterManager::bossClassName = "Boss";
    platform::Time::SetTimeScale(1.0f);
    platform::Time::SetFixedDeltaTime(0.02f);
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    PickUpManager::Initialize();
    SpawnerManager::Initialize();
    WeaponManager::Initialize();

    // A new mission for each test. Its target is not the name of an enemy used here and its amount
    // is far above the kills of a test, so reports are counted without completing it.
    MissionManager::missionData = std::make_shared<MissionData>();
    MissionManager::missionData->mission = 1;
    MissionManager::missionData->target = "Nothing";
    MissionManager::missionData->targetAmount = 1000;
    MissionManager::missionInProgress = true;

    // Both hooks capture the fixture and record the drop in place of creating anything.
    SpawnerPickUpLink::addSpawners = [this](const Vector3& aPosition, const std::vector<std::string>& aNames)
    {
        drops.push_back({"spawners", aPosition, aNames});
    };
    SpawnerPickUpLink::addPickUps = [this](const Vector3& aPosition, const std::vector<std::string>& aNames) {
        drops.push_back({"pickUps", aPosition, aNames});
    };
}

void EnemyWorld::TearDown()
{
    // The hooks hold a pointer to this fixture and must not outlive it.
    SpawnerPickUpLink::Reset();
    MissionManager::Reset();
    WeaponManager::Reset();
    SpawnerManager::Destroy();
    PickUpManager::Reset();
    ImpactManager::Reset();
    PlayerArms::Reset();
    MobileJoystick::playerInVehicle = nullptr;
    Scripts::Reset();
    // Time settings are shared by the whole program, so a test that changed them must not slow or
    // speed up the next one.
    platform::Time::SetTimeScale(1.0f);
    platform::Time::SetFixedDeltaTime(0.02f);
    CharacterWorld::TearDown();
}

SceneObject* EnemyWorld::Block(const Vector3& aCentre, const Vector3& aSize, float aTop)
{
    SceneObject* block = SceneObject::Create("Ground");
    // The height comes from aTop alone and aCentre.y plays no part: a size of 2 with its top at 0
    // puts the centre at -1 and the underside at -2.
    block->GetTransform()->SetPosition({aCentre.x, aTop - aSize.y * 0.5f, aCentre.z});
    block->AddComponent<platform::BoxCollider>()->SetSize(aSize);
    return block;
}

Drovik* EnemyWorld::AddPlayer(const Vector3& aPosition)
{
    auto* player = dynamic_cast<Drovik*>(Add("Drovik", aPosition));
    // Records a failure but still returns the null, so callers that go on to use the result assert
    // on it themselves.
    EXPECT_NE(player, nullptr);
    return player;
}

Enemy* EnemyWorld::AddEnemy(const std::string& aType, const Vector3& aPosition, float aYaw)
{
    auto* enemy = dynamic_cast<Enemy*>(Add(aType, aPosition, aYaw));
    EXPECT_NE(enemy, nullptr) << aType;
    return enemy;
}

Boss* EnemyWorld::AddBoss(const std::string& aType, const Vector3& aPosition)
{
    auto* boss = dynamic_cast<Boss*>(Add(aType, aPosition));
    EXPECT_NE(boss, nullptr) << aType;
    return boss;
}

void EnemyWorld::MovePlayer(Drovik* aPlayer, const Vector3& aPosition)
{
    // A jump, with no walk through the places between.
    aPlayer->GetTransform()->SetPosition(aPosition);
}

ProjectileData EnemyWorld::Shot(float aDamage, float aStrength, const Vector3& aFrom,
                                const Vector3& aDirection)
{
    ProjectileData shot;
    shot.damage = aDamage;
    shot.strength = aStrength;
    // Both strengths and both positions are the same, which describes a shot that has just left
    // its source.
    shot.sourceStrength = aStrength;
    shot.lifePercentage = 1.0f;
    shot.position = aFrom;
    shot.startPosition = aFrom;
    // Callers may pass a direction of another length; the shot carries a unit vector.
    shot.direction = aDirection.Normalized();
    return shot;
}

int EnemyWorld::Reported(const std::string& aName)
{
    // Looks the name up without adding it, so asking about an unreported name leaves the progress
    // map as it was.
    const auto it = MissionManager::targetProgress.find(aName);
    return it != MissionManager::targetProgress.end() ? it->second : 0;
}
