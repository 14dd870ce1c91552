#pragma once

#include "platform/core/Component.h"

namespace platform
{

// Screen-space effects a camera applies after drawing, switched by their enabled flag. They sit on the
// camera's object; the renderer applies the enabled ones in component order. Headless runs keep them as data.
class ImageEffect : public Component
{
    DROVIK_COMPONENT(ImageEffect, Component)
};

// The post-processing family that quality settings switch together.
class PostProcessingEffect : public ImageEffect
{
    DROVIK_COMPONENT(PostProcessingEffect, ImageEffect)
};

class BloomEffect : public PostProcessingEffect
{
    DROVIK_COMPONENT(BloomEffect, PostProcessingEffect)

    float threshold = 0.8f; // brightness above which pixels glow
    float intensity = 0.5f;
};

class AntialiasingEffect : public PostProcessingEffect
{
    DROVIK_COMPONENT(AntialiasingEffect, PostProcessingEffect)
};

// Distance fog over the finished picture, by the fog values of RenderSettings (read even while the
// per-object fog there is off).
class DistanceFogEffect : public PostProcessingEffect
{
    DROVIK_COMPONENT(DistanceFogEffect, PostProcessingEffect)

    bool useRadialDistance = false; // distance from the camera rather than depth along the view
    bool excludeFarPixels = true;   // the sky (nothing drawn) stays clear
};

// Screen-space ambient occlusion: darkens creases and contact areas. Not one of the post-processing family.
class AmbientOcclusionEffect : public ImageEffect
{
    DROVIK_COMPONENT(AmbientOcclusionEffect, ImageEffect)

    float intensity = 1.0f;
    float radius = 0.25f; // world units
    int sampleCount = 8;
};

} // namespace platform
