/*
 * Reads the back buffer into an RGBA image in memory and, as a separate step, writes such an image
 * out as a PNG. Capture must run with the GL context current and before the buffers are swapped,
 * as the back buffer's content is undefined afterwards.
 */
#include "frontend/window/Screenshot.h"

#include "frontend/window/GlApi.h"

#include <cstring>
#include <stb_image_write.h>

namespace frontend
{

FrameImage Screenshot::Capture(int aWidth, int aHeight)
{
    FrameImage image;
    // A window without area gives an image of size 0 by 0, which WritePng turns down with a
    // reason.
    if (aWidth <= 0 || aHeight <= 0)
        return image;
    image.width = aWidth;
    image.height = aHeight;
    image.rgba.resize(static_cast<size_t>(aWidth) * aHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the flip below steps by exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, aWidth, aHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL reads bottom row first; files and viewers want the top row first.
    const size_t row = static_cast<size_t>(aWidth) * 4;
    std::vector<uint8_t> swap(row);
    // Rows swap in pairs up to the middle: of 5 rows, 0 and 4 then 1 and 3 change places, and row
    // 2 stays.
    for (int y = 0; y < aHeight / 2; ++y)
    {
        uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* bottom = image.rgba.data() + static_cast<size_t>(aHeight - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // The window has no use for alpha; an opaque file shows what the player saw.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

bool Screenshot::WritePng(const FrameImage& anImage, const std::string& aFile, std::string& anError)
{
    if (anImage.width <= 0 || anImage.height <= 0)
    {
        anError = "no frame to write";
        return false;
    }
    if (stbi_write_png(aFile.c_str(), anImage.width, anImage.height, 4, anImage.rgba.data(),
                       anImage.width * 4) == 0)
    {
        anError = "cannot write \"" + aFile + "\"";
        return false;
    }
    return true;
}

} // namespace frontend
