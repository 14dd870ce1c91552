/*
 * Pointer clicks and submits both funnel into one gated press, so listeners run only while the
 * button is enabled, active and interactable.
 */
#include "platform/ui/Button.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(Button, [](auto& t) { t.Field("onClick", &Button::onClick); });

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke(this);
}

void Button::OnPointerClick(const PointerEventData& anEvent)
{
    Press();
}

void Button::OnSubmit(const BaseEventData& anEvent)
{
    Press();
}

} // namespace platform
