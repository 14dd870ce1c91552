// Cameras: projections against the screen size, per-layer culling and the camera lists.
#include "platform/render/Camera.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace
{
class CameraProjection : public ::testing::Test
{
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    void TearDown() override { Application::Reset(); }

    Camera* MakeCamera(const Vector3& aPosition, const Vector3& anEuler)
    {
        SceneObject* object = world.Spawn("Camera");
        object->GetTransform()->SetPosition(aPosition);
        object->GetTransform()->SetEulerAngles(anEuler);
        return object->AddComponent<Camera>();
    }

    drovik::test::TestWorld world;
};

float DistanceToRay(const Ray& aRay, const Vector3& aPoint)
{
    const Vector3 offset = aPoint - aRay.origin;
    return (offset - aRay.direction * Vector3::Dot(offset, aRay.direction)).Magnitude();
}

struct ProjectionCase
{
    const char* name;
    bool orthographic;
    Vector4 rect;
    Vector3 point;
};
} // namespace

TEST_F(CameraProjection, WorldToScreenAndBackAgree)
{
    const ProjectionCase cases[] = {
        {"centre ahead", false, {0, 0, 1, 1}, {3, 2, 25}},
        {"off to the side", false, {0, 0, 1, 1}, {-14, 6, 12}},
        {"near the near plane", false, {0, 0, 1, 1}, {0.05f, -0.05f, 5.4f}},
        {"half-screen viewport", false, {0.5f, 0.25f, 0.5f, 0.5f}, {4, -3, 30}},
        {"orthographic", true, {0, 0, 1, 1}, {2, 1.5f, 40}},
    };
    for (const ProjectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera* camera = MakeCamera({1, 2, 5}, {10, 20, 0});
        camera->orthographic = c.orthographic;
        camera->rect = c.rect;
        const Vector3 world = camera->GetTransform()->TransformPoint(c.point - Vector3{1, 2, 5});
        const Vector3 screen = camera->WorldToScreenPoint(world);
        // The depth is the distance ahead along the view direction.
        EXPECT_NEAR(screen.z, Vector3::Dot(world - Vector3{1, 2, 5}, camera->GetTransform()->Forward()),
                    1e-3f);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR((back - world).Magnitude(), 0.0f, 2e-3f);
        // The ray through that pixel passes through the point and starts on the near plane.
        const Ray ray = camera->ScreenPointToRay(Vector2(screen.x, screen.y));
        EXPECT_NEAR(DistanceToRay(ray, world), 0.0f, 2e-3f);
        EXPECT_NEAR(Vector3::Dot(ray.origin - Vector3{1, 2, 5}, camera->GetTransform()->Forward()),
                    camera->nearClipPlane, 1e-4f);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        DestroyImmediate(camera->GetSceneObject());
    }
}

TEST_F(CameraProjection, ScreenPlacementFollowsFieldOfViewAndScreenSize)
{
    Camera* camera = MakeCamera(Vector3::zero, Vector3::zero);
    // Straight ahead is the middle of the screen.
    Vector3 p = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(p.x, 640.0f, 1e-3f);
    EXPECT_NEAR(p.y, 360.0f, 1e-3f);
    // At a 90-degree vertical field the top edge is as far up as the point is ahead; right is +x.
    camera->fieldOfView = 90.0f;
    p = camera->WorldToScreenPoint({0, 10, 10});
    EXPECT_NEAR(p.y, 720.0f, 1e-2f);
    p = camera->WorldToScreenPoint({10, 0, 10});
    EXPECT_NEAR(p.x, 640.0f + 360.0f, 1e-2f); // the width spans aspect x the height's angle
    Screen::SetSize(800, 800);
    p = camera->WorldToScreenPoint({10, 0, 10});
    EXPECT_NEAR(p.x, 800.0f, 1e-2f);
}

TEST_F(CameraProjection, PointBehindTheCameraHasNegativeDepth)
{
    Camera* camera = MakeCamera({0, 0, 0}, {0, 90, 0}); // looking along +x
    const Vector3 behind = camera->WorldToScreenPoint({-10, 0, 0});
    EXPECT_LT(behind.z, 0.0f);
    EXPECT_NEAR(behind.z, -10.0f, 1e-4f);
    const Vector3 ahead = camera->WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // A point behind but off-centre must not read as a point in view ahead.
    const Vector3 behindLeft = camera->WorldToScreenPoint({-10, 1, 3});
    EXPECT_LT(behindLeft.z, 0.0f);
}

TEST_F(CameraProjection, LayerCullingByDistanceMaskAndFarPlane)
{
    Camera* camera = MakeCamera(Vector3::zero, Vector3::zero);
    camera->farClipPlane = 500.0f;
    std::array<float, Camera::kLayerCount> distances{};
    distances[11] = 100.0f;
    camera->SetLayerCullDistances(distances);
    EXPECT_EQ(camera->EffectiveCullDistance(11), 100.0f);
    EXPECT_EQ(camera->EffectiveCullDistance(12), 500.0f); // 0 means the far plane
    // Off to the side: 90 ahead, 60 across. Spherical culling measures the whole 108.
    const Vector3 side{60, 0, 90};
    camera->layerCullSpherical = false;
    EXPECT_FALSE(camera->IsCulled(11, side));
    camera->layerCullSpherical = true;
    EXPECT_TRUE(camera->IsCulled(11, side));
    EXPECT_FALSE(camera->IsCulled(12, side));
    EXPECT_TRUE(camera->IsCulled(12, {0, 0, 600}));
    camera->cullingMask = ~(1 << 12);
    EXPECT_TRUE(camera->IsCulled(12, {0, 0, 10}));
    EXPECT_FALSE(camera->IsCulled(0, {0, 0, 10}));
}

TEST_F(CameraProjection, AllCamerasInDepthOrderAndTheTaggedMainOne)
{
    Camera* a = MakeCamera(Vector3::zero, Vector3::zero);
    Camera* b = MakeCamera(Vector3::zero, Vector3::zero);
    Camera* c = MakeCamera(Vector3::zero, Vector3::zero);
    a->depth = 2.0f;
    b->depth = -1.0f;
    c->depth = 2.0f;
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a, c}));
    EXPECT_EQ(Camera::Main(), nullptr);
    c->GetSceneObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), c);
    c->SetEnabled(false);
    b->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a}));
    EXPECT_EQ(Camera::Main(), nullptr);
}
