#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace frontend
{

// Plays the engine's sound through OpenAL Soft: one voice per emitter, positioned relative to the
// listener (scaled by the emitter's spatial blend), with distance roll-off, Doppler, pitch, looping
// and mute.
class OpenALAudioOutput final : public platform::AudioOutput
{
public:
    // Null with the reason in aReason when no sound device opens.
    static std::unique_ptr<OpenALAudioOutput> Open(std::string* aReason);
    ~OpenALAudioOutput() override;
    OpenALAudioOutput(const OpenALAudioOutput&) = delete;
    OpenALAudioOutput& operator=(const OpenALAudioOutput&) = delete;

    std::string Name() const override;
    void Submit(const platform::AudioFrame& aFrame) override;

    // Voices sounding now (for tests and the run summary).
    int VoiceCount() const;

private:
    struct Impl;
    explicit OpenALAudioOutput(std::unique_ptr<Impl> anImpl);
    std::unique_ptr<Impl> pImpl;
};

// Chooses the output of a run: OpenAL Soft when aTryDevice is set and a sound device opens;
// otherwise the silent output, saying so in one log line. Returns true when a device plays.
bool InstallAudioOutput(bool aTryDevice);

} // namespace frontend
