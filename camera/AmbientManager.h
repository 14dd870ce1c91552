#pragma once

#include "core/DicEntry.h"
#include "platform/core/Color.h"

#include <memory>
#include <string>

namespace platform
{
class Material;
class Texture2D;
} // namespace platform

// Switches the look of a scene as a whole (ambient light, sun, sky picture, fog values) by naming an
// entry of the settings section "AmbientStyle".
class AmbientManager
{
public:
    // The values in use; before the first style these are the defaults below.
    static inline platform::Color32 sunColor{255, 249, 218, 255};
    static inline float sunIntensity = 0.55f;
    static inline float shadowStrength = 0.5f;
    static inline platform::Color32 ambientColor{40, 55, 55, 255};
    static inline platform::Color32 backgroundColor{0, 0, 0, 255}; // not used
    static inline platform::Color32 fogColor{177, 170, 156, 255};
    static inline float fogDensity = 0.0025f;
    static std::shared_ptr<platform::Material> skyboxMaterial;
    static std::shared_ptr<platform::Texture2D> skyboxTexture;
    static inline std::string ambientStyleString;
    static std::shared_ptr<Dictionary> ambientStyle;

    // Applies the style: the scene's ambient light; the sky object "Skybox_Prefab" gets the picture
    // "Textures/World/Skybox" + SBT + "_Texture" (none when there is no such texture); the light "SunLight"
    // gets colour, intensity, shadow strength and a shadow bias of 0.15; the fog values are stored with the
    // scene's own fog left off, for the camera's distance-fog effect to read. A missing style or key is a
    // settings error that ends it there.
    static void SetAmbientStyle(const std::string& aStyle);

    // Back to the values before the first style.
    static void Reset();
};
