/*
 * Turns an image's rectangle, colour and optional sprite into textured quads or, for a partial
 * radial fill, a fan of triangles. OnPopulateMesh gets the sprite through GetSprite, fits the
 * rectangle to its proportions if asked, and then picks the sliced, whole or filled shape. The
 * sprite is cached beside the name it was resolved from, and the two must change together with
 * spriteName.
 */
#include "platform/ui/Image.h"

#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<ImageType>()
{
    static const EnumInfo info{"ImageType",
                               {{"Simple", static_cast<int64_t>(ImageType::Simple)},
                                {"Filled", static_cast<int64_t>(ImageType::Filled)},
                                {"Sliced", static_cast<int64_t>(ImageType::Sliced)}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<FillMethod>()
{
    static const EnumInfo info{"FillMethod",
                               {{"Horizontal", static_cast<int64_t>(FillMethod::Horizontal)},
                                {"Vertical", static_cast<int64_t>(FillMethod::Vertical)},
                                {"Radial360", static_cast<int64_t>(FillMethod::Radial360)}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(Image,
                          [](auto& t)
                          {
                              t.Field("spriteName", &Image::spriteName);
                              t.Field("type", &Image::type);
                              t.Field("fillMethod", &Image::fillMethod);
                              t.Field("fillOrigin", &Image::fillOrigin);
                              t.Field("fillAmount", &Image::fillAmount);
                              t.Field("fillClockwise", &Image::fillClockwise);
                              t.Field("preserveAspect", &Image::preserveAspect);
                              t.Field("border", &Image::border);
                          });

std::shared_ptr<const Sprite> Image::GetSprite() const
{
    // The compare also covers misses: a name that found nothing is recorded too, so the warning
    // comes once per name change and not on each call.
    if (spriteName != pResolvedName)
    {
        // The name was written directly (scene file, clone): look it up once.
        pResolvedName = spriteName;
        pSprite = spriteName.empty() ? nullptr : SpriteSheet::Find(spriteName);
        if (!spriteName.empty() && !pSprite)
            Log::Warning("[Image] No sprite " + spriteName + " for " + GetName());
    }
    return pSprite;
}

void Image::SetSprite(std::shared_ptr<const Sprite> aSprite)
{
    pSprite = std::move(aSprite);
    spriteName = pSprite ? pSprite->QualifiedName() : std::string();
    // Marking the name as resolved stops GetSprite from looking it up and replacing the sprite
    // given here.
    pResolvedName = spriteName;
}

void Image::SetNativeSize()
{
    if (const std::shared_ptr<const Sprite> sprite = GetSprite(); sprite && GetRectTransform() != nullptr)
    {
        RectTransform* rect = GetRectTransform();
        rect->anchorMax = rect->anchorMin;
        rect->SetSize(sprite->Size());
    }
}

void Image::CopyExtraState(const Component& aSource)
{
    // The source must be an Image. Pointer and resolved name travel together; with the pointer
    // alone, GetSprite could compare against an old name and look the sprite up again.
    const auto& source = static_cast<const Image&>(aSource);
    pSprite = source.pSprite;
    pResolvedName = source.pResolvedName;
}

namespace
{
// Ties texture coordinates to positions in the full rectangle, so a smaller part drawn through it
// shows the matching cut of the sprite rather than the whole sprite squeezed.
struct Mapping
{
    Rect rect; // local
    Rect uv;

    UIVertex At(const Vector2& aPoint, const Color32& aColor) const
    {
        // A zero width or height gives 0 instead of dividing. Otherwise x 50 in a rectangle from 0
        // to 200 is 0.25 of the way, and with a uv from 0.5 to 1 lands on 0.625.
        const float u = rect.width != 0.0f ? (aPoint.x - rect.x) / rect.width : 0.0f;
        const float v = rect.height != 0.0f ? (aPoint.y - rect.y) / rect.height : 0.0f;
        return {Vector3(aPoint.x, aPoint.y, 0.0f), aColor,
                Vector2(uv.x + u * uv.width, uv.y + v * uv.height)};
    }
    void Quad(UIMesh& aMesh, const Rect& aPart, const Color32& aColor) const
    {
        aMesh.AddQuad(At(aPart.Min(), aColor), At(Vector2(aPart.XMin(), aPart.YMax()), aColor),
                      At(aPart.Max(), aColor), At(Vector2(aPart.XMax(), aPart.YMin()), aColor));
    }
};

// The point where a ray from the centre at anAngle (degrees, counter-clockwise from +x) leaves the rect.
Vector2 EdgePoint(const Rect& aRect, float anAngle)
{
    const float radians = anAngle * Mathf::Deg2Rad;
    const Vector2 direction(std::cos(radians), std::sin(radians));
    const Vector2 half = aRect.Size() * 0.5f;
    // The ray ends at whichever side it reaches first. A nearly zero component is skipped, and a
    // unit direction leaves at least one. For 200 by 100 at 45 degrees the limits are about 141
    // and 71, so the ray stops at the top, 50 right and 50 up from the centre.
    float t = Mathf::Infinity;
    if (Mathf::Abs(direction.x) > 1e-6f)
        t = std::min(t, half.x / Mathf::Abs(direction.x));
    if (Mathf::Abs(direction.y) > 1e-6f)
        t = std::min(t, half.y / Mathf::Abs(direction.y));
    return aRect.Center() + direction * t;
}

// Nine quads: the border's corners at their size, its edges stretched along one axis, the middle along
// both. Positions come from the border as drawn, texture coordinates from the border in the sprite.
void SlicedQuads(UIMesh& aMesh, const Rect& aRect, const Rect& aUv, const Vector2& aSpritePixels,
                 const Vector4& aBorder, const Color32& aColor)
{
    // Borders wider than the rectangle shrink together, so opposite edges meet in the middle.
    const float across = aBorder.x + aBorder.z;
    const float up = aBorder.y + aBorder.w;
    // With left and right borders of 30 in a width of 40, sx is 2/3: both corners become 20 wide
    // and the middle column vanishes. The texture coordinates below are not shrunk, so the whole
    // corner is squeezed, not cropped.
    const float sx = across > aRect.width && across > 0.0f ? aRect.width / across : 1.0f;
    const float sy = up > aRect.height && up > 0.0f ? aRect.height / up : 1.0f;
    const float xs[4] = {aRect.XMin(), aRect.XMin() + aBorder.x * sx, aRect.XMax() - aBorder.z * sx,
                         aRect.XMax()};
    const float ys[4] = {aRect.YMin(), aRect.YMin() + aBorder.y * sy, aRect.YMax() - aBorder.w * sy,
                         aRect.YMax()};
    const float du = aSpritePixels.x > 0.0f ? aUv.width / aSpritePixels.x : 0.0f;
    const float dv = aSpritePixels.y > 0.0f ? aUv.height / aSpritePixels.y : 0.0f;
    const float us[4] = {aUv.XMin(), aUv.XMin() + aBorder.x * du, aUv.XMax() - aBorder.z * du, aUv.XMax()};
    const float vs[4] = {aUv.YMin(), aUv.YMin() + aBorder.y * dv, aUv.YMax() - aBorder.w * dv, aUv.YMax()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row])
                continue;
            auto at = [&](int aColumn, int aRow) {
                return UIVertex{Vector3(xs[aColumn], ys[aRow], 0.0f), aColor, Vector2(us[aColumn], vs[aRow])};
            };
            aMesh.AddQuad(at(column, row), at(column, row + 1), at(column + 1, row + 1), at(column + 1, row));
        }
}

// Draws a fan of triangles around the centre whose rim follows the rectangle. The caller handles
// fills of 0 and 1, so the sweep here is a real part of a turn.
void RadialFill(UIMesh& aMesh, const Mapping& aMap, float aFill, int anOrigin, bool aClockwise,
                const Color32& aColor)
{
    static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = kOriginAngle[std::clamp(anOrigin, 0, 3)];
    const float sweep = 360.0f * aFill * (aClockwise ? -1.0f : 1.0f);
    const Rect& r = aMap.rect;
    const Vector2 half = r.Size() * 0.5f;
    const float cornerAngles[4] = {
        std::atan2(half.y, half.x) * Mathf::Rad2Deg, 180.0f - std::atan2(half.y, half.x) * Mathf::Rad2Deg,
        -180.0f + std::atan2(half.y, half.x) * Mathf::Rad2Deg, -std::atan2(half.y, half.x) * Mathf::Rad2Deg};
    // Corners met on the way, by their distance along the sweep.
    std::vector<float> stops;
    for (float corner : cornerAngles)
    {
        float along = aClockwise ? start - corner : corner - start;
        // fmod keeps the sign, so the second pass brings the distance into 0 to 360. Clockwise
        // from the bottom (-90), the upper right corner of a square at 45 gives -135, then 225.
        along = std::fmod(std::fmod(along, 360.0f) + 360.0f, 360.0f);
        // A corner exactly at the start or end is left out, as the outline already has that point.
        if (along > 0.0f && along < Mathf::Abs(sweep))
            stops.push_back(along);
    }
    // The corners were tested in a fixed order, but the fan needs them in sweep order. A clockwise
    // half from the bottom of a square has stops 45 and 135: bottom, lower left, upper left, top,
    // so three triangles.
    std::sort(stops.begin(), stops.end());
    std::vector<Vector2> outline{EdgePoint(r, start)};
    for (float along : stops)
        outline.push_back(EdgePoint(r, aClockwise ? start - along : start + along));
    outline.push_back(EdgePoint(r, start + sweep));
    const UIVertex centre = aMap.At(r.Center(), aColor);
    for (size_t i = 0; i + 1 < outline.size(); ++i)
        aMesh.AddTriangle(centre, aMap.At(outline[i], aColor), aMap.At(outline[i + 1], aColor));
}
} // namespace

void Image::OnPopulateMesh(UIMesh& aMesh) const
{
    const std::shared_ptr<const Sprite> sprite = GetSprite();
    Rect rect = GetRectTransform()->GetRect();
    if (sprite && preserveAspect && type == ImageType::Simple && sprite->rect.height > 0.0f &&
        rect.height > 0.0f)
    {
        const float spriteAspect = sprite->rect.width / sprite->rect.height;
        const float rectAspect = rect.width / rect.height;
        const Vector2 pivot = GetRectTransform()->pivot;
        // A relatively wider sprite keeps the width and loses height. A 2:1 sprite in 100 by 100
        // becomes 50 high, raised 25 at pivot 0.5 and resting on the bottom at pivot 0.
        if (spriteAspect > rectAspect)
        {
            const float height = rect.width / spriteAspect;
            rect.y += (rect.height - height) * pivot.y;
            rect.height = height;
        }
        else
        {
            const float width = rect.height * spriteAspect;
            rect.x += (rect.width - width) * pivot.x;
            rect.width = width;
        }
    }
    aMesh.texture = sprite ? sprite->texture : nullptr;
    const Mapping map{rect, sprite ? sprite->UvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f)};
    const Color32 c = DrawColor().ToColor32();
    const bool sliced = type == ImageType::Sliced && sprite &&
                        (border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f);
    if (sliced)
    {
        SlicedQuads(aMesh, rect, map.uv, sprite->Size(), border, c);
        return;
    }
    // Sliced arrives here when it has no sprite or no positive border.
    if (type == ImageType::Simple || type == ImageType::Sliced)
    {
        map.Quad(aMesh, rect, c);
        return;
    }
    const float fill = Mathf::Clamp01(fillAmount);
    if (fill <= 0.0f)
        return;
    switch (fillMethod)
    {
    case FillMethod::Horizontal:
    {
        Rect part = rect;
        part.width = rect.width * fill;
        // Any origin but 1 starts at the left. In a rectangle from 0 to 200, a quarter at origin 1
        // covers 150 to 200 and shows the last quarter of the sprite.
        if (fillOrigin == 1)
            part.x = rect.XMax() - part.width;
        map.Quad(aMesh, part, c);
        break;
    }
    case FillMethod::Vertical:
    {
        Rect part = rect;
        part.height = rect.height * fill;
        if (fillOrigin == 1)
            part.y = rect.YMax() - part.height;
        map.Quad(aMesh, part, c);
        break;
    }
    case FillMethod::Radial360:
        // At a full turn start and end meet, so one quad replaces the fan.
        if (fill >= 1.0f)
            map.Quad(aMesh, rect, c);
        else
            RadialFill(aMesh, map, fill, fillOrigin, fillClockwise, c);
        break;
    }
}

} // namespace platform
