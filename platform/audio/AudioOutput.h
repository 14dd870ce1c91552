#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

class AudioClip;

// What one emitter sounds like at the end of a frame.
struct AudioVoice
{
    uint64_t id = 0;         // stable for the emitter's life
    unsigned generation = 0; // changes on every start from the beginning
    std::shared_ptr<const AudioClip> clip;
    bool paused = false;
    double time = 0.0;   // seconds into the clip
    float volume = 1.0f; // mute already applied (0 when muted)
    float pitch = 1.0f;
    bool loop = false;
    int priority = 128;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;
    Vector3 position;
    Vector3 velocity; // world units per real second
};

// The sound of one frame: the listener and every playing emitter.
struct AudioFrame
{
    int64_t frame = 0;
    bool hasListener = false;
    Vector3 listenerPosition;
    Quaternion listenerRotation;
    Vector3 listenerVelocity;
    float masterVolume = 1.0f;
    std::vector<AudioVoice> voices; // only emitters that are playing
};

// Where the sound goes. The engine hands it one frame at a time, after the late update; a voice
// missing from a frame has stopped.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual std::string Name() const = 0;
    virtual void Submit(const AudioFrame& aFrame) = 0;
};

// Plays nothing and keeps the last frame it was handed, for headless runs and tests.
class SilentAudioOutput final : public AudioOutput
{
public:
    std::string Name() const override { return "silent"; }
    void Submit(const AudioFrame& aFrame) override
    {
        lastFrame = aFrame;
        ++framesSubmitted;
    }
    // The voice of an emitter in the last frame, or null when it was not playing.
    const AudioVoice* Find(const AudioSource* aSource) const;

    AudioFrame lastFrame;
    int64_t framesSubmitted = 0;
};

} // namespace platform
