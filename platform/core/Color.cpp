/*
 * Converts float colours to bytes, blends byte colours and prints both kinds.
 */
#include "platform/core/Color.h"

#include <cmath>
#include <ostream>

namespace platform
{

namespace
{

std::uint8_t ToByte(float aChannel)
{
    // Clamping first keeps the cast in range; 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(aChannel) * 255.0f));
}

std::uint8_t LerpByte(std::uint8_t aFrom, std::uint8_t aTo, float aT)
{
    // The bytes are promoted to int, so the difference may be negative: 200 to 100 at 0.25 gives
    // 175.
    return static_cast<std::uint8_t>(aFrom + (aTo - aFrom) * aT);
}

} // namespace

Color32 Color::ToColor32() const
{
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

Color32 Color32::Lerp(const Color32& aFrom, const Color32& aTo, float aT)
{
    const float t = Mathf::Clamp01(aT);
    return {LerpByte(aFrom.r, aTo.r, t), LerpByte(aFrom.g, aTo.g, t), LerpByte(aFrom.b, aTo.b, t),
            LerpByte(aFrom.a, aTo.a, t)};
}

std::ostream& operator<<(std::ostream& aStream, const Color& aColor)
{
    return aStream << "RGBA(" << aColor.r << ", " << aColor.g << ", " << aColor.b << ", " << aColor.a << ')';
}

std::ostream& operator<<(std::ostream& aStream, const Color32& aColor)
{
    // Without the int casts the stream would print the bytes as characters.
    return aStream << "RGBA(" << int(aColor.r) << ", " << int(aColor.g) << ", " << int(aColor.b) << ", "
                   << int(aColor.a) << ')';
}

} // namespace platform
