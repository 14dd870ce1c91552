/*
 * Runs a single pick-up from placement to removal. Initialize copies its settings, measures it and
 * finds its ground; after that Update turns it to the camera, moves it while it falls or is
 * pulled, and tests for collection and then for age. A collected one first hands its kind and data
 * to PickUpManager::PickUpReward, and both endings go through DestroyPickup, which takes it off
 * the manager's list. Initialize has to run first, since pickUpActive starts false and Update
 * returns until it is set.
 */
#include "missions/PickUp.h"

#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/Loader.h"
#include "missions/PickUpManager.h"
#include "missions/TargetManager.h"
#include "platform/core/Bounds.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(PickUp,
                          [](auto& t)
                          {
                              t.Field("pickUpActive", &PickUp::pickUpActive);
                              t.Field("pickUp", &PickUp::pickUp);
                              t.Field("pickUpData", &PickUp::pickUpData);
                              t.Field("radius", &PickUp::radius);
                              t.Field("fallingPickup", &PickUp::fallingPickup);
                              t.Field("targetPosition", &PickUp::targetPosition);
                              t.Field("gravity", &PickUp::gravity);
                              t.Field("magnetProgression", &PickUp::magnetProgression);
                          });

namespace
{
// Counts the letters of "PickUp", so "PickUpWeapon" gives the kind "Weapon"; a name of six
// characters or fewer gives an empty kind.
constexpr size_t kKindStart = 6;       // the kind follows "PickUp" in the template name
constexpr float kGroundRay = 200.0f;   // how far below a pick-up its ground is looked for
constexpr float kDropHeight = 100.0f;  // a falling one looks for the highest ground under it
constexpr float kEffectSeconds = 1.2f; // the collection effect's life
} // namespace

void PickUp::Initialize(const PickUpData& aData, const Vector3& aPosition, bool aFalling)
{
    pickUpData = aData;
    pickUp = aData.templateName.size() > kKindStart ? aData.templateName.substr(kKindStart) : std::string();
    pickUpActive = true;

    SceneObject* object = GetSceneObject();
    // Sized where the template put it, before it moves.
    platform::Bounds bounds;
    radius = 0.5f;
    if (platform::Renderer::RenderBoundsOf(*object, bounds))
        radius = std::max(0.5f, bounds.Min().SqrMagnitude());

    object->layer = PickUpManager::pickupLayer;
    fallingPickup = aFalling;

    // A falling one starts its ray 100 units up, so the 200 unit ray finds ground down to 100
    // below aPosition; a resting one starts 0.5 up, which still finds ground level with aPosition.
    const Vector3 from = aPosition + Vector3(0.0f, aFalling ? kDropHeight : 0.5f, 0.0f);
    platform::RaycastHit hit;
    const bool ground = platform::Physics::Raycast(from, Vector3::down, hit, kGroundRay, kGroundMask);
    // Taken before radius is widened at the end: at the minimum of 0.5 the lift is about 0.73, and
    // the collection distance ends as 1.25.
    const float lift = std::sqrt(radius) + 0.02f;
    Vector3 position = aPosition;
    if (fallingPickup && ground)
    {
        GetTransform()->SetPosition(position);
        targetPosition = hit.point + Vector3(0.0f, lift, 0.0f);
    }
    else
    {
        // Nothing below to land on: it stays where it was let go.
        fallingPickup = false;
        if (ground)
            position = hit.point;
        GetTransform()->SetPosition(position + Vector3(0.0f, lift, 0.0f));
    }
    radius *= 2.5f;
}

void PickUp::Update()
{
    if (Data::pause || !pickUpActive)
        return;
    deltaTime = platform::Time::DeltaTime();
    platform::Transform* transform = GetTransform();
    SceneObject* camera = CameraManager::activeCamera.Get();
    if (camera == nullptr)
        if (platform::Camera* main = platform::Camera::Main())
            camera = main->GetSceneObject();
    if (camera != nullptr)
        transform->LookAt(camera->GetTransform()->GetPosition(), Vector3::up);

    // The speed grows per frame, not per second: 1, 2.1, 3.31 and so on, up to 20.
    if (fallingPickup)
    {
        // Straight down, whichever way it faces the camera.
        gravity = std::min(kMaxFallSpeed, gravity * 1.1f + 1.0f);
        transform->Translate(Vector3::down * gravity * deltaTime, platform::Space::World);
        if (transform->GetPosition().y <= targetPosition.y)
        {
            // Set exactly, because the last step may have carried it below the landing point.
            transform->SetPosition(targetPosition);
            fallingPickup = false;
        }
    }

    targetData = TargetManager::GetTargetData(GetSceneObject());
    bool collected = targetData.target && targetData.distance <= radius;
    if (!collected && targetData.target && PickUpManager::pickUpMagnetActive &&
        targetData.distance < kMagnetReach)
    {
        // The factor is the square of the seconds pulled: at 0.5 s a frame covers 0.25 of the
        // distance that remains. The time is not cleared when the pull stops, so a later pull
        // resumes from it, and a full second collects whatever the distance.
        magnetProgression += deltaTime;
        transform->SetPosition(Vector3::Lerp(transform->GetPosition(), targetData.position,
                                             magnetProgression * magnetProgression));
        collected = magnetProgression >= 1.0f;
    }
    if (collected)
    {
        PickUpManager::PickUpReward(targetData.gameObject.Get(), pickUp, pickUpData);
        DestroyPickup(true);
        // Leaving here keeps the age check below from destroying it a second time.
        return;
    }

    if (pickUpData.lifeTime > 0.0f)
    {
        // Counts down this pick-up's own copy of the settings, and only while Update gets this
        // far, so a pause or SetPickupsActive(false) stops its ageing too.
        pickUpData.lifeTime -= deltaTime;
        if (pickUpData.lifeTime <= 0.0f)
            DestroyPickup(false);
    }
}

void PickUp::DestroyPickup(bool anEffect)
{
    SceneObject* object = GetSceneObject();
    const std::string& effect = pickUpData.effect;
    if (anEffect && !effect.empty() && effect != "None")
        if (SceneObject* shown = Loader::LoadTemplateObject("Effects/" + effect + "_PS"))
        {
            shown->GetTransform()->SetPosition(GetTransform()->GetPosition());
            platform::Destroy(shown, kEffectSeconds);
        }
    // Cleared so that a further Update returns at once and cannot give the reward again.
    pickUpActive = false;
    PickUpManager::Remove(object);
    platform::Destroy(object);
}
