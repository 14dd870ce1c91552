#include "platform/render/Texture2D.h"

#include "platform/core/Limits.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string>

namespace
{
// What one allocation of the decoder may take while a picture decodes (set by FromPng from the size the
// header gives). Compressed data can expand far past what its size needs; the decoder stops there.
thread_local size_t gDecoderBudget = 0;

void* DecoderMalloc(size_t aBytes)
{
    return aBytes > gDecoderBudget ? nullptr : std::malloc(aBytes);
}

void* DecoderRealloc(void* aBlock, size_t aBytes)
{
    return aBytes > gDecoderBudget ? nullptr : std::realloc(aBlock, aBytes);
}
} // namespace

// The one place the PNG decoder is compiled, with its allocations bounded as a second line behind the
// checks in FromPng. Private to this file: programs that also link the system's copy of the decoder
// must not have its calls land in this one (and its budget) or the other way round.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MALLOC(aBytes) DecoderMalloc(aBytes)
#define STBI_REALLOC(aBlock, aBytes) DecoderRealloc(aBlock, aBytes)
#define STBI_FREE(aBlock) std::free(aBlock)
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
    auto fail = [anError](std::string aReason)
    {
        if (anError != nullptr)
            *anError = std::move(aReason);
        return nullptr;
    };
    // The header says how much the decoder will ask for; a few hundred bytes can claim gigabytes, so the
    // size is checked before anything is decoded.
    if (aBytes.size() > limits::kMaxImageFileBytes)
        return fail(fmt::format("larger than {} bytes, the limit for a picture", limits::kMaxImageFileBytes));
    // Empty image chunks hold nothing; the decoder would copy one into a buffer it has not made yet.
    const std::optional<std::string> withoutEmpty = WithoutEmptyDataChunks(aBytes);
    if (withoutEmpty)
        aBytes = *withoutEmpty;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(aBytes.data());
    const int length = static_cast<int>(aBytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes, length, &width, &height, &channels) == 0)
        return fail(stbi_failure_reason() != nullptr ? stbi_failure_reason() : "not a PNG picture");
    if (width <= 0 || height <= 0 || width > limits::kMaxTextureSide || height > limits::kMaxTextureSide ||
        static_cast<size_t>(width) * static_cast<size_t>(height) > limits::kMaxTexturePixels)
        return fail(fmt::format("{}x{} pixels is larger than a texture may be ({} a side, {} pixels)", width,
                                height, limits::kMaxTextureSide, limits::kMaxTexturePixels));
    // The largest block a sound picture of this size needs: the inflated rows at 16 bits and four
    // channels with their filter bytes, or the compressed data gathered from its chunks.
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    gDecoderBudget =
        std::max(pixelCount * 8 + static_cast<size_t>(height) * 8, aBytes.size() * 2) + (1u << 20);
    stbi_uc* data = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    gDecoderBudget = 0;
    if (data == nullptr)
    {
        const char* reason = stbi_failure_reason();
        if (reason != nullptr && std::string_view(reason) == "outofmem")
            return fail("its compressed data expands past what its size needs");
        return fail(reason != nullptr ? reason : "not a PNG picture");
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
