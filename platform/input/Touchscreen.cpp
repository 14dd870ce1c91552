/*
 * Keeps a list of touches with at most one entry per finger, which moves through its phases as
 * events arrive. Begin adds an entry, Move and End or Cancel change it while it is live, and
 * BeginFrame drops the finished ones and readies the rest for the new frame.
 */
#include "platform/input/Touchscreen.h"

#include <algorithm>

namespace platform
{

const Touch* Touchscreen::Find(int aFingerId) const
{
    for (const Touch& touch : pTouches)
        if (touch.fingerId == aFingerId)
            return &touch;
    return nullptr;
}

// Skips finished touches still listed for this frame, so a late Move, End or Cancel cannot alter
// them.
Touch* Touchscreen::FindLive(int aFingerId)
{
    for (Touch& touch : pTouches)
        if (touch.fingerId == aFingerId && touch.phase != TouchPhase::Ended &&
            touch.phase != TouchPhase::Canceled)
            return &touch;
    return nullptr;
}

void Touchscreen::Begin(int aFingerId, Vector2 aPosition)
{
    if (FindLive(aFingerId) != nullptr)
    {
        // A second down without an up: the finger moved there.
        Move(aFingerId, aPosition);
        return;
    }
    // A finger that ended earlier in this frame and touches again starts a new touch.
    pTouches.erase(std::remove_if(pTouches.begin(), pTouches.end(),
                                  [&](const Touch& t) { return t.fingerId == aFingerId; }),
                   pTouches.end());
    // Added at the end, so a finger that touches again goes behind those already down.
    Touch touch;
    touch.fingerId = aFingerId;
    touch.position = aPosition;
    touch.phase = TouchPhase::Began;
    touch.began = true;
    pTouches.push_back(touch);
}

void Touchscreen::Move(int aFingerId, Vector2 aPosition)
{
    Touch* touch = FindLive(aFingerId);
    if (touch == nullptr)
        return;
    // Several moves in a frame add up: (10, 10) to (14, 10) to (14, 13) gives (4, 3).
    touch->deltaPosition += aPosition - touch->position;
    touch->position = aPosition;
    // A touch that moves in its first frame keeps reading Began, so its start is not hidden.
    if (touch->phase != TouchPhase::Began)
        touch->phase = TouchPhase::Moved;
}

void Touchscreen::End(int aFingerId)
{
    if (Touch* touch = FindLive(aFingerId))
        touch->phase = TouchPhase::Ended;
}

void Touchscreen::Cancel(int aFingerId)
{
    if (Touch* touch = FindLive(aFingerId))
        touch->phase = TouchPhase::Canceled;
}

void Touchscreen::BeginFrame(int64_t aFrame)
{
    pTouches.erase(std::remove_if(pTouches.begin(), pTouches.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   pTouches.end());
    // Only live touches are left here; each reads Stationary until a Move arrives.
    for (Touch& touch : pTouches)
    {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::zero;
        touch.began = false;
    }
}

void Touchscreen::Reset()
{
    pTouches.clear();
}

} // namespace platform
