/*
 * Keeps the audio system's list of listeners in step with which ones are enabled, and picks the
 * first active one as the one heard; the master volume lives in the system, so it does not depend
 * on a listener existing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fmt/format.h>

namespace platform
{

float AudioListener::Volume()
{
    return AudioSystem::Get().masterVolume;
}

void AudioListener::SetVolume(float aVolume)
{
    AudioSystem::Get().masterVolume = std::clamp(aVolume, 0.0f, 1.0f);
}

AudioListener* AudioListener::Active()
{
    // The list is in order of enabling, so a listener switched off and on again goes to the back.
    for (AudioListener* listener : AudioSystem::Get().Listeners())
        if (listener->IsActiveAndEnabled())
            return listener;
    return nullptr;
}

void AudioListener::OnEnable()
{
    AudioSystem& system = AudioSystem::Get();
    // Registered before the count, so that this listener is in the list being counted.
    system.Register(this);
    const auto heard = std::count_if(system.Listeners().begin(), system.Listeners().end(),
                                     [](const AudioListener* l) { return l->IsActiveAndEnabled(); });
    if (heard > 1)
        Log::Warning(
            fmt::format("[AudioListener] There are {} audio listeners in the scene. Please ensure there is "
                        "always exactly one audio listener in the scene.",
                        heard));
}

void AudioListener::OnDisable()
{
    AudioSystem::Get().Unregister(this);
}

DROVIK_REGISTER_COMPONENT(AudioListener, DROVIK_NO_FIELDS);

} // namespace platform
