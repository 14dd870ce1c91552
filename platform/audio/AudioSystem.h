#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <vector>

namespace platform
{

class AudioListener;
class AudioOutput;
class AudioSource;

// Advances every emitter's playback in real time at the start of each frame and hands the frame's
// sound to the output after the late update. One serves the running engine; it joins the engine's
// frame when the first emitter or listener appears, and starts over with another engine.
class AudioSystem final : public EngineSystem
{
public:
    static AudioSystem& Get();

    // Replaces the output (null: silent). The default output is silent.
    void SetOutput(std::unique_ptr<AudioOutput> anOutput);
    AudioOutput& Output() { return *pOutput; }

    const std::vector<AudioSource*>& Sources() const { return pSources; }
    const std::vector<AudioListener*>& Listeners() const { return pListeners; }

    // Internal to the emitters and listeners.
    void Register(AudioSource* aSource);
    void Unregister(AudioSource* aSource);
    void Register(AudioListener* aListener);
    void Unregister(AudioListener* aListener);
    float masterVolume = 1.0f;

    void BeginFrame() override;
    void EndFrame() override;

private:
    AudioSystem();
    void Join();

    std::unique_ptr<AudioOutput> pOutput;
    std::vector<AudioSource*> pSources;
    std::vector<AudioListener*> pListeners;
    Engine* pEngine = nullptr;
    Vector3 pLastListenerPosition;
    bool pHadListener = false;
};

} // namespace platform
