/*
 * Connects emitters and listeners to the engine's frame. Registering one joins the system to the
 * running engine; from then on BeginFrame advances playback, and EndFrame gathers the listener and
 * the playing emitters into one AudioFrame for the output. Velocities come from the positions
 * remembered at the previous EndFrame. The lists hold raw pointers that the components add and
 * remove themselves.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace platform
{

const AudioVoice* SilentAudioOutput::Find(const AudioSource* aSource) const
{
    // Id 0 means the emitter was never registered, so it cannot have a voice.
    if (aSource == nullptr || aSource->VoiceId() == 0)
        return nullptr;
    for (const AudioVoice& voice : lastFrame.voices)
        if (voice.id == aSource->VoiceId())
            return &voice;
    return nullptr;
}

AudioSystem& AudioSystem::Get()
{
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem() : pOutput(std::make_unique<SilentAudioOutput>()) {}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> anOutput)
{
    // There is an output at all times, which lets EndFrame submit without a null check.
    pOutput = anOutput ? std::move(anOutput) : std::make_unique<SilentAudioOutput>();
    Join();
}

void AudioSystem::Join()
{
    Engine* engine = Engine::Current();
    if (engine == nullptr)
        return;
    // Runs once per engine. Emitters and listeners already in the lists stay there; the volume,
    // the listener history and the clip cache are reset.
    if (engine != pEngine)
    {
        // Another run: its sounds start from a clean slate.
        pEngine = engine;
        masterVolume = 1.0f;
        pHadListener = false;
        AudioClip::ClearCache();
        engine->AddShutdownAction(
            [this, engine]
            {
                // Forgetting the engine matters because a later one could be created at the same
                // address and pass for the old one. The comparison keeps a late shutdown from
                // clearing a newer engine.
                if (pEngine == engine)
                    pEngine = nullptr;
            });
    }
    engine->AddSystem(this); // no-op once joined
}

void AudioSystem::Register(AudioSource* aSource)
{
    Join();
    static uint64_t nextId = 1;
    // Ids count up from 1 and are not reused; an emitter keeps its id when it registers again.
    if (aSource->pId == 0)
        aSource->pId = nextId++;
    // Awake, OnEnable and Play all register, so repeats must not add a second entry, which would
    // advance the emitter twice a frame.
    if (std::find(pSources.begin(), pSources.end(), aSource) == pSources.end())
        pSources.push_back(aSource);
}

void AudioSystem::Unregister(AudioSource* aSource)
{
    pSources.erase(std::remove(pSources.begin(), pSources.end(), aSource), pSources.end());
}

void AudioSystem::Register(AudioListener* aListener)
{
    Join();
    if (std::find(pListeners.begin(), pListeners.end(), aListener) == pListeners.end())
        pListeners.push_back(aListener);
}

void AudioSystem::Unregister(AudioListener* aListener)
{
    pListeners.erase(std::remove(pListeners.begin(), pListeners.end(), aListener), pListeners.end());
}

void AudioSystem::BeginFrame()
{
    Engine* engine = Engine::Current();
    if (engine == nullptr)
        return;
    const double step = engine->GetTime().unscaledDeltaTime;
    // Walks a copy, so a change to the list during the loop cannot invalidate the iteration.
    for (AudioSource* source : std::vector<AudioSource*>(pSources))
        source->Advance(step);
}

void AudioSystem::EndFrame()
{
    Engine* engine = Engine::Current();
    if (engine == nullptr)
        return;
    const float step = engine->GetTime().unscaledDeltaTime;
    AudioFrame frame;
    frame.frame = engine->GetTime().frameCount;
    frame.masterVolume = masterVolume;
    if (AudioListener* listener = AudioListener::Active())
    {
        const Transform* t = listener->GetTransform();
        frame.hasListener = true;
        frame.listenerPosition = t->GetPosition();
        frame.listenerRotation = t->GetRotation();
        // Needs a position from the previous frame and a nonzero step to divide by. Moving 0.5
        // units in 0.02 seconds gives 25 units per second.
        if (pHadListener && step > 0.0f)
            frame.listenerVelocity = (frame.listenerPosition - pLastListenerPosition) / step;
        pLastListenerPosition = frame.listenerPosition;
        pHadListener = true;
    }
    else
        pHadListener = false;

    for (AudioSource* source : pSources)
    {
        const Vector3 position = source->GetTransform()->GetPosition();
        Vector3 velocity;
        if (source->pHasLastPosition && step > 0.0f)
            velocity = (position - source->pLastPosition) / step;
        // Updated before the check below, so silent emitters are tracked too and a sound that
        // starts later has a correct velocity at once.
        source->pLastPosition = position;
        source->pHasLastPosition = true;
        // A paused emitter still counts as playing and is sent with its paused flag; leaving it
        // out would tell the output that it had stopped.
        if (!source->pPlaying || !source->pClip || !source->IsActiveAndEnabled())
            continue;
        AudioVoice voice;
        voice.id = source->pId;
        voice.generation = source->pPlayGeneration;
        // The voice shares ownership, so the clip lives as long as the output keeps the frame.
        voice.clip = source->pClip;
        voice.paused = source->pPaused;
        voice.time = source->pPosition;
        // A muted emitter keeps its voice at volume 0, so its playback time goes on.
        voice.volume = source->mute ? 0.0f : std::clamp(source->volume, 0.0f, 1.0f);
        voice.pitch = source->pitch;
        voice.loop = source->loop;
        voice.priority = source->priority;
        voice.spatialBlend = std::clamp(source->spatialBlend, 0.0f, 1.0f);
        voice.minDistance = source->minDistance;
        voice.maxDistance = source->maxDistance;
        voice.rolloffMode = source->rolloffMode;
        voice.dopplerLevel = source->dopplerLevel;
        voice.spread = source->spread;
        voice.position = position;
        voice.velocity = velocity;
        frame.voices.push_back(std::move(voice));
    }
    pOutput->Submit(frame);
}

} // namespace platform
