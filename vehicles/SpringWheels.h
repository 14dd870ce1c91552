#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class Rigidbody;
class SceneObject;
} // namespace platform

class TankCarData;

// The invisible wheels a tank or car hull rides on: each casts a short ray down from its rest point and
// pushes the hull up there like a damped spring. The drive forces of both kinds are scaled by the share
// of wheels that found ground (the ground factor), so a hull in the air cannot steer or accelerate.
class SpringWheels
{
public:
    std::vector<platform::Ref<platform::SceneObject>> wheelList; // front pair, then rear pairs (left, right)
    std::vector<float> wheelRadiusList;
    std::vector<platform::Vector3> wheelLocalList; // rest points in the root's space: (x, radius, z)
    std::vector<float> wheelOffsetList;            // last ray hit distance, 0 in the air
    std::vector<bool> wheelOnGroundArray;          // last ray hit static ground
    platform::Vector3 centerCom;                   // average of the rest points

    // The wheels of aModel named model + "WheelLF", "WheelRF", then "WheelLB<n>"/"WheelRB<n>" for n = 1..4
    // (up to the first missing left one), measured against aRoot.
    void Find(platform::SceneObject* aRoot, platform::SceneObject* aModel, const std::string& aModelName);
    int Count() const { return static_cast<int>(wheelList.size()); }
    float FirstRadius() const { return wheelRadiusList.empty() ? 0.0f : wheelRadiusList.front(); }

    // One physics step of springs: forces on aBody, wheel models moved to the ground. Returns the
    // ground factor (0..1); 0 means no wheel touched anything.
    float Hover(platform::SceneObject* aRoot, platform::Rigidbody* aBody, const TankCarData& aData,
                uint32_t aLayerMask);

    // The low-speed spin damping both kinds share: a slow hull stops turning quickly.
    static platform::Vector3 DampSpin(const platform::Vector3& anAngularVelocity, float aSpeed);

private:
    std::vector<std::pair<platform::SceneObject*, platform::Vector3>> pMoves; // wheel models to place
};
