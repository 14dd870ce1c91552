/*
 * Gives the weapon tests a small, repeatable world and records what their shots do. SetUp clears
 * the managers' static state, loads a short settings text into Data::Shared, initializes the
 * managers and steps one frame. Restart does the same within a test, after destroying the scene.
 * The receivers' Damage methods only store each hit, through Record, for the tests to read. Block
 * and Aim make targets and the hits on them; Effects and InUse read back the effects made and the
 * pooled objects taken.
 */
#include "tests/weapons/WeaponsTestSupport.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/TextLoader.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

using platform::SceneObject;
using platform::Vector3;

namespace
{
// Copies the values at the moment of the hit and keeps the struck object's name instead of a
// pointer, so a record stays readable after the object is gone. A hit that names no object gives
// an empty name.
ReceivedHit Record(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    const SceneObject* struck = aHitData.gameObject.Get();
    return {aProjectileData.damage, aProjectileData.lifePercentage, aProjectileData.direction,
            struck != nullptr ? struck->name : ""};
}

// Static state outlives a test, so this runs both before and after each one. A manager that gains
// static state needs its reset added here, or tests begin to depend on their order.
void ClearAll()
{
    PoolManager::Reset();
    PoolManager::poolHolder.Reset();
    PoolManager::poolVisualizer.Reset();
    ProjectileManager::Reset();
    ExplosionManager::Reset();
    ImpactManager::Reset();
    AreaDamageManager::Reset();
    // Switched off explicitly, so a test that turns it on cannot pass it on to the next.
    AreaDamageManager::areaDamageDebug = false;
    WeaponManager::Reset();
    GameData::Reset();
    Data::Reset();
}
} // namespace

DROVIK_REGISTER_COMPONENT(TestCharacter, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(TestVehicle, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(TestDestructible, DROVIK_NO_FIELDS);
// The velocity is registered by name; the receivers' lists of hits are plain test state and are
// not registered.
DROVIK_REGISTER_COMPONENT(Mover, [](auto& t) { t.Field("velocity", &Mover::velocity); });

bool TestCharacter::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    hits.push_back(Record(aProjectileData, aHitData));
    // The same answer for every hit: no life is kept here, so the damage never adds up to a death.
    return false;
}

void TestVehicle::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    hits.push_back(Record(aProjectileData, aHitData));
}

void TestDestructible::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    hits.push_back(Record(aProjectileData, aHitData));
}

void Mover::Update()
{
    // Scaled by the frame's time and applied along the world's axes, so turning the object does
    // not change its course. A velocity of 6 along z moves it 0.1 in a frame of 1/60 s.
    GetTransform()->Translate(velocity * platform::Time::DeltaTime(), platform::Space::World);
}

void WeaponsWorld::SetUp()
{
    ClearAll();
    world.UseRealContent();
    // Made anew each time, so entries a test has edited are back to the text's values after
    // Restart. References into the old dictionary must be fetched again.
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(Shared(), *Data::Shared);
    // WeaponManager is only reset, in ClearAll, and not initialized here; a test that reads the
    // player's weapon slots calls its Initialize itself.
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    ExplosionManager::Initialize();
    AreaDamageManager::Initialize();
    // The frame time the instant-hit rule reads is the last frame's.
    world.Step();
}

void WeaponsWorld::Restart()
{
    ClearAll();
    // The pointers are copied first because destroying a root changes the list of roots, which
    // must not happen while that list is being walked.
    std::vector<SceneObject*> roots;
    for (const auto& root : platform::WorldRoots())
        roots.push_back(root.get());
    for (SceneObject* root : roots)
        platform::DestroyImmediate(root);
    // A virtual call, so a derived fixture such as WeaponsContent has its own settings loaded
    // again as well.
    SetUp();
}

void WeaponsWorld::TearDown()
{
    ClearAll();
}

// Built on the first call and shared afterwards. The tests count on these numbers: speed 200 gives
// the 3.33 units a frame of the instant-hit test, and the AK47's 5 rounds at 0.1 s are spent well
// within the 120 frames of the ammunition test.
const std::string& WeaponsWorld::Shared()
{
    // Every impact on an effect of its own, so the effect made tells which entry was used.
    static const std::string text = R"(
Projectiles_Begin
    DefaultBullet [#templateName:DefaultBullet, #speed:200.0, #damage:10.0, #strength:2.0, #lifetime:0.5]
    Missile [#templateName:Missile, #speed:40.0, #damage:0.0, #strength:10.0, #lifetime:5.0]
    RpgRocket [#templateName:RpgRocket, #speed:50.0, #damage:0.0, #strength:10.0, #lifetime:2.0, #explosion:DefaultSmall, #areaDamage:Small]
    Shell [#templateName:Grenade, #speed:40.0, #damage:0.0, #strength:8.0, #lifetime:6.0]
    GrenadeShell [#templateName:GrenadeShell, #speed:30.0, #damage:0.0, #strength:8.0, #lifetime:6.0]
    AreaDamage [#templateName:None, #speed:0.0, #damage:10.0, #strength:5.0, #lifetime:0.3]
    Grenade [#templateName:Grenade, #speed:20.0, #damage:0.0, #strength:10.0, #lifetime:3.0]
Projectiles_End
Weapons_Begin
    AK47 [#Prefab:AK47, #Rof:0.1, #Projectile:DefaultBullet, #Amount:1, #Accuracy:1.0, #Recoil:0.0, #Shake:0.15, #Ammo:5, #UnlimitedAmmo:false, #MuzzleFlash:Rifle, #Shell:Rifle, #Sound:AK47Fire]
    Remington [#Prefab:Remington, #Rof:0.9, #Projectile:DefaultBullet, #Amount:6, #Accuracy:0.5, #Recoil:0.0, #Shake:0.6, #Ammo:2, #UnlimitedAmmo:false, #MuzzleFlash:Shotgun, #Shell:Shotgun, #Sound:RemingtonFire]
    Magnum [#Prefab:Magnum, #Rof:0.5, #Projectile:DefaultBullet, #Amount:1, #Accuracy:1.0, #Recoil:0.0, #Shake:0.4, #Ammo:9, #UnlimitedAmmo:true, #MuzzleFlash:Pistol, #Shell:Pistol, #Sound:MagnumFire]
    EnemyRifle [#Prefab:ModelAvailable, #Rof:0.3, #Projectile:DefaultBullet, #Amount:1, #Burst:3, #BurstRof:0.05, #Accuracy:1.0, #Recoil:0.0, #Shake:0.0, #Ammo:9, #UnlimitedAmmo:true, #MuzzleFlash:Rifle, #Shell:None, #Sound:AK47Fire]
Weapons_End
Explosives_Begin
    Grenade [#rof:0.8, #ammo:2, #unlimitedAmmo:false, #sound:GrenadeThrow]
Explosives_End
Impacts_Begin
    EnemyHitLarge [#templateName:BloodSplatsLQ, #sound:None]
    EnemyHitLQ [#templateName:ExplosionSmall, #sound:None]
    RicochetConcrete [#templateName:Ricochet, #sound:None]
    VehicleCollision [#templateName:VehicleCollision, #sound:None]
    PropHit [#templateName:ExplosionDefault, #sound:None]
Impacts_End
Explosions_Begin
    None [#templateName:None, #sound:None, #range:40.0, #shake:1.0]
    Default [#templateName:ExplosionDefault, #sound:None, #range:40.0, #shake:1.0]
    DefaultSmall [#templateName:ExplosionSmall, #sound:None, #range:20.0, #shake:0.5]
Explosions_End
AreaDamage_Begin
    Small [#damage:40.0, #strength:5.0, #start:1.0, #end:6.0, #lifeTime:0.3]
    Standard [#damage:10.0, #strength:5.0, #start:3.0, #end:15.0, #lifeTime:0.3]
AreaDamage_End
Cameras_Begin
    Default [#targetName:None, #positionOffset:[0.0, 3.0, -8.0], #lookAtOffset:[0.0, 1.0, 0.0], #fov:60.0, #mouseSettings:Fixed]
Cameras_End
CameraMouseSettings_Begin
    Fixed [#mouseLookX:false, #mouseLookY:false]
CameraMouseSettings_End
)";
    return text;
}

// The collider is what a ray can meet, and the layer decides both whether Aim's mask lets it
// through and how the hit is resolved.
SceneObject* WeaponsWorld::Block(const std::string& aName, const std::string& aLayer,
                                 const Vector3& aPosition, const Vector3& aSize)
{
    SceneObject* o = SceneObject::Create(aName);
    o->layer = platform::LayerMask::NameToLayer(aLayer);
    o->GetTransform()->SetPosition(aPosition);
    o->AddComponent<platform::BoxCollider>()->SetSize(aSize);
    return o;
}

HitData WeaponsWorld::Aim(const Vector3& anOrigin, const Vector3& aDirection)
{
    platform::RaycastHit hit;
    // Uses the projectiles' own mask, so the test aims only at what a projectile may strike. A
    // miss within 1000 units gives a default HitData, the same as aiming at nothing.
    if (!platform::Physics::Raycast(anOrigin, aDirection, hit, 1000.0f,
                                    static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
        return HitData();
    return ProjectileManager::RayCastHitToHitData(hit);
}

std::vector<std::string> WeaponsWorld::Effects()
{
    std::vector<std::string> names;
    SceneObject* effects = ExplosionManager::explosionHolder.Get();
    if (effects == nullptr)
        return names;
    // Area damage objects hang under the same holder and are skipped by the start of their name.
    // The rest are cut at "_Prefab", so Ricochet_Prefab with any suffix gives Ricochet; a name
    // without that part is kept whole.
    for (const auto& child : effects->Children())
        if (child->name.rfind("AreaDamage", 0) != 0)
            names.push_back(child->name.substr(0, child->name.rfind("_Prefab")));
    return names;
}

// Returns -1 for a pool that does not exist, so a mistyped name cannot pass for a pool with
// nothing in use.
int WeaponsWorld::InUse(const std::string& aPool)
{
    auto* pool = PoolManager::availablePools.Find(aPool);
    if (pool == nullptr)
        return -1;
    int count = 0;
    // Entries that no longer refer to an object are left out of the count.
    for (const auto& o : (*pool)->inUseObjects)
        count += o ? 1 : 0;
    return count;
}
