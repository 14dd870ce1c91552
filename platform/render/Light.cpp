/*
 * Registers the light component with its enum names and scene fields, and keeps track of the
 * lights that exist. Constructor and destructor maintain the shared instance list, and All picks
 * the active ones from it at each call.
 */
#include "platform/render/Light.h"

#include "platform/render/InstanceList.h"

namespace platform
{

template <> const EnumInfo& EnumInfoOf<LightType>()
{
    // The numbers must match the enumerators in the header, which count up from 0.
    static EnumInfo info{"LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<LightShadows>()
{
    static EnumInfo info{"LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(Light,
                          [](auto& t)
                          {
                              // In scene files "type" names the component class, so the light's own type
                              // goes by "lightType" there.
                              t.Field("lightType", &Light::type);
                              t.Field("color", &Light::color);
                              t.Field("intensity", &Light::intensity);
                              t.Field("range", &Light::range);
                              t.Field("spotAngle", &Light::spotAngle);
                              t.Field("shadows", &Light::shadows);
                              t.Field("shadowStrength", &Light::shadowStrength);
                              t.Field("shadowBias", &Light::shadowBias);
                              t.Field("cullingMask", &Light::cullingMask);
                          });

Light::Light()
{
    // Disabled lights are entered too, so switching one on or off needs no change to the list.
    InstanceList<Light>::Add(this);
}

Light::~Light()
{
    InstanceList<Light>::Remove(this);
}

std::vector<Light*> Light::All()
{
    // Returns a new vector of plain pointers that own nothing; do not keep them beyond the lights'
    // lifetime.
    return InstanceList<Light>::Active();
}

} // namespace platform
