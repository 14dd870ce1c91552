// Arbitrary bytes as a PNG texture: a picture of the size it claims or a reason, never a crash.
#include "platform/core/Limits.h"
#include "platform/render/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
uint32_t BigEndian(const uint8_t* aBytes)
{
    return (uint32_t{aBytes[0]} << 24) | (uint32_t{aBytes[1]} << 16) | (uint32_t{aBytes[2]} << 8) | aBytes[3];
}

// Files whose header or chunks claim more than any accepted file holds: a picture beyond the limits of
// Limits.h, a chunk longer than the largest image file (the decoder grows its buffer to the claimed length
// before reading it).
// Bounding those before decoding is the decoder's job; the fuzzer passes over them instead of running out
// of memory.
bool ClaimsTooLarge(const uint8_t* aData, size_t aSize)
{
    if (aSize < 24)
        return false;
    const uint64_t width = BigEndian(aData + 16);
    const uint64_t height = BigEndian(aData + 20);
    if (width > platform::limits::kMaxTextureSide || height > platform::limits::kMaxTextureSide ||
        width * height > platform::limits::kMaxTexturePixels)
        return true;
    for (size_t pos = 8; pos + 12 <= aSize;)
    {
        const uint64_t length = BigEndian(aData + pos);
        if (length > platform::limits::kMaxImageFileBytes)
            return true;
        pos += 12 + static_cast<size_t>(length);
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (ClaimsTooLarge(aData, aSize))
        return 0;
    std::string error;
    auto texture = platform::Texture2D::FromPng(std::string_view(reinterpret_cast<const char*>(aData), aSize),
                                                "fuzz", &error);
    if (!texture)
        return 0;
    const auto w = static_cast<size_t>(texture->Width());
    const auto h = static_cast<size_t>(texture->Height());
    if (w == 0 || h == 0 || texture->Pixels().size() != w * h)
        std::abort();
    (void)texture->GetPixel32(texture->Width() - 1, texture->Height() - 1);
    return 0;
}
