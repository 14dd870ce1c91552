#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

class AudioClip;

enum class AudioRolloffMode
{
    Logarithmic,
    Linear,
    Custom,
};

// An emitter: plays one clip from its object. Playback time runs in real time; the output reads the
// fields each frame, so changing them while playing takes effect at once.
class AudioSource : public Component
{
    DROVIK_COMPONENT(AudioSource, Component)
    ~AudioSource() override;

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    int priority = 128;        // 0 most important .. 256 least
    float spatialBlend = 0.0f; // 0 flat, 1 fully positional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float spread = 0.0f; // degrees
    // Content path of the clip for scene files ("Audio/SFX/Interface/Select_SFX"); loaded on creation.
    std::string clipPath;

    const std::shared_ptr<const AudioClip>& GetClip() const { return pClip; }
    // A different clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> aClip);

    // Starts the clip from its beginning. On a disabled emitter (or an inactive object) a looping
    // clip waits and starts when the emitter is enabled; a one-shot one is dropped.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused. A clip that does not loop stops by itself at its end.
    bool IsPlaying() const { return pPlaying && !pPaused; }
    bool IsPaused() const { return pPlaying && pPaused; }
    // Seconds into the clip: real time times pitch since it started.
    float GetPlaybackTime() const { return static_cast<float>(pPosition); }
    void SetPlaybackTime(float aSeconds);
    // Bumps on every start from the beginning, so outputs restart their voice.
    unsigned PlayGeneration() const { return pPlayGeneration; }
    // Names this emitter's voice in the output's frames.
    uint64_t VoiceId() const { return pId; }

    void CopyExtraState(const Component& aSource) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    // Moves playback on by aRealSeconds.
    void Advance(double aRealSeconds);

    std::shared_ptr<const AudioClip> pClip;
    bool pPlaying = false;
    bool pPaused = false;
    bool pStartOnEnable = false; // a looping clip that was playing (or asked to) while disabled
    double pPosition = 0.0;
    unsigned pPlayGeneration = 0;
    uint64_t pId = 0;
    Vector3 pLastPosition; // for the Doppler velocity
    bool pHasLastPosition = false;
};

} // namespace platform
