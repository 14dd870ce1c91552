#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend
{

// The pixels of a drawn frame, top row first (as image files keep them), 8-bit RGBA.
struct FrameImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* Pixel(int anX, int aY) const { return &rgba[(static_cast<size_t>(aY) * width + anX) * 4]; }
};

class Screenshot
{
public:
    // Reads the frame just drawn (the back buffer, before it is shown).
    static FrameImage Capture(int aWidth, int aHeight);
    // False with the reason in anError when the file cannot be written.
    static bool WritePng(const FrameImage& anImage, const std::string& aFile, std::string& anError);
};

} // namespace frontend
