#include "platform/core/Mathf.h"

namespace platform::Mathf
{

float SmoothDamp(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aMaxSpeed,
                 float aDeltaTime)
{
    // Closed-form step of a critically damped spring with exp(-x) replaced by a cheap rational fit,
    // which stays stable for any frame time.
    const float smoothTime = Max(0.0001f, aSmoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * aDeltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = aMaxSpeed * smoothTime;
    const float change = Clamp(aCurrent - aTarget, -maxChange, maxChange);
    const float target = aCurrent - change;

    const float temp = (aVelocity + omega * change) * aDeltaTime;
    aVelocity = (aVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Arriving past the goal would oscillate: stop exactly on it instead.
    if ((aTarget - aCurrent > 0.0f) == (output > aTarget))
    {
        output = aTarget;
        aVelocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aMaxSpeed,
                      float aDeltaTime)
{
    return SmoothDamp(aCurrent, aCurrent + DeltaAngle(aCurrent, aTarget), aVelocity, aSmoothTime, aMaxSpeed,
                      aDeltaTime);
}

} // namespace platform::Mathf
