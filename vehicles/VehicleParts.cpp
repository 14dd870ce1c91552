/*
 * Small helpers for setting up a vehicle's parts and for aiming its shots. Sounds are made silent
 * by LoopOff and later switched through SetSound, flashes are seated by SeatFlash on top of
 * SeatEffect, and Cast and CastPast trace against the projectile layers. Apart from AddBody, the
 * helpers that take an object or a body accept nullptr, so a part that Find did not get does not
 * stop the rest of the set-up.
 */
#include "vehicles/VehicleParts.h"

#include "camera/CameraManager.h"
#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "core/TransformExtensions.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ProjectileManager.h"

using platform::SceneObject;

namespace VehicleParts
{
SceneObject* Find(SceneObject* aRoot, const std::string& aPath, const char* aClass)
{
    SceneObject* part = aRoot != nullptr ? aRoot->FindChild(aPath) : nullptr;
    if (part == nullptr)
        platform::Log::Warning(std::string("[") + aClass + "] Part not found: " + aPath);
    return part;
}

// Needs a real aRoot. A body already on it is reused instead of adding a second one, and it then
// keeps its current mass when aMass is 0 or less.
platform::Rigidbody* AddBody(SceneObject* aRoot, int aMass)
{
    platform::Rigidbody* body = aRoot->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = aRoot->AddComponent<platform::Rigidbody>();
    if (aMass > 0)
        body->SetMass(static_cast<float>(aMass));
    return body;
}

platform::MeshCollider* MeshColliderOf(SceneObject* aModel, bool aConvex)
{
    if (aModel == nullptr)
        return nullptr;
    auto* collider = aModel->GetComponent<platform::MeshCollider>();
    // Written in both cases, so passing false also turns a convex collider back.
    if (collider != nullptr)
        collider->SetConvex(aConvex);
    return collider;
}

SceneObject* SeatEffect(const std::string& anEffect, SceneObject* anAnchor)
{
    // An empty name and the word "None" both mean that no effect is wanted, and neither reaches
    // the loader.
    if (anAnchor == nullptr || anEffect.empty() || anEffect == "None")
        return nullptr;
    SceneObject* effect = Loader::LoadTemplateObject("Effects/" + anEffect + "_Prefab");
    if (effect != nullptr)
        TransformExtensions::ResetToParent(effect->GetTransform(), anAnchor->GetTransform());
    return effect;
}

// Gives nullptr only when the anchor itself is nullptr.
SceneObject* SeatFlash(const std::string& anEffect, SceneObject* anAnchor)
{
    SceneObject* effect = SeatEffect(anEffect, anAnchor);
    return effect != nullptr ? effect : anAnchor;
}

platform::Ref<platform::AudioSource> LoopOff(const std::string& aSound, SceneObject* anObject,
                                             const std::string& aSet)
{
    if (Scripts::audioManager == nullptr || anObject == nullptr)
        return {};
    platform::Ref<platform::AudioSource> source = Scripts::audioManager->PlaySFX3D(aSound, anObject, aSet);
    // The source is made now and silenced at once, so the vehicle can later switch it through the
    // returned handle. The empty handle returned without a manager is fine for SetSound, which
    // then does nothing.
    SetSound(source, false);
    return source;
}

void SetSound(const platform::Ref<platform::AudioSource>& aSource, bool anOn)
{
    if (platform::AudioSource* source = aSource.Get())
        source->SetEnabled(anOn);
}

void HoverBody(platform::Rigidbody* aBody)
{
    if (aBody == nullptr)
        return;
    aBody->SetDrag(2.0f);
    aBody->SetAngularDrag(2.0f);
    aBody->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    aBody->SetUseGravity(false);
}

void Play(const std::string& aSound, SceneObject* anObject, const std::string& aSet)
{
    if (Scripts::audioManager == nullptr || anObject == nullptr || aSound.empty() || aSound == "None")
        return;
    Scripts::audioManager->PlaySFX3D(aSound, anObject, aSet);
}

void PlayParticles(SceneObject* anObject)
{
    if (anObject != nullptr)
        SceneObjectExtensions::PlayInChildren(anObject);
}

void EmitParticles(SceneObject* anObject, int anAmount)
{
    if (anObject != nullptr)
        SceneObjectExtensions::EmitInChildren(anObject, anAmount);
}

void MobileJoystickSet(int aSet)
{
    // Other builds leave here, before the interface is looked up. aSet is cast without a range
    // check, so it has to be the number of a JoystickSets enumerator.
    if (!GameData::mobile)
        return;
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        if (GamePanel* panel = interface->gamePanelScript.Get())
            panel->UpdateJoystickSet(static_cast<GamePanel::JoystickSets>(aSet));
}

SceneObject* ActiveCamera()
{
    return CameraManager::activeCamera.Get();
}

AimHit Cast(const platform::Vector3& anOrigin, const platform::Vector3& aDirection, float aLength)
{
    AimHit aim;
    platform::RaycastHit hit;
    // Normalized so that aLength is a real distance whatever the length of aDirection: a miss from
    // the origin along (0, 0, 2) with length 100 gives the point (0, 0, 100).
    const platform::Vector3 direction = aDirection.Normalized();
    if (platform::Physics::Raycast(anOrigin, direction, hit, aLength,
                                   static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
    {
        aim.hit = true;
        aim.point = hit.point;
        aim.object = hit.GetSceneObject();
    }
    else
        aim.point = anOrigin + direction * aLength;
    return aim;
}

AimHit CastPast(const platform::Vector3& anOrigin, const platform::Vector3& aDirection, float aLength,
                const SceneObject* anOwnRoot)
{
    AimHit aim;
    const platform::Vector3 direction = aDirection.Normalized();
    // Preset to the far end, which remains the answer when every hit is skipped.
    aim.point = anOrigin + direction * aLength;
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(platform::Ray(anOrigin, direction), aLength,
                                       static_cast<uint32_t>(ProjectileManager::projectileLayerMask)))
    {
        SceneObject* object = hit.GetSceneObject();
        // The root is compared separately from its descendants, since its own collider must be
        // passed over too. With a null anOwnRoot nothing counts as the shooter's own.
        if (object == nullptr || object == anOwnRoot ||
            (anOwnRoot != nullptr && object->IsDescendantOf(anOwnRoot)))
            continue;
        aim.hit = true;
        aim.point = hit.point;
        aim.object = object;
        break;
    }
    return aim;
}
} // namespace VehicleParts
