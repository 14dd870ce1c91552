#include "platform/render/Texture2D.h"

#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string>

// The one place the PNG decoder is compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform
{

namespace
{
std::atomic<uint64_t> gNextVersion{1};

std::map<std::string, std::shared_ptr<Texture2D>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Texture2D>> textures;
    return textures;
}

// The decoder allocates its buffer for the compressed data on the first IDAT chunk that has any, but copies
// every IDAT into it: an empty one before that is a copy into a null pointer, undefined behaviour that lets
// the compiler drop the decoder's later "no IDAT" check. Empty IDATs hold nothing, so the decoder is given
// the file without them. Nullopt when there are none to leave out.
std::optional<std::string> WithoutEmptyDataChunks(std::string_view aBytes)
{
    constexpr size_t kSignature = 8;
    constexpr size_t kFrame = 12; // length, type, CRC
    std::optional<std::string> kept;
    size_t pos = kSignature;
    while (pos + kFrame <= aBytes.size())
    {
        const auto byte = [&](size_t anAt)
        { return static_cast<uint32_t>(static_cast<unsigned char>(aBytes[anAt])); };
        const uint32_t length = byte(pos) << 24 | byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3);
        if (length > aBytes.size() - pos - kFrame)
            break; // cut short: the decoder says so
        const bool empty = length == 0 && aBytes.substr(pos + 4, 4) == "IDAT";
        if (empty && !kept)
            kept = std::string(aBytes.substr(0, pos));
        else if (!empty && kept)
            kept->append(aBytes.substr(pos, kFrame + length));
        pos += kFrame + length;
    }
    if (kept)
        kept->append(aBytes.substr(pos));
    return kept;
}
} // namespace

Texture2D::Texture2D(int aWidth, int aHeight)
    : pWidth(std::max(1, aWidth)), pHeight(std::max(1, aHeight)),
      pPixels(static_cast<size_t>(pWidth) * pHeight, Color32(0, 0, 0, 255)),
      pVersion(gNextVersion.fetch_add(1))
{
}

Color32 Texture2D::GetPixel32(int anX, int aY) const
{
    anX = std::clamp(anX, 0, pWidth - 1);
    aY = std::clamp(aY, 0, pHeight - 1);
    return pPixels[static_cast<size_t>(aY) * pWidth + anX];
}

void Texture2D::SetPixel(int anX, int aY, const Color32& aColor)
{
    if (anX < 0 || aY < 0 || anX >= pWidth || aY >= pHeight)
        return;
    pPixels[static_cast<size_t>(aY) * pWidth + anX] = aColor;
    pVersion = gNextVersion.fetch_add(1);
}

bool Texture2D::SetPixels32(std::vector<Color32> aPixels)
{
    if (aPixels.size() != pPixels.size())
        return false;
    pPixels = std::move(aPixels);
    pVersion = gNextVersion.fetch_add(1);
    return true;
}

std::shared_ptr<Texture2D> Texture2D::FromPng(std::string_view aBytes, const std::string& aName,
                                              std::string* anError)
{
    const std::optional<std::string> withoutEmpty = WithoutEmptyDataChunks(aBytes);
    if (withoutEmpty)
        aBytes = *withoutEmpty;
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(aBytes.data()),
                                          static_cast<int>(aBytes.size()), &width, &height, &channels, 4);
    if (data == nullptr)
    {
        if (anError != nullptr)
            *anError = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "not a PNG picture";
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->name = aName;
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    // PNG rows run top down; ours bottom up.
    for (int y = 0; y < height; ++y)
    {
        const stbi_uc* row = data + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
    }
    stbi_image_free(data);
    texture->SetPixels32(std::move(pixels));
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view aPath)
{
    const auto file = Resources::Resolve(ResourceKind::Textures(), aPath);
    if (!file)
        return nullptr;
    const std::string key = file->string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const auto bytes = Resources::LoadText(ResourceKind::Textures(), aPath);
    std::string error;
    auto texture = bytes ? FromPng(*bytes, std::string(aPath), &error) : nullptr;
    if (!texture)
    {
        Log::Error(fmt::format("[Texture2D] Cannot read \"{}\": {}", aPath, bytes ? error : "unreadable"));
        return nullptr;
    }
    cache[key] = texture;
    return texture;
}

void Texture2D::ClearCache()
{
    Cache().clear();
}

} // namespace platform
