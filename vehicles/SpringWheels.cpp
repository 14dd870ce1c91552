/*
 * Carries a hull on rays that act as damped springs. Find collects the wheels of a model into
 * lists that share one index per wheel, and it has to run before Hover, which returns 0 when there
 * are no wheels. On each call Hover casts the rays, pushes the body, places the wheel models and
 * reports the share of wheels that found support. DampSpin is independent of the lists and just
 * scales a spin by speed.
 */
#include "vehicles/SpringWheels.h"

#include "core/GenericFunctionsScript.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "vehicles/TankData.h"

#include <cmath>
#include <cstdint>

using platform::SceneObject;
using platform::Vector3;

namespace
{
// Wheel rays that land here carry the hull but do not count as ground for the wheel models.
constexpr int kTransparentFxLayer = 1;
// Together with the front pair this allows at most ten wheels.
constexpr int kMaxRearAxles = 4;
} // namespace

void SpringWheels::Find(SceneObject* aRoot, SceneObject* aModel, const std::string& aModelName)
{
    // Cleared before the null check, so a failed call leaves no wheels from an earlier model.
    wheelList.clear();
    wheelRadiusList.clear();
    wheelLocalList.clear();
    wheelOffsetList.clear();
    wheelOnGroundArray.clear();
    centerCom = Vector3::zero;
    if (aRoot == nullptr || aModel == nullptr)
        return;
    auto add = [&](const std::string& aSuffix)
    {
        SceneObject* wheel = GenericFunctionsScript::FindChild(aModel, aModelName + aSuffix);
        if (wheel == nullptr)
            return false;
        platform::Bounds bounds;
        // Half the drawn height; a wheel without render bounds gets radius 0 but still carries the
        // hull.
        const float radius =
            platform::Renderer::RenderBoundsOf(*wheel, bounds) ? bounds.Size().y * 0.5f : 0.0f;
        const Vector3 local =
            aRoot->GetTransform()->InverseTransformPoint(wheel->GetTransform()->GetPosition());
        wheelList.emplace_back(wheel);
        wheelRadiusList.push_back(radius);
        // The height is replaced by the radius: a wheel 1 unit high at (1.2, 0.4, 2) rests at
        // (1.2, 0.5, 2).
        wheelLocalList.emplace_back(local.x, radius, local.z);
        wheelOffsetList.push_back(0.0f);
        wheelOnGroundArray.push_back(false);
        centerCom += wheelLocalList.back();
        return true;
    };
    add("WheelLF");
    add("WheelRF");
    for (int n = 1; n <= kMaxRearAxles; ++n)
    {
        // A missing left wheel ends the search, while a missing right one is skipped and the next
        // axle still tried.
        if (!add("WheelLB" + std::to_string(n)))
            break;
        add("WheelRB" + std::to_string(n));
    }
    if (!wheelList.empty())
        centerCom = centerCom / static_cast<float>(wheelList.size());
}

float SpringWheels::Hover(SceneObject* aRoot, platform::Rigidbody* aBody, const TankCarData& aData,
                          uint32_t aLayerMask)
{
    const int n = Count();
    if (n == 0 || aBody == nullptr)
        return 0.0f;
    platform::Transform* root = aRoot->GetTransform();
    // Rays and pushes follow the hull's own up axis, so they tilt with it.
    const Vector3 up = root->Up();
    const Vector3 down = -up;
    const Vector3 localDown(0.0f, -1.0f, 0.0f);
    float factor = 0.0f;
    // Wheel models move after every ray is cast: a moved transform makes the next query take the change
    // in first, which one ray per wheel would pay once per wheel.
    pMoves.clear();
    for (int i = 0; i < n; ++i)
    {
        const Vector3 rest = wheelLocalList[static_cast<size_t>(i)];
        const Vector3 p = root->TransformPoint(rest);
        const float radius = wheelRadiusList[static_cast<size_t>(i)];
        SceneObject* wheel = wheelList[static_cast<size_t>(i)].Get();
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(p, down, hit, aData.hoverOffset, aLayerMask))
        {
            wheelOffsetList[static_cast<size_t>(i)] = hit.distance;
            // The spring grows as the ray shortens, and damping adds push while sinking and takes
            // it away while rising. With hoverOffset 1, hit at 0.8, strength 50, damping 5 and
            // sinking at 0.4, it is 50 * 0.2 + 5 * 0.4 = 12, times the mass.
            const float push = (aData.strength * (aData.hoverOffset - hit.distance) +
                                aData.damping * Vector3::Dot(aBody->GetPointVelocity(p), down)) *
                               aData.mass;
            aBody->AddForceAtPosition(up * push, p);
            // Three of four wheels on support give 0.75.
            factor += 1.0f / static_cast<float>(n);
            SceneObject* ground = hit.GetSceneObject();
            if (hit.GetRigidbody() == nullptr && ground != nullptr && ground->layer != kTransparentFxLayer)
            {
                wheelOnGroundArray[static_cast<size_t>(i)] = true;
                // Lowering by distance minus radius puts the wheel's centre one radius above the
                // hit, so its rim touches the ground.
                if (wheel != nullptr)
                    pMoves.emplace_back(wheel,
                                        root->TransformPoint(rest + localDown * (hit.distance - radius)));
            }
        }
        else
        {
            wheelOffsetList[static_cast<size_t>(i)] = 0.0f;
            wheelOnGroundArray[static_cast<size_t>(i)] = false;
            // In the air the wheel hangs with its rim at the end of the ray.
            if (wheel != nullptr)
                pMoves.emplace_back(wheel,
                                    root->TransformPoint(rest + localDown * (aData.hoverOffset - radius)));
        }
    }
    for (const auto& [wheel, position] : pMoves)
        wheel->GetTransform()->SetPosition(position);
    return factor;
}

Vector3 SpringWheels::DampSpin(const Vector3& anAngularVelocity, float aSpeed)
{
    Vector3 w = anAngularVelocity;
    const float v = std::abs(aSpeed);
    // Both factors reach 1 at their limits, so damping fades without a jump. At speed 0 a call
    // keeps 0.9 * 0.8 = 0.72 of the spin, at 10 it keeps 0.95, and from 20 on all of it.
    if (v < 20.0f)
        w = w * (1.0f - (0.1f - 0.005f * v));
    if (v < 5.0f)
        w = w * (1.0f - (0.2f - 0.04f * v));
    return w;
}
