#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"

// On a touch button of the HUD: the finger's press and its leaving the button reach the interface
// controller, which holds and releases the button's virtual button; the click releases it too.
class TouchButton : public platform::Behaviour,
                    public platform::PointerDownHandler,
                    public platform::PointerExitHandler
{
    DROVIK_COMPONENT(TouchButton, platform::Behaviour)

    void OnPointerDown(const platform::PointerEventData& anEvent) override;
    void OnPointerExit(const platform::PointerEventData& anEvent) override;
};
