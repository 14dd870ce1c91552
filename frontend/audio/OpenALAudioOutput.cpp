/*
 * Plays the audio system's voices through OpenAL, or stands in with an output that cannot be
 * opened when the build lacks it. InstallAudioOutput opens the default device and hands the output
 * to the audio system, or installs none. From then on each Submit receives a whole frame of voices
 * and brings the OpenAL sources in line with it: new ones are created, changed ones restarted,
 * absent ones released. Sample buffers are cached per clip and shared between voices. OpenAL calls
 * act on the current context, so Submit selects its own first.
 */
#include "frontend/audio/OpenALAudioOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#if DROVIK_HAVE_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace frontend
{

using platform::AudioClip;
using platform::AudioFrame;
using platform::AudioVoice;
using platform::Quaternion;
using platform::Vector3;

#if DROVIK_HAVE_OPENAL

namespace
{
// Our world is left-handed with z forward; OpenAL's is right-handed with -z forward.
void ToAl(const Vector3& aVector, ALfloat* anOut)
{
    anOut[0] = aVector.x;
    anOut[1] = aVector.y;
    // Negating one axis switches handedness: (1, 2, 3) becomes (1, 2, -3), so a sound ahead of the
    // listener stays ahead.
    anOut[2] = -aVector.z;
}
} // namespace

// Owns the device, the context and everything created in them. Open fills it step by step, and the
// destructor copes with a half-filled one, so a failed Open only has to return.
struct OpenALAudioOutput::Impl
{
    struct Buffer
    {
        // Weak, so the cache does not keep a clip alive and can tell a living clip from a dead one
        // whose address is still the map's key.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    struct Voice
    {
        ALuint source = 0;
        // Generation and clip of the last start; a difference from the submitted state means the
        // voice must start anew.
        unsigned generation = 0;
        // Only compared, never dereferenced, as the clip may be gone.
        const AudioClip* clip = nullptr;
        bool paused = false;
        bool seen = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    bool perSourceModel = false;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::unordered_map<uint64_t, Voice> voices;
    int64_t submits = 0;

    ~Impl()
    {
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
        // source. The context is then released before it is destroyed, and the device closes last.
        for (auto& [id, voice] : voices)
        {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
        for (auto& [clip, buffer] : buffers)
            alDeleteBuffers(1, &buffer.buffer);
        alcMakeContextCurrent(nullptr);
        if (context != nullptr)
            alcDestroyContext(context);
        if (device != nullptr)
            alcCloseDevice(device);
    }

    // Returns the clip's buffer, uploading the samples on first use. OpenAL copies the data, and
    // the size is in bytes: 2000 samples of 16 bits make 4000.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& aClip)
    {
        auto it = buffers.find(aClip.get());
        if (it != buffers.end() && !it->second.clip.expired())
            return it->second.buffer;
        if (it != buffers.end())
        {
            // The address was reused by another clip: drop the old buffer first.
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        Buffer b;
        b.clip = aClip;
        alGenBuffers(1, &b.buffer);
        const auto& samples = aClip->Samples();
        alBufferData(b.buffer, aClip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), aClip->Frequency());
        buffers.emplace(aClip.get(), b);
        return b.buffer;
    }

    // Writes a voice's full state to its source. Submit calls it for every voice it keeps, each
    // frame, so moving sounds and volume changes need no tracking.
    void Place(const Voice& aVoice, const AudioVoice& aState, const AudioFrame& aFrame)
    {
        const ALuint s = aVoice.source;
        alSourcef(s, AL_GAIN, aState.volume);
        // OpenAL needs a pitch above zero: 0 becomes 0.01, and 5 is cut to 3.
        alSourcef(s, AL_PITCH, std::clamp(aState.pitch, 0.01f, 3.0f));
        alSourcei(s, AL_LOOPING, aState.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, aState.minDistance));
        // The maximum never falls below the minimum: 5 and 2 give 5.
        alSourcef(s, AL_MAX_DISTANCE, std::max(aState.minDistance, aState.maxDistance));
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        // Without the extension, all sources share the inverse model set in Open, whatever their
        // rolloff mode.
        if (perSourceModel)
            alSourcei(s, AL_DISTANCE_MODEL,
                      aState.rolloffMode == platform::AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                                               : AL_INVERSE_DISTANCE_CLAMPED);
        // Everything is placed relative to the listener, so the spatial blend can pull a sound
        // toward the listener's head (0 = flat, 1 = at its place in the world).
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        Vector3 offset;
        Vector3 velocity;
        if (aFrame.hasListener)
        {
            // The inverse rotation expresses world offsets in the listener's own axes, matching
            // the fixed listener that Submit sets up.
            const Quaternion toListener = Quaternion::Inverse(aFrame.listenerRotation);
            offset = toListener * (aState.position - aFrame.listenerPosition);
            velocity = toListener * (aState.velocity - aFrame.listenerVelocity);
        }
        const float blend = aState.spatialBlend;
        ALfloat p[3];
        // A sound 10 units straight ahead with blend 0.5 is placed 5 units ahead, at z = -5 for
        // OpenAL.
        ToAl(offset * blend, p);
        alSourcefv(s, AL_POSITION, p);
        ALfloat v[3];
        ToAl(velocity * (blend * std::max(0.0f, aState.dopplerLevel)), v);
        alSourcefv(s, AL_VELOCITY, v);
    }

    void Submit(const AudioFrame& aFrame)
    {
        alcMakeContextCurrent(context);
        alListenerf(AL_GAIN, aFrame.masterVolume);
        // The listener stays at the origin, looking along -z with y up; its real position,
        // rotation and velocity are already taken out in Place.
        const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
        const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
        alListenerfv(AL_POSITION, origin);
        alListenerfv(AL_VELOCITY, origin);
        alListenerfv(AL_ORIENTATION, orientation);

        // Marks all voices as absent; those the frame still contains are marked again below, and
        // the rest are released after the loop.
        for (auto& [id, voice] : voices)
            voice.seen = false;
        for (const AudioVoice& state : aFrame.voices)
        {
            // A voice without a clip stays unmarked, so a source it held before is released below.
            if (!state.clip)
                continue;
            auto it = voices.find(state.id);
            if (it == voices.end())
            {
                Voice fresh;
                alGenSources(1, &fresh.source);
                if (alGetError() != AL_NO_ERROR)
                    continue; // out of voices: this one stays silent
                // Any generation other than the submitted one makes the check below start the new
                // voice.
                fresh.generation = state.generation - 1;
                it = voices.emplace(state.id, fresh).first;
            }
            Voice& voice = it->second;
            voice.seen = true;
            // Placed before it starts, so the first samples already play at the right volume and
            // position.
            Place(voice, state, aFrame);
            if (voice.generation != state.generation || voice.clip != state.clip.get())
            {
                // OpenAL does not allow the buffer of a playing or paused source to be changed, so
                // it is stopped first. The offset refers to the attached buffer and therefore
                // follows it.
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(state.clip)));
                alSourcef(voice.source, AL_SEC_OFFSET, static_cast<ALfloat>(state.time));
                alSourcePlay(voice.source);
                voice.generation = state.generation;
                voice.clip = state.clip.get();
                // The source is now playing; if the voice is submitted as paused, the next check
                // pauses it straight away.
                voice.paused = false;
            }
            if (state.paused != voice.paused)
            {
                if (state.paused)
                    alSourcePause(voice.source);
                else
                    alSourcePlay(voice.source);
                voice.paused = state.paused;
            }
        }
        for (auto it = voices.begin(); it != voices.end();)
        {
            if (it->second.seen)
            {
                ++it;
                continue;
            }
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            it = voices.erase(it);
        }
        // Now and then, free the buffers of clips nobody holds any more.
        if (++submits % 300 == 0)
            for (auto it = buffers.begin(); it != buffers.end();)
            {
                // A buffer still attached to a voice's source cannot be deleted. Ended voices were
                // removed just above, so they no longer count.
                const bool used = std::any_of(voices.begin(), voices.end(),
                                              [&](const auto& v) { return v.second.clip == it->first; });
                if (it->second.clip.expired() && !used)
                {
                    alDeleteBuffers(1, &it->second.buffer);
                    it = buffers.erase(it);
                }
                else
                    ++it;
            }
        alGetError(); // a failed call above affects one voice only; do not let it linger
    }
};

std::unique_ptr<OpenALAudioOutput> OpenALAudioOutput::Open(std::string* aReason)
{
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (impl->device == nullptr)
    {
        if (aReason != nullptr)
            *aReason = "no sound device could be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    // Being current matters beyond this check: the extension query and the settings below act on
    // the current context.
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE)
    {
        if (aReason != nullptr)
            *aReason = "the sound device refused a context";
        return nullptr;
    }
    if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER))
        impl->deviceName = name;
    impl->perSourceModel = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
    if (impl->perSourceModel)
        alEnable(AL_SOURCE_DISTANCE_MODEL);
    // The model for sources when the per-source extension is absent; Place overrides it per source
    // when present.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(1.0f);
    return std::unique_ptr<OpenALAudioOutput>(new OpenALAudioOutput(std::move(impl)));
}

OpenALAudioOutput::OpenALAudioOutput(std::unique_ptr<Impl> anImpl) : pImpl(std::move(anImpl)) {}

// Defaulted here rather than in the class, because destroying the unique_ptr needs the complete
// Impl.
OpenALAudioOutput::~OpenALAudioOutput() = default;

std::string OpenALAudioOutput::Name() const
{
    return "OpenAL Soft (" + pImpl->deviceName + ")";
}

void OpenALAudioOutput::Submit(const AudioFrame& aFrame)
{
    pImpl->Submit(aFrame);
}

// Counts voices holding a source after the last Submit, which can be fewer than were submitted.
int OpenALAudioOutput::VoiceCount() const
{
    return static_cast<int>(pImpl->voices.size());
}

#else

// Empty, but it completes the type that the unique_ptr member needs for its destructor.
struct OpenALAudioOutput::Impl
{
};

std::unique_ptr<OpenALAudioOutput> OpenALAudioOutput::Open(std::string* aReason)
{
    if (aReason != nullptr)
        *aReason = "this build has no OpenAL";
    return nullptr;
}

OpenALAudioOutput::OpenALAudioOutput(std::unique_ptr<Impl> anImpl) : pImpl(std::move(anImpl)) {}
OpenALAudioOutput::~OpenALAudioOutput() = default;
std::string OpenALAudioOutput::Name() const
{
    return "none";
}
void OpenALAudioOutput::Submit(const AudioFrame&) {}
int OpenALAudioOutput::VoiceCount() const
{
    return 0;
}

#endif

// Returns true only when a device output was installed. Otherwise the output is set to null, which
// also replaces an earlier one.
bool InstallAudioOutput(bool aTryDevice)
{
    platform::AudioSystem& audio = platform::AudioSystem::Get();
    if (aTryDevice)
    {
        std::string reason;
        if (auto output = OpenALAudioOutput::Open(&reason))
        {
            // The name is read before the move, which leaves output empty.
            platform::Log::Info("[Audio] Sound output: " + output->Name());
            audio.SetOutput(std::move(output));
            return true;
        }
        platform::Log::Info("[Audio] No sound output (" + reason + "); the game runs silent.");
    }
    audio.SetOutput(nullptr);
    return false;
}

} // namespace frontend
