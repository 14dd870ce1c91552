#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/render/Texture2D.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace platform
{

// How a surface is drawn: a shader by name, a colour, and a main texture with offset and scale for
// texture coordinates (uv' = uv × scale + offset, so a growing offset scrolls the picture).
//
// Shaders the renderer knows:
//   "Standard"          lit by the lights and the ambient colour; opaque;
//   "Transparent"       as "Standard", alpha-blended;
//   "Unlit"             colour × texture, no lighting; opaque;
//   "UnlitTransparent"  as "Unlit", alpha-blended;
//   "VertexColor"       vertex colour × colour × texture, unlit, alpha-blended (skid marks);
//   "Skybox"            as "Unlit", seen from both sides (the sky sphere is seen from inside), without fog
//                       and without writing depth.
// Unknown names draw as "Standard".
//
// Content files, content/Materials/<path>.json:
//   {"shader": "Standard", "color": [r, g, b, a] or "#RRGGBB[AA]", "mainTexture": "World/Bricks_Texture",
//    "mainTextureOffset": [u, v], "mainTextureScale": [u, v]}    (every key optional)
// Colour channels are 0..1; the texture path is under "Textures/" (the folder may be written out).
class Material
{
public:
    Material() = default;
    explicit Material(std::string aName) : name(std::move(aName)) {}
    // Copies share the texture.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader = "Standard";
    Color color = Color::white;
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset = Vector2::zero;
    Vector2 mainTextureScale = Vector2::one;

    // The shared material of a content file ("Materials/Effects/Debris_Material" or
    // "Effects/Debris_Material"): read once per file; every caller gets the same object, so changing it
    // changes every renderer that uses it. nullptr when there is no such file or it cannot be read (an
    // error is logged then).
    static std::shared_ptr<Material> Load(std::string_view aPath);
    // From the JSON of a material file; throws ContentError naming aName when a value is malformed.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& aJson, const std::string& aName);
    static void ClearCache();
};

} // namespace platform
