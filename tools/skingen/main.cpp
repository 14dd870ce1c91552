// drovik-skingen CONTENT_DIR: writes the player's outfits as
// CONTENT_DIR/Textures/Drovik/Drovik<Skin>_Texture.png, the textures the skin pick-ups put on the body. Each
// is a 32 x 64 picture laid out from the top: hair, face, shirt (with a collar stripe), belt, trousers and
// shoes, so an outfit reads at a glance even on the stand-in capsule body. The same run always gives the same
// files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace
{
struct Rgb
{
    uint8_t r, g, b;
};

struct Skin
{
    const char* name;
    Rgb hair, shirt, collar, trousers, shoes;
};

constexpr int kWidth = 32;
constexpr int kHeight = 64;
constexpr Rgb kFace{222, 178, 140};
constexpr Rgb kBelt{40, 30, 24};

Rgb At(const Skin& aSkin, int anX, int aY)
{
    if (aY < 6)
        return aSkin.hair;
    if (aY < 14)
        return kFace;
    if (aY < 16)
        return aSkin.collar;
    if (aY < 32)
        // A faint fold down the middle keeps a plain shirt from reading as a flat block.
        return anX == kWidth / 2 ? Rgb{static_cast<uint8_t>(aSkin.shirt.r * 0.8f),
                                       static_cast<uint8_t>(aSkin.shirt.g * 0.8f),
                                       static_cast<uint8_t>(aSkin.shirt.b * 0.8f)}
                                 : aSkin.shirt;
    if (aY < 34)
        return kBelt;
    if (aY < 58)
        return aSkin.trousers;
    return aSkin.shoes;
}

bool Write(const Skin& aSkin, const fs::path& aFile)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Rgb c = At(aSkin, x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    return stbi_write_png(aFile.string().c_str(), kWidth, kHeight, 3, pixels.data(), kWidth * 3) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: drovik-skingen CONTENT_DIR\n");
        return 2;
    }
    const Skin skins[] = {
        {"SkinTommy", {60, 40, 20}, {236, 236, 230}, {30, 60, 140}, {40, 50, 90}, {20, 20, 20}},
        {"SkinSonny", {20, 20, 20}, {120, 200, 220}, {240, 240, 240}, {230, 225, 210}, {200, 190, 170}},
        {"SkinArnold", {90, 70, 40}, {70, 90, 50}, {50, 60, 35}, {60, 70, 45}, {35, 30, 25}},
        {"SkinBruce", {30, 25, 20}, {200, 40, 40}, {250, 250, 250}, {30, 30, 35}, {60, 40, 25}},
    };
    const fs::path folder = fs::path(argv[1]) / "Textures" / "Drovik";
    fs::create_directories(folder);
    for (const Skin& skin : skins)
    {
        const fs::path file = folder / ("Drovik" + std::string(skin.name) + "_Texture.png");
        if (!Write(skin, file))
        {
            std::fprintf(stderr, "drovik-skingen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
