/*
 * Turns touches on an on-screen stick into values between -1 and 1 on up to two virtual axes. A
 * press sets the touch centre, and from then on DragStep does the work: it eases the knob toward
 * the finger, caps its distance from the centre and passes the result to UpdateVirtualAxes.
 * Presses and drags call it directly, while Update repeats it with the last stored event, so
 * easing goes on when the finger holds still. After release the same step runs toward the rest
 * position, and the axes return to zero on arrival.
 */
#include "interface/MobileJoystick.h"

#include "camera/CameraManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace platform
{
template <> const EnumInfo& EnumInfoOf<MobileJoystick::AxisOption>()
{
    static const EnumInfo info{"MobileJoystick.AxisOption",
                               {{"Both", 0}, {"OnlyHorizontal", 1}, {"OnlyVertical", 2}}};
    return info;
}
} // namespace platform

DROVIK_REGISTER_COMPONENT(MobileJoystick,
                          [](auto& t)
                          {
                              t.Field("MovementRange", &MobileJoystick::MovementRange);
                              t.Field("axesToUse", &MobileJoystick::axesToUse);
                              t.Field("horizontalAxisName", &MobileJoystick::horizontalAxisName);
                              t.Field("verticalAxisName", &MobileJoystick::verticalAxisName);
                              t.Field("lerp", &MobileJoystick::lerp);
                              t.Field("lerpFactor", &MobileJoystick::lerpFactor);
                              t.Field("lerpMultiplier", &MobileJoystick::lerpMultiplier);
                              t.Field("onTouch", &MobileJoystick::onTouch);
                              t.Field("onJoystickDrag", &MobileJoystick::onJoystickDrag);
                              t.Field("x", &MobileJoystick::x);
                              t.Field("y", &MobileJoystick::y);
                              t.Field("allowDoubleTap", &MobileJoystick::allowDoubleTap);
                              t.Field("doubleTap", &MobileJoystick::doubleTap);
                              t.Field("tapTimer", &MobileJoystick::tapTimer);
                              t.Field("tapLimit", &MobileJoystick::tapLimit);
                              t.Field("m_StartPos", &MobileJoystick::m_StartPos);
                              t.Field("m_TouchPos", &MobileJoystick::m_TouchPos);
                              t.Field("m_UseX", &MobileJoystick::m_UseX);
                              t.Field("m_UseY", &MobileJoystick::m_UseY);
                              t.Field("m_HorizontalVirtualAxis", &MobileJoystick::m_HorizontalVirtualAxis);
                              t.Field("m_VerticalVirtualAxis", &MobileJoystick::m_VerticalVirtualAxis);
                          });

namespace
{
// Within this many screen units of its rest position a returning knob is home.
constexpr float kHomeDistance = 1.0f;
} // namespace

// Prefers the RectTransform and falls back to the plain transform; MoveStick has to make the same
// choice, or reads and writes would disagree.
platform::Vector3 MobileJoystick::StickPosition() const
{
    if (platform::RectTransform* rect = GetSceneObject()->GetComponent<platform::RectTransform>())
        return rect->GetPosition();
    return GetTransform()->GetPosition();
}

void MobileJoystick::MoveStick(const platform::Vector3& aPosition)
{
    if (platform::RectTransform* rect = GetSceneObject()->GetComponent<platform::RectTransform>())
        rect->SetPosition(aPosition);
    else
        GetTransform()->SetPosition(aPosition);
}

void MobileJoystick::SetStartPosition()
{
    m_StartPos = StickPosition();
}

// Settles which axes are driven; a change of axesToUse takes effect at the next enable.
void MobileJoystick::OnEnable()
{
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX)
    {
        platform::VirtualInput::UnregisterAxis(horizontalAxisName);
        platform::VirtualInput::RegisterAxis(horizontalAxisName);
        // The registered name is kept apart from the editable field, so OnDisable removes the
        // right axis even if the field has changed since.
        m_HorizontalVirtualAxis = horizontalAxisName;
    }
    if (m_UseY)
    {
        platform::VirtualInput::UnregisterAxis(verticalAxisName);
        platform::VirtualInput::RegisterAxis(verticalAxisName);
        m_VerticalVirtualAxis = verticalAxisName;
    }
}

void MobileJoystick::Start()
{
    SetStartPosition();
}

void MobileJoystick::OnDisable()
{
    if (m_UseX && !m_HorizontalVirtualAxis.empty())
        platform::VirtualInput::UnregisterAxis(m_HorizontalVirtualAxis);
    if (m_UseY && !m_VerticalVirtualAxis.empty())
        platform::VirtualInput::UnregisterAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
}

// Centre and knob both go under the finger, so the press itself gives a zero offset and the driven
// axes start from 0.
void MobileJoystick::OnPointerDown(const platform::PointerEventData& anEvent)
{
    m_TouchPos = platform::Vector3(anEvent.position.x, anEvent.position.y, 0.0f);
    MoveStick(m_TouchPos);
    onTouch = true;
    onJoystickDrag = true;
    lerpFactor = 0.0f;
    DragStep(anEvent, true);
    // A timer still running from an earlier press makes this one a double tap. With allowDoubleTap
    // on and tapLimit 0.3, presses 0.2 seconds apart count and presses 0.4 apart do not.
    if (tapTimer > 0.0f)
        doubleTap = true;
    tapTimer = tapLimit;
}

// Leaves onJoystickDrag set, which is what makes Update carry the knob home, with the easing
// weight starting again from zero.
void MobileJoystick::OnPointerUp(const platform::PointerEventData& anEvent)
{
    onTouch = false;
    lerpFactor = 0.0f;
}

void MobileJoystick::OnDrag(const platform::PointerEventData& anEvent)
{
    DragStep(anEvent, true);
}

void MobileJoystick::DragStep(const platform::PointerEventData& anEvent, bool anUpdateAxes)
{
    // At 60 frames a second and a multiplier of 7.5 each call adds 0.125, so after eight calls the
    // weight is 1 and the knob sits on its target.
    lerpFactor = std::min(1.0f, lerpFactor + platform::Time::DeltaTime() * lerpMultiplier);
    storedData = anEvent;
    const platform::Vector3 current = StickPosition();
    const float weight = platform::Mathf::Clamp01(lerpFactor);
    platform::Vector3 offset;
    if (m_UseX)
    {
        const float target = std::trunc(anEvent.position.x - m_TouchPos.x);
        const float from = current.x - m_TouchPos.x;
        // Easing starts from where the knob is now: from 0 toward 80, a weight of 0.125 gives 10
        // and the next, 0.25, gives 27.5.
        offset.x = lerp ? from + (target - from) * weight : target;
    }
    if (m_UseY)
    {
        const float target = std::trunc(anEvent.position.y - m_TouchPos.y);
        const float from = current.y - m_TouchPos.y;
        offset.y = lerp ? from + (target - from) * weight : target;
    }
    // The limit applies to the combined length, not to each axis: with a range of 100, an offset
    // of (120, 90), 150 long, becomes (80, 60).
    const platform::Vector3 position =
        m_TouchPos + platform::Vector3::ClampMagnitude(offset, static_cast<float>(MovementRange));
    MoveStick(position);
    if (anUpdateAxes)
        UpdateVirtualAxes(position);
}

// Sends the offset from the touch centre as a share of the range: (80, 60) with range 100 gives
// 0.8 and 0.6. A zero range gives 0 instead of a division by zero.
void MobileJoystick::UpdateVirtualAxes(const platform::Vector3& aPosition)
{
    const float range = static_cast<float>(MovementRange);
    const float newX = range != 0.0f ? (aPosition.x - m_TouchPos.x) / range : 0.0f;
    const float newY = range != 0.0f ? (aPosition.y - m_TouchPos.y) / range : 0.0f;
    if (m_UseX)
    {
        x = newX;
        platform::VirtualInput::SetAxis(m_HorizontalVirtualAxis, x);
    }
    if (m_UseY)
    {
        y = newY;
        platform::VirtualInput::SetAxis(m_VerticalVirtualAxis, y);
    }
}

void MobileJoystick::Update()
{
    if (onJoystickDrag)
    {
        if (onTouch)
            DragStep(storedData, true);
        else
        {
            // With the centre at the rest position the target offset is zero, so the drag step
            // pulls the knob home. The axes hold their last values meanwhile.
            m_TouchPos = m_StartPos;
            platform::PointerEventData home = storedData;
            home.position = platform::Vector2(m_StartPos.x, m_StartPos.y);
            DragStep(home, false);
            // Close enough counts as arrived: the knob is put exactly at rest, and with centre and
            // position equal the driven axes become 0.
            if (platform::Vector3::Distance(StickPosition(), m_StartPos) <= kHomeDistance)
            {
                onJoystickDrag = false;
                m_TouchPos = m_StartPos;
                MoveStick(m_StartPos);
                UpdateVirtualAxes(m_StartPos);
            }
        }
    }
    if (allowDoubleTap)
    {
        if (tapTimer > 0.0f)
            tapTimer = std::max(0.0f, tapTimer - platform::Time::DeltaTime());
        if (doubleTap)
        {
            if (!(playerInVehicle && playerInVehicle()))
                CameraManager::UpdateSettings("Drovik");
            // Cleared in a vehicle as well, so the tap is not acted on later, once the player is
            // on foot.
            doubleTap = false;
        }
    }
}
