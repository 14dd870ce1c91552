// Blast zones and explosions: each target hit once with the damage of the moment it is reached, loose
// bodies thrown away from the centre, a vehicle spared by its own blast, and the camera shake.
#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"

#include <set>

using platform::SceneObject;
using platform::Vector3;

namespace
{
using AreaDamageTest = WeaponsWorld;

int HitCount(SceneObject* anObject)
{
    int count = 0;
    if (auto* c = anObject->GetComponent<TestCharacter>())
        count += static_cast<int>(c->hits.size());
    if (auto* v = anObject->GetComponent<TestVehicle>())
        count += static_cast<int>(v->hits.size());
    if (auto* d = anObject->GetComponent<TestDestructible>())
        count += static_cast<int>(d->hits.size());
    return count;
}
} // namespace

TEST_F(AreaDamageTest, TheSphereHitsEachTargetOnceAndThrowsBodiesAwayFromItsCentre)
{
    // An enemy with two colliders of its own, right at the centre.
    SceneObject* enemy = Block("Enemy", "Enemies", {0, 0, 1});
    enemy->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
    auto* character = enemy->AddComponent<TestCharacter>();
    // Reached when the radius passes 9, half way through the life: about half the damage.
    SceneObject* far = Block("Far", "Destructibles", {9.5f, 0, 0});
    auto* prop = far->AddComponent<TestDestructible>();
    // Loose crates either side, resting on nothing (no gravity, so only the blast moves them).
    platform::Physics::SetGravity(Vector3::zero);
    SceneObject* east = Block("East", "Default", {4, 0, 0});
    SceneObject* west = Block("West", "Default", {-4, 0, 0});
    auto* eastBody = east->AddComponent<platform::Rigidbody>();
    auto* westBody = west->AddComponent<platform::Rigidbody>();

    AreaDamageManager::AddAreaDamage("Standard", Vector3::zero);
    world.Simulate(0.6f);

    ASSERT_EQ(character->hits.size(), 1u) << "two colliders, one object, one hit";
    EXPECT_NEAR(character->hits[0].damage, 10.0f, 1e-4f) << "reached at creation: full damage";
    EXPECT_EQ(character->hits[0].struck, "Enemy");
    ASSERT_EQ(prop->hits.size(), 1u);
    EXPECT_NEAR(prop->hits[0].damage, 5.0f, 0.8f);
    EXPECT_NEAR(prop->hits[0].lifePercentage, 0.5f, 0.08f);
    EXPECT_LT((prop->hits[0].direction - Vector3::right).Magnitude(), 1e-4f) << "away from the centre";

    const Vector3 ve = eastBody->GetVelocity();
    const Vector3 vw = westBody->GetVelocity();
    // Pushed from 7 units below the centre: up and out, along (+-4, 7).
    EXPECT_GT(ve.x, 0.2f);
    EXPECT_LT(vw.x, -0.2f);
    EXPECT_NEAR(ve.y / ve.x, 7.0f / 4.0f, 0.05f);
    EXPECT_NEAR(vw.y / -vw.x, 7.0f / 4.0f, 0.05f);
    EXPECT_EQ(HitCount(east), 0);

    // Its damage spent, the zone is gone.
    EXPECT_EQ(platform::FindObject("AreaDamage1"), nullptr);
}

TEST_F(AreaDamageTest, AVehicleIsSparedByItsOwnBlastWhileCharactersAreNot)
{
    struct Case
    {
        const char* what;
        bool senderIsTank;      // the tank fired the shot
        bool colliderOnTheRoot; // the sphere finds the tank's own object, not one of its parts
        int tankHits;
    };
    const Case cases[] = {
        {"another's shell hits the tank through its part", false, false, 1},
        {"another's shell hits the tank's own collider", false, true, 1},
        {"its own shell, found through a part", true, false, 0},
        {"its own shell, found on its own collider", true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        SceneObject* tank = SceneObject::Create("Tank");
        tank->layer = platform::LayerMask::NameToLayer("Vehicles");
        tank->AddComponent<TestVehicle>();
        if (c.colliderOnTheRoot)
            tank->AddComponent<platform::BoxCollider>();
        else
            Block("Hull", "Vehicles", {0, 0.5f, 0})->SetParent(tank);
        SceneObject* thrower = Block("Thrower", "Enemies", {1, 0, 1});
        thrower->AddComponent<TestCharacter>();

        AreaDamageManager::AddAreaDamage("Small", {0.5f, 0, 0.5f}, c.senderIsTank ? tank : thrower);
        world.Simulate(0.5f);
        EXPECT_EQ(HitCount(tank), c.tankHits);
        EXPECT_EQ(HitCount(thrower), 1) << "a character is hurt by every blast, its own too";
    }
}

TEST_F(AreaDamageTest, AnExplosionShakesTheCameraByDistanceAndAnEmptyEntryMakesNothing)
{
    CameraManager::Initialize();
    SceneObject* camera = CameraManager::AddCamera();
    ASSERT_NE(camera, nullptr);
    camera->GetTransform()->SetPosition(Vector3::zero);
    CameraData* data = CameraManager::ActiveCameraData();
    ASSERT_NE(data, nullptr);

    struct Case
    {
        const char* entry;
        float distance;
        bool makesEffect;
        float shake;
    };
    // "Default": shake 1 at the centre, gone at 40 units.
    const Case cases[] = {
        {"Default", 0.0f, true, 1.0f},  {"Default", 10.0f, true, 0.75f}, {"Default", 40.0f, true, 0.0f},
        {"Default", 90.0f, true, 0.0f}, {"None", 0.0f, false, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + " at " + std::to_string(c.distance));
        data->shakeIntensity = 0.3f;
        SceneObject* effect = ExplosionManager::AddExplosion(c.entry, {0, 0, c.distance});
        EXPECT_EQ(effect != nullptr, c.makesEffect);
        EXPECT_NEAR(data->shakeIntensity, c.shake, 1e-4f);
        if (effect != nullptr)
        {
            EXPECT_EQ(effect->GetParent(), ExplosionManager::explosionHolder.Get());
        }
    }
    CameraManager::Reset();
}

TEST(ExplosionSound, ANumberedNamePlaysOneOfTheNumbersBelowIt)
{
    platform::Random::Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(ExplosionManager::PickSoundVariant("Ricochet_4"));
    EXPECT_EQ(seen, (std::set<std::string>{"Ricochet1", "Ricochet2", "Ricochet3"}));
    EXPECT_EQ(ExplosionManager::PickSoundVariant("ExplosionSmall"), "ExplosionSmall");
    EXPECT_EQ(ExplosionManager::PickSoundVariant("Big_Boom"), "Big_Boom") << "no count: the name as it is";
}
