#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

// The letterbox bars of a cinematic shot: sliding in when it starts and out when it ends.
class OverlayPanel : public platform::Behaviour
{
    DROVIK_COMPONENT(OverlayPanel, platform::Behaviour)

    platform::Ref<platform::SceneObject> barsIn;
    platform::Ref<platform::SceneObject> barsInTop;
    platform::Ref<platform::SceneObject> barsInBottom;
    platform::Ref<platform::SceneObject> barsOut;
    platform::Ref<platform::SceneObject> barsOutTop;
    platform::Ref<platform::SceneObject> barsOutBottom;

    // "BarsIn" or "BarsOut"; anything else is only logged.
    void ActivateOverlay(const std::string& aType);
};
