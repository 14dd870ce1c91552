/*
 * Loads clips by name, plays each on an emitter component of its own and keeps references to those
 * emitters in two lists, one for effects and one for music. The short play forms feed one full
 * form per kind, which loads the clip, sets the emitter up, applies the loop rule, plays it and
 * appends it to its list. Mute, stop, volume and lookup calls walk these lists from the newest end
 * and drop dead entries as they meet them. Update handles the mute key and a periodic cleaning,
 * and a small engine system runs it in frames where nobody else did.
 */
#include "core/AudioManager.h"

#include "core/Data.h"
#include "core/UserData.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/Resources.h"

#include <algorithm>

using platform::AudioClip;
using platform::AudioSource;
using platform::Log;
using platform::SceneObject;
using Source = AudioManager::Source;

platform::Ref<SceneObject> AudioManager::gameAudioObject;

namespace
{
// The suffixes serve twice: they complete the file path when loading, and the lookups add them
// again because they compare with the clip's name. StopSFX("LowHealth") searches for
// "LowHealth_SFX".
const std::string kSfxSuffix = "_SFX";
const std::string kMusicSuffix = "_MSC";

bool Live(const Source& aSource)
{
    // An emitter counts as dead once its reference is empty, or once it or the object carrying it
    // is marked for destruction. The reference is tested first because the other two tests go
    // through it.
    return aSource && !aSource->IsPendingDestroy() && !aSource->GetSceneObject()->IsPendingDestroy();
}

// A named sound: "Audio/SFX/" + name + suffix, or from a bundle "Audio/" + name + suffix.
// The clip, or null with aWhy set to what follows the "not found" line: nothing for a missing file, the
// reader's reason for one that is there but is no usable WAV (a damaged install is not a missing sound).
std::shared_ptr<const AudioClip> LoadClip(const std::string& aBundle, const std::string& aName,
                                          const char* aFolder, const std::string& aSuffix, std::string& aWhy)
{
    // Adaptor: the bundle forms load through the loader's audio lookup, which reads "Audio/" + name;
    // the loader has no audio call yet, so the clip is read here from the same place.
    const std::string path = aBundle.empty() ? std::string("Audio/") + aFolder + "/" + aName + aSuffix
                                             : "Audio/" + aName + aSuffix;
    std::string reason;
    std::shared_ptr<const AudioClip> clip = AudioClip::Load(path, &reason);
    aWhy.clear();
    // Asked only after a failed load, to tell an unusable file from a missing one. PlaySFX3D
    // relies on aWhy staying empty for a missing file.
    if (!clip && platform::Resources::Exists(platform::ResourceKind::Audio(), path))
        aWhy = " (the file cannot be used: " + reason + ")";
    return clip;
}
} // namespace

// Runs the per-frame step at the end of a frame in which nobody else ran it (see driveItself).
struct AudioManager::FallbackDriver final : platform::EngineSystem
{
    AudioManager* manager = nullptr;
    // Set to null at engine shutdown, which tells the manager's destructor that there is no engine
    // left to unregister from.
    platform::Engine* engine = nullptr;

    void EndFrame() override
    {
        // The frame test prevents a second Update in one frame, which would see the same key
        // release again and switch the mute straight back.
        if (driveItself && manager->pLastUpdateFrame != platform::Time::FrameCount())
            manager->Update();
    }
};

AudioManager::AudioManager()
{
    pCleanLists = LIST_CLEAN_TIME;
    SceneObject* gameAudio = SceneObject::Create("GameAudio");
    gameAudio->AddComponent<platform::AudioListener>();
    platform::DontDestroyOnLoad(gameAudio);
    gameAudioObject = gameAudio;

    // Without a current engine no driver is made, and Update runs only when someone calls it.
    if (platform::Engine* engine = platform::Engine::Current())
    {
        pDriver = std::make_shared<FallbackDriver>();
        pDriver->manager = this;
        pDriver->engine = engine;
        // The engine receives a bare pointer; pDriver keeps the object alive, so the destructor
        // has to remove the system before pDriver goes.
        engine->AddSystem(pDriver.get());
        engine->AddShutdownAction(
            [weak = std::weak_ptr<FallbackDriver>(pDriver)]
            {
                if (auto driver = weak.lock())
                    driver->engine = nullptr;
            });
    }
}

AudioManager::~AudioManager()
{
    if (pDriver && pDriver->engine != nullptr)
        pDriver->engine->RemoveSystem(pDriver.get());
}

SceneObject* AudioManager::GameAudio()
{
    // An object already marked for destruction is replaced too, since a new emitter placed on it
    // would vanish with it.
    if (!gameAudioObject || gameAudioObject->IsPendingDestroy())
    {
        SceneObject* gameAudio = SceneObject::Create("GameAudio");
        gameAudio->AddComponent<platform::AudioListener>();
        platform::DontDestroyOnLoad(gameAudio);
        gameAudioObject = gameAudio;
    }
    return gameAudioObject.Get();
}

void AudioManager::ApplyLoopRule(AudioSource& aSource, int aLoop)
{
    aSource.loop = aLoop != 0;
    // The clip must be set before this call, as the lifetime comes from its length. For a 2 second
    // clip, a count of 0 plays once and is removed after 2 seconds, 2 loops and is removed after
    // 6, and -1 loops with no removal timer.
    if (aLoop >= 0 && aSource.GetClip())
        platform::Destroy(&aSource, static_cast<float>(aLoop + 1) * aSource.GetClip()->Length());
}

// ---- Flat effects -------------------------------------------------------------------------------

Source AudioManager::PlaySFX(const std::string& aSFXName)
{
    // An empty bundle name selects the plain "Audio/SFX/" folder. The other short forms fill in
    // the same defaults: volume 1 and loop count 0.
    return PlaySFX("", aSFXName, 1.0f, 0);
}

Source AudioManager::PlaySFX(const std::string& aSFXName, float aVolume)
{
    return PlaySFX("", aSFXName, aVolume, 0);
}

Source AudioManager::PlaySFX(const std::string& aSFXName, float aVolume, int aLoop)
{
    return PlaySFX("", aSFXName, aVolume, aLoop);
}

Source AudioManager::PlaySFX(const std::string& aBundle, const std::string& aSFXName)
{
    return PlaySFX(aBundle, aSFXName, 1.0f, 0);
}

Source AudioManager::PlaySFX(const std::string& aBundle, const std::string& aSFXName, float aVolume)
{
    return PlaySFX(aBundle, aSFXName, aVolume, 0);
}

Source AudioManager::PlaySFX(const std::string& aBundle, const std::string& aSFXName, float aVolume,
                             int aLoop)
{
    std::string why;
    auto clip = LoadClip(aBundle, aSFXName, "SFX", kSfxSuffix, why);
    if (!clip)
    {
        if (aBundle.empty())
            Log::Error("[AudioManager] SFX sound not found: Audio/SFX/" + aSFXName + kSfxSuffix + why);
        else
            Log::Error("[AudioManager] SFX sound not found in bundle " + aBundle + ": Audio/" + aSFXName +
                       kSfxSuffix + why);
        // Callers get an empty reference on failure and must test it before use.
        return {};
    }
    AudioSource* source = GameAudio()->AddComponent<AudioSource>();
    source->priority = 10;
    source->SetClip(clip);
    // The stored volume scales the requested one: 0.5 stored and 0.8 requested give 0.4.
    source->volume = Data::sfxVolume * aVolume;
    source->minDistance = 50.0f;
    source->dopplerLevel = 0.0f;
    // A muted sound is still started and listed, so a later MuteSFX(false) makes it audible
    // partway through.
    source->mute = !Data::sfx || Data::muteAllSound;
    ApplyLoopRule(*source, aLoop);
    source->Play();
    // Appending keeps the list oldest first, which Newest depends on.
    effectsAudioSources.emplace_back(source);
    return source;
}

// ---- Positional effects -------------------------------------------------------------------------

Source AudioManager::PlaySFX3D(const std::string& aSFXName, SceneObject* anObjectToBindTo)
{
    // The sound's own name doubles as the name of its set; without such a set, "Default" is used.
    return PlaySFX3D("", aSFXName, anObjectToBindTo, aSFXName);
}

Source AudioManager::PlaySFX3D(const std::string& aSFXName, SceneObject* anObjectToBindTo,
                               const std::string& aSet)
{
    return PlaySFX3D("", aSFXName, anObjectToBindTo, aSet);
}

Source AudioManager::PlaySFX3D(const std::string& aBundle, const std::string& aSFXName,
                               SceneObject* anObjectToBindTo, const std::string& aSet)
{
    if (anObjectToBindTo == nullptr)
        return {};
    // The shared settings must be loaded by now and hold "SoundSet", with a "Default" entry for
    // names that have no set of their own.
    const Dictionary& sets = *Data::Shared->At("SoundSet").d();
    const Dictionary& set = *(sets.Contains(aSet) ? sets.At(aSet) : sets.At("Default")).d();

    std::string why;
    auto clip = LoadClip(aBundle, aSFXName, "SFX", kSfxSuffix, why);
    if (!clip)
    {
        // A missing sound outside a bundle returns without a log line. One missing from a bundle,
        // or a file that exists but cannot be used, is logged.
        if (!aBundle.empty())
            Log::Error("[AudioManager] SFX sound not found in bundle " + aBundle + ": Audio/" + aSFXName +
                       kSfxSuffix + why);
        else if (!why.empty())
            Log::Error("[AudioManager] SFX sound not found: Audio/SFX/" + aSFXName + kSfxSuffix + why);
        return {};
    }
    // The emitter sits on the bound object and dies with it; Live then reports it dead and the
    // list walks drop it.
    AudioSource* source = anObjectToBindTo->AddComponent<AudioSource>();
    source->priority = 10;
    source->SetClip(clip);
    // These values are defaults. The set read below overrides just the keys it contains, and
    // unknown keys are ignored.
    source->volume = Data::sfxVolume;
    source->loop = false;
    source->pitch = 1.0f;
    source->dopplerLevel = 1.0f;
    source->rolloffMode = platform::AudioRolloffMode::Linear;
    source->minDistance = 5.0f;
    source->maxDistance = 50.0f;
    source->spatialBlend = 1.0f;
    source->spread = 0.0f;
    // Collected here and applied after the walk, so the loop rule runs once whatever the order of
    // the keys.
    int loopCount = 0;

    for (const auto& [key, value] : set)
    {
        if (key == "Volume")
            source->volume = value.f() * Data::sfxVolume;
        else if (key == "Loop")
            loopCount = value.i();
        else if (key == "Pitch")
            source->pitch = value.f();
        else if (key == "DopplerLevel")
            source->dopplerLevel = value.f();
        else if (key == "RolloffMode")
        {
            // Any other text leaves the linear mode set above.
            if (value.s() == "Linear")
                source->rolloffMode = platform::AudioRolloffMode::Linear;
            else if (value.s() == "Logarithmic")
                source->rolloffMode = platform::AudioRolloffMode::Logarithmic;
        }
        else if (key == "MinDistance")
            source->minDistance = value.f();
        else if (key == "MaxDistance")
            source->maxDistance = value.f();
        else if (key == "PanLevel")
            source->spatialBlend = value.f();
        else if (key == "Spread")
            source->spread = value.f();
    }

    source->mute = !Data::sfx || Data::muteAllSound;
    ApplyLoopRule(*source, loopCount);
    source->Play();
    effectsAudioSources.emplace_back(source);
    return source;
}

// ---- Music --------------------------------------------------------------------------------------

Source AudioManager::PlayMusic(const std::string& aMusicName)
{
    // All short music forms end in the five-argument one, with an empty bundle, volume 1, loop
    // count 0 and no bound object where the caller gives none.
    return PlayMusic("", aMusicName, 1.0f, 0, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aMusicName, float aVolume)
{
    return PlayMusic("", aMusicName, aVolume, 0, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aMusicName, SceneObject* anObjectToBindTo)
{
    return PlayMusic("", aMusicName, 1.0f, 0, anObjectToBindTo);
}

Source AudioManager::PlayMusic(const std::string& aMusicName, float aVolume, int aLoop)
{
    return PlayMusic("", aMusicName, aVolume, aLoop, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aMusicName, float aVolume, int aLoop,
                               SceneObject* anObjectToBindTo)
{
    return PlayMusic("", aMusicName, aVolume, aLoop, anObjectToBindTo);
}

Source AudioManager::PlayMusic(const std::string& aBundle, const std::string& aMusicName)
{
    return PlayMusic(aBundle, aMusicName, 1.0f, 0, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume)
{
    return PlayMusic(aBundle, aMusicName, aVolume, 0, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aBundle, const std::string& aMusicName,
                               SceneObject* anObjectToBindTo)
{
    return PlayMusic(aBundle, aMusicName, 1.0f, 0, anObjectToBindTo);
}

Source AudioManager::PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume,
                               int aLoop)
{
    return PlayMusic(aBundle, aMusicName, aVolume, aLoop, nullptr);
}

Source AudioManager::PlayMusic(const std::string& aBundle, const std::string& aMusicName, float aVolume,
                               int aLoop, SceneObject* anObjectToBindTo)
{
    // Music bound to an object lives on that object and ends with it; otherwise it shares
    // "GameAudio" with the flat effects.
    SceneObject* carrier = anObjectToBindTo != nullptr ? anObjectToBindTo : GameAudio();
    std::string why;
    auto clip = LoadClip(aBundle, aMusicName, "Music", kMusicSuffix, why);
    if (!clip)
    {
        if (aBundle.empty())
            Log::Error("[AudioManager] Music not found: Audio/Music/" + aMusicName + kMusicSuffix + why);
        else
            Log::Error("[AudioManager] Music not found in bundle " + aBundle + ": Audio/" + aMusicName +
                       kMusicSuffix + why);
        return {};
    }
    AudioSource* source = carrier->AddComponent<AudioSource>();
    source->priority = 1;
    source->SetClip(clip);
    source->volume = Data::musicVolume * aVolume;
    // Music follows its own switch, so it can be silent while effects are heard; muteAllSound
    // silences both.
    source->mute = !Data::music || Data::muteAllSound;
    ApplyLoopRule(*source, aLoop);
    source->Play();
    musicAudioSources.emplace_back(source);
    return source;
}

// ---- Walking the lists --------------------------------------------------------------------------

void AudioManager::DropDead(std::vector<Source>& aList)
{
    // remove_if keeps the survivors in order, so the list stays oldest first.
    aList.erase(std::remove_if(aList.begin(), aList.end(), [](const Source& s) { return !Live(s); }),
                aList.end());
}

void AudioManager::ForEachLive(std::vector<Source>& aList, const std::function<void(AudioSource&)>& anAction)
{
    // Walking backwards lets a dead entry be erased without skipping one: only entries already
    // visited move down. The action must not remove entries from the list itself.
    for (size_t i = aList.size(); i-- > 0;)
    {
        if (!Live(aList[i]))
        {
            aList.erase(aList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        anAction(*aList[i]);
    }
}

Source AudioManager::Newest(std::vector<Source>& aList, const std::string& aClipName)
{
    // The first hit from the end is the latest started: in a list A, B, A the last A is returned.
    // Dead entries passed on the way are erased, while those older than the hit are not looked at.
    for (size_t i = aList.size(); i-- > 0;)
    {
        if (!Live(aList[i]))
        {
            aList.erase(aList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (aList[i]->GetClip() && aList[i]->GetClip()->Name() == aClipName)
            return aList[i];
    }
    return {};
}

void AudioManager::MuteSFX(bool aMuted)
{
    // Changes only emitters already in the list. Sounds started later take their mute state from
    // Data, so a lasting mute needs those flags set as well, as Update does.
    ForEachLive(effectsAudioSources, [&](AudioSource& s) { s.mute = aMuted; });
}

void AudioManager::MuteMusic(bool aMuted)
{
    ForEachLive(musicAudioSources, [&](AudioSource& s) { s.mute = aMuted; });
}

void AudioManager::MuteAllAudio(bool aMuted)
{
    MuteSFX(aMuted);
    MuteMusic(aMuted);
}

namespace
{
void StopAndRemove(AudioSource& aSource)
{
    // Stopped first, so the sound ends now even if the component lingers while marked for
    // destruction.
    aSource.Stop();
    platform::Destroy(&aSource);
}
} // namespace

void AudioManager::StopSFX(const std::string& aName)
{
    Source newest = Newest(effectsAudioSources, aName + kSfxSuffix);
    if (!newest)
        return;
    // Newest returns a copy of an entry still in the list, so find is certain to succeed and erase
    // gets a valid position.
    effectsAudioSources.erase(std::find(effectsAudioSources.begin(), effectsAudioSources.end(), newest));
    StopAndRemove(*newest);
}

void AudioManager::StopMusic(const std::string& aName)
{
    Source newest = Newest(musicAudioSources, aName + kMusicSuffix);
    if (!newest)
        return;
    musicAudioSources.erase(std::find(musicAudioSources.begin(), musicAudioSources.end(), newest));
    StopAndRemove(*newest);
}

void AudioManager::StopAllSFX()
{
    ForEachLive(effectsAudioSources, StopAndRemove);
    // The walk stops the emitters but leaves their entries in place, so the list is emptied here.
    effectsAudioSources.clear();
}

void AudioManager::StopAllMusic()
{
    ForEachLive(musicAudioSources, StopAndRemove);
    musicAudioSources.clear();
}

void AudioManager::StopAllAudio()
{
    StopAllSFX();
    StopAllMusic();
}

Source AudioManager::GetSFX(const std::string& aName)
{
    return Newest(effectsAudioSources, aName + kSfxSuffix);
}

Source AudioManager::GetMusic(const std::string& aName)
{
    return Newest(musicAudioSources, aName + kMusicSuffix);
}

void AudioManager::SetSFXVolume(const std::string& aName, float aVolume)
{
    // The volume is set afresh, not scaled from its current value, so a "Volume" factor from a
    // sound set no longer counts. With no match nothing happens.
    if (Source s = Newest(effectsAudioSources, aName + kSfxSuffix))
        s->volume = Data::sfxVolume * aVolume;
}

void AudioManager::SetMusicVolume(const std::string& aName, float aVolume)
{
    if (Source s = Newest(musicAudioSources, aName + kMusicSuffix))
        s->volume = Data::musicVolume * aVolume;
}

void AudioManager::SetAllSFXVolume(float aVolume)
{
    // The stored volume is neither applied nor changed, so sounds started afterwards use the
    // stored one again.
    ForEachLive(effectsAudioSources, [&](AudioSource& s) { s.volume = aVolume; });
}

void AudioManager::SetAllMusicVolume(float aVolume)
{
    ForEachLive(musicAudioSources, [&](AudioSource& s) { s.volume = aVolume; });
}

void AudioManager::CleanAudioSourcesList()
{
    // Needed although the walks prune too: while sounds are only being played, nothing else
    // removes finished emitters from the lists.
    DropDead(effectsAudioSources);
    DropDead(musicAudioSources);
}

void AudioManager::LogAllAudio()
{
    Log::Info("[AudioManager] LogAllAudio:");
    Log::Info("[AudioManager] SFX:");
    ForEachLive(effectsAudioSources,
                [](AudioSource& s) { Log::Info("[AudioManager] " + s.GetSceneObject()->name); });
    Log::Info("[AudioManager] Music:");
    ForEachLive(musicAudioSources,
                [](AudioSource& s) { Log::Info("[AudioManager] " + s.GetSceneObject()->name); });
}

// ---- Per frame ----------------------------------------------------------------------------------

void AudioManager::Update()
{
    // Recorded before any work, so the fallback driver sees at the end of the frame that this step
    // has run.
    pLastUpdateFrame = platform::Time::FrameCount();
    if (platform::Input::GetKeyUp(platform::KeyCode::M))
    {
        Data::muteAllSound = !Data::muteAllSound;
        Log::Info(Data::muteAllSound ? "[AudioManager] M: all sound off" : "[AudioManager] M: all sound on");
        const bool on = !Data::muteAllSound;
        // Both switches follow the key together: if music was off and effects on, two presses
        // leave both on.
        Data::sfx = on;
        MuteSFX(!on);
        Data::music = on;
        MuteMusic(!on);
        // Called after the flags have changed, so a panel that reads them shows the new state.
        if (resetShownSettingsPanel)
            resetShownSettingsPanel();
        UserData::Save();
    }
    // Counting down from 60, the cleaning runs on every sixtieth call, so its interval depends on
    // the frame rate.
    if (--pCleanLists < 1)
    {
        pCleanLists = LIST_CLEAN_TIME;
        CleanAudioSourcesList();
    }
}
