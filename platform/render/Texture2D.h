#pragma once

#include "platform/core/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class TextureWrapMode
{
    Repeat,
    Clamp,
};

enum class FilterMode
{
    Point,
    Bilinear,
    Trilinear,
};

// An RGBA picture. Row 0 is the bottom row (texture coordinate v = 0), the order OpenGL uploads, so PNGs
// are flipped on loading.
class Texture2D
{
public:
    // A black, opaque picture; sizes below 1 become 1.
    Texture2D(int aWidth, int aHeight);

    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    int Width() const { return pWidth; }
    int Height() const { return pHeight; }
    // Coordinates outside the picture are clamped to its edge.
    Color32 GetPixel32(int anX, int aY) const;
    Color GetPixel(int anX, int aY) const { return GetPixel32(anX, aY).ToColor(); }
    void SetPixel(int anX, int aY, const Color32& aColor);
    void SetPixel(int anX, int aY, const Color& aColor) { SetPixel(anX, aY, aColor.ToColor32()); }
    // Width × height pixels, bottom row first.
    const std::vector<Color32>& Pixels() const { return pPixels; }
    // False (and nothing changed) when the count is not width × height.
    bool SetPixels32(std::vector<Color32> aPixels);

    // Unique across all textures and bumped by every change, for upload caches.
    uint64_t Version() const { return pVersion; }

    // A PNG under "Textures/" (the path may carry the folder, "Textures/World/SkyboxDay_Texture", or not),
    // decoded once per file and shared; nullptr when there is no such file or it is no PNG (then an error is
    // logged).
    static std::shared_ptr<Texture2D> Load(std::string_view aPath);
    // Decodes PNG bytes; nullptr (and anError filled) when they are no picture.
    static std::shared_ptr<Texture2D> FromPng(std::string_view aBytes, const std::string& aName,
                                              std::string* anError = nullptr);
    // Forgets the loaded files (tests switching content folders).
    static void ClearCache();

private:
    int pWidth = 1;
    int pHeight = 1;
    std::vector<Color32> pPixels;
    uint64_t pVersion = 0;
};

} // namespace platform
