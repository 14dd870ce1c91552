// The follow camera: placement behind its target, view blocking, smoothing, shake and look input.
#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "camera/CameraScript.h"
#include "core/GameData.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "tests/camera/CameraTestSupport.h"

#include <any>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace
{
class FollowCamera : public CameraWorld
{
protected:
    void SetUp() override
    {
        CameraWorld::SetUp();
        CameraManager::Initialize();
        hero = world.Spawn("Hero");
        camera = CameraManager::AddCamera();
        ASSERT_NE(camera, nullptr);
        script = camera->GetComponent<CameraScript>();
        view = camera->GetComponent<Camera>();
    }
    Vector3 CameraPosition() const { return camera->GetTransform()->GetPosition(); }
    Vector3 CameraForward() const { return camera->GetTransform()->Forward(); }
    Transform* Pivot() const { return script->follow.cameraTarget->GetTransform(); }

    SceneObject* hero = nullptr;
    SceneObject* camera = nullptr;
    CameraScript* script = nullptr;
    Camera* view = nullptr;
};
} // namespace

TEST_F(FollowCamera, StaysBehindAMovingTargetLookingAtIt)
{
    CameraManager::UpdateSettings("Orbit", hero);
    for (int frame = 0; frame < 30; ++frame)
    {
        hero->GetTransform()->SetPosition({2.0f, 0.0f, 0.25f * frame});
        world.Step();
        const Vector3 target = hero->GetTransform()->GetPosition();
        ASSERT_EQ(CameraPosition(), target + Vector3(0, 2, -6)) << "frame " << frame;
        EXPECT_EQ(CameraForward(), (target + Vector3(0, 1, 0) - CameraPosition()).Normalized());
    }
    EXPECT_FLOAT_EQ(view->fieldOfView, 55.0f);
    EXPECT_FLOAT_EQ(view->nearClipPlane, 0.5f); // nothing in the way
}

TEST_F(FollowCamera, RidingOnTheTargetTurnsWithIt)
{
    CameraManager::UpdateSettings("Riding", hero);
    hero->GetTransform()->SetPositionAndRotation({5, 0, 5}, Quaternion::Euler(0, 90, 0));
    world.Step();
    EXPECT_EQ(Pivot()->GetParent(), hero->GetTransform());
    // Behind a target facing +x is towards -x.
    EXPECT_EQ(CameraPosition(), Vector3(-1, 2, 5));
    EXPECT_EQ(CameraForward(), (Vector3(5, 1, 5) - Vector3(-1, 2, 5)).Normalized());
}

TEST_F(FollowCamera, PullsInFrontOfAWallWithTheNearClipRule)
{
    CameraManager::UpdateSettings("Orbit", hero);
    // A wall across the line from the look-at point (0, 1, 0) to the camera spot (0, 2, -6).
    SceneObject* wall = world.Spawn("Wall");
    wall->GetTransform()->SetPosition({0, 1.5f, -3.5f});
    wall->GetTransform()->localScale = {10, 10, 1};
    wall->AddComponent<BoxCollider>()->SetSize(Vector3::one);
    world.Step(2);

    const Vector3 lookAt{0, 1, 0};
    const Vector3 direction = (Vector3(0, 2, -6) - lookAt).Normalized();
    const float distance = (Vector3(0, 2, -6) - lookAt).Magnitude();
    // The wall's face towards the look-at point is at z = -3.
    const float hitDistance = 3.0f / -direction.z;
    const Vector3 expected = lookAt + direction * (hitDistance - 0.25f);
    EXPECT_NEAR((CameraPosition() - expected).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(view->nearClipPlane, std::min(0.25f, hitDistance / distance), 1e-4f);
    EXPECT_LE(view->nearClipPlane, 0.25f);
    // The look-at point backs off by as much, so the view keeps its direction.
    EXPECT_NEAR((CameraForward() - (-direction)).Magnitude(), 0.0f, 1e-4f);

    // Walls on layers the camera ignores do not block it.
    wall->layer = 10;
    world.Step();
    EXPECT_EQ(CameraPosition(), Vector3(0, 2, -6));
    EXPECT_FLOAT_EQ(view->nearClipPlane, 0.5f);

    // What blocks the view comes from the set: one that only minds buildings looks through this wall.
    wall->layer = 0;
    world.Step();
    ASSERT_NE(CameraPosition(), Vector3(0, 2, -6));
    CameraManager::UpdateSettings("BuildingsOnly", hero);
    EXPECT_EQ(std::any_cast<int>(CameraManager::GetSetting("rayCastLayers")), 8192);
    world.Step();
    EXPECT_EQ(CameraPosition(), Vector3(0, 2, -6));
}

// With a least distance, a pull-in that comes nearer lifts the camera and its look-at point together, so
// the view (and what the crosshair points at) keeps its direction: up to that distance, at most 0.36 of
// the pulled-in distance (the target stays in sight), and below a ceiling over the spot.
TEST_F(FollowCamera, APullInLiftsTowardsItsLeastDistanceKeepingTheViewsDirection)
{
    CameraManager::UpdateSettings("KeepClear", hero);
    // The wall's face at z = -3, as above; pulled in, the spot is 2.8 from the look-at point.
    SceneObject* wall = world.Spawn("Wall");
    wall->GetTransform()->SetPosition({0, 1.5f, -3.5f});
    wall->GetTransform()->localScale = {10, 20, 1};
    wall->AddComponent<BoxCollider>()->SetSize(Vector3::one);
    const Vector3 lookAt{0, 1, 0};
    const Vector3 direction = (Vector3(0, 2, -6) - lookAt).Normalized();
    const float pulledIn = 3.0f / -direction.z - 0.25f;
    const Vector3 pulled = lookAt + direction * pulledIn;
    // The lift at which the spot is 3 from the look-at point: less than the most a lift may be.
    const Vector3 offset = pulled - lookAt;
    const float toThree = -offset.y + std::sqrt(offset.y * offset.y - offset.SqrMagnitude() + 9.0f);
    ASSERT_LT(toThree, 0.36f * pulledIn);

    SceneObject* ceiling = world.Spawn("Ceiling");
    ceiling->GetTransform()->localScale = {10, 1, 10};
    ceiling->AddComponent<BoxCollider>()->SetSize(Vector3::one);
    const struct
    {
        float least;
        float ceilingBottom; // far off: no ceiling in reach
        float lift;
    } cases[] = {{5.0f, 100.0f, 0.36f * pulledIn},
                 {3.0f, 100.0f, toThree},
                 {5.0f, pulled.y + 0.75f, 0.5f},
                 {5.0f, pulled.y + 0.1f, 0.0f},
                 {0.0f, 100.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.least << " with a ceiling at " << c.ceilingBottom);
        script->follow.pullInMinDistance = c.least;
        ceiling->GetTransform()->SetPosition({0, c.ceilingBottom + 0.5f, -2.0f});
        world.Step(2);
        EXPECT_NEAR((CameraPosition() - (pulled + Vector3(0, c.lift, 0))).Magnitude(), 0.0f, 1e-3f);
        EXPECT_NEAR((CameraForward() - (-direction)).Magnitude(), 0.0f, 1e-4f);
    }
}

TEST_F(FollowCamera, AShoulderViewStaysOutOfAWallTheTargetHugs)
{
    CameraManager::UpdateSettings("Shoulder", hero);
    // A wall to the target's right (it faces +z), its face at x = 0.4; the shoulder look-at point is 0.6 to
    // the right of the target.
    constexpr float kFace = 0.4f;
    SceneObject* wall = world.Spawn("Wall");
    wall->GetTransform()->SetPosition({kFace + 0.5f, 2.0f, 0.0f});
    wall->GetTransform()->localScale = {1, 6, 20};
    wall->AddComponent<BoxCollider>()->SetSize(Vector3::one);
    struct Case
    {
        float heroX;
        bool hugs;
    };
    for (const Case& c : {Case{0.0f, true}, Case{-1.6f, false}})
    {
        SCOPED_TRACE(c.heroX);
        hero->GetTransform()->SetPosition({c.heroX, 0, 0});
        world.Step(2);
        const Vector3 lookAt = script->follow.cameraLookAt->GetTransform()->GetPosition();
        if (c.hugs)
        {
            // Both the camera and the point it looks at stay on the target's side of the wall, with a clear
            // line between them.
            EXPECT_LT(CameraPosition().x, kFace);
            EXPECT_LT(lookAt.x, kFace);
            RaycastHit hit;
            const Vector3 line = lookAt - CameraPosition();
            EXPECT_FALSE(Physics::Raycast(CameraPosition(), line.Normalized(), hit, line.Magnitude()));
            EXPECT_LE(view->nearClipPlane, 0.25f);
        }
        else
        {
            // With room to the side the shoulder view is untouched.
            EXPECT_EQ(CameraPosition(), Vector3(c.heroX + 0.6f, 2.2f, -4.5f));
            EXPECT_EQ(lookAt, Vector3(c.heroX + 0.6f, 1.6f, 0.0f));
        }
    }
}

TEST_F(FollowCamera, KeepsFollowingWhenInputIsSwitchedOnAndAfterACinematicShot)
{
    for (const char* set : {"Orbit", "Riding"})
    {
        SCOPED_TRACE(set);
        // The mission set-up applies the on-foot set with the player, then lets input in.
        CameraManager::UpdateSettings(set, hero);
        CameraManager::AllowInput(true);
        hero->GetTransform()->SetPosition({3, 0, 4});
        world.Step();
        EXPECT_EQ(CameraPosition(), Vector3(3, 2, -2));

        // A cinematic shot: the camera rides a dummy with input off, then goes back to the saved set by name
        // and input comes back on.
        const std::string previous = CameraManager::ActiveCameraData()->settings;
        SceneObject* dummy = world.Spawn("ShotCamera_Dummy");
        dummy->GetTransform()->SetPosition({50, 10, 50});
        CameraManager::UpdateSettings("Cinematic", dummy);
        CameraManager::AllowInput(false);
        world.Step();
        EXPECT_EQ(CameraPosition(), Vector3(50, 10, 50));
        CameraManager::UpdateSettings(previous);
        CameraManager::AllowInput(true);
        DestroyImmediate(dummy);

        hero->GetTransform()->SetPosition({-7, 0, 2});
        world.Step();
        EXPECT_EQ(CameraPosition(), Vector3(-7, 2, -4));
        EXPECT_EQ(script->follow.target.Get(), hero->GetTransform());
        hero->GetTransform()->SetPosition(Vector3::zero);
    }
}

TEST_F(FollowCamera, SmoothingClosesInOnTheSpot)
{
    CameraManager::UpdateSettings("Smooth", hero);
    world.Step();
    hero->GetTransform()->SetPosition({0, 0, 10});
    world.Step();
    const float firstGap = (CameraPosition() - Vector3(0, 2, 4)).Magnitude();
    EXPECT_GT(firstGap, 1.0f);
    world.Simulate(2.0f);
    EXPECT_LT((CameraPosition() - Vector3(0, 2, 4)).Magnitude(), 0.01f);
}

TEST_F(FollowCamera, ShakeDecaysToZeroInAboutThreeEighthsOfASecond)
{
    CameraManager::UpdateSettings("Orbit", hero);
    world.Step();
    const Vector3 calmForward = CameraForward();
    const Quaternion calmPivot = Pivot()->GetRotation();

    CameraManager::UpdateSetting("shakeIntensity", 5.0f);
    world.Step();
    EXPECT_GT(Vector3::Angle(CameraForward(), calmForward), 0.1f);
    // 5 degrees at 13.33 per second: 22 frames leave a little, the 23rd ends it (0.375 s).
    world.Step(21);
    EXPECT_GT(CameraManager::ActiveCameraData()->shakeIntensity, 0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(CameraManager::ActiveCameraData()->shakeIntensity, 0.0f);
    world.Step();
    // Once it is over the view is as it was: shaking leaves no lasting tilt.
    EXPECT_NEAR(Vector3::Angle(CameraForward(), calmForward), 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Pivot()->GetRotation(), calmPivot), 0.0f, 1e-3f);

    // A set without shaking ignores it.
    CameraManager::UpdateSettings("Calm", hero);
    CameraManager::UpdateSetting("shakeIntensity", 5.0f);
    world.Step(5);
    EXPECT_FLOAT_EQ(CameraManager::ActiveCameraData()->shakeIntensity, 5.0f);
}

TEST_F(FollowCamera, DesktopLookAccumulatesTouchLookEasesTowardTheStick)
{
    CameraManager::UpdateSettings("Orbit", hero);
    CameraManager::AllowInput(true);
    CameraMouseSettings& look = script->mouseSettings;

    // Desktop: each frame adds the stick's value, within the limits (-30..50).
    VirtualInput::SetAxis("Mouse Y", 1.0f);
    world.Step(3);
    EXPECT_FLOAT_EQ(look.y, 3.0f);
    world.Step(60);
    EXPECT_FLOAT_EQ(look.y, 50.0f);
    // The pitch tilts the pivot up: the camera spot drops and the view rises.
    EXPECT_NEAR(Pivot()->GetLocalEulerAngles().x, 360.0f - 50.0f, 1e-3f);

    CameraManager::AllowInput(true); // a reset levels the look
    EXPECT_FLOAT_EQ(look.y, 0.0f);

    // Touch: the stick names a goal around the pitch the drag began at (here 0), 30 % of the way a frame.
    GameData::mobile = true;
    VirtualInput::SetAxis("Mouse Y", 0.0f);
    world.Step();
    VirtualInput::SetAxis("Mouse Y", 0.5f);
    const float goal = 0.5f * 30.0f;
    float expected = 0.0f;
    for (int frame = 0; frame < 4; ++frame)
    {
        world.Step();
        expected = goal + (expected - goal) * 0.7f;
        EXPECT_NEAR(look.y, expected, 1e-4f) << "frame " << frame;
    }
    // Letting go keeps the pitch, and the next drag starts from it.
    VirtualInput::SetAxis("Mouse Y", 0.0f);
    world.Step();
    const float kept = look.y;
    EXPECT_NEAR(look.storedY, kept, 1e-6f);
    VirtualInput::SetAxis("Mouse Y", -1.0f);
    world.Step();
    const float downGoal = Mathf::Clamp(kept - 30.0f, -30.0f, 50.0f);
    EXPECT_NEAR(look.y, downGoal + (kept - downGoal) * 0.7f, 1e-4f);
}

TEST_F(FollowCamera, YawTurnsThePivotAndThePitchSurvivesSetChanges)
{
    CameraManager::UpdateSettings("Orbit", hero);
    CameraManager::AllowInput(true);
    VirtualInput::SetAxis("Mouse X", 1.0f);
    VirtualInput::SetAxis("Mouse Y", 1.0f);
    world.Step(10);
    // Sensitivity 2 on x: 20 degrees of yaw (turned about the pitched pivot's own up, so not quite exact).
    EXPECT_NEAR(Pivot()->GetEulerAngles().y, 20.0f, 0.2f);
    EXPECT_FLOAT_EQ(script->mouseSettings.y, 10.0f);
    VirtualInput::SetAxis("Mouse X", 0.0f);
    VirtualInput::SetAxis("Mouse Y", 0.0f);
    CameraManager::UpdateSettings("Orbit", hero);
    EXPECT_FLOAT_EQ(script->mouseSettings.y, 10.0f);
    CameraManager::AllowInput(false);
    EXPECT_FLOAT_EQ(script->mouseSettings.y, 0.0f);
}

TEST_F(FollowCamera, ASetWithoutATargetLeavesThePivotWhereItWas)
{
    CameraManager::UpdateSettings("Orbit", hero);
    hero->GetTransform()->SetPosition({20, 0, 30});
    world.Step();
    CameraManager::UpdateSettings("Default");
    EXPECT_FALSE(script->follow.target);
    hero->GetTransform()->SetPosition({50, 0, 50});
    world.Step();
    EXPECT_EQ(Pivot()->GetPosition(), Vector3(20, 0, 30));
    EXPECT_EQ(CameraPosition(), Vector3(20, 3, 22));
}
