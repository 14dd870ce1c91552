/*
 * Defines a float colour for arithmetic and an 8-bit colour for storage, with conversions between
 * them. Work in Color, where sums may leave 0..1, and convert with ToColor32 at the end, which
 * clamps and rounds; the way back through ToColor is a plain division.
 */
#pragma once

#include "platform/core/Mathf.h"

#include <cstdint>
#include <iosfwd>

namespace platform
{

// Declared early because Color names it as a return type, while Color32 in turn needs the complete
// Color.
struct Color32;

// Linear RGBA, each channel nominally 0..1 (not clamped, so sums and HDR values survive).
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, matching the 255 in Color32.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float aRed, float aGreen, float aBlue, float anAlpha = 1.0f)
        : r(aRed), g(aGreen), b(aBlue), a(anAlpha)
    {
    }

    // Only declared here, since Color is still incomplete inside its own body; the values follow
    // at the end of the header.
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    constexpr Color operator+(const Color& anOther) const
    {
        // Alpha is summed as well: two opaque colours give an alpha of 2.
        return {r + anOther.r, g + anOther.g, b + anOther.b, a + anOther.a};
    }
    constexpr Color operator-(const Color& anOther) const
    {
        return {r - anOther.r, g - anOther.g, b - anOther.b, a - anOther.a};
    }
    // Channel by channel (tinting).
    constexpr Color operator*(const Color& anOther) const
    {
        return {r * anOther.r, g * anOther.g, b * anOther.b, a * anOther.a};
    }
    // Scales alpha too, so halving an opaque colour also makes it half transparent.
    constexpr Color operator*(float aScale) const { return {r * aScale, g * aScale, b * aScale, a * aScale}; }
    constexpr Color operator/(float aDivisor) const
    {
        return {r / aDivisor, g / aDivisor, b / aDivisor, a / aDivisor};
    }
    // Approximate, as for vectors: the four channels differ by less than 1e-5 in all.
    constexpr bool operator==(const Color& anOther) const
    {
        const Color d = *this - anOther;
        // 1e-10 is 1e-5 squared, which saves a square root. One byte step (1/255, about 0.004) in
        // a single channel already makes two colours differ. Being approximate, equality is not
        // transitive, so it does not suit hashing or ordered keys.
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    constexpr bool operator!=(const Color& anOther) const { return !(*this == anOther); }

    // All four channels; aT clamped to 0..1.
    static constexpr Color Lerp(const Color& aFrom, const Color& aTo, float aT)
    {
        return LerpUnclamped(aFrom, aTo, Mathf::Clamp01(aT));
    }
    static constexpr Color LerpUnclamped(const Color& aFrom, const Color& aTo, float aT)
    {
        // Outside 0..1 this extrapolates: from 0 to 1 at 1.5 gives 1.5.
        return aFrom + (aTo - aFrom) * aT;
    }

    // Channels clamped to 0..1 and rounded to the nearest of 0..255.
    Color32 ToColor32() const;
};

constexpr Color operator*(float aScale, const Color& aColor)
{
    return aColor * aScale;
}

// 8-bit RGBA, as stored in textures and vertex colours.
struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue, std::uint8_t anAlpha = 255)
        : r(aRed), g(aGreen), b(aBlue), a(anAlpha)
    {
    }

    // Exact, unlike the comparison of Color.
    constexpr bool operator==(const Color32& anOther) const = default;

    // Each channel / 255.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    // Channel by channel, truncated towards zero; aT clamped to 0..1.
    static Color32 Lerp(const Color32& aFrom, const Color32& aTo, float aT);
};

// inline lets each source file that includes the header share one definition.
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
// 0.5 becomes 128 in ToColor32, not 127.
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
// Black with zero alpha, so it is not equal to black.
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& aStream, const Color& aColor);
std::ostream& operator<<(std::ostream& aStream, const Color32& aColor);

} // namespace platform
