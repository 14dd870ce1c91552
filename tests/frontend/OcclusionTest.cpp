// The occlusion picture against rays cast one by one: a box it calls hidden must have no point a ray from
// the eye reaches before it meets a solid box past the near plane.
#include "frontend/window/Occlusion.h"

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
using platform::Bounds;
using platform::Matrix4x4;
using platform::Quaternion;
using platform::Vector3;

struct Solid
{
    Matrix4x4 world;
    Matrix4x4 toLocal;
    Bounds local;
};

// Where the ray eye + t (aPoint - eye) enters the solid (slab method in its own space); false if it
// misses, or starts inside it (the GPU shows no inside faces).
bool Enters(const Solid& aSolid, const Vector3& anEye, const Vector3& aPoint, float& aT)
{
    const Vector3 from = aSolid.toLocal.MultiplyPoint3x4(anEye);
    const Vector3 along = aSolid.toLocal.MultiplyPoint3x4(aPoint) - from;
    float enter = -1e30f, leave = 1e30f;
    const Vector3 low = aSolid.local.Min(), high = aSolid.local.Max();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::abs(along[axis]) < 1e-9f)
        {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return false;
            continue;
        }
        float a = (low[axis] - from[axis]) / along[axis], b = (high[axis] - from[axis]) / along[axis];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    if (enter > leave || enter <= 0.0f)
        return false;
    aT = enter;
    return true;
}

TEST(OcclusionBuffer, NeverHidesAPointARayCouldSee)
{
    drovik::test::TestWorld world;
    platform::SceneObject* eye = world.Spawn("Eye");
    platform::Camera* camera = eye->AddComponent<platform::Camera>();
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 500.0f;
    const Vector3 origin = eye->GetTransform()->GetPosition();
    const Vector3 forward = eye->GetTransform()->Forward();
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();

    std::mt19937 random(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    int hidden = 0, tested = 0;
    for (int scene = 0; scene < 20; ++scene)
    {
        // Buildings in rows on either side and across the view, turned any way; some pass beside and behind
        // the eye, cut by the near plane.
        std::vector<Solid> solids;
        frontend::OcclusionBuffer buffer;
        buffer.Begin(viewProjection, camera->PixelWidth() / camera->PixelHeight());
        for (int i = 0; i < 12; ++i)
        {
            Solid solid;
            solid.local = Bounds(Vector3::zero, {uniform(1, 12), uniform(2, 30), uniform(1, 25)});
            solid.world =
                Matrix4x4::TRS({uniform(-25, 25), uniform(-6, 6), uniform(-10, 40)},
                               Quaternion::Euler(uniform(-20, 20), uniform(0, 360), 0), Vector3::one);
            solid.toLocal = solid.world.Inverse();
            buffer.AddBox(solid.world, solid.local);
            solids.push_back(solid);
        }
        // Every other scene, a wall the eye all but touches: the near plane cuts a hole in it.
        if (scene % 2 == 0)
        {
            Solid wall;
            wall.local = Bounds(Vector3::zero, {20, 20, 20});
            wall.world = Matrix4x4::TRS({uniform(-5, 5), uniform(-5, 5), 10.0f + uniform(0.0f, 0.3f)},
                                        Quaternion::Euler(0, uniform(-10, 10), 0), Vector3::one);
            wall.toLocal = wall.world.Inverse();
            buffer.AddBox(wall.world, wall.local);
            solids.push_back(wall);
        }
        for (int i = 0; i < 60; ++i)
        {
            const Vector3 size{uniform(0.2f, 4), uniform(0.2f, 4), uniform(0.2f, 4)};
            Vector3 at{uniform(-40, 40), uniform(-15, 15), uniform(5, 90)};
            if (i % 2 == 0)
            {
                // Against a solid's face, a little in front of it or behind.
                const Solid& solid = solids[static_cast<size_t>(i / 2) % solids.size()];
                Vector3 local{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
                local[i / 2 % 3] = uniform(-1.02f, -0.98f);
                at = solid.world.MultiplyPoint3x4(Vector3::Scale(local, solid.local.extents));
            }
            const Bounds box(at, size * (i % 2 == 0 ? 0.05f : 1.0f));
            ++tested;
            if (!buffer.Hidden(box))
                continue;
            ++hidden;
            // A fine net over every face of the box.
            constexpr int kSteps = 12;
            const Vector3 low = box.Min(), high = box.Max();
            for (int axis = 0; axis < 3; ++axis)
                for (float side : {0.0f, 1.0f})
                    for (int i1 = 0; i1 <= kSteps; ++i1)
                        for (int i2 = 0; i2 <= kSteps; ++i2)
                        {
                            Vector3 t;
                            t[axis] = side;
                            t[(axis + 1) % 3] = static_cast<float>(i1) / kSteps;
                            t[(axis + 2) % 3] = static_cast<float>(i2) / kSteps;
                            const Vector3 point = low + Vector3::Scale(high - low, t);
                            const float depth = Vector3::Dot(point - origin, forward);
                            // Off the screen nothing shows anyway.
                            const Vector3 onScreen = viewProjection.MultiplyPoint(point);
                            if (std::abs(onScreen.x) > 1.0f || std::abs(onScreen.y) > 1.0f)
                                continue;
                            bool blocked = false;
                            for (const Solid& solid : solids)
                            {
                                float at = 0.0f;
                                if (Enters(solid, origin, point, at) && at < 1.0f && at * depth >= 0.3f)
                                {
                                    blocked = true;
                                    break;
                                }
                            }
                            ASSERT_TRUE(blocked) << "scene " << scene << ": a ray sees (" << point.x << ", "
                                                 << point.y << ", " << point.z << ") of a box called hidden";
                        }
        }
    }
    // Enough of them are hidden for the check to mean something.
    EXPECT_GT(hidden, tested / 10) << hidden << " of " << tested;
}

} // namespace
