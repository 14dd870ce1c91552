#pragma once

#include "platform/ui/EventHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform
{

// A selectable that calls its click listeners when pressed and released on it, or submitted while
// selected; only while it is enabled, on an active object and interactable.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler
{
    DROVIK_COMPONENT(Button, Selectable)

    UIEvent onClick;

    // Clicks it as a pointer would.
    void Press();

    void OnPointerClick(const PointerEventData& anEvent) override;
    void OnSubmit(const BaseEventData& anEvent) override;
};

} // namespace platform
