// Arbitrary bytes as a TrueType font: outlines that measure and bake, or fallback metrics, never a crash.
#include "platform/ui/Font.h"

#include "FuzzContent.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The game takes stb_truetype's code from the system library, built without the sanitizers and coverage;
// compiled here from the same header, the copy in the fuzzer takes its place, so the reads inside it are
// checked and steer the search.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma clang diagnostic pop

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    static const std::string path = (fuzz_content::Folder() / "Fuzz.ttf").string();
    fuzz_content::Write("Fuzz.ttf", aData, aSize);
    auto font = platform::Font::Load(path);
    (void)font->LineHeight(16.0f);
    (void)font->MeasureLine(U"AVAW fi?\u00e9\u20ac\U0001F600", 16.0f);
    // The smallest atlas still packs every glyph the game bakes.
    if (auto atlas = font->GetAtlas(4))
        (void)atlas->Find(U'A');
    return 0;
}
