/*
 * Registers the image effect classes as components and ties the settings of bloom, distance fog
 * and ambient occlusion to their names in scene files. No drawing is done here; the classes only
 * carry data.
 */
#include "platform/render/ImageEffect.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(ImageEffect, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(PostProcessingEffect, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(BloomEffect,
                          [](auto& t)
                          {
                              // The string is what scene files store, so it has to stay the same
                              // even if the member is renamed.
                              t.Field("threshold", &BloomEffect::threshold);
                              t.Field("intensity", &BloomEffect::intensity);
                          });
// Adds no settings of its own, so the enabled flag is what switches it.
DROVIK_REGISTER_COMPONENT(AntialiasingEffect, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(DistanceFogEffect,
                          [](auto& t)
                          {
                              t.Field("useRadialDistance", &DistanceFogEffect::useRadialDistance);
                              t.Field("excludeFarPixels", &DistanceFogEffect::excludeFarPixels);
                          });
DROVIK_REGISTER_COMPONENT(AmbientOcclusionEffect,
                          [](auto& t)
                          {
                              t.Field("intensity", &AmbientOcclusionEffect::intensity);
                              t.Field("radius", &AmbientOcclusionEffect::radius);
                              t.Field("sampleCount", &AmbientOcclusionEffect::sampleCount);
                          });

} // namespace platform
