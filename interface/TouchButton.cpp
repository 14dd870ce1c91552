/*
 * Forwards press and exit to the interface controller, passing this object along to identify the
 * button. Without a controller both events are dropped.
 */
#include "interface/TouchButton.h"

#include "core/Scripts.h"
#include "interface/InterfaceScript.h"

DROVIK_REGISTER_COMPONENT(TouchButton, [](auto&) {});

void TouchButton::OnPointerDown(const platform::PointerEventData&)
{
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        interface->ButtonOnPointerDown(GetSceneObject());
}

void TouchButton::OnPointerExit(const platform::PointerEventData&)
{
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        interface->ButtonOnPointerExit(GetSceneObject());
}
