#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"

#include <cstdint>
#include <functional>
#include <string>

// The on-screen thumb stick of touch builds. It re-centres where the finger lands, eases its knob (its own
// rectangle) toward the finger, feeds two named virtual axes, returns to its rest position when released
// and can turn a double tap into a camera reset. Positions are screen pixels.
class MobileJoystick : public platform::Behaviour,
                       public platform::PointerDownHandler,
                       public platform::PointerUpHandler,
                       public platform::DragHandler
{
    DROVIK_COMPONENT(MobileJoystick, platform::Behaviour)

    enum class AxisOption : int32_t
    {
        Both = 0,
        OnlyHorizontal = 1,
        OnlyVertical = 2,
    };

    int MovementRange = 100; // largest distance of the knob from the touch centre
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    bool lerp = true;            // ease the knob toward its target instead of jumping
    float lerpFactor = 0.0f;     // current easing weight, 0..1
    float lerpMultiplier = 7.5f; // growth of lerpFactor per second of game time
    bool onTouch = false;        // a finger is down on the stick
    bool onJoystickDrag = false; // the knob is away from rest (held, or returning)
    // The last drag event, replayed every frame while the finger is down.
    platform::PointerEventData storedData;
    float x = 0.0f; // last value sent to the horizontal axis
    float y = 0.0f; // last value sent to the vertical axis
    bool allowDoubleTap = false;
    bool doubleTap = false;
    float tapTimer = 0.0f; // seconds left in which a second tap counts
    float tapLimit = 0.3f;
    platform::Vector3 m_StartPos; // rest position on screen
    platform::Vector3 m_TouchPos; // centre of the current touch
    bool m_UseX = false;
    bool m_UseY = false;
    // The registered virtual axes, by name (empty when not driven).
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;

    // Whether the player character is in a vehicle (a double tap then leaves the camera alone). Filled in
    // by the player character's code; unset reads "on foot".
    static inline std::function<bool()> playerInVehicle;

    // Takes the stick's current screen position as its rest position.
    void SetStartPosition();

    void OnPointerDown(const platform::PointerEventData& anEvent) override;
    void OnPointerUp(const platform::PointerEventData& anEvent) override;
    void OnDrag(const platform::PointerEventData& anEvent) override;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void DragStep(const platform::PointerEventData& anEvent, bool anUpdateAxes);
    void UpdateVirtualAxes(const platform::Vector3& aPosition);
    platform::Vector3 StickPosition() const;
    void MoveStick(const platform::Vector3& aPosition);
};

namespace platform
{
template <> const EnumInfo& EnumInfoOf<MobileJoystick::AxisOption>();
}
