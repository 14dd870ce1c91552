#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>

union SDL_Event;
struct _SDL_GameController;

namespace frontend
{

// Turns the desktop's keyboard, mouse, text, touch and game-controller events into the engine's
// input events (queued, so they land in the next frame). Controllers are opened as they are plugged
// in and take the first free slot; unplugging frees the slot.
class SdlInput
{
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The drawable's size in pixels and drawable pixels per window pixel (high-density displays), for
    // turning window coordinates (top left origin) into the engine's screen pixels (bottom left).
    void SetSurface(int aDrawableWidth, int aDrawableHeight, float aScaleX, float aScaleY);

    // True when the event was an input event (and is now queued).
    bool Handle(const SDL_Event& anEvent);

private:
    void Connect(int aDeviceIndex);
    void Disconnect(int32_t anInstanceId);
    int SlotOf(int32_t anInstanceId) const;
    int FingerId(int64_t aTouchId, int64_t aFingerId, bool aCreate);
    float FlipY(float aWindowY) const;

    int pWidth = 1;
    int pHeight = 1;
    float pScaleX = 1.0f;
    float pScaleY = 1.0f;
    bool pControllersOn = false;
    struct Pad
    {
        _SDL_GameController* controller = nullptr;
        int32_t instanceId = -1;
    };
    std::array<Pad, 8> pPads{};
    std::map<std::pair<int64_t, int64_t>, int> pFingers;
};

} // namespace frontend
