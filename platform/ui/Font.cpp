/*
 * Loads a TrueType file into memory, gives its metrics scaled to an em size, and rasterises its
 * glyphs into one texture per pixel size. Load sets pInfo only once stb_truetype has accepted the
 * bytes, and the metric methods test that pointer to choose between real and fallback numbers.
 * MeasureLine is built on them and so works in both states, while GetAtlas gives nothing without
 * pInfo. DecodeUtf8 needs no font and yields the code points that measuring and glyph lookup take.
 */
#include "platform/ui/Font.h"

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/FileText.h"
#include "platform/ui/TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <stb/stb_truetype.h>

namespace platform
{

// Keeps stb_truetype's types out of the header. The stb structure points into pData rather than
// copying it, so those bytes must stay unchanged for as long as pInfo is set.
struct Font::Info
{
    stbtt_fontinfo font{};
};

namespace
{
std::string& DefaultFontPath()
{
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

// Fallback metrics, as fractions of the size.
constexpr float kFallbackAdvance = 0.5f;
// Together with the descent this spans exactly one size: at 20 the ascent is 16 and the descent
// -4, so LineHeight gives 20.
constexpr float kFallbackAscent = 0.8f;
constexpr float kFallbackDescent = -0.2f;

// Printable ASCII and Latin-1, plus the typographic marks texts tend to carry.
std::vector<int> BakedCodepoints()
{
    std::vector<int> codes;
    for (int c = 32; c < 127; ++c)
        codes.push_back(c);
    for (int c = 160; c < 256; ++c)
        codes.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122})
        codes.push_back(c);
    return codes;
}
} // namespace

// Null comes back only when '?' is missing as well, so callers must test for it. U+FFFD is not
// among the baked codes, so malformed text shows as '?'.
const FontGlyph* FontAtlas::Find(char32_t aCode) const
{
    auto it = glyphs.find(aCode);
    if (it == glyphs.end())
        it = glyphs.find(U'?');
    return it != glyphs.end() ? &it->second : nullptr;
}

Font::Font(std::string aPath) : pPath(std::move(aPath)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& aPath)
{
    std::shared_ptr<Font> font(new Font(aPath));
    std::string reason = "not a font";
    if (std::optional<std::string> bytes = ReadFileText(aPath, reason, limits::kMaxFontFileBytes))
        font->pData.assign(bytes->begin(), bytes->end());
    auto info = std::make_unique<Info>();
    // The reader trusts the file's offsets; the check refuses or repairs what would lead it astray.
    std::string problem = font->pData.empty() ? "" : CheckTrueType(font->pData);
    // The order matters: stb_truetype reads the header straight from the buffer, so an empty or
    // refused buffer must stop the chain before that call.
    if (font->pData.empty() || !problem.empty() ||
        stbtt_InitFont(&info->font, font->pData.data(), stbtt_GetFontOffsetForIndex(font->pData.data(), 0)) ==
            0)
    {
        Log::Warning("[Font] Cannot read the font " + aPath + " (" + (problem.empty() ? reason : problem) +
                     "); texts are measured with fallback metrics and not drawn");
        font->pData.clear();
        return font;
    }
    stbtt_GetFontVMetrics(&info->font, &font->pAscent, &font->pDescent, &font->pLineGap);
    font->pInfo = std::move(info);
    return font;
}

std::shared_ptr<Font> Font::Default()
{
    static std::shared_ptr<Font> font;
    // A font that failed to load also keeps its path, so it is not read again on each call. Fonts
    // handed out earlier stay alive through their shared pointers.
    if (!font || font->Path() != DefaultFontPath())
        font = Load(DefaultFontPath());
    return font;
}

void Font::SetDefaultPath(std::string aPath)
{
    DefaultFontPath() = std::move(aPath);
}

const std::string& Font::DefaultPath()
{
    return DefaultFontPath();
}

float Font::Scale(float aSize) const
{
    // Needs pInfo, so callers test it first. With 2048 units per em, size 16 gives 1/128, and an
    // advance of 1024 units becomes 8 pixels.
    return stbtt_ScaleForMappingEmToPixels(&pInfo->font, aSize);
}

float Font::Ascent(float aSize) const
{
    return pInfo ? static_cast<float>(pAscent) * Scale(aSize) : kFallbackAscent * aSize;
}

float Font::Descent(float aSize) const
{
    return pInfo ? static_cast<float>(pDescent) * Scale(aSize) : kFallbackDescent * aSize;
}

float Font::LineGap(float aSize) const
{
    return pInfo ? static_cast<float>(pLineGap) * Scale(aSize) : 0.0f;
}

float Font::Advance(char32_t aCode, float aSize) const
{
    if (!pInfo)
        return kFallbackAdvance * aSize;
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&pInfo->font, static_cast<int>(aCode), &advance, &bearing);
    return static_cast<float>(advance) * Scale(aSize);
}

float Font::Kerning(char32_t aPrevious, char32_t aNext, float aSize) const
{
    if (!pInfo)
        return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&pInfo->font, static_cast<int>(aPrevious),
                                                            static_cast<int>(aNext))) *
           Scale(aSize);
}

float Font::MeasureLine(std::u32string_view aLine, float aSize) const
{
    float width = 0.0f;
    // Kerning belongs to pairs, so the first character has none; an empty line is 0 wide. In
    // fallback, 10 characters at size 20 measure 100.
    for (size_t i = 0; i < aLine.size(); ++i)
    {
        if (i > 0)
            width += Kerning(aLine[i - 1], aLine[i], aSize);
        width += Advance(aLine[i], aSize);
    }
    return width;
}

std::shared_ptr<const FontAtlas> Font::GetAtlas(int aPixelSize) const
{
    if (!pInfo)
        return nullptr;
    const int size = std::clamp(aPixelSize, 4, 256);
    if (auto it = pAtlases.find(size); it != pAtlases.end())
        return it->second;

    std::vector<int> codes;
    // Codes the font lacks are left out, so Find falls back to '?' instead of a missing-glyph box.
    for (int code : BakedCodepoints())
        if (stbtt_FindGlyphIndex(&pInfo->font, code) != 0)
            codes.push_back(code);
    std::vector<stbtt_packedchar> packed(codes.size());
    stbtt_pack_range range{};
    range.font_size = -static_cast<float>(size); // negative: an em size, as Scale uses
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();

    int side = 128;
    std::vector<unsigned char> coverage;
    // Tries sides of 128, 256 and so on up to 4096 until everything fits, with a cleared bitmap
    // each round. One pixel of padding separates neighbouring glyphs. PackEnd frees what PackBegin
    // allocated, so it runs before the fit is tested.
    for (;; side *= 2)
    {
        coverage.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context context;
        if (stbtt_PackBegin(&context, coverage.data(), side, side, 0, 1, nullptr) == 0)
            return nullptr;
        const int fitted = stbtt_PackFontRanges(&context, pData.data(), 0, &range, 1);
        stbtt_PackEnd(&context);
        if (fitted != 0 || side >= 4096)
            break;
    }

    auto atlas = std::make_shared<FontAtlas>();
    atlas->pixelSize = size;
    atlas->texture = std::make_shared<Texture2D>(side, side);
    atlas->texture->name = "Font " + pPath + " " + std::to_string(size);
    atlas->texture->wrapMode = TextureWrapMode::Clamp;
    std::vector<Color32> pixels(coverage.size());
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            // The texture's row 0 is the bottom one; the packer's is the top one.
            pixels[static_cast<size_t>((side - 1 - row) * side + column)] =
                Color32(255, 255, 255, coverage[static_cast<size_t>(row * side + column)]);
    atlas->texture->SetPixels32(std::move(pixels));

    const float s = static_cast<float>(side);
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const stbtt_packedchar& p = packed[i];
        FontGlyph glyph;
        // The packer's y runs down from the baseline, so negating swaps top and bottom: yoff -10
        // and yoff2 2 become a box from -2 to 10.
        glyph.box = Rect::MinMaxRect(p.xoff, -p.yoff2, p.xoff2, -p.yoff);
        glyph.uv = Rect::MinMaxRect(p.x0 / s, 1.0f - p.y1 / s, p.x1 / s, 1.0f - p.y0 / s);
        glyph.advance = p.xadvance;
        atlas->glyphs.emplace(static_cast<char32_t>(codes[i]), glyph);
    }
    pAtlases.emplace(size, atlas);
    return atlas;
}

std::u32string Font::DecodeUtf8(std::string_view aText)
{
    std::u32string codes;
    codes.reserve(aText.size());
    size_t i = 0;
    while (i < aText.size())
    {
        const auto lead = static_cast<unsigned char>(aText[i]);
        // Stays 0 for a stray continuation byte or a lead of 0xF8 and above, which marks the byte
        // as malformed.
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80)
        {
            length = 1;
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 0 && i + static_cast<size_t>(length) <= aText.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(aText[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            codes.push_back(0xFFFD);
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        codes.push_back(code);
        i += static_cast<size_t>(length);
    }
    return codes;
}

} // namespace platform
