/*
 * Spawns hit effects by entry name and shoves physics bodies. Initialize finds the shared holder
 * and creates the pools; AddImpact then reads the entry and hands its template and sound to
 * ExplosionManager, with that holder. ImpactForce stands apart and uses none of this state.
 */
#include "weapons/ImpactManager.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/PoolManager.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ImpactData.h"

using platform::SceneObject;
using platform::Vector3;

platform::Ref<SceneObject> ImpactManager::impactHolder;

void ImpactManager::pClear()
{
    impactCounter = 0;
}

void ImpactManager::Initialize()
{
    pClear();
    impactHolder = ExplosionManager::FindEffectsHolder();
    PoolManager::CreatePool("Effects/", "Ricochet", 15);
    PoolManager::CreatePool("Effects/", "BloodSplatsLQ", 10);
    PoolManager::CreatePool("Effects/", "VehicleCollision", 3);
}

void ImpactManager::Reset()
{
    pClear();
}

SceneObject* ImpactManager::AddImpact(const std::string& anImpact, const HitData& aHitData)
{
    return AddImpact(anImpact, aHitData, true);
}

SceneObject* ImpactManager::AddImpact(const std::string& anImpact, const HitData& aHitData, bool aDelete)
{
    ++impactCounter;
    // Tested before the lookup, so "None" needs no entry; the request has been counted all the
    // same.
    if (anImpact == "None")
        return nullptr;
    ImpactData data;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Impacts").d()->At(anImpact).d(), data);
    if (data.templateName == "None")
        return nullptr;
    return ExplosionManager::SpawnEffect(data.templateName, data.sound, aHitData.position, aDelete,
                                         impactHolder.Get());
}

void ImpactManager::ImpactForce(platform::Rigidbody* aRigidBody, const Vector3& aDirection, float aStrength)
{
    if (aRigidBody == nullptr)
        return;
    const float r = platform::Random::Range(0.3f, 1.0f);
    // The lift grows with mass: with r 0.5, mass 2 and strength 1 it is (1 + 1.7) * 80 = 216,
    // against 80 along a level unit direction.
    aRigidBody->AddForce((aDirection + Vector3::up * (r * aRigidBody->GetMass() + 1.7f)) *
                         (aStrength * 80.0f));
    // Turning a level direction by roughly 70 to 110 degrees lays the torque axis across the push,
    // so the body tumbles.
    const float turn = 90.0f + static_cast<float>(platform::Random::Range(-20, 20));
    aRigidBody->AddTorque((platform::Quaternion::AngleAxis(turn, Vector3::up) * aDirection) * 1000.0f);
}
