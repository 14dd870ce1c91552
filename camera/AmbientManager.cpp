/*
 * Looks up one named style in the settings and pushes its values into the render settings, the sky
 * object's material and the sun light, keeping copies in static fields for other code to read.
 * Values are applied as they are read, so a key that cannot be resolved leaves the steps before it
 * in effect. Resetting restores the static fields alone; the render settings, the light and the
 * sky material keep what the last style gave them.
 */
#include "camera/AmbientManager.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"

std::shared_ptr<platform::Material> AmbientManager::skyboxMaterial;
std::shared_ptr<platform::Texture2D> AmbientManager::skyboxTexture;
std::shared_ptr<Dictionary> AmbientManager::ambientStyle = std::make_shared<Dictionary>();

namespace
{
platform::Color32 ColorOf(const Dictionary& aStyle, const std::string& aKey)
{
    // The stored Color32 is the master value: callers turn it back with ToColor for the engine, so
    // the kept and the applied colour agree.
    return GenericFunctionsScript::ColorFromList(*aStyle.At(aKey).l()).ToColor32();
}
} // namespace

void AmbientManager::SetAmbientStyle(const std::string& aStyle)
{
    using platform::RenderSettings;
    ambientStyleString = aStyle;
    ambientStyle = Data::Shared->At("AmbientStyle").d()->At(aStyle).d();
    const Dictionary& style = *ambientStyle;

    ambientColor = ColorOf(style, "ALC");
    RenderSettings::ambientLight = ambientColor.ToColor();

    // An SBT of "Dusk" would load "Textures/World/SkyboxDusk_Texture".
    skyboxTexture = platform::Texture2D::Load("Textures/World/Skybox" + style.At("SBT").s() + "_Texture");
    platform::SceneObject* sky = platform::FindObject("Skybox_Prefab");
    auto* skyRenderer = sky != nullptr ? sky->GetComponent<platform::MeshRenderer>() : nullptr;
    if (skyRenderer != nullptr)
    {
        skyboxMaterial = skyRenderer->GetMaterial();
        skyboxMaterial->mainTexture = skyboxTexture;
    }
    else
        platform::Log::Warning("[AmbientManager] No sky object \"Skybox_Prefab\" with a mesh renderer");

    platform::SceneObject* sunObject = platform::FindObject("SunLight");
    auto* sun = sunObject != nullptr ? sunObject->GetComponent<platform::Light>() : nullptr;
    // Read before the light is tested, so the static fields follow the style even in a scene that
    // has no sun object.
    sunColor = ColorOf(style, "SLC");
    sunIntensity = style.At("SLI").f();
    shadowStrength = style.At("HSS").f();
    if (sun != nullptr)
    {
        sun->color = sunColor.ToColor();
        sun->intensity = sunIntensity;
        sun->shadowStrength = shadowStrength;
        sun->shadowBias = 0.15f;
    }
    else
        platform::Log::Warning("[AmbientManager] No light \"SunLight\"");

    // The values are kept for the camera's distance-fog effect; the per-object fog stays off.
    RenderSettings::fog = true;
    RenderSettings::fogMode = platform::FogMode::Linear;
    fogColor = ColorOf(style, "FC");
    RenderSettings::fogColor = fogColor.ToColor();
    RenderSettings::fogStartDistance = style.At("FSD").f();
    RenderSettings::fogEndDistance = style.At("FED").f();
    fogDensity = style.At("FD").f();
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fog = false;
}

void AmbientManager::Reset()
{
    sunColor = platform::Color32(255, 249, 218, 255);
    sunIntensity = 0.55f;
    shadowStrength = 0.5f;
    ambientColor = platform::Color32(40, 55, 55, 255);
    backgroundColor = platform::Color32(0, 0, 0, 255);
    fogColor = platform::Color32(177, 170, 156, 255);
    fogDensity = 0.0025f;
    skyboxMaterial.reset();
    skyboxTexture.reset();
    ambientStyleString.clear();
    // An empty dictionary instead of null, as at start-up, so ambientStyle can be dereferenced
    // while no style is set.
    ambientStyle = std::make_shared<Dictionary>();
}
