#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

// Plays every sound of the game: flat effects on "GameAudio", positional effects bound to world
// objects, and music. Keeps the emitters it started so they can be muted, stopped, found and
// re-levelled by name. A plain object made once at start-up; the level script calls Update.
class AudioManager
{
public:
    using Source = platform::Ref<platform::AudioSource>;

    static constexpr int LIST_CLEAN_TIME = 60;
    // Carries the listener and every flat emitter; survives scene loads.
    static platform::Ref<platform::SceneObject> gameAudioObject;

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    std::vector<Source> effectsAudioSources; // oldest first
    std::vector<Source> musicAudioSources;   // oldest first

    // Flat effects. A name such as "Interface/Select" plays "Audio/SFX/Interface/Select_SFX".
    Source PlaySFX(const std::string& aSFXName);
    Source PlaySFX(const std::string& aSFXName, float aVolume);
    Source PlaySFX(const std::string& aSFXName, float aVolume, int aLoop);
    Source PlaySFX(const std::string& aBundle, const std::string& aSFXName);
    Source PlaySFX(const std::string& aBundle, const std::string& aSFXName, float aVolume);
    Source PlaySFX(const std::string& aBundle, const std::string& aSFXName, float aVolume, int aLoop);

    // Positional effects bound to an object, set up from a sound set of the shared settings.
    Source PlaySFX3D(const std::string& aSFXName, platform::SceneObject* anObjectToBindTo);
    Source PlaySFX3D(const std::string& aSFXName, platform::SceneObject* anObjectToBindTo,
                     const std::string& aSet);
    Source PlaySFX3D(const std::string& aBundle, const std::string& aSFXName,
                     platform::SceneObject* anObjectToBindTo, const std::string& aSet);

    // Music. "GameMusic" plays "Audio/Music/GameMusic_MSC", on "GameAudio" unless bound to an object.
    Source PlayMusic(const std::string& aMusicName);
    Source PlayMusic(const std::string& aMusicName, float aVolume);
    Source PlayMusic(const std::string& aMusicName, platform::SceneObject* anObjectToBindTo);
    Source PlayMusic(const std::string& aMusicName, float aVolume, int aLoop);
    Source PlayMusic(const std::string& aMusicName, float aVolume, int aLoop,
                     platform::SceneObject* anObjectToBindTo);
    Source PlayMusic(const std::string& aBundle, const std::string& aMusicName);
    Source PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume);
    Source PlayMusic(const std::string& aBundle, const std::string& aMusicName,
                     platform::SceneObject* anObjectToBindTo);
    Source PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume, int aLoop);
    Source PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume, int aLoop,
                     platform::SceneObject* anObjectToBindTo);

    void MuteSFX(bool aMuted);
    void MuteMusic(bool aMuted);
    void MuteAllAudio(bool aMuted);

    // aName is the clip's short name without suffix ("LowHealth"); only the newest match stops.
    void StopSFX(const std::string& aName);
    void StopMusic(const std::string& aName);
    void StopAllSFX();
    void StopAllMusic();
    void StopAllAudio();

    Source GetSFX(const std::string& aName);
    Source GetMusic(const std::string& aName);

    // The one newest emitter gets the stored volume times aVolume.
    void SetSFXVolume(const std::string& aName, float aVolume);
    void SetMusicVolume(const std::string& aName, float aVolume);
    // Every emitter gets aVolume as it is.
    void SetAllSFXVolume(float aVolume);
    void SetAllMusicVolume(float aVolume);

    void CleanAudioSourcesList();
    void LogAllAudio();

    // Per-frame step: the mute key and the list cleaning.
    void Update();

    // Adaptor until the interface controller exists: it installs this to reset its settings panel
    // when that panel is shown (the mute key changes what its buttons should show).
    static inline std::function<void()> resetShownSettingsPanel;
    // Adaptor until the level script exists: while this is set, a frame in which nobody called
    // Update runs it at the end of the frame, so the mute key works in every scene. The level
    // script clears it when it takes over; tests that step the manager themselves clear it too.
    static inline bool driveItself = true;

private:
    // "GameAudio", made again if something removed it (so a flat sound never lacks a carrier).
    platform::SceneObject* GameAudio();
    // Makes the emitter follow the loop count: loops when it is not 0, and unless it is negative,
    // is removed after (count + 1) plays of its clip.
    static void ApplyLoopRule(platform::AudioSource& aSource, int aLoop);
    static Source Newest(std::vector<Source>& aList, const std::string& aClipName);
    static void ForEachLive(std::vector<Source>& aList,
                            const std::function<void(platform::AudioSource&)>& anAction);
    static void DropDead(std::vector<Source>& aList);

    struct FallbackDriver;

    int pCleanLists = LIST_CLEAN_TIME;
    int64_t pLastUpdateFrame = -1;
    std::shared_ptr<FallbackDriver> pDriver;
};
