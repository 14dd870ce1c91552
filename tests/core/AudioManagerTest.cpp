/*
 * Plays effects, positional effects and music through an AudioManager on the real content and
 * checks the sources it creates, mutes, stops and logs. The fixture resets the shared settings and
 * input, loads the sound sets defined here and builds the manager with its own stepping switched
 * off. Tests therefore call Update themselves where it matters, while world.Step and
 * world.Simulate advance playback and let finished sources go. Sources are held as Refs, which
 * turn false once their source is destroyed, and that is how most tests see an emitter disappear.
 */
#include "core/AudioManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/Scripts.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

using platform::AudioClip;
using platform::AudioSource;
using platform::Input;
using platform::InputEvent;
using platform::KeyCode;
using platform::Ref;
using platform::SceneObject;

namespace
{

// The sound sets the tests play with; "Default" is required.
const char* const kShared =
    R"(SoundSet [#Default:[#Volume:1.0], #Loud:[#Volume:0.5, #Loop:1, #Pitch:1.2, #DopplerLevel:0.3, #RolloffMode:Logarithmic, #MinDistance:2.0, #MaxDistance:30.0, #PanLevel:0.5, #Spread:90.0], #Odd:[#RolloffMode:Exponential, #Colour:Red], #Wrong:[#Volume:loud]]
)";

// Returns the whole file as one text, or an empty one if it cannot be opened.
std::string GlobalsText()
{
    std::ifstream file(std::string(DROVIK_CONTENT_DIR) + "/Settings/Globals.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Settings, input, scripts and the clip cache are shared by the whole program, so the fixture
// resets them both before and after each test.
class AudioManagerTest : public ::testing::Test
{
protected:
    AudioManagerTest()
    {
        Scripts::Reset();
        Data::Reset();
        GameData::Reset();
        Input::Reset();
        world.UseRealContent();
        AudioClip::ClearCache();
        // Real global settings are combined with the sound sets above, so the numbers expected for
        // a set can be read in this file.
        Data::Initialize(GlobalsText(), kShared);
        // Set after Initialize, so each test starts with everything audible at full volume
        // whatever was loaded.
        Data::sfx = true;
        Data::music = true;
        Data::muteAllSound = false;
        Data::sfxVolume = 1.0f;
        Data::musicVolume = 1.0f;
        AudioManager::driveItself = false; // the tests step the manager as the level script will
        manager = std::make_unique<AudioManager>();
    }
    ~AudioManagerTest() override
    {
        // The manager goes first, while the settings and the world it works with still exist.
        manager.reset();
        AudioManager::resetShownSettingsPanel = nullptr;
        AudioManager::driveItself = true;
        Scripts::Reset();
        Data::Reset();
        GameData::Reset();
        Input::Reset();
        AudioClip::ClearCache();
    }

    // Length of a clip in seconds. The path is the full one with its suffix, since the manager's
    // naming rules do not apply here, and the clip has to exist.
    static float LengthOf(const std::string& aPath) { return AudioClip::Load(aPath)->Length(); }

    drovik::test::TestWorld world;
    // Declared after the world, so it would be destroyed before it even without the explicit
    // reset.
    std::unique_ptr<AudioManager> manager;
};

TEST_F(AudioManagerTest, GameAudioCarriesTheListenerAndSurvivesSceneLoads)
{
    Ref<SceneObject> gameAudio = AudioManager::gameAudioObject;
    ASSERT_TRUE(gameAudio);
    EXPECT_EQ(gameAudio->name, "GameAudio");
    EXPECT_NE(gameAudio->GetComponent<platform::AudioListener>(), nullptr);

    SceneObject* car = world.Spawn("Car");
    // A loop count of -1 keeps a sound going, so a source that is gone after the load was removed
    // and did not simply finish.
    Ref<AudioSource> flat = manager->PlaySFX("Interface/LowHealth", 1.0f, -1);
    Ref<AudioSource> bound = manager->PlaySFX3D("Vehicles/TankLoop", car, "Default");
    Ref<AudioSource> music = manager->PlayMusic("GameMusic", 1.0f, -1);
    ASSERT_TRUE(flat && bound && music);

    // The process number keeps test runs that share a temporary folder apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("drovik_audio_scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // scene is loaded.
    std::ofstream(folder / "Other.json") << R"({"objects": [{"name": "Thing"}]})";
    ASSERT_TRUE(world.LoadScene((folder / "Other.json").string()));
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(gameAudio);
    EXPECT_TRUE(flat && flat->IsPlaying());
    EXPECT_TRUE(music && music->IsPlaying());
    EXPECT_FALSE(bound) << "a positional sound goes with its object";
    // The list may still hold the entry of the car's sound; cleaning leaves the one flat effect.
    manager->CleanAudioSourcesList();
    EXPECT_EQ(manager->effectsAudioSources.size(), 1u);
    EXPECT_EQ(manager->musicAudioSources.size(), 1u);
}

TEST_F(AudioManagerTest, AFlatEffectIsSetUpFromTheStoredSwitchesAndVolume)
{
    // The switch is off and the volume halved before the call, as a new source takes both from the
    // settings.
    Data::sfx = false;
    Data::sfxVolume = 0.5f;
    Ref<AudioSource> select = manager->PlaySFX("Interface/Select", 0.8f);
    ASSERT_TRUE(select);
    EXPECT_TRUE(select->IsPlaying()) << "effects switched off still play, muted";
    EXPECT_TRUE(select->mute);
    EXPECT_EQ(select->GetSceneObject(), AudioManager::gameAudioObject.Get());
    // The requested volume times the stored one: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(select->volume, 0.4f);
    EXPECT_EQ(select->priority, 10);
    EXPECT_EQ(select->minDistance, 50.0f);
    EXPECT_EQ(select->dopplerLevel, 0.0f);
    EXPECT_EQ(select->spatialBlend, 0.0f);
    // The folder is dropped from the clip's name and the suffix _SFX belongs to it.
    EXPECT_EQ(select->GetClip()->Name(), "Select_SFX");
    // Works on the sources already playing and needs no change in the settings: Data::sfx is still
    // false here.
    manager->MuteSFX(false);
    EXPECT_FALSE(select->mute);
    EXPECT_TRUE(select->IsPlaying());

    // Effects are switched back on first, so the mute below can come from muteAllSound alone.
    Data::sfx = true;
    Data::muteAllSound = true;
    EXPECT_TRUE(manager->PlaySFX("Interface/Back")->mute) << "all sound muted mutes a new effect too";
}

TEST_F(AudioManagerTest, TheLoopCountSetsHowOftenTheClipPlaysBeforeItsEmitterGoes)
{
    const float length = LengthOf("Audio/SFX/Interface/Select_SFX");
    const float frame = world.frameTime;
    // The count gives the repeats after the first play: 0 plays the clip once, 2 plays it three
    // times.
    for (int loop : {0, 2})
    {
        Ref<AudioSource> source = manager->PlaySFX("Interface/Select", 1.0f, loop);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->loop, loop != 0);
        // Stops two frames before the expected end, and the three frames further down pass it by
        // one. With loop 2 that is 3 * length - 2 frames, then 3 * length + 1 frame.
        world.Simulate((loop + 1) * length - 2 * frame);
        EXPECT_TRUE(source) << "loop " << loop;
        EXPECT_TRUE(source->IsPlaying()) << "loop " << loop;
        world.Simulate(3 * frame);
        EXPECT_FALSE(source) << "loop " << loop;
    }
    Ref<AudioSource> endless = manager->PlaySFX("Interface/Select", 1.0f, -1);
    // Ten lengths without an end set this apart from a finite count such as the 2 above.
    world.Simulate(10 * length);
    ASSERT_TRUE(endless);
    EXPECT_TRUE(endless->IsPlaying());
    manager->StopAllSFX();
    // The emitters are expected to be gone one step after the stop.
    world.Step();
    EXPECT_FALSE(endless);
    EXPECT_TRUE(manager->effectsAudioSources.empty());
}

TEST_F(AudioManagerTest, StoppingByNameStopsOnlyTheNewestOfThatClip)
{
    Ref<AudioSource> older = manager->PlaySFX("Effects/JetPackThrust", 1.0f, -1);
    Ref<AudioSource> newer = manager->PlaySFX("Effects/JetPackThrust", 1.0f, -1);
    Ref<AudioSource> other = manager->PlaySFX("Interface/LowHealth", 1.0f, -1);
    // Sounds are looked up by the clip's name without folder or suffix, and the newest match is
    // returned.
    EXPECT_EQ(manager->GetSFX("JetPackThrust"), newer);
    manager->StopSFX("JetPackThrust");
    EXPECT_FALSE(newer->IsPlaying()) << "stops at once";
    // Stopping silences the source immediately, but its component is checked for removal only
    // after a step.
    world.Step();
    EXPECT_FALSE(newer);
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->IsPlaying());
    // With the newer one gone the same name finds the older source, so a second stop reaches that
    // one.
    EXPECT_EQ(manager->GetSFX("JetPackThrust"), older);
    manager->StopSFX("JetPackThrust");
    manager->StopSFX("JetPackThrust"); // nothing left: nothing happens
    world.Step();
    EXPECT_FALSE(older);
    EXPECT_TRUE(other);
    EXPECT_FALSE(manager->GetSFX("JetPackThrust"));
    EXPECT_FALSE(manager->GetSFX("Select"));

    Ref<AudioSource> theme = manager->PlayMusic("MainTheme", 1.0f, -1);
    // MainTheme is no longer the newest music when it is stopped, which shows that the name
    // decides first and age only among equal names.
    manager->PlayMusic("GameMusic", 1.0f, -1);
    manager->StopMusic("MainTheme");
    world.Step();
    EXPECT_FALSE(theme);
    EXPECT_TRUE(manager->GetMusic("GameMusic"));
    // Covers both lists: the remaining effect and the remaining music both go.
    manager->StopAllAudio();
    world.Step();
    EXPECT_FALSE(other);
    EXPECT_FALSE(manager->GetMusic("GameMusic"));
}

TEST_F(AudioManagerTest, VolumeByNameScalesByTheStoredVolumeAndVolumeForAllDoesNot)
{
    Data::musicVolume = 0.5f;
    Data::sfxVolume = 0.5f;
    Ref<AudioSource> first = manager->PlayMusic("GameMusic", 1.0f, -1);
    Ref<AudioSource> second = manager->PlayMusic("GameMusic", 1.0f, -1);
    EXPECT_FLOAT_EQ(second->volume, 0.5f);
    EXPECT_EQ(second->priority, 1);
    // Sets the value as it is: 0.2 on both sources although the stored volume is 0.5.
    manager->SetAllMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(first->volume, 0.2f);
    EXPECT_FLOAT_EQ(second->volume, 0.2f);
    manager->SetMusicVolume("GameMusic", 0.6f);
    // The form by name multiplies: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(second->volume, 0.3f);
    EXPECT_FLOAT_EQ(first->volume, 0.2f) << "only the newest changes";

    Ref<AudioSource> beep = manager->PlaySFX("Interface/Select", 1.0f, -1);
    manager->SetSFXVolume("Select", 0.2f);
    // Effects follow the same rule by name: 0.2 * 0.5 = 0.1. The call for all effects below then
    // gives a plain 0.7.
    EXPECT_FLOAT_EQ(beep->volume, 0.1f);
    manager->SetAllSFXVolume(0.7f);
    EXPECT_FLOAT_EQ(beep->volume, 0.7f);
    EXPECT_FLOAT_EQ(first->volume, 0.2f) << "effects and music are separate lists";
}

TEST_F(AudioManagerTest, MusicIsMutedByItsOwnSwitchAndCanRideOnAnObject)
{
    Data::music = false;
    Ref<AudioSource> music = manager->PlayMusic("Results", 0.5f, -1);
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(music->IsPlaying());
    // Unmutes the running sources without switching music on in the settings, which is why the one
    // started next on the radio is muted again.
    manager->MuteAllAudio(false);
    EXPECT_FALSE(music->mute);
    SceneObject* radio = world.Spawn("Radio");
    // This form takes an object in place of a volume, and the source is put on that object.
    Ref<AudioSource> onRadio = manager->PlayMusic("EndGame", radio);
    EXPECT_EQ(onRadio->GetSceneObject(), radio);
    EXPECT_TRUE(onRadio->mute);
    EXPECT_FALSE(onRadio->loop) << "loop 0 plays once";
}

TEST_F(AudioManagerTest, PositionalEffectsTakeTheirSoundSet)
{
    Data::sfxVolume = 0.8f;
    SceneObject* tank = world.Spawn("Tank");
    Ref<AudioSource> loud = manager->PlaySFX3D("Weapons/TankShot", tank, "Loud");
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->GetSceneObject(), tank);
    // The set's volume times the stored one: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(loud->volume, 0.4f);
    EXPECT_TRUE(loud->loop);
    EXPECT_FLOAT_EQ(loud->pitch, 1.2f);
    EXPECT_FLOAT_EQ(loud->dopplerLevel, 0.3f);
    EXPECT_EQ(loud->rolloffMode, platform::AudioRolloffMode::Logarithmic);
    EXPECT_FLOAT_EQ(loud->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(loud->maxDistance, 30.0f);
    EXPECT_FLOAT_EQ(loud->spatialBlend, 0.5f);
    EXPECT_FLOAT_EQ(loud->spread, 90.0f);
    EXPECT_EQ(loud->priority, 10);

    // Unknown roll-off texts and keys change nothing; the set named like the sound falls back.
    Ref<AudioSource> odd = manager->PlaySFX3D("Weapons/Aim", tank, "Odd");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->IsPlaying());
    EXPECT_EQ(odd->rolloffMode, platform::AudioRolloffMode::Linear);
    // "Odd" names no volume, so the source gets the stored 0.8 in full.
    EXPECT_FLOAT_EQ(odd->volume, 0.8f);
    // No set is named here. The values below, such as distances of 5 and 50, are what a source
    // gets when its set does not mention them.
    Ref<AudioSource> plain = manager->PlaySFX3D("Weapons/M4Fire", tank);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->loop);
    EXPECT_EQ(plain->minDistance, 5.0f);
    EXPECT_EQ(plain->maxDistance, 50.0f);
    EXPECT_EQ(plain->spatialBlend, 1.0f);
    EXPECT_EQ(plain->dopplerLevel, 1.0f);

    Data::sfx = false;
    EXPECT_TRUE(manager->PlaySFX3D("Weapons/M4Fire", tank)->mute);
    // Without an object to sit on there is no source, and the call returns an empty Ref.
    EXPECT_FALSE(manager->PlaySFX3D("Weapons/M4Fire", nullptr));
    // Compared before and after, so errors logged earlier in the test do not matter.
    const int errors = world.Log().CountAtLevel(platform::LogLevel::Error);
    EXPECT_FALSE(manager->PlaySFX3D("Weapons/NoSuchGun", tank, "Loud"));
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), errors) << "a missing 3D clip is silent";
    // The volume of "Wrong" is the word loud. A value that is no number is thrown as an error,
    // unlike the unknown roll-off and key in "Odd".
    EXPECT_THROW(manager->PlaySFX3D("Weapons/M4Fire", tank, "Wrong"), SettingsError);
    // The loud, odd, plain and muted sounds. The calls with no object, no clip or a bad set have
    // left no entry behind.
    EXPECT_EQ(manager->effectsAudioSources.size(), 4u);
}

TEST_F(AudioManagerTest, MissingClipsAreReportedInTheGamesWords)
{
    EXPECT_FALSE(manager->PlaySFX("Interface/Nope"));
    EXPECT_TRUE(world.Log().Contains("[AudioManager] SFX sound not found: Audio/SFX/Interface/Nope_SFX"));
    // Two texts select the form that takes a bundle and a name, which has its own message.
    EXPECT_FALSE(manager->PlaySFX("Pack", "Nope"));
    EXPECT_TRUE(world.Log().Contains("[AudioManager] SFX sound not found in bundle Pack: Audio/Nope_SFX"));
    EXPECT_FALSE(manager->PlayMusic("Nope"));
    EXPECT_TRUE(world.Log().Contains("[AudioManager] Music not found: Audio/Music/Nope_MSC"));
    EXPECT_FALSE(manager->PlayMusic("Pack", "Nope"));
    EXPECT_TRUE(world.Log().Contains("[AudioManager] Music not found in bundle Pack: Audio/Nope_MSC"));
    EXPECT_FALSE(manager->PlaySFX3D("Pack", "Nope", world.Spawn("X"), "Default"));
    // Once from the flat call and once from the positional one: the bundle form reports a missing
    // 3D clip, while the plain form stays silent about it.
    EXPECT_EQ(world.Log().Count("SFX sound not found in bundle Pack: Audio/Nope_SFX"), 2);
    EXPECT_TRUE(manager->effectsAudioSources.empty());
    // The bundle forms read "Audio/" + name.
    EXPECT_TRUE(manager->PlaySFX("Pack", "SFX/Interface/Select"));
}

TEST_F(AudioManagerTest, ADamagedClipIsReportedWithTheReadersReason)
{
    core_test::TempContent content;
    // This file starts like a WAV file but has no WAVE mark, and the next one is empty, so the two
    // fail in the reader for different reasons.
    content.Write("Audio/SFX/Interface/Broken_SFX.wav", "RIFF\x10\0\0\0JUNKJUNKJUNK");
    content.Write("Audio/Music/Broken_MSC.wav", "");
    // Replaces the real content chosen by the fixture, so only the files written above can be
    // found.
    world.UseContent(content.Folder());
    EXPECT_FALSE(manager->PlaySFX("Interface/Broken"));
    EXPECT_TRUE(
        world.Log().Contains("[AudioManager] SFX sound not found: Audio/SFX/Interface/Broken_SFX (the "
                             "file cannot be used: not a RIFF WAVE file)"));
    EXPECT_FALSE(manager->PlaySFX3D("Interface/Broken", world.Spawn("X")));
    // The flat and the positional call each report the damage. A positional clip is passed over in
    // silence when it is missing, not when it is unreadable.
    EXPECT_EQ(world.Log().Count("Broken_SFX (the file cannot be used: not a RIFF WAVE file)"), 2);
    EXPECT_FALSE(manager->PlayMusic("Broken"));
    EXPECT_TRUE(
        world.Log().Contains("[AudioManager] Music not found: Audio/Music/Broken_MSC (the file cannot be "
                             "used: "));
}

TEST_F(AudioManagerTest, TwoPressesOfMMuteThenRestoreBothSwitchesAndSaveEachTime)
{
    // Effects start switched off, so the second press can show that it turns both switches on and
    // does not bring back the earlier mix.
    Data::sfx = false;
    Data::music = true;
    Ref<AudioSource> effect = manager->PlaySFX("Interface/LowHealth", 1.0f, -1);
    Ref<AudioSource> music = manager->PlayMusic("GameMusic", 1.0f, -1);
    int panelResets = 0;
    // The hook writes to a local counter; the fixture's destructor clears it after the test.
    AudioManager::resetShownSettingsPanel = [&] { ++panelResets; };
    // A full press takes two frames, one for the key going down and one for its release. Each step
    // takes in the queued key, and Update has to follow in the same frame because the manager does
    // not step itself here.
    auto pressM = [&]
    {
        Input::Queue(InputEvent::KeyChange(KeyCode::M, true));
        world.Step();
        manager->Update();
        Input::Queue(InputEvent::KeyChange(KeyCode::M, false));
        world.Step();
        manager->Update();
    };

    pressM();
    EXPECT_TRUE(Data::muteAllSound);
    EXPECT_FALSE(Data::sfx);
    EXPECT_FALSE(Data::music);
    EXPECT_TRUE(effect->mute);
    EXPECT_TRUE(music->mute);
    // One save for the whole press, although Update ran twice.
    EXPECT_EQ(world.Log().Count("[UserData] Saved string"), 1);
    EXPECT_TRUE(world.Log().Contains("[AudioManager] M: all sound off"));

    pressM();
    EXPECT_FALSE(Data::muteAllSound);
    EXPECT_TRUE(Data::sfx) << "both switches come back on";
    EXPECT_TRUE(Data::music);
    EXPECT_FALSE(effect->mute);
    EXPECT_FALSE(music->mute);
    EXPECT_EQ(world.Log().Count("[UserData] Saved string"), 2);
    EXPECT_EQ(panelResets, 2);
    // A further frame without a key event must leave the settings unsaved.
    world.Step();
    manager->Update();
    EXPECT_EQ(world.Log().Count("[UserData] Saved string"), 2) << "only a release toggles";
}

TEST_F(AudioManagerTest, WithoutALevelScriptTheManagerStepsItselfOncePerFrame)
{
    // Changed after the manager was built, so the flag has to be read while stepping and not just
    // on creation.
    AudioManager::driveItself = true;
    // Press and release arrive in the same frame, so a single step is enough for a toggle.
    Input::Queue(InputEvent::KeyChange(KeyCode::M, true));
    Input::Queue(InputEvent::KeyChange(KeyCode::M, false));
    world.Step();
    EXPECT_TRUE(Data::muteAllSound);
    EXPECT_EQ(world.Log().Count("[AudioManager] M: all sound off"), 1);

    // A frame in which the level script stepped it is not stepped again.
    Input::Queue(InputEvent::KeyChange(KeyCode::M, true));
    Input::Queue(InputEvent::KeyChange(KeyCode::M, false));
    // Stands in for the level script: an engine system that calls Update once in each frame.
    struct Stepper : platform::EngineSystem
    {
        AudioManager* manager = nullptr;
        void AfterRoutines() override { manager->Update(); }
    } stepper;
    stepper.manager = manager.get();
    world.GetEngine().AddSystem(&stepper);
    world.Step();
    // The engine was given the address of a local object, so it is taken out before that object
    // goes.
    world.GetEngine().RemoveSystem(&stepper);
    // A second Update in that frame would have toggled again, leaving the sound muted and a third
    // save in the log.
    EXPECT_FALSE(Data::muteAllSound);
    EXPECT_EQ(world.Log().Count("[UserData] Saved string"), 2);
}

TEST_F(AudioManagerTest, TheListsAreCleanedEverySixtyStepsAndLoggedNewestFirst)
{
    SceneObject* first = world.Spawn("First");
    SceneObject* second = world.Spawn("Second");
    manager->PlaySFX3D("Weapons/M4Fire", first);
    manager->PlaySFX3D("Weapons/M4Fire", second);
    manager->PlayMusic("MainTheme", 1.0f, -1);
    // Takes the source away with its object at once, while its entry stays in the manager's list.
    platform::DestroyImmediate(first);
    // The world is not stepped here: the cleaning counts calls of Update, and the 60th does it.
    for (int i = 0; i < 59; ++i)
        manager->Update();
    EXPECT_EQ(manager->effectsAudioSources.size(), 2u) << "the dead entry waits for the cleaning";
    manager->Update();
    EXPECT_EQ(manager->effectsAudioSources.size(), 1u);

    // Leaves just the lines of the report for the comparison below.
    world.Log().Clear();
    // Now the newest effect, so it is listed before the one on Second. Flat sounds appear under
    // GameAudio, the object that carries them.
    manager->PlaySFX("Interface/Select");
    manager->LogAllAudio();
    std::vector<std::string> lines;
    for (const auto& e : world.Log().entries)
        lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[AudioManager] LogAllAudio:", "[AudioManager] SFX:", "[AudioManager] GameAudio",
                         "[AudioManager] Second", "[AudioManager] Music:", "[AudioManager] GameAudio"}));
}

} // namespace
