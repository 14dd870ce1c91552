#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform
{

// The ears of the scene: the output hears the world from this object. One should exist; another one
// that comes to life logs a warning and is not heard. The master volume applies to every sound.
class AudioListener : public Component
{
    DROVIK_COMPONENT(AudioListener, Component)

    static float Volume();
    static void SetVolume(float aVolume); // clamped to 0..1
    // The listener heard now: the first one enabled on an active object, or null.
    static AudioListener* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
