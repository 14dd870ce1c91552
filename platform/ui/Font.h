#pragma once

#include "platform/core/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform
{

class Texture2D;

// One glyph of a baked atlas, in pixels of the atlas's size.
struct FontGlyph
{
    Rect box;      // relative to the pen on the baseline, y up
    Rect uv;       // in the atlas texture
    float advance; // pen movement to the next glyph
};

// The glyphs of one font at one pixel size, packed into a texture: white with the coverage in alpha, so a
// text draws as textured triangles tinted by its vertex colours.
struct FontAtlas
{
    int pixelSize = 0;
    std::shared_ptr<Texture2D> texture;
    std::unordered_map<char32_t, FontGlyph> glyphs;

    // The glyph, or the one for '?' when the atlas lacks it.
    const FontGlyph* Find(char32_t aCode) const;
};

// A TrueType font read with stb_truetype, for measuring texts and baking glyph atlases. A font that
// cannot be read still measures, with fallback metrics (half a size per character), but bakes nothing.
// Sizes are em sizes in pixels, as a text's font size.
class Font
{
public:
    // The interface font (DejaVu Sans from fonts-dejavu-core), read once. Missing: fallback metrics and
    // one warning.
    static std::shared_ptr<Font> Default();
    // Where Default reads from; changing it makes the next Default read again (tests).
    static void SetDefaultPath(std::string aPath);
    static const std::string& DefaultPath();
    // Never null: a font that cannot be read measures with fallback metrics (and logs a warning).
    static std::shared_ptr<Font> Load(const std::string& aPath);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return pPath; }
    // Whether the file was read: glyphs can be drawn.
    bool HasOutlines() const { return pInfo != nullptr; }

    float Ascent(float aSize) const;
    float Descent(float aSize) const; // negative: below the baseline
    float LineGap(float aSize) const;
    // Baseline to baseline.
    float LineHeight(float aSize) const { return Ascent(aSize) - Descent(aSize) + LineGap(aSize); }
    float Advance(char32_t aCode, float aSize) const;
    float Kerning(char32_t aPrevious, char32_t aNext, float aSize) const;
    // Width of one line of text.
    float MeasureLine(std::u32string_view aLine, float aSize) const;

    // The glyphs at that pixel size (4..256), baked on first use; null for a font without outlines.
    std::shared_ptr<const FontAtlas> GetAtlas(int aPixelSize) const;

    // Code points of UTF-8 text; malformed bytes read as U+FFFD.
    static std::u32string DecodeUtf8(std::string_view aText);

private:
    struct Info;
    explicit Font(std::string aPath);
    float Scale(float aSize) const;

    std::string pPath;
    std::vector<unsigned char> pData;
    std::unique_ptr<Info> pInfo;
    int pAscent = 0;
    int pDescent = 0;
    int pLineGap = 0;
    mutable std::map<int, std::shared_ptr<const FontAtlas>> pAtlases;
};

} // namespace platform
