#include "camera/CameraScript.h"

#include "camera/SkyboxCameraScript.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(CameraScript,
                          [](auto& t)
                          {
                              t.Field("cameraObject", &CameraScript::cameraObject);
                              t.Field("cameraData", &CameraScript::cameraData);
                              t.Field("mouseSettings", &CameraScript::mouseSettings);
                              t.Field("follow", &CameraScript::follow);
                              t.Field("mimic", &CameraScript::mimic);
                              t.Field("free", &CameraScript::free);
                              t.Field("audioObject", &CameraScript::audioObject);
                              t.Field("sceneSet", &CameraScript::sceneSet);
                              t.Field("sceneTarget", &CameraScript::sceneTarget);
                              t.Method("Reset", &CameraScript::Reset);
                          });

namespace
{
// Shakes fade at this many degrees per second of camera time.
constexpr float kShakeDecay = 13.33f;
// How far in front of a blocking surface the camera stops.
constexpr float kWallGap = 0.25f;

// A lift keeps the look-at point this far below the middle of the view (the tangent of 20 degrees), so
// the vehicle stays in sight at the bottom of the picture.
constexpr float kLiftPerDistance = 0.36f;

// How far a pulled-in camera spot nearer than aMinimum to the look-at point is lifted, the view keeping its
// direction: up to that distance, at most kLiftPerDistance of the pulled-in distance, and below what lies
// above the spot.
float LiftToMinimum(const Vector3& aSpot, const Vector3& aLookAt, float aMinimum, uint32_t aLayers)
{
    const Vector3 offset = aSpot - aLookAt;
    const float squared = offset.SqrMagnitude();
    if (aMinimum <= 0.0f || squared >= aMinimum * aMinimum)
        return 0.0f;
    // The height h with |offset + up * h| = aMinimum.
    const float wanted =
        -offset.y + platform::Mathf::Sqrt(offset.y * offset.y - squared + aMinimum * aMinimum);
    float lift = platform::Mathf::Min(wanted, kLiftPerDistance * platform::Mathf::Sqrt(squared));
    platform::RaycastHit above;
    if (platform::Physics::Raycast(aSpot, Vector3::up, above, lift + kWallGap, aLayers))
        lift = platform::Mathf::Min(lift, platform::Mathf::Max(0.0f, above.distance - kWallGap));
    return lift;
}

const Dictionary& Entry(const std::string& aSection, const std::string& anEntry)
{
    return *Data::Shared->At(aSection).d()->At(anEntry).d();
}
} // namespace

void CameraScript::Start()
{
    // A camera placed in a scene sets itself up; cameras made by the manager already are.
    if (!pInitialized)
    {
        CameraManager::AdoptCamera(GetSceneObject());
        CameraManager::UpdateSettings(GetSceneObject(), sceneSet, sceneTarget.Get());
    }
}

void CameraScript::Initialize(const CameraData& aCameraData)
{
    if (!cameraObject)
        cameraObject = GetSceneObject()->GetComponent<platform::Camera>();
    cameraData = aCameraData;
    pInitialized = true;
    InitializeSettings();
    audioObject = AudioManager::gameAudioObject;
}

void CameraScript::InitializeSettings()
{
    switch (cameraData.state)
    {
    case CameraManager::STATES::Follow:
        InitializeFollow(false);
        break;
    case CameraManager::STATES::Mimic:
        InitializeMimic();
        break;
    case CameraManager::STATES::Free:
        InitializeFree();
        break;
    case CameraManager::STATES::None:
        break;
    }
}

SceneObject* CameraScript::pGuide(const std::string& aSuffix)
{
    const std::string name = "Camera" + std::to_string(cameraData.id) + aSuffix;
    SceneObject* guide = platform::FindObject(name);
    return guide != nullptr ? guide : SceneObject::Create(name);
}

void CameraScript::InitializeFollow(bool aReRead)
{
    pBindFollow(aReRead);
    pPlaceGuides();
}

void CameraScript::pBindFollow(bool aReRead)
{
    const Dictionary& set = Entry("Cameras", cameraData.settings);
    if (!aReRead)
        follow = CameraSettingsFollow();
    GenericFunctionsScript::ParseDictionaryToClass(set, follow);
}

void CameraScript::pPlaceGuides()
{
    SceneObject* pivot = pGuide("Target");
    SceneObject* lookAt = pGuide("LookAt");
    SceneObject* spot = pGuide("Position");
    follow.cameraTarget = pivot;
    follow.cameraLookAt = lookAt;
    follow.cameraPosition = spot;

    Transform* pivotTransform = pivot->GetTransform();
    lookAt->GetTransform()->SetParent(pivotTransform, false);
    lookAt->GetTransform()->localPosition = follow.lookAtOffset;
    lookAt->GetTransform()->localRotation = Quaternion::identity;
    follow.lookAt = pivotTransform;
    spot->GetTransform()->SetParent(pivotTransform, false);
    spot->GetTransform()->localPosition = follow.positionOffset;
    spot->GetTransform()->localRotation = Quaternion::identity;
    follow.position = pivotTransform;

    // A shake in progress is taken off before anything keeps the pivot's placement.
    pivotTransform->localRotation = pivotTransform->localRotation * Quaternion::Inverse(pAppliedShake);
    pAppliedShake = Quaternion::identity;
    if (Transform* target = follow.target.Get())
    {
        pivotTransform->SetParent(target, false);
        pivotTransform->localPosition = follow.targetOffset;
        pivotTransform->localRotation = Quaternion::identity;
    }
    else
    {
        // A rebuilt record has no target yet: the pivot stays where it is, so a set without one keeps the
        // camera orbiting the last spot, and the next frame with a target places it anew.
        pivotTransform->SetParent(nullptr, true);
    }

    // The pitch belongs to the player, not to the set: it survives set changes (Reset zeroes it).
    const float pitch = mouseSettings.y;
    const float storedPitch = mouseSettings.storedY;
    mouseSettings = CameraMouseSettings();
    GenericFunctionsScript::ParseDictionaryToClass(Entry("CameraMouseSettings", follow.mouseSettings),
                                                   mouseSettings);
    mouseSettings.y = pitch;
    mouseSettings.storedY = storedPitch;
    mouseSettings.invertMouse = GameData::invertMouse;

    if (platform::Camera* camera = cameraObject.Get())
        camera->fieldOfView = follow.fov;
}

void CameraScript::LateUpdate()
{
    if (!pInitialized)
        return;
    cameraData.deltaTime =
        cameraData.useUnscaledDeltaTime ? platform::Time::UnscaledDeltaTime() : platform::Time::DeltaTime();
    cameraData.currentframe = platform::Time::RealtimeSinceStartup();
    cameraData.myDelta = cameraData.currentframe - cameraData.lastframe;
    cameraData.lastframe = cameraData.currentframe;
    switch (cameraData.state)
    {
    case CameraManager::STATES::Follow:
        UpdateFollow();
        break;
    case CameraManager::STATES::Mimic:
        UpdateMimic();
        break;
    case CameraManager::STATES::Free:
        UpdateFree();
        break;
    case CameraManager::STATES::None:
        break;
    }
    if (SceneObject* listener = audioObject.Get())
        listener->GetTransform()->SetPosition(GetTransform()->GetPosition());
    // The sky must show this frame's view, not the last one, or it slides against the world in a turn.
    SkyboxCameraScript::CameraMoved(cameraObject.Get());
}

void CameraScript::UpdateMouseInput()
{
    CameraMouseSettings& m = mouseSettings;
    m.x = platform::Input::GetAxis("Mouse X") * m.mouseSensitivity.x * GameData::mouseSensitivity;
    const float stick = platform::Input::GetAxis("Mouse Y");
    if (stick == 0.0f)
        m.storedY = m.y;
    if (!GameData::mobile || stick == 0.0f)
    {
        const float step = stick * m.mouseSensitivity.y * GameData::mouseSensitivity;
        m.y += m.invertMouse ? -step : step;
        m.y = platform::Mathf::Clamp(m.y, m.mouseLookYLimit.x, m.mouseLookYLimit.y);
    }
    else
    {
        // Touch: the stick's deflection names a pitch around the one the drag began at, reached 30 % of the
        // remaining way each frame.
        const float goal =
            platform::Mathf::Clamp(m.storedY + stick * platform::Mathf::Abs(m.mouseLookYLimit.x),
                                   m.mouseLookYLimit.x, m.mouseLookYLimit.y);
        m.y = goal + (m.y - goal) * 0.7f;
    }
}

void CameraScript::UpdateFollow()
{
    SceneObject* pivot = follow.cameraTarget.Get();
    SceneObject* lookAt = follow.cameraLookAt.Get();
    SceneObject* spot = follow.cameraPosition.Get();
    if (pivot == nullptr || lookAt == nullptr || spot == nullptr)
        return;
    Transform* pivotTransform = pivot->GetTransform();
    // Last frame's shake comes off first, so it never accumulates.
    pivotTransform->localRotation = pivotTransform->localRotation * Quaternion::Inverse(pAppliedShake);
    pAppliedShake = Quaternion::identity;

    mouseSettings.invertMouse = GameData::invertMouse;
    if (cameraData.allowInput && (mouseSettings.mouseLookX || mouseSettings.mouseLookY))
        UpdateMouseInput();

    Transform* self = GetTransform();
    if (Transform* target = follow.target.Get())
    {
        if (follow.parentToTarget && self->GetParent() != target)
        {
            pivotTransform->SetParent(target, false);
            pivotTransform->localPosition = follow.targetOffset;
            pivotTransform->localRotation = Quaternion::identity;
        }
        else
        {
            if (pivotTransform->GetParent() != nullptr)
                pivotTransform->SetParent(nullptr, true);
            pivotTransform->SetPosition(target->GetPosition() +
                                        pivotTransform->Right() * follow.targetOffset.x +
                                        pivotTransform->Up() * follow.targetOffset.y +
                                        pivotTransform->Forward() * follow.targetOffset.z);
        }
    }

    Transform* lookAtTransform = lookAt->GetTransform();
    Transform* spotTransform = spot->GetTransform();
    lookAtTransform->SetParent(follow.lookAt.Get(), false);
    lookAtTransform->localPosition = follow.lookAtOffset;
    lookAtTransform->localRotation = Quaternion::identity;
    spotTransform->SetParent(follow.position.Get(), false);
    spotTransform->localPosition = follow.positionOffset;
    spotTransform->localRotation = Quaternion::identity;

    if (mouseSettings.mouseLookX)
        pivotTransform->Rotate(Vector3::up, mouseSettings.x, platform::Space::Self);
    if (mouseSettings.mouseLookY)
        pivotTransform->SetLocalEulerAngles(
            {-mouseSettings.y, pivotTransform->GetLocalEulerAngles().y, 0.0f});

    const uint32_t blockingLayers = static_cast<uint32_t>(follow.rayCastLayers);
    if (follow.rayCasting)
    {
        // A look-at point off to the side (a shoulder view) sits inside a wall the target hugs, and a ray
        // that starts inside a wall does not see it. So the look-at point is first kept on the target's
        // side: cast along the pivot's axis at the look-at height out to it, and stop short of a hit.
        const Vector3 axisPoint = pivotTransform->TransformPoint({0.0f, follow.lookAtOffset.y, 0.0f});
        Vector3 side = lookAtTransform->GetPosition() - axisPoint;
        const float sideLength = side.Magnitude();
        side.Normalize();
        platform::RaycastHit sideHit;
        if (sideLength > 0.0f &&
            platform::Physics::Raycast(axisPoint, side, sideHit, sideLength, blockingLayers))
            lookAtTransform->SetPosition(axisPoint +
                                         side * platform::Mathf::Max(0.0f, sideHit.distance - kWallGap));
    }

    Vector3 desired = spotTransform->GetPosition();
    const Vector3 from = lookAtTransform->GetPosition();
    Vector3 direction = desired - from;
    const float distance = direction.Magnitude();
    direction.Normalize();

    platform::Camera* camera = cameraObject.Get();
    if (follow.rayCasting)
    {
        follow.ray = CameraRay{from, direction};
        platform::RaycastHit hit;
        follow.rayCastHit = CameraRayCastHit();
        follow.rayCastHit.found =
            distance > 0.0f && platform::Physics::Raycast(from, direction, hit, distance, blockingLayers);
        if (follow.rayCastHit.found)
        {
            follow.rayCastHit.point = hit.point;
            follow.rayCastHit.normal = hit.normal;
            follow.rayCastHit.distance = hit.distance;
            desired = hit.point - direction * kWallGap;
            // Lifted with the camera, the look-at point keeps the view's direction, and so what the
            // crosshair (and a vehicle's gun) points at.
            const float lift = LiftToMinimum(desired, from, follow.pullInMinDistance, blockingLayers);
            desired += Vector3::up * lift;
            // The look-at point backs away from the camera by as much as the camera was pulled in.
            lookAtTransform->SetPosition(lookAtTransform->GetPosition() -
                                         direction * (distance - hit.distance) + Vector3::up * lift);
            if (camera != nullptr)
                camera->nearClipPlane = platform::Mathf::Min(0.25f, hit.distance / distance);
        }
        else if (camera != nullptr)
            camera->nearClipPlane = 0.5f;
    }

    if (follow.lerp)
    {
        const float t =
            (cameraData.deltaTime + platform::Time::SmoothDeltaTime() + cameraData.myDelta) * 0.33333f;
        const Vector3 current = self->GetPosition();
        for (int axis = 0; axis < 3; ++axis)
            desired[axis] =
                platform::Mathf::Lerp(current[axis], desired[axis], t * follow.lerpMultiplier[axis]);
    }

    if (camera != nullptr)
        camera->fieldOfView = follow.fov;

    if (cameraData.shake && cameraData.shakeIntensity > 0.0f)
    {
        const Vector3 angles = platform::Random::OnUnitSphere() * cameraData.shakeIntensity;
        cameraData.shakeIntensity =
            platform::Mathf::Max(0.0f, cameraData.shakeIntensity - kShakeDecay * cameraData.deltaTime);
        pAppliedShake = Quaternion::Euler(angles);
        pivotTransform->localRotation = pivotTransform->localRotation * pAppliedShake;
    }

    self->SetPosition(desired);

    Vector3 up = Vector3::up;
    if (follow.useTargetUp)
    {
        if (follow.lerp)
        {
            follow.previousUp = Vector3::Lerp(follow.previousUp, pivotTransform->Up(), follow.targetUpLerp);
            up = follow.previousUp;
        }
        else
            up = pivotTransform->Up();
    }
    self->LookAt(lookAtTransform->GetPosition(), up);
}

void CameraScript::ResetFollow()
{
    mouseSettings.x = 0.0f;
    mouseSettings.y = 0.0f;
}

void CameraScript::Reset()
{
    if (cameraData.state != CameraManager::STATES::Follow)
        return;
    ResetFollow();
    // A reset levels the look but must not lose what the camera follows: switching input on (the mission
    // start, the end of a cinematic shot) would otherwise freeze the view where it stands.
    const platform::Ref<Transform> target = follow.target;
    const std::string targetName = follow.targetName;
    pBindFollow(false);
    if (target)
    {
        follow.target = target;
        follow.targetName = targetName;
    }
    pPlaceGuides();
}
