#include "platform/ui/TrueTypeCheck.h"

#include "platform/ui/Font.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The smallest font the reader takes with outlines: glyphs 0 (empty), 1 "A" and 2 "V", one kerning pair.
Bytes MinimalFont()
{
    return ReadBytes(std::string(DROVIK_SOURCE_DIR) + "/fuzz/corpus/font/Minimal.ttf");
}

uint16_t U16(const Bytes& aFont, size_t anAt)
{
    return static_cast<uint16_t>(aFont[anAt] << 8 | aFont[anAt + 1]);
}

void Put16(Bytes& aFont, size_t anAt, uint16_t aValue)
{
    aFont[anAt] = static_cast<unsigned char>(aValue >> 8);
    aFont[anAt + 1] = static_cast<unsigned char>(aValue);
}

// Where a table starts (0: the font has none under that tag).
size_t TableAt(const Bytes& aFont, std::string_view aTag)
{
    for (size_t i = 0; i < U16(aFont, 4); ++i)
        if (std::string_view(reinterpret_cast<const char*>(&aFont[12 + 16 * i]), 4) == aTag)
            return static_cast<size_t>(U16(aFont, 12 + 16 * i + 8)) << 16 | U16(aFont, 12 + 16 * i + 10);
    return 0;
}

// Where a glyph's data starts (the index is in the short format).
size_t GlyphAt(const Bytes& aFont, int aGlyph)
{
    return TableAt(aFont, "glyf") + 2u * U16(aFont, TableAt(aFont, "loca") + 2u * aGlyph);
}
} // namespace

TEST(TrueTypeCheck, LeavesTheInterfaceFontAsItIs)
{
    const Bytes original = ReadBytes(platform::Font::DefaultPath());
    if (original.empty())
        GTEST_SKIP() << "no interface font at " << platform::Font::DefaultPath();
    Bytes checked = original;
    EXPECT_EQ(platform::CheckTrueType(checked), "");
    EXPECT_TRUE(checked == original);
}

TEST(TrueTypeCheck, RefusesFontsTheReaderWouldReadOutside)
{
    const struct
    {
        const char* damage;
        std::function<void(Bytes&)> apply;
        std::string reason;
    } cases[] = {
        {"cut inside the table directory", [](Bytes& f) { f.resize(40); },
         "its table directory is cut short"},
        {"cut inside the last table", [](Bytes& f) { f.resize(f.size() - 8); },
         "a table lies outside the file"},
        {"glyph index past the glyph table", [](Bytes& f) { Put16(f, TableAt(f, "loca") + 6, 0x4000); },
         "its glyph index points outside the glyph table"},
        // The segment of "A" moves its glyph from 1 to 201.
        {"character of a glyph the font lacks",
         [](Bytes& f) { Put16(f, TableAt(f, "cmap") + 12 + 14 + 2 * 3 + 2 + 2 * 3, uint16_t(201 - 0x41)); },
         "its character map names glyphs the font does not have"},
        // The fuzzer's font: emptying a glyph wrote into the character map lying over it.
        {"glyph table over the character map",
         [](Bytes& f)
         {
             const size_t cmap = TableAt(f, "cmap");
             for (size_t i = 0; i < U16(f, 4); ++i)
                 if (std::string_view(reinterpret_cast<const char*>(&f[12 + 16 * i]), 4) == "glyf")
                 {
                     Put16(f, 12 + 16 * i + 8, static_cast<uint16_t>(cmap >> 16));
                     Put16(f, 12 + 16 * i + 10, static_cast<uint16_t>(cmap));
                 }
         },
         "its tables overlap"},
        // The fuzzer's font: "V" was looked up in the glyph table, whose bytes the glyph repairs then
        // changed.
        {"character map reading outside its table",
         [](Bytes& f) { Put16(f, TableAt(f, "cmap") + 12 + 16 + 6 * 3 + 2, 100); },
         "its character map is cut short"},
        {"no em square", [](Bytes& f) { Put16(f, TableAt(f, "head") + 18, 0); },
         "its em square of 0 units is out of range"},
    };
    for (const auto& c : cases)
    {
        Bytes font = MinimalFont();
        ASSERT_EQ(platform::CheckTrueType(font), "");
        c.apply(font);
        EXPECT_EQ(platform::CheckTrueType(font), c.reason) << c.damage;
    }
}

TEST(TrueTypeCheck, EmptiesGlyphsThatWouldMisleadTheReader)
{
    const struct
    {
        const char* damage;
        std::function<void(Bytes&)> apply;
        int glyph;
    } cases[] = {
        // "V" ends with a contour of one point off the curve: the reader would take the point after it.
        {"last point starts a contour off the curve",
         [](Bytes& f)
         {
             const size_t v = GlyphAt(f, 2);
             Put16(f, v, 2);      // two contours: points 0..1 and 2
             Put16(f, v + 10, 1); // end of the first
             Put16(f, v + 12, 2); // end of the second
             Put16(f, v + 14, 0); // no instructions
             // Flags: coordinates as positive bytes; the lone point is off the curve.
             const unsigned char points[] = {0x37, 0x37, 0x36, 10, 10, 10, 10, 10, 10};
             std::copy(std::begin(points), std::end(points), f.begin() + static_cast<long>(v + 16));
         },
         2},
        // "A" becomes a composite of itself: the reader would recurse until the stack runs out.
        {"composite glyph made of itself",
         [](Bytes& f)
         {
             const size_t a = GlyphAt(f, 1);
             Put16(f, a, 0xFFFF);
             Put16(f, a + 10, 0x0002); // offsets as bytes, no more components
             Put16(f, a + 12, 1);
             Put16(f, a + 14, 0);
         },
         1},
        // The fuzzer's font: the bitmap sized by the box was written past its end.
        {"no contours but an inverted box",
         [](Bytes& f)
         {
             Put16(f, GlyphAt(f, 1), 0);
             Put16(f, GlyphAt(f, 1) + 2, 12801);
         },
         1},
        {"composite placed by matching points",
         [](Bytes& f)
         {
             const size_t a = GlyphAt(f, 1);
             Put16(f, a, 0xFFFF);
             Put16(f, a + 10, 0x0000);
             Put16(f, a + 12, 2);
             Put16(f, a + 14, 0);
         },
         1},
    };
    for (const auto& c : cases)
    {
        Bytes font = MinimalFont();
        c.apply(font);
        EXPECT_EQ(platform::CheckTrueType(font), "") << c.damage;
        const size_t at = GlyphAt(font, c.glyph);
        EXPECT_TRUE(std::all_of(font.begin() + static_cast<long>(at),
                                font.begin() + static_cast<long>(at + 10),
                                [](unsigned char aByte) { return aByte == 0; }))
            << c.damage << ": the glyph keeps contours or a box";
        const size_t other = GlyphAt(font, 3 - c.glyph);
        EXPECT_EQ(U16(font, other), 1) << c.damage << ": the other glyph was emptied too";
    }
}

TEST(TrueTypeCheck, DropsAKerningTableThatRunsPastTheFile)
{
    Bytes font = MinimalFont();
    Put16(font, TableAt(font, "kern") + 10, 1000); // pairs
    EXPECT_EQ(platform::CheckTrueType(font), "");
    EXPECT_EQ(TableAt(font, "kern"), 0u);
}

// Fonts the fuzzer found to crash the reader: they load, measure and bake, and say what was wrong with them.
TEST(TrueTypeCheck, FuzzFindingsLoadMeasureAndBake)
{
    drovik::test::TestWorld world;
    const std::filesystem::path folder = std::string(DROVIK_SOURCE_DIR) + "/tests/fixtures/fuzz/font";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        const std::shared_ptr<platform::Font> font = platform::Font::Load(entry.path().string());
        (void)font->MeasureLine(U"AVAW", 16.0f);
        if (font->HasOutlines())
        {
            EXPECT_NE(font->GetAtlas(16), nullptr);
        }
    }
    // The refused ones name the reason after the file.
    const std::filesystem::path damaged =
        std::filesystem::temp_directory_path() / ("drovik-font-" + std::to_string(::getpid()) + ".ttf");
    Bytes cut = MinimalFont();
    cut.resize(40);
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), 40);
    EXPECT_FALSE(platform::Font::Load(damaged.string())->HasOutlines());
    EXPECT_TRUE(world.Log().Contains("[Font] Cannot read the font " + damaged.string() +
                                     " (its table directory is cut short); texts are measured"));
    std::filesystem::remove(damaged);
}
