// drovik-skygen CONTENT_DIR: writes the sky picture of every ambient style as
// CONTENT_DIR/Textures/World/Skybox<Name>_Texture.png. Each is a 128 x 64 band wrapped round the sky
// sphere: the bottom row is straight down, the top row straight up, the horizon in the middle.
// drovik-skygen --pattern FILE writes a 2 x 2 test picture (top: red, green; bottom: blue, half-clear white).
// The same run always gives the same files.
#include <algorithm>
#include <cmath>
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
    float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Sky
{
    const char* name;
    Rgb ground;   // below the horizon
    Rgb horizon;  // the band at eye level
    Rgb zenith;   // straight up
    float clouds; // 0..1 cover
    Rgb cloud;
    float stars; // share of sky pixels that are stars
};

// A repeatable value noise in 0..1 that wraps round horizontally.
float Hash(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

float Noise(float x, float y, int aPeriod)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int xi, int yi) { return Hash(((xi % aPeriod) + aPeriod) % aPeriod, yi); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

bool WriteSky(const Sky& aSky, const fs::path& aFile)
{
    constexpr int kWidth = 128, kHeight = 64;
    std::vector<uint8_t> pixels(kWidth * kHeight * 3);
    for (int row = 0; row < kHeight; ++row)
    {
        // PNG rows run top down: row 0 is straight up.
        const float v = 1.0f - (row + 0.5f) / kHeight; // 0 down .. 1 up
        const float elevation = (v - 0.5f) * 2.0f;     // -1 .. 1
        for (int column = 0; column < kWidth; ++column)
        {
            Rgb c;
            if (elevation < 0.0f)
                c = Mix(aSky.horizon, aSky.ground, std::sqrt(-elevation) * 1.5f);
            else
            {
                c = Mix(aSky.horizon, aSky.zenith, std::pow(elevation, 0.6f));
                const float n = 0.6f * Noise(column / 8.0f, row / 4.0f, kWidth / 8) +
                                0.4f * Noise(column / 4.0f, row / 2.0f, kWidth / 4);
                const float cover = std::clamp((n - (1.0f - aSky.clouds)) * 3.0f, 0.0f, 1.0f) *
                                    std::clamp(elevation * 4.0f, 0.0f, 1.0f);
                c = Mix(c, aSky.cloud, cover * 0.8f);
                if (aSky.stars > 0.0f && Hash(column + 7, row + 11) < aSky.stars && cover < 0.1f)
                    c = Mix(c, {1.0f, 1.0f, 0.95f}, 0.5f + Hash(column, row + 3) * 0.5f);
            }
            uint8_t* p = &pixels[(row * kWidth + column) * 3];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        }
    }
    return stbi_write_png(aFile.string().c_str(), kWidth, kHeight, 3, pixels.data(), kWidth * 3) != 0;
}

bool WritePattern(const fs::path& aFile)
{
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    return stbi_write_png(aFile.string().c_str(), 2, 2, 4, pixels, 8) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--pattern")
        return WritePattern(argv[2]) ? 0 : 1;
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: drovik-skygen CONTENT_DIR | drovik-skygen --pattern FILE\n");
        return 2;
    }
    // Colours 0..1; the names are the "SBT" values of the ambient styles.
    const Sky skies[] = {
        {"Day",
         {0.42f, 0.45f, 0.40f},
         {0.78f, 0.86f, 0.93f},
         {0.25f, 0.50f, 0.85f},
         0.35f,
         {1.0f, 1.0f, 1.0f},
         0.0f},
        {"Haze",
         {0.50f, 0.48f, 0.42f},
         {0.85f, 0.83f, 0.76f},
         {0.50f, 0.62f, 0.78f},
         0.20f,
         {0.93f, 0.92f, 0.88f},
         0.0f},
        {"Dusk",
         {0.25f, 0.20f, 0.25f},
         {0.95f, 0.60f, 0.45f},
         {0.30f, 0.25f, 0.50f},
         0.30f,
         {0.85f, 0.55f, 0.55f},
         0.0f},
        {"Sunset",
         {0.30f, 0.18f, 0.12f},
         {1.00f, 0.55f, 0.25f},
         {0.35f, 0.30f, 0.60f},
         0.40f,
         {1.0f, 0.70f, 0.45f},
         0.0f},
        {"Overcast",
         {0.35f, 0.36f, 0.36f},
         {0.70f, 0.72f, 0.74f},
         {0.55f, 0.58f, 0.62f},
         0.85f,
         {0.78f, 0.79f, 0.80f},
         0.0f},
        {"Night",
         {0.04f, 0.05f, 0.08f},
         {0.12f, 0.15f, 0.28f},
         {0.02f, 0.03f, 0.10f},
         0.15f,
         {0.20f, 0.22f, 0.30f},
         0.01f},
    };
    const fs::path folder = fs::path(argv[1]) / "Textures" / "World";
    fs::create_directories(folder);
    for (const Sky& sky : skies)
    {
        const fs::path file = folder / ("Skybox" + std::string(sky.name) + "_Texture.png");
        if (!WriteSky(sky, file))
        {
            std::fprintf(stderr, "drovik-skygen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
