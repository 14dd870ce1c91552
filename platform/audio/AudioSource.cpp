/*
 * Holds an emitter's playback state: whether it plays, is paused, and how far into the clip it is.
 * Play, Stop and the enable callbacks change that state, while the audio system moves it on
 * through Advance each frame and copies it into the output's frame. No sound is made here.
 * Disabling an emitter leaves it registered; only destruction takes it off the system's list.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace platform
{

AudioSource::~AudioSource()
{
    // The system holds raw pointers, so none may outlive the emitter. OnDestroy does the same, and
    // a second removal finds nothing to erase.
    AudioSystem::Get().Unregister(this);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> aClip)
{
    // Setting the clip already in use leaves playback running.
    if (aClip != pClip && pPlaying)
        Stop();
    pClip = std::move(aClip);
}

void AudioSource::Play()
{
    if (!IsActiveAndEnabled())
    {
        pStartOnEnable = loop;
        return;
    }
    AudioSystem::Get().Register(this);
    pPlaying = true;
    pPaused = false;
    pPosition = 0.0;
    // Lets an output tell a restart from continued playback even when the clip is the same.
    ++pPlayGeneration;
}

void AudioSource::Stop()
{
    pPlaying = false;
    pPaused = false;
    pPosition = 0.0;
    pStartOnEnable = false;
}

void AudioSource::Pause()
{
    if (pPlaying)
        pPaused = true;
}

void AudioSource::UnPause()
{
    pPaused = false;
}

void AudioSource::SetPlaybackTime(float aSeconds)
{
    // Without a clip the length is 0, so the position becomes 0. The generation stays as it is,
    // since this is a seek and not a start.
    const double length = pClip ? pClip->Length() : 0.0;
    pPosition = std::clamp(static_cast<double>(aSeconds), 0.0, length);
}

void AudioSource::Advance(double aRealSeconds)
{
    if (!pPlaying || pPaused)
        return;
    const double length = pClip ? pClip->Length() : 0.0;
    // Playing without a clip, or with an empty one, ends here; this also keeps fmod below from
    // dividing by zero.
    if (length <= 0.0)
    {
        pPlaying = false;
        pPosition = 0.0;
        return;
    }
    // A negative pitch counts as 0 and holds the position instead of running backwards.
    pPosition += aRealSeconds * std::max(0.0f, pitch);
    if (pPosition < length)
        return;
    // Keeps the overshoot so that loops stay in time: 2.2 seconds into a 2-second clip becomes
    // 0.2.
    if (loop)
        pPosition = std::fmod(pPosition, length);
    else
    {
        pPlaying = false;
        pPosition = 0.0;
    }
}

void AudioSource::CopyExtraState(const Component& aSource)
{
    // Shares the clip only; whether the other emitter is playing, and where, is not carried over.
    if (const auto* other = dynamic_cast<const AudioSource*>(&aSource))
        pClip = other->pClip;
}

void AudioSource::Awake()
{
    // A clip that is already set takes precedence over clipPath.
    if (!pClip && !clipPath.empty())
    {
        std::string reason;
        pClip = AudioClip::Load(clipPath, &reason);
        if (!pClip)
            Log::Warning("[AudioSource] Sound not found: " + clipPath + " (on " + GetSceneObject()->Path() +
                         ": " + reason + ")");
    }
    AudioSystem::Get().Register(this);
}

void AudioSource::OnEnable()
{
    AudioSystem::Get().Register(this);
    // playOnAwake applies on every enable, not just the first.
    if (pStartOnEnable || (playOnAwake && pClip))
    {
        // Cleared before Play, which may set it again if the emitter turns out not to be active.
        pStartOnEnable = false;
        Play();
    }
}

void AudioSource::OnDisable()
{
    // A looping sound switched off sounds again when switched back on; a one-shot is over.
    pStartOnEnable = pPlaying && loop;
    // A paused loop also counts as playing above, so it comes back unpaused and from its
    // beginning.
    pPlaying = false;
    pPaused = false;
    pPosition = 0.0;
}

void AudioSource::OnDestroy()
{
    AudioSystem::Get().Unregister(this);
}

template <> const EnumInfo& EnumInfoOf<AudioRolloffMode>()
{
    // The numbers must match the order of the enumerators in AudioRolloffMode.
    static EnumInfo info{"AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}}};
    return info;
}

// The clip itself is not a field; clipPath is, and Awake turns it into a clip.
DROVIK_REGISTER_COMPONENT(AudioSource,
                          [](auto& t)
                          {
                              t.Field("volume", &AudioSource::volume);
                              t.Field("pitch", &AudioSource::pitch);
                              t.Field("loop", &AudioSource::loop);
                              t.Field("mute", &AudioSource::mute);
                              t.Field("playOnAwake", &AudioSource::playOnAwake);
                              t.Field("priority", &AudioSource::priority);
                              t.Field("spatialBlend", &AudioSource::spatialBlend);
                              t.Field("minDistance", &AudioSource::minDistance);
                              t.Field("maxDistance", &AudioSource::maxDistance);
                              t.Field("rolloffMode", &AudioSource::rolloffMode);
                              t.Field("dopplerLevel", &AudioSource::dopplerLevel);
                              t.Field("spread", &AudioSource::spread);
                              t.Field("clipPath", &AudioSource::clipPath);
                          });

} // namespace platform
