#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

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

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    int priority = 128; // 0 most important .. 256 least
    float spatialBlend = 0.0f; // 0 flat, 1 fully positional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float spread = 0.0f; // degrees
    // Content path of the clip for scene files ("Audio/SFX/Interface/Select_SFX"); loaded on creation.
    std::string clipPath;

    const std::shared_ptr<const AudioClip>& GetClip() const { return pClip; }
    void SetClip(std::shared_ptr<const AudioClip> aClip);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Seconds into the clip (real time, times pitch).
    float GetPlaybackTime() const;
    void SetPlaybackTime(float aSeconds);

    void CopyExtraState(const Component& aSource) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    std::shared_ptr<const AudioClip> pClip;
    bool pPlaying = false;
    bool pPaused = false;
    bool pResumeOnEnable = false;
    double pPosition = 0.0; // seconds into the clip
    unsigned pPlayGeneration = 0; // bumps on every Play so outputs restart their voice
};

} // namespace platform
