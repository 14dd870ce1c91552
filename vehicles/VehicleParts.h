#pragma once

#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class AudioSource;
class MeshCollider;
class Rigidbody;
class SceneObject;
} // namespace platform

// Set-up and firing steps that the flying and fixed vehicle kinds share: finding their named parts, the
// flash effects seated on their muzzles, their looping sounds, and the aiming ray from the camera.
namespace VehicleParts
{
// The descendant at aPath ("Helicopter/HelicopterGuns"); a missing part is logged once by the caller's
// class and yields nullptr.
platform::SceneObject* Find(platform::SceneObject* aRoot, const std::string& aPath, const char* aClass);
// A new body on aRoot carrying aMass (0 or less keeps the engine's default of 1).
platform::Rigidbody* AddBody(platform::SceneObject* aRoot, int aMass);
// The model's mesh collider, made convex when asked; nullptr when the model has another kind.
platform::MeshCollider* MeshColliderOf(platform::SceneObject* aModel, bool aConvex);
// "Effects/<anEffect>_Prefab" seated on anAnchor as its child; nullptr without either.
platform::SceneObject* SeatEffect(const std::string& anEffect, platform::SceneObject* anAnchor);
// A muzzle's flash effect seated on it; the anchor itself when the effect is missing, so shots still
// leave from the muzzle.
platform::SceneObject* SeatFlash(const std::string& anEffect, platform::SceneObject* anAnchor);
// A looping sound of a sound set on anObject, then switched off; none without an audio manager.
platform::Ref<platform::AudioSource> LoopOff(const std::string& aSound, platform::SceneObject* anObject,
                                             const std::string& aSet);
void SetSound(const platform::Ref<platform::AudioSource>& aSource, bool anOn);
// A computer-flown helicopter's body: heavy drag, no gravity and no turning by the physics, so its
// controller alone places it.
void HoverBody(platform::Rigidbody* aBody);
// A one-shot positional sound; nothing without an audio manager or for "None".
void Play(const std::string& aSound, platform::SceneObject* anObject, const std::string& aSet);
// Start every particle effect under anObject, or make each emit anAmount at once.
void PlayParticles(platform::SceneObject* anObject);
void EmitParticles(platform::SceneObject* anObject, int anAmount);
// On touch builds, the heads-up display's control set (GamePanel::JoystickSets by number).
void MobileJoystickSet(int aSet);
// The active camera's object; nullptr when there is none.
platform::SceneObject* ActiveCamera();
// The first hit of a ray against the shots' layers, as its point (or the point aLength along) and its
// object (nullptr for none).
struct AimHit
{
    bool hit = false;
    platform::Vector3 point;
    platform::SceneObject* object = nullptr;
};
AimHit Cast(const platform::Vector3& anOrigin, const platform::Vector3& aDirection, float aLength);
// The same, passing over the colliders of anOwnRoot's own tree.
AimHit CastPast(const platform::Vector3& anOrigin, const platform::Vector3& aDirection, float aLength,
                const platform::SceneObject* anOwnRoot);
} // namespace VehicleParts
