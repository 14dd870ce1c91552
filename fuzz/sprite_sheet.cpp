// Arbitrary text as a sprite sheet's JSON, beside a real sheet's picture: sprites inside the picture or a
// warning, never a crash. The picture is the smallest sheet's (512 x 36): decoding it takes most of the time.
#include "FuzzContent.h"
#include "FuzzDepth.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    static const bool picture = []
    {
        std::filesystem::copy_file(fuzz_content::Folder() / "Sprites/Drovik2MinimapIcons.png",
                                   fuzz_content::Folder() / "Sprites/Fuzz.png");
        return true;
    }();
    (void)picture;
    if (fuzz_depth::NestedDeeperThan(aData, aSize))
        return 0;
    fuzz_content::Write("Sprites/Fuzz.json", aData, aSize);
    platform::SpriteSheet::ClearCache();
    for (const auto& sprite : platform::SpriteSheet::Load("Sprites/Fuzz"))
    {
        const platform::Rect uv = sprite->UvRect();
        if (!(uv.x >= 0.0f && uv.y >= 0.0f && uv.x + uv.width <= 1.0001f && uv.y + uv.height <= 1.0001f))
            std::abort();
        // A name holding "/" cannot be looked up: the part before the last one reads as the sheet.
        if (sprite->name.find('/') == std::string::npos &&
            !platform::SpriteSheet::Find(sprite->QualifiedName()))
            std::abort();
    }
    return 0;
}
