#pragma once

#include "platform/core/TypeInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform
{

// How the values of two touching surfaces combine. When the two surfaces ask for different modes, the
// later mode in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine
{
    Average = 0,
    Minimum = 1,
    Multiply = 2,
    Maximum = 3,
};
template <> const EnumInfo& EnumInfoOf<PhysicMaterialCombine>();

// Surface values of a collider. Content: "PhysicMaterials/<name>.json" holding these fields by name,
// e.g. {"dynamicFriction": 0.5, "staticFriction": 0.1, "bounciness": 0.05} ("friction" sets both); missing
// fields keep the defaults. The simulation rubs with the dynamic friction (it has a single coefficient).
class PhysicMaterial
{
    DROVIK_RECORD(PhysicMaterial)

    std::string name; // the resource path it was loaded by, for log lines and dumps
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f; // 0 = no bounce, 1 = keeps all its speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Loaded once per file and shared; nullptr when there is no such file (the caller reports it in its
    // own words). A file that is not a material throws ContentError naming it.
    static std::shared_ptr<const PhysicMaterial> Load(std::string_view aPath);
    static void ClearCache();

    static float Combine(float aValue, PhysicMaterialCombine aMode, float anOtherValue,
                         PhysicMaterialCombine anOtherMode);
};

} // namespace platform
