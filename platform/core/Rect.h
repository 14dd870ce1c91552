#pragma once

#include "platform/core/Vector2.h"

namespace platform
{

// An axis-aligned 2D rectangle: x, y is the minimum corner (bottom left in screen space).
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float anX, float aY, float aWidth, float aHeight)
        : x(anX), y(aY), width(aWidth), height(aHeight)
    {
    }
    constexpr Rect(const Vector2& aPosition, const Vector2& aSize)
        : x(aPosition.x), y(aPosition.y), width(aSize.x), height(aSize.y)
    {
    }

    static constexpr Rect MinMaxRect(float anXMin, float aYMin, float anXMax, float aYMax)
    {
        return {anXMin, aYMin, anXMax - anXMin, aYMax - aYMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }

    // Minimum edges inside, maximum edges outside, so rects tiling a screen never both claim a point.
    constexpr bool Contains(const Vector2& aPoint) const
    {
        return aPoint.x >= XMin() && aPoint.x < XMax() && aPoint.y >= YMin() && aPoint.y < YMax();
    }
    // True when the interiors meet; rects that only share an edge do not overlap.
    constexpr bool Overlaps(const Rect& anOther) const
    {
        return anOther.XMax() > XMin() && anOther.XMin() < XMax() && anOther.YMax() > YMin() &&
               anOther.YMin() < YMax();
    }

    constexpr bool operator==(const Rect& anOther) const = default;
};

} // namespace platform
