/*
 * Takes a prop from its record to wreckage. Initialize copies the record, and from then on the
 * copy's health and destroyed flag are the prop's live state. Damage lowers the health and calls
 * Kill at zero or below, while Kill() lets other code break the prop without a shot. Both ways end
 * in the two-argument Kill, which the destroyed flag lets through once. The methods are virtual,
 * so a derived kind can replace the set-up, the damage or the ending.
 */
#include "vehicles/Destructible.h"

#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "vehicles/DestructibleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Destructible,
                          [](auto& t)
                          {
                              t.Field("destructible", &Destructible::destructible);
                              t.Field("destructibleData", &Destructible::destructibleData);
                          });

void Destructible::Initialize(const DestructibleData& aDestructibleData)
{
    // Copied by value: health and the destroyed flag change on this prop alone, and the caller's
    // record stays as it was.
    destructibleData = aDestructibleData;
    destructible = destructibleData.type;
    SceneObject* object = GetSceneObject();
    object->layer = DestructibleManager::DestructibleLayer();
    if (destructibleData.dynamic)
    {
        auto* body = object->GetComponent<platform::Rigidbody>();
        if (body == nullptr)
            body = object->AddComponent<platform::Rigidbody>();
        body->SetMass(static_cast<float>(destructibleData.mass));
        // The level stands its props at rest: they start asleep, and wake when touched or pushed.
        body->Sleep();
    }
    else if (destructibleData.reParent)
    {
        // Reached only when the prop is not dynamic, so a record with both flags set gets a body
        // and no parent.
        platform::Transform* below = GenericFunctionsScript::GetParentBelow(GetTransform()->GetPosition());
        SceneObject* parent = below != nullptr ? below->GetSceneObject() : nullptr;
        // Never under itself: a collider of its own below its placement would make a loop.
        if (parent != nullptr && parent != object && !parent->IsDescendantOf(object))
            object->SetParent(parent, true);
    }
    // Last, so that a kind can overrule what was set above, as DestructibleBuilding does with the
    // layer.
    InitializeSpecific();
}

void Destructible::InitializeSpecific() {}

void Destructible::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // The health keeps falling after the end, and the flag stops a second Kill. From 100, a shot
    // of 60 leaves 40, the next leaves -20 and kills, and a third only lowers it to -80.
    destructibleData.health -= aProjectileData.damage;
    if (destructibleData.health <= 0.0f && !destructibleData.destroyed)
        Kill(aProjectileData, aHitData);
}

void Destructible::Kill()
{
    // Goes through the virtual overload. DestructibleBuilding forwards the other way round and
    // therefore overrides both; a kind that reversed just one of them would call itself without
    // end.
    Kill(ProjectileData(), HitData());
}

void Destructible::Kill(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // Once: a prop killed by a collapsing building after a shot broke it must not be reported twice.
    if (destructibleData.destroyed)
        return;
    // Set before the blast below, so that damage coming back to this prop finds it already
    // destroyed.
    destructibleData.destroyed = true;
    SceneObject* object = GetSceneObject();

    // A moving body needs a convex shape.
    if (auto* mesh = dynamic_cast<platform::MeshCollider*>(object->GetComponent<platform::Collider>()))
        mesh->SetConvex(true);
    // Moving out from under its old parent lets the debris outlive a building that is removed with
    // its tree. Without a holder the prop stays where it is.
    if (SceneObject* debris = DestructibleManager::debrisHolder.Get())
        object->SetParent(debris, true);

    auto* body = object->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = object->AddComponent<platform::Rigidbody>();
    // Broken loose: a placed body kept kinematic until now must fall and fly too.
    body->SetKinematic(false);
    // Comes before the mass is read, so the kick below is scaled by whatever mass the body has
    // after this call.
    body->SetDensity(1.0f);
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.05f);
    body->SetUseGravity(true);
    body->SetConstraints(platform::RigidbodyConstraints::None);
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);

    // It jumps and spins.
    const float mass = body->GetMass();
    body->AddRelativeTorque(platform::Random::OnUnitSphere() *
                            static_cast<float>(platform::Random::Range(200, 399)) * mass);
    // Force in proportion to mass gives light and heavy props the same jump: a draw of 1000 is
    // 2000 at mass 2 and 10000 at mass 10, the same acceleration.
    body->AddForce(Vector3::up * static_cast<float>(platform::Random::Range(800, 1499)) * mass);

    const Vector3 position = GetTransform()->GetPosition();
    ExplosionManager::AddExplosion(destructibleData.explosion, position);
    AreaDamageManager::AddAreaDamage(destructibleData.areaDamage, position);

    if (auto* renderer = object->GetComponent<platform::Renderer>())
        if (auto material = Loader::LoadMaterial("Effects/Debris_Material"))
            renderer->SetSharedMaterial(material);

    SpawnerManager::AddSpawners(position, destructibleData.spawners);
    const platform::Collider* collider = object->GetComponent<platform::Collider>();
    // The spread passed on is half the diagonal of the collider's bounds: extents of (1, 2, 2)
    // give 3. Without a collider it is 1.
    PickUpManager::AddPickUps(position, destructibleData.pickUps,
                              collider != nullptr ? collider->GetBounds().extents.Magnitude() : 1.0f);

    if (destructibleData.lifetime >= 0.0f)
        platform::Destroy(object, destructibleData.lifetime);

    MissionManager::ProcessTarget(destructibleData.type, destructibleData.score);
}
