// spritegen: draws the interface's sprite sheets (a PNG and a JSON of named rectangles each) into
// content/Sprites/. Every picture is made here from simple shapes and short labels, so the sheets stay
// small and can be redrawn at any time:  spritegen [OUTPUT_FOLDER] [FONT_FILE]
// The map icons' textures go to OUTPUT_FOLDER/../Textures/Map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <string>
#include <vector>

namespace
{

// Draws small pictures in memory and writes them as PNG files, with a JSON of rectangles beside
// each sheet. A picture is a SpriteDef: a size and a callback that paints into a Cell. The sheet
// functions only collect these; painting starts when WriteSheet has placed them and calls each
// callback with a Cell over its rectangle. The callbacks layer Shapes, which are distance
// functions, and labels from gFont, and later calls cover earlier ones. gFont must therefore be
// loaded before a callback runs, and callbacks must hold copies of the local values they use.
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kDark{30, 32, 40, 255};
constexpr Rgba kGrey{128, 132, 140, 255};
constexpr Rgba kLight{200, 204, 210, 255};
constexpr Rgba kRed{220, 40, 40, 255};
constexpr Rgba kDarkRed{140, 20, 20, 255};
constexpr Rgba kOrange{253, 82, 21, 255};
constexpr Rgba kGold{255, 210, 84, 255};
constexpr Rgba kGreen{0, 197, 85, 255};
constexpr Rgba kBlue{50, 100, 170, 255};
constexpr Rgba kPink{255, 85, 213, 255};
constexpr Rgba kPurple{177, 35, 172, 255};
constexpr Rgba kOlive{90, 110, 60, 255};
constexpr Rgba kYellow{245, 200, 40, 255};

Rgba WithAlpha(Rgba aColor, uint8_t anAlpha)
{
    aColor.a = anAlpha;
    return aColor;
}

// Signed distances in pixels (negative inside), evaluated at pixel centres; edges are anti-aliased over
// one pixel.
using Shape = std::function<float(float, float)>;

// The closure copies its numbers, so a Shape can outlive the call that made it.
Shape Circle(float aX, float aY, float aRadius)
{
    return [=](float x, float y) { return std::hypot(x - aX, y - aY) - aRadius; };
}

// Takes half the thickness off the distance to the circle, so the line spreads evenly to both
// sides: radius 12 and thickness 3 cover 10.5 to 13.5 pixels from the centre.
Shape Ring(float aX, float aY, float aRadius, float aThickness)
{
    return [=](float x, float y)
    { return std::abs(std::hypot(x - aX, y - aY) - aRadius) - aThickness * 0.5f; };
}

// Shrinks the rectangle by aRound, measures the distance to that smaller one and takes aRound off
// again, which rounds the corners without moving the sides. Box(2, 2, 62, 62, 10) has half sizes
// of 20 after shrinking; at (61.5, 32.5) dx is 9.5 and the result 9.5 - 10 = -0.5, just inside.
// Keep aRound to at most half the shorter side, or hx or hy turns negative.
Shape Box(float aX0, float aY0, float aX1, float aY1, float aRound = 0.0f)
{
    const float cx = (aX0 + aX1) * 0.5f, cy = (aY0 + aY1) * 0.5f;
    const float hx = (aX1 - aX0) * 0.5f - aRound, hy = (aY1 - aY0) * 0.5f - aRound;
    return [=](float x, float y)
    {
        const float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
        const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
        return outside + std::min(std::max(dx, dy), 0.0f) - aRound;
    };
}

// A line with round ends: t is the place of the nearest point along the line, held to 0..1, so
// beyond an end the distance is measured to that end. The two ends must differ, because t divides
// by the squared length.
Shape Segment(float aX0, float aY0, float aX1, float aY1, float aThickness)
{
    return [=](float x, float y)
    {
        const float vx = aX1 - aX0, vy = aY1 - aY0;
        const float t = std::clamp(((x - aX0) * vx + (y - aY0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        return std::hypot(x - aX0 - vx * t, y - aY0 - vy * t) - aThickness * 0.5f;
    };
}

// Takes concave outlines too, in either direction; the last point joins back to the first by
// itself. Do not repeat a point next to itself or close the list by hand, since an edge of no
// length divides by zero. The sign comes from counting edge crossings, the size from the nearest
// edge.
Shape Polygon(std::vector<std::pair<float, float>> aPoints)
{
    return [=](float x, float y)
    {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = aPoints.size() - 1; i < aPoints.size(); j = i++)
        {
            const auto [xi, yi] = aPoints[i];
            const auto [xj, yj] = aPoints[j];
            // Counts the edges that the horizontal line from the point to the right crosses; an
            // odd count means inside. The first test holds only when the two ends lie on different
            // sides of that line, so yj - yi is not 0 in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
            const float vx = xj - xi, vy = yj - yi;
            const float t = std::clamp(((x - xi) * vx + (y - yi) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - xi - vx * t, y - yi - vy * t));
        }
        return inside ? -best : best;
    };
}

// A point is inside when it is in aShape and not in aHole. The cut leaves pixels alone instead of
// painting them, so what was drawn before shows through the hole.
Shape Minus(Shape aShape, Shape aHole)
{
    return [=](float x, float y) { return std::max(aShape(x, y), -aHole(x, y)); };
}

// Owns the font file's bytes together with the stb_truetype state that points into them. A copy
// would still point at the first object's bytes, so use the one object in place.
class Font
{
public:
    // The bytes have to stay in pData afterwards, as stb_truetype reads glyphs from them on
    // demand. A file that cannot be opened leaves pData empty, which is tested first so that the
    // parser is not called without data.
    bool Load(const std::string& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        pData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !pData.empty() && stbtt_InitFont(&pInfo, pData.data(), 0) != 0;
    }
    const stbtt_fontinfo& Info() const { return pInfo; }

private:
    std::vector<unsigned char> pData;
    stbtt_fontinfo pInfo{};
};

Font gFont;

// One sprite being drawn: its rectangle of the sheet picture, in the picture's pixels (y down).
class Cell
{
public:
    // aStride is the width of the whole picture in pixels, not bytes. The cell keeps a reference
    // to aPixels, so the vector must outlive the cell and already cover its full rectangle.
    Cell(std::vector<uint8_t>& aPixels, int aStride, int anX, int aY, int aWidth, int aHeight)
        : x0(anX), y0(aY), w(aWidth), h(aHeight), pPixels(aPixels), pStride(aStride)
    {
    }

    // Samples the shape at each pixel of the cell, so whatever lies outside is cut off.
    // Coordinates count from the cell's own corner, whatever its place on the sheet.
    void Fill(const Shape& aShape, Rgba aColor)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Distance -0.5 or less gives full coverage, 0 gives half and 0.5 or more none.
                // Straight edges on whole numbers therefore come out sharp: the centres beside
                // them are exactly half a pixel away.
                const float coverage = std::clamp(0.5f - aShape(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
                if (coverage > 0.0f)
                    Blend(x, y, aColor, coverage);
            }
    }

    // How wide aText is at aSize pixels high.
    static float LabelWidth(const std::string& aText, float aSize)
    {
        const stbtt_fontinfo& font = gFont.Info();
        const float scale = stbtt_ScaleForPixelHeight(&font, aSize);
        float width = 0.0f;
        // Adds up the advances just as Label moves its pen, without kerning; the two must stay
        // alike or labels lose their centring.
        for (char c : aText)
        {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
            width += advance * scale;
        }
        return width;
    }

    // Text centred on (aX, aY), aSize pixels high; a dark rim keeps it readable on any background.
    void Label(const std::string& aText, float aX, float aY, float aSize, Rgba aColor, bool aRim = true)
    {
        const stbtt_fontinfo& font = gFont.Info();
        const float scale = stbtt_ScaleForPixelHeight(&font, aSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
        const float width = LabelWidth(aText, aSize);
        // stb_truetype gives descent as a negative number, so the sum is the height above the
        // baseline less the depth below it. With ascent 1900, descent -500 and size 12 the scale
        // is 12 / 2400 = 0.005, the baseline sits 3.5 under aY and the text runs from aY - 6 to aY
        // + 6.
        const float baseline = aY + (ascent + descent) * scale * 0.5f;
        // Pass 0 draws the rim and pass 1 the text; without a rim the loop starts at 1. The whole
        // rim goes first, or the rim of one letter would darken the letter before it.
        for (int pass = aRim ? 0 : 1; pass < 2; ++pass)
        {
            float pen = aX - width * 0.5f;
            for (char c : aText)
            {
                int gw = 0, gh = 0, ox = 0, oy = 0;
                unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale, scale, c, &gw, &gh, &ox, &oy);
                // ox and oy place the bitmap relative to the pen and the baseline. Only the drawn
                // position is rounded; pen keeps its fraction, so rounding errors do not add up
                // along the text.
                const int left = static_cast<int>(std::lround(pen)) + ox;
                const int top = static_cast<int>(std::lround(baseline)) + oy;
                // A space has a bitmap of 0 by 0, so nothing is read from it and just the pen
                // moves on.
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx)
                    {
                        const float coverage = bitmap[gy * gw + gx] / 255.0f;
                        if (coverage <= 0.0f)
                            continue;
                        if (pass == 0)
                        {
                            // Paints the glyph shifted one pixel each way; once pass 1 has covered
                            // the middle, a dark edge is left around it.
                            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                                Blend(left + gx + dx, top + gy + dy, WithAlpha(kBlack, 200), coverage);
                        }
                        else
                            Blend(left + gx, top + gy, aColor, coverage);
                    }
                stbtt_FreeBitmap(bitmap, nullptr);
                int advance = 0, bearing = 0;
                stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
                pen += advance * scale;
            }
        }
    }

    const int x0, y0, w, h;

private:
    // Puts a colour over what the pixel holds; the stored colour is not multiplied by its alpha.
    // Half coverage on an empty pixel gives outA 0.5 and keeps the colour as it is, so soft edges
    // do not turn dark. Half coverage of red 220 over an opaque 255 gives 110 + 127.5, rounded to
    // 238.
    void Blend(int anX, int aY, Rgba aColor, float aCoverage)
    {
        // Labels and their rims rely on this: they can run over the cell's edge and would
        // otherwise mark the neighbouring sprite.
        if (anX < 0 || aY < 0 || anX >= w || aY >= h)
            return;
        uint8_t* p = &pPixels[static_cast<size_t>(((y0 + aY) * pStride + x0 + anX) * 4)];
        const float a = aColor.a / 255.0f * aCoverage;
        const float dstA = p[3] / 255.0f;
        const float outA = a + dstA * (1.0f - a);
        for (int i = 0; i < 3; ++i)
        {
            // Reads the channels by their offset from r, so r, g and b must stay next to each
            // other in this order in Rgba.
            const float src = (&aColor.r)[i];
            const float dst = p[i];
            p[i] = static_cast<uint8_t>(outA > 0.0f ? std::lround((src * a + dst * dstA * (1.0f - a)) / outA)
                                                    : 0);
        }
        p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
    }

    std::vector<uint8_t>& pPixels;
    int pStride;
};

// The name is the key written to the JSON. width and height set the cell, and draw has to suit
// that size, since many pictures use fixed coordinates.
struct SpriteDef
{
    std::string name;
    int width, height;
    std::function<void(Cell&)> draw;
};

// Packs the sprites in rows, draws them and writes NAME.png and NAME.json.
bool WriteSheet(const std::filesystem::path& aFolder, const std::string& aName,
                const std::vector<SpriteDef>& aSprites)
{
    // The widest sprite that fits is 508 pixels: 512 less the padding on both sides.
    constexpr int kWidth = 512;
    constexpr int kPad = 2;
    struct Placed
    {
        int x, y;
    };
    // Places are worked out first because the picture's height, and so the size of the pixel
    // buffer, depends on all of them.
    std::vector<Placed> placed;
    int x = kPad, y = kPad, rowHeight = 0;
    for (const SpriteDef& s : aSprites)
    {
        // Starts a new row when the sprite and its padding would pass the right edge. In the icon
        // sheet the five 96-wide sprites stand at x 2, 100, 198, 296 and 394; the 64-wide grenade
        // would need 492 + 64 + 2 = 558, so it goes to x 2, y 2 + 48 + 2 = 52, and the sheet
        // becomes 52 + 64 + 2 = 118 high.
        if (x + s.width + kPad > kWidth)
        {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        placed.push_back({x, y});
        x += s.width + kPad;
        rowHeight = std::max(rowHeight, s.height);
    }
    const int height = y + rowHeight + kPad;

    // All zero means fully transparent, so whatever the callbacks leave alone stays see-through.
    // The buffer must not be resized after this, as each Cell refers to it.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * height * 4), 0);
    nlohmann::ordered_json sheet;
    sheet["sprites"] = nlohmann::ordered_json::array();
    for (size_t i = 0; i < aSprites.size(); ++i)
    {
        const SpriteDef& s = aSprites[i];
        Cell cell(pixels, kWidth, placed[i].x, placed[i].y, s.width, s.height);
        s.draw(cell);
        // The rectangle is x, y, width and height in pixels, counted from the top left and without
        // the padding.
        sheet["sprites"].push_back(
            {{"name", s.name}, {"rect", {placed[i].x, placed[i].y, s.width, s.height}}});
    }
    const std::filesystem::path png = aFolder / (aName + ".png");
    // The last argument is the length of a row in bytes. The function returns 0 when it fails, and
    // then no JSON is written either.
    if (stbi_write_png(png.c_str(), kWidth, height, 4, pixels.data(), kWidth * 4) == 0)
        return false;
    std::ofstream(aFolder / (aName + ".json"))
        << sheet.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    std::printf("spritegen: %s (%zu sprites, %dx%d)\n", aName.c_str(), aSprites.size(), kWidth, height);
    return true;
}

// ---- Pictures ------------------------------------------------------------------------------------

void Badge(Cell& c, Rgba aColor)
{
    // Both calls share the outer box, so the rim lies on the panel's edge. It is 3 pixels wide and
    // leaves 5 to width - 5 for the picture.
    c.Fill(Box(2, 2, c.w - 2.0f, c.h - 2.0f, 10), WithAlpha(kDark, 220));
    c.Fill(Minus(Box(2, 2, c.w - 2.0f, c.h - 2.0f, 10), Box(5, 5, c.w - 5.0f, c.h - 5.0f, 8)), aColor);
}

// Coordinates are written for a cell 48 high and scaled by s, so another height keeps the
// proportions. The width is not looked at; Rifle and Launcher work the same way and need nearly
// twice the height.
void Pistol(Cell& c, Rgba aColor, bool aRevolver)
{
    const float s = c.h / 48.0f;
    c.Fill(Box(14 * s, 10 * s, 80 * s, 20 * s, 2 * s), aColor); // slide
    c.Fill(Polygon({{20 * s, 18 * s}, {38 * s, 18 * s}, {32 * s, 42 * s}, {16 * s, 42 * s}}), aColor); // grip
    c.Fill(Ring(40 * s, 24 * s, 5 * s, 2.5f * s), aColor); // guard
    if (aRevolver)
        c.Fill(Circle(40 * s, 16 * s, 9 * s), aColor);
}

// aCurvedMagazine chooses between a magazine and a pump, never both. The long barrel ends at 94 of
// the 96 units an icon has, so there is little room to extend it.
void Rifle(Cell& c, Rgba aColor, bool aCurvedMagazine, bool aLongBarrel)
{
    const float s = c.h / 48.0f;
    c.Fill(Box(6 * s, 14 * s, 30 * s, 24 * s, 3 * s), aColor);                // stock
    c.Fill(Box(28 * s, 12 * s, 62 * s, 22 * s, 2 * s), aColor);               // body
    c.Fill(Box(60 * s, 14 * s, (aLongBarrel ? 94 : 88) * s, 18 * s), aColor); // barrel
    c.Fill(Polygon({{34 * s, 20 * s}, {42 * s, 20 * s}, {40 * s, 34 * s}, {32 * s, 34 * s}}), aColor);
    if (aCurvedMagazine)
        c.Fill(Polygon({{46 * s, 20 * s}, {54 * s, 20 * s}, {60 * s, 38 * s}, {52 * s, 40 * s}}), aColor);
    else
        c.Fill(Box(60 * s, 20 * s, 80 * s, 24 * s, 2 * s), aColor); // pump
}

void Launcher(Cell& c, Rgba aColor)
{
    const float s = c.h / 48.0f;
    c.Fill(Box(8 * s, 14 * s, 70 * s, 24 * s, 3 * s), aColor);
    c.Fill(Polygon({{70 * s, 10 * s}, {92 * s, 19 * s}, {70 * s, 28 * s}}), kRed);
    c.Fill(Box(30 * s, 24 * s, 36 * s, 36 * s), aColor);
}

// Only the horizontal place follows the cell; heights are fixed for a cell 64 high. The body comes
// first so that the lever lies on top of it.
void Grenade(Cell& c)
{
    const float cx = c.w * 0.5f;
    c.Fill(Circle(cx, 38, 18), kOlive);
    c.Fill(Box(cx - 6, 14, cx + 6, 22, 2), kGrey);
    c.Fill(Segment(cx + 4, 16, cx + 16, 30, 4), kLight);
    c.Fill(Ring(cx - 8, 12, 5, 2), kLight);
    c.Fill(Segment(cx - 14, 38, cx + 14, 38, 2), WithAlpha(kBlack, 120));
}

// Red at the edges fading inward: a hit frame stretched over the screen.
void Vignette(Cell& c, float aStrength)
{
    // Eight nested frames, each 3 pixels wide, so the red reaches 24 pixels in. Their edges fall
    // on whole pixels, so neighbouring frames do not mix along the sides.
    for (int i = 0; i < 8; ++i)
    {
        const float inset = i * 3.0f;
        // With strength 1 the outermost frame gets alpha 200 and the innermost 200 * (1 - 7 / 8) =
        // 25. A strength above 1.275 would not fit a byte.
        const auto alpha = static_cast<uint8_t>(aStrength * 200.0f * (1.0f - i / 8.0f));
        c.Fill(Minus(Box(inset, inset, c.w - inset, c.h - inset, 2),
                     Box(inset + 3, inset + 3, c.w - inset - 3, c.h - inset - 3, 2)),
               WithAlpha(kRed, alpha));
    }
}

// A strip 160 wide holds at most six skulls: a seventh would put the first at x 8, and its radius
// of 9 would pass the edge.
void Banner(Cell& c, int aSkulls, Rgba aColor)
{
    c.Fill(Polygon({{8, 4}, {c.w - 2.0f, 4}, {c.w - 8.0f, c.h - 4.0f}, {2, c.h - 4.0f}}), aColor);
    c.Fill(Minus(Polygon({{8, 4}, {c.w - 2.0f, 4}, {c.w - 8.0f, c.h - 4.0f}, {2, c.h - 4.0f}}),
                 Polygon({{11, 7}, {c.w - 7.0f, 7}, {c.w - 11.0f, c.h - 7.0f}, {7, c.h - 7.0f}})),
           kWhite);
    // Skulls, one per kill of the streak, rather than words: the pop-up's header already says the streak's
    // name in the player's language.
    const float spacing = 24.0f;
    // Centres the row: at width 160 two skulls stand at 68 and 92, six run from 20 to 140.
    const float first = c.w * 0.5f - spacing * (aSkulls - 1) * 0.5f;
    const float mid = c.h * 0.5f;
    for (int i = 0; i < aSkulls; ++i)
    {
        const float x = first + spacing * i;
        Shape skull = Circle(x, mid - 3.0f, 9.0f);
        Shape jaw = Box(x - 5.5f, mid + 2.0f, x + 5.5f, mid + 11.0f, 2.0f);
        Shape eyes = Circle(x - 3.6f, mid - 3.0f, 2.8f);
        Shape eye = Circle(x + 3.6f, mid - 3.0f, 2.8f);
        // The eyes are cut out, not painted, so they show the banner's own colour whatever it is.
        c.Fill(Minus(Minus(skull, eyes), eye), kWhite);
        // The jaw starts 4 pixels above the skull's lower edge, so no gap opens between them, and
        // still below the eyes.
        c.Fill(Minus(jaw, Box(x - 0.8f, mid + 7.0f, x + 0.8f, mid + 11.0f)), kWhite);
    }
}

void Speaker(Cell& c, bool anOn)
{
    c.Fill(Box(12, 24, 22, 40), kWhite);
    c.Fill(Polygon({{20, 24}, {34, 12}, {34, 52}, {20, 40}}), kWhite);
    if (anOn)
    {
        // Cutting away the part left of x 36 leaves the right-hand arc of a ring around the horn's
        // mouth; the next line does the same with a wider ring.
        c.Fill(Minus(Ring(34, 32, 10, 3), Box(0, 0, 36, 64)), kWhite);
        c.Fill(Minus(Ring(34, 32, 18, 3), Box(0, 0, 38, 64)), kWhite);
    }
    else
    {
        c.Fill(Segment(40, 24, 54, 40, 4), kRed);
        c.Fill(Segment(54, 24, 40, 40, 4), kRed);
    }
}

// The bars share a foot at y 50 and have their tops at 44, 34 and 24, so they are 6, 16 and 26
// high. The first aBars are green; with 0 all three stay grey.
void QualityBars(Cell& c, int aBars)
{
    for (int i = 0; i < 3; ++i)
    {
        const float x = 14 + i * 14.0f;
        const float top = 44 - i * 10.0f;
        c.Fill(Box(x, top, x + 10, 50, 2), i < aBars ? kGreen : WithAlpha(kGrey, 160));
    }
}

// A target or player picture with its name under it.
void TargetIcon(Cell& c, const std::string& aLabel, const std::function<void(Cell&)>& aPicture, Rgba aRim)
{
    // The order matters: the picture covers the panel, and the name goes last so that no picture
    // can hide it.
    Badge(c, aRim);
    aPicture(c);
    // A long name is set smaller until it fits inside the rim.
    float size = aLabel.size() > 6 ? 9.0f : 11.0f;
    // Half-pixel steps end at 6 at the latest, so the loop stops even for a name that is still too
    // wide. In a 64-wide cell the limit is 52 pixels, just under the 54 inside the rim.
    while (size > 6.0f && Cell::LabelWidth(aLabel, size) > c.w - 12.0f)
        size -= 0.5f;
    c.Label(aLabel, c.w * 0.5f, c.h - 13.0f, size, kWhite);
}

// Fixed coordinates for a 64 by 64 badge. The helmet is the top of a slightly larger circle, cut
// off at y 19, so the face below it keeps its colour.
void Head(Cell& c, Rgba aColor, bool aHelmet)
{
    c.Fill(Circle(32, 20, 9), aColor);
    c.Fill(Box(18, 30, 46, 44, 6), aColor);
    if (aHelmet)
        c.Fill(Minus(Circle(32, 18, 11), Box(0, 19, 64, 64)), kGrey);
}

// Builds the vehicle around x 32 and upward from y 38. Length 44 and height 22 give x 10 to 54, a
// lower body from 38 - 12.1 = 25.9 and a cabin top at 16. The greatest length that stays inside
// the badge's rim is 54, which gives 5 to 59. aBox makes the upper part run to the right-hand end.
void Car(Cell& c, Rgba aColor, float aLength, float aHeight, bool aBox)
{
    const float x0 = 32 - aLength * 0.5f, x1 = 32 + aLength * 0.5f, bottom = 38;
    c.Fill(Box(x0, bottom - aHeight * 0.55f, x1, bottom, 3), aColor);
    if (aBox)
        c.Fill(Box(x0 + aLength * 0.35f, bottom - aHeight, x1, bottom - 4, 2), aColor);
    else
        c.Fill(Box(x0 + aLength * 0.2f, bottom - aHeight, x1 - aLength * 0.2f, bottom - 4, 4), aColor);
    c.Fill(Box(x0 + aLength * 0.26f, bottom - aHeight + 3, x0 + aLength * 0.48f, bottom - aHeight * 0.55f, 1),
           WithAlpha(kLight, 220));
    c.Fill(Circle(x0 + 8, bottom, 5), kDark);
    c.Fill(Circle(x1 - 8, bottom, 5), kDark);
}

// The dark tracks come first so that the hull covers their upper edge. The second barrel lies 1
// pixel below the first.
void Tank(Cell& c, Rgba aColor, bool aTwinBarrel)
{
    c.Fill(Box(10, 30, 54, 42, 5), kDark);
    c.Fill(Box(12, 24, 52, 32, 2), aColor);
    c.Fill(Box(22, 16, 40, 26, 3), aColor);
    c.Fill(Box(38, 18, 58, 21), aColor);
    if (aTwinBarrel)
        c.Fill(Box(38, 22, 58, 25), aColor);
}

void Jet(Cell& c)
{
    // One outline from the nose down the right side and back up the left. It is mirrored about x
    // 32, so a change at x 36 needs the same at 28.
    c.Fill(Polygon({{32, 6},
                    {36, 20},
                    {56, 34},
                    {56, 38},
                    {36, 32},
                    {36, 40},
                    {42, 44},
                    {22, 44},
                    {28, 40},
                    {28, 32},
                    {8, 38},
                    {8, 34},
                    {28, 20}}),
           kLight);
}

// Only the body takes aColor; the light parts are the same in every variant, so the helicopters
// differ by body colour and label alone.
void Helicopter(Cell& c, Rgba aColor)
{
    c.Fill(Circle(26, 28, 10), aColor);
    c.Fill(Box(26, 24, 54, 29, 2), aColor);
    c.Fill(Segment(8, 14, 44, 14, 2), kLight);
    c.Fill(Segment(26, 14, 26, 20, 2), kLight);
    c.Fill(Segment(16, 40, 36, 40, 2), kLight);
}

void Turret(Cell& c, bool aMissiles)
{
    c.Fill(Box(18, 30, 46, 42, 3), kGrey);
    c.Fill(Circle(32, 26, 9), kLight);
    if (aMissiles)
    {
        c.Fill(Box(36, 14, 56, 19, 2), kRed);
        c.Fill(Box(36, 22, 56, 27, 2), kRed);
    }
    else
        c.Fill(Box(36, 22, 58, 26), kLight);
}

void Building(Cell& c)
{
    c.Fill(Box(16, 8, 48, 44), kGrey);
    // The windows are 5 pixels square; the last one ends at x 43 and y 41, inside the wall that
    // ends at 48 and 44.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            c.Fill(Box(20 + column * 9.0f, 12 + row * 8.0f, 25 + column * 9.0f, 17 + row * 8.0f), kGold);
}

// Made for a 64 by 64 cell; anOn gives thicker lines and a dot in the centre. A kind that matches
// none of the tests is drawn as the last one, so a misspelt name shows up as a MiniGun sight and
// not as an error.
void Crosshair(Cell& c, const std::string& aKind, bool anOn)
{
    const float cx = 32, cy = 32;
    const float t = anOn ? 3.0f : 2.0f;
    const Rgba white = kWhite;
    if (aKind == "Default")
    {
        c.Fill(Ring(cx, cy, 12, t), white);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            c.Fill(Segment(cx + dx * 16.0f, cy + dy * 16.0f, cx + dx * 26.0f, cy + dy * 26.0f, t), white);
    }
    else if (aKind == "SubMachineGun")
    {
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            c.Fill(Segment(cx + dx * 8.0f, cy + dy * 8.0f, cx + dx * 20.0f, cy + dy * 20.0f, t), white);
        c.Fill(Circle(cx, cy, 2.5f), white);
    }
    else if (aKind == "Shotgun")
    {
        c.Fill(Ring(cx, cy, 22, t), white);
        for (int i = 0; i < 6; ++i)
        {
            // Six dots 60 degrees apart on a circle of radius 10; i = 1 lands at about (37, 40.7).
            const float a = i * 3.14159265f / 3.0f;
            c.Fill(Circle(cx + std::cos(a) * 10, cy + std::sin(a) * 10, 2.5f), white);
        }
    }
    else if (aKind == "RocketLauncher")
    {
        c.Fill(Minus(Box(8, 8, 56, 56), Box(8 + t, 8 + t, 56 - t, 56 - t)), white);
        c.Fill(Circle(cx, cy, 4), white);
    }
    else // MiniGun
    {
        c.Fill(Ring(cx, cy, 18, t), white);
        c.Fill(Segment(cx - 28, cy, cx + 28, cy, t), white);
        c.Fill(Segment(cx, cy - 28, cx, cy + 28, t), white);
    }
    // The rocket launcher's own dot has radius 4 and already covers this one, so there only the
    // frame's thickness tells on from off.
    if (anOn)
        c.Fill(Circle(cx, cy, 3), white);
}

void Medal(Cell& c, int aNumber)
{
    static const Rgba kMetals[3] = {{205, 127, 50, 255}, {192, 192, 200, 255}, kGold};
    // Integer division makes groups of four: 1 to 4 are bronze, 5 to 8 silver, 9 and up gold. min
    // keeps higher numbers on the last entry; aNumber counts from 1.
    const Rgba metal = kMetals[std::min(2, (aNumber - 1) / 4)];
    c.Fill(Polygon({{20, 2}, {30, 2}, {34, 26}, {24, 26}}), kBlue);
    c.Fill(Polygon({{34, 2}, {44, 2}, {40, 26}, {30, 26}}), kRed);
    // The disc goes over the ribbons, whose lower ends at y 26 lie inside it, so their cut edges
    // do not show.
    c.Fill(Circle(32, 40, 20), metal);
    c.Fill(Ring(32, 40, 16, 2), WithAlpha(kDark, 120));
    c.Label(std::to_string(aNumber), 32, 40, 18, kWhite);
}

// Draws the panel, its 3-pixel rim, the picture and then the name. The name is 12 high and centred
// at y 80 in a 96-high card, so pictures should stay above y 74.
void ShopCard(Cell& c, const std::string& aLabel, const std::function<void(Cell&)>& aPicture)
{
    c.Fill(Box(2, 2, c.w - 2.0f, c.h - 2.0f, 12), {40, 46, 60, 255});
    c.Fill(Minus(Box(2, 2, c.w - 2.0f, c.h - 2.0f, 12), Box(5, 5, c.w - 5.0f, c.h - 5.0f, 10)), kGold);
    aPicture(c);
    c.Label(aLabel, c.w * 0.5f, c.h - 16.0f, 12, kWhite);
}

std::vector<SpriteDef> IconSheet()
{
    return {
        {"DesertEagle", 96, 48,
         [](Cell& c)
         {
             Pistol(c, kLight, false);
             c.Label("DE", 70, 36, 12, kWhite);
         }},
        {"Magnum", 96, 48,
         [](Cell& c)
         {
             Pistol(c, kGrey, true);
             c.Label(".44", 70, 36, 12, kWhite);
         }},
        {"Remington", 96, 48,
         [](Cell& c)
         {
             // The flags pick the pump and the long barrel here; the AK47 below takes the magazine
             // and the short barrel.
             Rifle(c, {150, 100, 60, 255}, false, true);
             c.Label("12G", 76, 36, 11, kWhite);
         }},
        {"AK47", 96, 48,
         [](Cell& c)
         {
             Rifle(c, {120, 80, 50, 255}, true, false);
             c.Label("AK", 78, 36, 11, kWhite);
         }},
        {"Rpg", 96, 48,
         [](Cell& c)
         {
             Launcher(c, kOlive);
             c.Label("RPG", 58, 40, 11, kWhite);
         }},
        {"Grenade", 64, 64, [](Cell& c) { Grenade(c); }},
    };
}

// The fixed sprites come first, then the round buttons are added in a loop. Each button's callback
// makes its own std::string of the label, because C++17 does not let a lambda capture a structured
// binding by name.
std::vector<SpriteDef> InterfaceSheet()
{
    std::vector<SpriteDef> sprites{
        {"Hit1", 128, 72, [](Cell& c) { Vignette(c, 1.0f); }},
        {"Hit2", 128, 72, [](Cell& c) { Vignette(c, 0.65f); }},
        {"Hit3", 128, 72, [](Cell& c) { Vignette(c, 0.35f); }},
        {"DoubleKill", 160, 44, [](Cell& c) { Banner(c, 2, kGrey); }},
        {"TripleKill", 160, 44, [](Cell& c) { Banner(c, 3, kOrange); }},
        {"MultiKill", 160, 44, [](Cell& c) { Banner(c, 4, kDarkRed); }},
        {"UltraKill", 160, 44, [](Cell& c) { Banner(c, 5, kPink); }},
        {"GodLikeKill", 160, 44, [](Cell& c) { Banner(c, 6, kPurple); }},
        // Building blocks for panels and the HUD (tinted by the image colour where white).
        {"White", 8, 8, [](Cell& c) { c.Fill(Box(0, 0, 8, 8), kWhite); }},
        {"Panel", 64, 64,
         [](Cell& c)
         {
             c.Fill(Box(1, 1, 63, 63, 10), WithAlpha(kDark, 210));
             c.Fill(Minus(Box(1, 1, 63, 63, 10), Box(3, 3, 61, 61, 8)), WithAlpha(kWhite, 90));
         }},
        {"Button", 128, 40,
         [](Cell& c)
         {
             c.Fill(Box(1, 1, 127, 39, 10), kWhite);
             c.Fill(Minus(Box(1, 1, 127, 39, 10), Box(3, 3, 125, 37, 8)), kGrey);
         }},
        {"BarBack", 128, 16, [](Cell& c) { c.Fill(Box(0, 0, 128, 16, 4), WithAlpha(kBlack, 170)); }},
        {"BarFill", 128, 16, [](Cell& c) { c.Fill(Box(1, 1, 127, 15, 3), kWhite); }},
        {"Circle", 32, 32, [](Cell& c) { c.Fill(Ring(16, 16, 12, 3), kWhite); }},
        {"Check", 32, 32,
         [](Cell& c)
         {
             c.Fill(Segment(7, 17, 13, 24, 4), kGreen);
             c.Fill(Segment(13, 24, 26, 8, 4), kGreen);
         }},
        {"New", 48, 24,
         [](Cell& c)
         {
             c.Fill(Box(1, 1, 47, 23, 6), kRed);
             // No rim here, as the label already stands on a plain red ground.
             c.Label("NEW", 24, 12, 12, kWhite, false);
         }},
        {"Trophy", 32, 32,
         [](Cell& c)
         {
             c.Fill(Polygon({{6, 4}, {26, 4}, {22, 18}, {10, 18}}), kGold);
             c.Fill(Box(14, 18, 18, 24), kGold);
             c.Fill(Box(9, 24, 23, 28, 1), kGold);
         }},
        {"Timer", 32, 32,
         [](Cell& c)
         {
             c.Fill(Ring(16, 18, 11, 3), kWhite);
             c.Fill(Segment(16, 18, 16, 11, 2), kWhite);
             c.Fill(Segment(16, 18, 21, 21, 2), kWhite);
             c.Fill(Box(13, 2, 19, 6), kWhite);
         }},
        {"Package", 32, 32,
         [](Cell& c)
         {
             c.Fill(Box(4, 8, 28, 28, 2), {170, 120, 60, 255});
             c.Fill(Box(14, 8, 18, 28), kGold);
             c.Fill(Box(4, 15, 28, 19), kGold);
         }},
        {"Infinity", 48, 24,
         [](Cell& c)
         {
             c.Fill(Ring(15, 12, 7, 3), kWhite);
             c.Fill(Ring(33, 12, 7, 3), kWhite);
         }},
        {"Lock", 32, 32,
         [](Cell& c)
         {
             // Only the upper half of the ring is kept as the shackle; it ends at y 13, where the
             // body starts.
             c.Fill(Minus(Ring(16, 13, 7, 3), Box(0, 13, 32, 32)), kLight);
             c.Fill(Box(7, 13, 25, 28, 2), kLight);
             c.Fill(Circle(16, 20, 2.5f), kDark);
         }},
        {"Joystick", 128, 128,
         [](Cell& c)
         {
             c.Fill(Circle(64, 64, 62), WithAlpha(kWhite, 50));
             c.Fill(Ring(64, 64, 60, 3), WithAlpha(kWhite, 160));
         }},
        {"JoystickKnob", 64, 64,
         [](Cell& c)
         {
             c.Fill(Circle(32, 32, 30), WithAlpha(kWhite, 170));
             c.Fill(Ring(32, 32, 28, 3), kWhite);
         }},
        {"Pause", 48, 48,
         [](Cell& c)
         {
             c.Fill(Circle(24, 24, 22), WithAlpha(kDark, 180));
             c.Fill(Box(15, 13, 21, 35, 1), kWhite);
             c.Fill(Box(27, 13, 33, 35, 1), kWhite);
         }},
        {"ArrowLeft", 32, 32,
         [](Cell& c) {
             c.Fill(Polygon({{22, 4}, {22, 28}, {6, 16}}), kWhite);
         }},
        {"ArrowRight", 32, 32,
         [](Cell& c) {
             c.Fill(Polygon({{10, 4}, {10, 28}, {26, 16}}), kWhite);
         }},
    };
    // Round touch buttons with their action.
    for (auto [name, label] : {std::pair{"JumpButton", "JUMP"},
                               {"CrouchButton", "DUCK"},
                               {"FireButton", "FIRE"},
                               {"DriftButton", "DRIFT"},
                               {"BulletTimeButton", "TIME"},
                               {"CycleButton", "NEXT"}})
        sprites.push_back({name, 64, 64,
                           [label = std::string(label)](Cell& c)
                           {
                               c.Fill(Circle(32, 32, 30), WithAlpha(kDark, 170));
                               c.Fill(Ring(32, 32, 28, 3), kWhite);
                               // The longest label, DRIFT, has to fit inside the ring, which is 53
                               // pixels across.
                               c.Label(label, 32, 32, 13, kWhite, false);
                           }});
    return sprites;
}

std::vector<SpriteDef> OptionsSheet()
{
    return {
        {"SoundOn", 64, 64, [](Cell& c) { Speaker(c, true); }},
        {"SoundOff", 64, 64, [](Cell& c) { Speaker(c, false); }},
        {"Windowed", 64, 64,
         [](Cell& c)
         {
             c.Fill(Minus(Box(10, 14, 54, 50, 3), Box(13, 21, 51, 47, 1)), kWhite);
             c.Fill(Box(10, 14, 54, 21, 3), kWhite);
         }},
        {"Fullscreen", 64, 64,
         [](Cell& c)
         {
             // Each entry is a corner and the direction inward from it: (56, 8, -1, 1) gives arms
             // to (42, 8) and (56, 22).
             for (auto [x, y, dx, dy] : {std::tuple{8.f, 8.f, 1.f, 1.f},
                                         {56.f, 8.f, -1.f, 1.f},
                                         {8.f, 56.f, 1.f, -1.f},
                                         {56.f, 56.f, -1.f, -1.f}})
             {
                 c.Fill(Segment(x, y, x + dx * 14, y, 4), kWhite);
                 c.Fill(Segment(x, y, x, y + dy * 14, 4), kWhite);
             }
         }},
        {"QualityHigh", 64, 64, [](Cell& c) { QualityBars(c, 3); }},
        {"QualityMedium", 64, 64, [](Cell& c) { QualityBars(c, 2); }},
        {"QualityLow", 64, 64, [](Cell& c) { QualityBars(c, 1); }},
        // The settings' own picture, so it is not taken for the effects quality beside it: a cog wheel.
        {"Settings", 64, 64,
         [](Cell& c)
         {
             for (int i = 0; i < 8; ++i)
             {
                 // Eight teeth 45 degrees apart. They start inside the disc of radius 18, so no
                 // gap shows, and their round inner ends stop at radius 12, clear of the hole of
                 // radius 7.
                 const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
                 c.Fill(Segment(32 + std::cos(a) * 16, 32 + std::sin(a) * 16, 32 + std::cos(a) * 23,
                                32 + std::sin(a) * 23, 8),
                        kWhite);
             }
             c.Fill(Minus(Circle(32, 32, 18), Circle(32, 32, 7)), kWhite);
         }},
    };
}

std::vector<SpriteDef> TargetsSheet()
{
    using Picture = std::function<void(Cell&)>;
    // name becomes the sprite's key and label the text drawn under the picture, so two sprites can
    // show the same word, as both army trucks do.
    struct Entry
    {
        const char* name;
        const char* label;
        Rgba rim;
        Picture picture;
    };
    const Rgba armour{110, 130, 80, 255};
    const std::vector<Entry> entries{
        {"Drovik", "YOU", kGreen, [](Cell& c) { Head(c, kGreen, false); }},
        {"Enemy", "ENEMY", kRed, [](Cell& c) { Head(c, kRed, false); }},
        {"EnemyKatie", "KATIE", kPink,
         [](Cell& c)
         {
             Head(c, kPink, false);
             c.Fill(Box(20, 10, 44, 16, 3), kPink);
         }},
        {"EnemyJuggernaut", "JUGGERNAUT", kOrange, [](Cell& c) { Head(c, kOrange, true); }},
        {"EnemyBigBoss", "BIG BOSS", kPurple,
         [](Cell& c)
         {
             Head(c, kPurple, true);
             // Drawn after Head so that the crown covers the top of the helmet.
             c.Fill(Polygon({{22, 10}, {26, 2}, {30, 10}, {34, 2}, {38, 10}, {42, 2}, {42, 12}, {22, 12}}),
                    kGold);
         }},
        {"Traffic", "TRAFFIC", kYellow, [](Cell& c) { Car(c, kYellow, 44, 22, false); }},
        {"Unit", "UNIT", armour,
         [armour](Cell& c)
         {
             c.Fill(Polygon({{32, 6},
                             {37, 20},
                             {52, 20},
                             {40, 29},
                             {45, 44},
                             {32, 35},
                             {19, 44},
                             {24, 29},
                             {12, 20},
                             {27, 20}}),
                    armour);
         }},
        {"Tank", "TANK", armour, [armour](Cell& c) { Tank(c, armour, false); }},
        {"MammothTank", "MAMMOTH", armour,
         [](Cell& c) {
             Tank(c, {80, 90, 60, 255}, true);
         }},
        {"Helicopter", "HELI", kBlue, [](Cell& c) { Helicopter(c, kBlue); }},
        {"Apache", "APACHE", armour, [armour](Cell& c) { Helicopter(c, armour); }},
        {"Hind", "HIND", armour,
         [](Cell& c) {
             Helicopter(c, {70, 80, 60, 255});
         }},
        {"F22", "F22", kLight, [](Cell& c) { Jet(c); }},
        {"Turret", "TURRET", kGrey, [](Cell& c) { Turret(c, false); }},
        {"MissileTurret", "MISSILE", kGrey, [](Cell& c) { Turret(c, true); }},
        {"ArmyTruck", "TRUCK", armour, [armour](Cell& c) { Car(c, armour, 50, 26, true); }},
        {"ArmyTruckCloth", "TRUCK", armour,
         [](Cell& c) {
             Car(c, {120, 130, 90, 255}, 50, 28, true);
         }},
        {"Limousine", "LIMO", kDark, [](Cell& c) { Car(c, kBlack, 54, 18, false); }},
        {"SwatVan", "SWAT", kBlue,
         [](Cell& c) {
             Car(c, {30, 40, 90, 255}, 46, 28, true);
         }},
        {"Van", "VAN", kLight, [](Cell& c) { Car(c, kLight, 44, 28, true); }},
        {"Car", "CAR", kBlue, [](Cell& c) { Car(c, kBlue, 44, 20, false); }},
        {"Building", "BUILDING", kGrey, [](Cell& c) { Building(c); }},
        {"RedBarrel", "BARREL", kRed,
         [](Cell& c)
         {
             c.Fill(Box(22, 8, 42, 44, 4), kRed);
             c.Fill(Box(22, 18, 42, 21), kDarkRed);
             c.Fill(Box(22, 31, 42, 34), kDarkRed);
         }},
        {"BankSafe", "SAFE", kGold,
         [](Cell& c)
         {
             c.Fill(Box(16, 10, 48, 44, 3), kGrey);
             c.Fill(Ring(32, 27, 7, 3), kLight);
         }},
        {"BeverageMachine", "DRINKS", kRed,
         [](Cell& c)
         {
             c.Fill(Box(20, 6, 44, 46, 3), kRed);
             c.Fill(Box(24, 10, 40, 26, 1), kLight);
         }},
    };
    std::vector<SpriteDef> sprites;
    // e refers into entries, which ends with this function, so the callback keeps its own copy of
    // the whole entry.
    for (const Entry& e : entries)
        sprites.push_back({e.name, 64, 64, [e](Cell& c) { TargetIcon(c, e.label, e.picture, e.rim); }});
    return sprites;
}

// Makes an On and an Off sprite for each kind, such as DefaultOn and DefaultOff. The kind strings
// must match those tested in Crosshair.
std::vector<SpriteDef> CrosshairsSheet()
{
    std::vector<SpriteDef> sprites;
    for (const char* kind : {"Default", "SubMachineGun", "Shotgun", "RocketLauncher", "MiniGun"})
        for (bool on : {true, false})
            sprites.push_back({std::string(kind) + (on ? "On" : "Off"), 64, 64,
                               [kind = std::string(kind), on](Cell& c) { Crosshair(c, kind, on); }});
    return sprites;
}

std::vector<SpriteDef> AchievementsSheet()
{
    std::vector<SpriteDef> sprites;
    // Names and medal numbers count from 1. i is copied into the callback, since the loop is over
    // by the time it runs.
    for (int i = 1; i <= 10; ++i)
        sprites.push_back({"Achievement" + std::to_string(i), 64, 64, [i](Cell& c) { Medal(c, i); }});
    return sprites;
}

// Names come from the position in the list: JETPACK is ShopItem1 and RPG ShopItem15. Adding an
// entry anywhere but at the end renumbers those after it.
std::vector<SpriteDef> ShopItemsSheet()
{
    using Picture = std::function<void(Cell&)>;
    struct Item
    {
        const char* label;
        Picture picture;
    };
    const std::vector<Item> items{
        {"JETPACK",
         [](Cell& c)
         {
             c.Fill(Box(30, 16, 46, 56, 6), kGrey);
             c.Fill(Box(50, 16, 66, 56, 6), kGrey);
             c.Fill(Polygon({{32, 58}, {44, 58}, {38, 74}}), kOrange);
             c.Fill(Polygon({{52, 58}, {64, 58}, {58, 74}}), kOrange);
         }},
        {"AMMO",
         [](Cell& c)
         {
             // Three rounds 16 pixels apart, starting at x 26, 42 and 58, so the group is centred
             // near the card's middle at 48.
             for (int i = 0; i < 3; ++i)
             {
                 c.Fill(Box(26 + i * 16.0f, 26, 36 + i * 16.0f, 60, 3), kGold);
                 c.Fill(Box(26 + i * 16.0f, 52, 36 + i * 16.0f, 60), {170, 120, 60, 255});
             }
             c.Fill(Ring(43, 18, 4, 2), kWhite);
             c.Fill(Ring(53, 18, 4, 2), kWhite);
         }},
        {"GRENADES",
         [](Cell& c)
         {
             c.Fill(Circle(36, 46, 14), kOlive);
             c.Fill(Circle(60, 46, 14), kOlive);
             c.Fill(Ring(42, 20, 5, 2.5f), kWhite);
             c.Fill(Ring(54, 20, 5, 2.5f), kWhite);
         }},
        {"GOD MODE",
         [](Cell& c)
         {
             c.Fill(Polygon({{48, 14}, {70, 22}, {66, 50}, {48, 66}, {30, 50}, {26, 22}}), kGold);
             // Lightens only the part right of x 48, so the shape looks lit from one side.
             c.Fill(Polygon({{48, 20}, {64, 26}, {61, 48}, {48, 60}}), WithAlpha(kWhite, 120));
         }},
        {"VEHICLES",
         [](Cell& c)
         {
             c.Fill(Box(18, 36, 78, 54, 4), kBlue);
             c.Fill(Box(30, 24, 64, 40, 4), kBlue);
             c.Fill(Circle(32, 56, 7), kDark);
             c.Fill(Circle(64, 56, 7), kDark);
             c.Label("0-9", 48, 20, 12, kWhite);
         }},
        {"OUTFITS",
         [](Cell& c)
         {
             c.Fill(Polygon({{30, 20},
                             {40, 16},
                             {48, 24},
                             {56, 16},
                             {66, 20},
                             {74, 34},
                             {64, 38},
                             {62, 66},
                             {34, 66},
                             {32, 38},
                             {22, 34}}),
                    kPink);
         }},
        {"PARKING",
         [](Cell& c)
         {
             c.Fill(Box(26, 14, 70, 58, 6), kBlue);
             c.Label("P", 48, 36, 34, kWhite, false);
         }},
        {"SAFES",
         [](Cell& c)
         {
             c.Fill(Box(24, 18, 72, 64, 4), kGrey);
             c.Fill(Ring(48, 41, 11, 4), kLight);
             c.Fill(Segment(48, 41, 56, 34, 3), kLight);
         }},
        {"CASH X2",
         [](Cell& c)
         {
             c.Fill(Box(18, 26, 78, 56, 4), kGreen);
             c.Label("$ x2", 48, 41, 18, kWhite);
         }},
        {"SUPPORT",
         [](Cell& c) {
             c.Fill(Polygon({{48, 64}, {22, 38}, {22, 26}, {34, 18}, {48, 28}, {62, 18}, {74, 26}, {74, 38}}),
                    kRed);
         }},
        {"DRINKS",
         [](Cell& c)
         {
             c.Fill(Box(36, 18, 60, 66, 6), kRed);
             c.Fill(Box(36, 30, 60, 42), kWhite);
             c.Fill(Box(42, 12, 54, 18, 2), kGrey);
         }},
        {"MAGNUM",
         [](Cell& c)
         {
             c.Fill(Box(18, 34, 76, 42, 2), kGrey);
             c.Fill(Circle(42, 40, 8), kGrey);
             c.Fill(Polygon({{22, 40}, {36, 40}, {32, 62}, {18, 62}}), kGrey);
         }},
        {"SHOTGUN",
         [](Cell& c)
         {
             c.Fill(Box(10, 38, 32, 46, 3), {150, 100, 60, 255});
             c.Fill(Box(30, 36, 86, 42), kGrey);
             c.Fill(Box(50, 42, 70, 47, 2), {150, 100, 60, 255});
         }},
        {"AK47",
         [](Cell& c)
         {
             c.Fill(Box(10, 38, 30, 46, 3), {120, 80, 50, 255});
             c.Fill(Box(28, 36, 84, 43, 2), kGrey);
             c.Fill(Polygon({{44, 42}, {52, 42}, {58, 60}, {50, 62}}), kGrey);
         }},
        {"RPG",
         [](Cell& c)
         {
             c.Fill(Box(12, 36, 66, 46, 3), kOlive);
             c.Fill(Polygon({{66, 32}, {88, 41}, {66, 50}}), kRed);
         }},
    };
    std::vector<SpriteDef> sprites;
    // The callback takes a copy of the item, as the list is gone when the card is drawn.
    for (size_t i = 0; i < items.size(); ++i)
        sprites.push_back({"ShopItem" + std::to_string(i + 1), 96, 96,
                           [item = items[i]](Cell& c) { ShopCard(c, item.label, item.picture); }});
    return sprites;
}

// Each kind gets the prefix MinimapIcon, and WriteMapIconTextures looks pictures up by that full
// name, so renaming one here can mean changing its table too.
std::vector<SpriteDef> MinimapIconsSheet()
{
    struct Entry
    {
        const char* kind;
        std::function<void(Cell&)> draw;
    };
    const std::vector<Entry> entries{
        {"Target",
         [](Cell& c)
         {
             c.Fill(Ring(16, 16, 11, 3), kRed);
             c.Fill(Circle(16, 16, 4), kRed);
         }},
        {"Safe",
         [](Cell& c)
         {
             c.Fill(Box(6, 6, 26, 26, 3), kGold);
             c.Label("$", 16, 16, 14, kDark, false);
         }},
        {"OutfitSign",
         [](Cell& c)
         {
             c.Fill(Circle(16, 16, 13), kPink);
             c.Label("O", 16, 16, 14, kWhite, false);
         }},
        {"ParkingSign",
         [](Cell& c)
         {
             c.Fill(Box(4, 4, 28, 28, 4), kBlue);
             c.Label("P", 16, 16, 16, kWhite, false);
         }},
        {"Drovik",
         [](Cell& c) {
             // The notch at (16, 22) turns the triangle into an arrow; it points up in the
             // picture.
             c.Fill(Polygon({{16, 3}, {27, 28}, {16, 22}, {5, 28}}), kGreen);
         }},
        {"Enemy", [](Cell& c) { c.Fill(Circle(16, 16, 7), kRed); }},
        {"Vehicle", [](Cell& c) { c.Fill(Box(6, 10, 26, 22, 4), kBlue); }},
        {"PickUp",
         [](Cell& c) {
             c.Fill(Polygon({{16, 4}, {28, 16}, {16, 28}, {4, 16}}), kGold);
         }},
        {"ColdOne",
         [](Cell& c)
         {
             c.Fill(Box(11, 5, 21, 27, 3), kRed);
             c.Fill(Box(11, 12, 21, 16), kWhite);
         }},
        {"BeverageMachine",
         [](Cell& c)
         {
             c.Fill(Box(8, 4, 24, 28, 2), kRed);
             c.Fill(Box(11, 7, 21, 15), kLight);
         }},
        {"HiddenPackage",
         [](Cell& c)
         {
             c.Fill(Box(6, 8, 26, 26, 2), {170, 120, 60, 255});
             c.Fill(Box(14, 8, 18, 26), kGold);
         }},
        {"North",
         [](Cell& c)
         {
             c.Fill(Polygon({{16, 2}, {24, 18}, {8, 18}}), kRed);
             c.Label("N", 16, 25, 10, kWhite);
         }},
    };
    std::vector<SpriteDef> sprites;
    for (const Entry& e : entries)
        sprites.push_back({std::string("MinimapIcon") + e.kind, 32, 32, e.draw});
    return sprites;
}

// The map's flat icons: the minimap pictures, each as its own texture for a material of the map plane.
bool WriteMapIconTextures(const std::filesystem::path& aFolder)
{
    // Pairs a picture's name with the texture it becomes, for instance MapIconTarget_Texture.png.
    // Pictures without a row, such as MinimapIconNorth, get no texture.
    const std::vector<std::pair<const char*, const char*>> textures{
        {"MinimapIconTarget", "MapIconTarget"},     {"MinimapIconSafe", "MapIconSafe"},
        {"MinimapIconOutfitSign", "MapIconOutfit"}, {"MinimapIconParkingSign", "MapIconParking"},
        {"MapPlayerMarker", "MapIconDrovik"},       {"MinimapIconEnemy", "MapIconEnemy"},
        {"MinimapIconVehicle", "MapIconVehicle"},   {"MinimapIconPickUp", "MapIconPickUp"},
        {"MinimapIconColdOne", "MapIconColdOne"},   {"MinimapIconBeverageMachine", "MapIconBeverageMachine"},
    };
    std::filesystem::create_directories(aFolder);
    std::vector<SpriteDef> pictures = MinimapIconsSheet();
    // Map icons keep the world's orientation while the map turns with the player, so the player's own icon
    // is a round marker rather than the minimap's arrow, which would point the wrong way.
    pictures.push_back({"MapPlayerMarker", 32, 32,
                        [](Cell& c)
                        {
                            c.Fill(Circle(16, 16, 12), kWhite);
                            c.Fill(Circle(16, 16, 9), kGreen);
                        }});
    for (const auto& entry : textures)
    {
        // Named copies rather than a structured binding: clang 14 cannot capture those in a lambda.
        const char* picture = entry.first;
        const char* texture = entry.second;
        const auto found = std::find_if(pictures.begin(), pictures.end(),
                                        [&](const SpriteDef& aSprite) { return aSprite.name == picture; });
        // A row that names no picture stops the run; textures written before it stay on disk.
        if (found == pictures.end())
            return false;
        // One picture per buffer, so the cell starts at 0, 0 and its width is also the stride;
        // there is no padding.
        std::vector<uint8_t> pixels(static_cast<size_t>(found->width * found->height * 4), 0);
        Cell cell(pixels, found->width, 0, 0, found->width, found->height);
        found->draw(cell);
        const std::filesystem::path png = aFolder / (std::string(texture) + "_Texture.png");
        if (stbi_write_png(png.c_str(), found->width, found->height, 4, pixels.data(), found->width * 4) == 0)
            return false;
    }
    std::printf("spritegen: %zu map icon textures\n", textures.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The folder's parent counts as well: content/Sprites sends the map textures to
    // content/Textures/Map.
    const std::filesystem::path folder = argc > 1 ? argv[1] : "content/Sprites";
    const std::string font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Loaded first because the callbacks draw labels with it. A missing font ends the run before
    // this program makes a folder or file.
    if (!gFont.Load(font))
    {
        std::fprintf(stderr, "spritegen: cannot read the font %s\n", font.c_str());
        return 1;
    }
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<std::string, std::vector<SpriteDef>>> sheets{
        {"Drovik2Icons", IconSheet()},
        {"Drovik2Interface", InterfaceSheet()},
        {"Drovik2Options", OptionsSheet()},
        {"Drovik2Targets", TargetsSheet()},
        {"Drovik2Crosshairs", CrosshairsSheet()},
        {"Drovik2Achievements", AchievementsSheet()},
        {"Drovik2ShopItems", ShopItemsSheet()},
        {"Drovik2MinimapIcons", MinimapIconsSheet()},
    };
    // Sheets are written in list order and the first failure ends the run, so the sheets before it
    // stay on disk.
    for (const auto& [name, sprites] : sheets)
        if (!WriteSheet(folder, name, sprites))
        {
            std::fprintf(stderr, "spritegen: cannot write %s\n", name.c_str());
            return 1;
        }
    // The map icons' textures sit beside the sprite sheets, under Textures/Map.
    if (!WriteMapIconTextures(folder.parent_path() / "Textures" / "Map"))
    {
        std::fprintf(stderr, "spritegen: cannot write the map icon textures\n");
        return 1;
    }
    return 0;
}
