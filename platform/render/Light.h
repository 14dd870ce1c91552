#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <vector>

namespace platform
{

enum class LightType
{
    Directional, // shines along its object's forward (+z) everywhere
    Point,
    Spot,
};

enum class LightShadows
{
    None,
    Hard,
    Soft,
};

template <> const EnumInfo& EnumInfoOf<LightType>();
template <> const EnumInfo& EnumInfoOf<LightShadows>();

class Light : public Component
{
    DROVIK_COMPONENT(Light, Component)

    Light();
    ~Light() override;

    LightType type = LightType::Point; // "lightType" in scene files ("type" names the component there)
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;     // point and spot
    float spotAngle = 30.0f; // full cone angle in degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f; // 0 no darkening .. 1 full
    float shadowBias = 0.05f;    // world units the shadow test is pushed away from surfaces
    int cullingMask = -1;        // layers it lights, a bit per layer

    // Every light shining now (enabled, on an active object in the running world), in creation order.
    static std::vector<Light*> All();
};

} // namespace platform
