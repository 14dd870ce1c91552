/*
 * Plays AudioSource components in a stepped TestWorld and watches them from two sides: the
 * component's own state, and the voices that reach a SilentAudioOutput. The fixture installs that
 * output in the global AudioSystem, so no sound device is needed, and takes it out again at the
 * end. Settings changed on a source or its transform are looked for in the output after a Step.
 * The later tests cover which listener is heard, how long the master volume lasts, and cloning.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <memory>

using platform::AudioClip;
using platform::AudioListener;
using platform::AudioSource;
using platform::AudioSystem;
using platform::SilentAudioOutput;

namespace
{

// Frames of 1/20 s and a half-second clip, so playback positions are round numbers.
class AudioSourceTest : public ::testing::Test
{
protected:
    AudioSourceTest() : world(0.05f)
    {
        auto out = std::make_unique<SilentAudioOutput>();
        // The raw pointer has to be taken before the move, which leaves out empty. AudioSystem
        // owns the output from the next line on.
        output = out.get();
        AudioSystem::Get().SetOutput(std::move(out));
        // 50 samples at 100 Hz last half a second, which is ten frames of this world.
        clip = AudioClip::Create("Beep_SFX", 1, 100, std::vector<int16_t>(50, 1000));
    }
    // The destructor body runs before the members are destroyed, so the output is already detached
    // when the world goes down.
    ~AudioSourceTest() override { AudioSystem::Get().SetOutput(nullptr); }

    // Each source gets an object of its own and is returned stopped, so a test can change its
    // settings before Play.
    AudioSource* NewSource(bool aLoop = false)
    {
        auto* source = world.Spawn("Emitter")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->loop = aLoop;
        return source;
    }

    drovik::test::TestWorld world;
    // Not owned; it is valid for as long as the output stays installed in AudioSystem.
    SilentAudioOutput* output = nullptr;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthInRealTimeScaledByPitch)
{
    struct Case
    {
        float pitch;
        int framesPlaying; // 0.5 s of clip at 0.05 s a frame, divided by the pitch
    };
    // Each pair uses up the same half second of clip: 10 * 0.05 * 1, 5 * 0.05 * 2 and 20 * 0.05 *
    // 0.5.
    for (const Case& c : {Case{1.0f, 10}, Case{2.0f, 5}, Case{0.5f, 20}})
    {
        AudioSource* source = NewSource();
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Stopping one frame short pins the end exactly: the source must still be playing here and
        // be finished after one more step. At pitch 2 that is 4 frames in, at 0.4 s of the clip.
        world.Step(c.framesPlaying - 1);
        EXPECT_TRUE(source->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_NEAR(source->GetPlaybackTime(), 0.05f * c.pitch * (c.framesPlaying - 1), 1e-4f);
        world.Step();
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, PlaybackIgnoresTheTimeScaleWhileTimedRemovalFollowsIt)
{
    AudioSource* source = NewSource(true);
    source->Play();
    // The delay counts scaled time, so it stands still while the time scale is zero.
    platform::Destroy(source, 0.3f);
    platform::Time::SetTimeScale(0.0f);
    // 12 frames are 0.6 s of real time, twice the removal delay, yet the source must survive. The
    // loop has wrapped once, leaving 0.6 - 0.5 = 0.1 s.
    world.Step(12);
    // The Ref turns false once the component is destroyed. After the last step the raw pointer
    // must not be used, so the final check goes through the handle.
    platform::Ref<AudioSource> handle(source);
    ASSERT_TRUE(handle) << "no scaled time has passed";
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetPlaybackTime(), 0.1f, 1e-4f) << "0.6 s of a looping 0.5 s clip";
    platform::Time::SetTimeScale(1.0f);
    // 7 frames are 0.35 s, just past the 0.3 s delay.
    world.Step(7);
    EXPECT_FALSE(handle);
}

TEST_F(AudioSourceTest, SwitchingOffStopsAndSwitchingOnRestartsOnlyALoop)
{
    AudioSource* loop = NewSource(true);
    AudioSource* once = NewSource(false);
    loop->Play();
    once->Play();
    world.Step(3);
    loop->SetEnabled(false);
    once->SetEnabled(false);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FALSE(once->IsPlaying());
    world.Step();
    loop->SetEnabled(true);
    once->SetEnabled(true);
    // The loop comes back without another Play call, while the one-shot would need one.
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(once->IsPlaying());

    // Started while switched off: a loop waits for the switch, a one-shot is dropped.
    AudioSource* later = NewSource(true);
    later->SetEnabled(false);
    later->Play();
    EXPECT_FALSE(later->IsPlaying());
    later->SetEnabled(true);
    EXPECT_TRUE(later->IsPlaying());
    // Deactivating the object works the same way.
    later->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(later->IsPlaying());
    later->GetSceneObject()->SetActive(true);
    EXPECT_TRUE(later->IsPlaying());
}

TEST_F(AudioSourceTest, AMutedEmitterKeepsPlayingSilentlyAndNoClipPlaysNothing)
{
    AudioSource* source = NewSource();
    source->mute = true;
    source->volume = 0.8f;
    source->Play();
    world.Step(4);
    EXPECT_TRUE(source->IsPlaying());
    const platform::AudioVoice* voice = output->Find(source);
    ASSERT_NE(voice, nullptr);
    // Muting silences the voice but does not remove it, so the output can still find it.
    EXPECT_EQ(voice->volume, 0.0f);
    source->mute = false;
    world.Step();
    // Looked up again, so the check does not depend on the earlier pointer surviving a step.
    voice = output->Find(source);
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->volume, 0.8f);
    // Five frames of 0.05 s. The four muted ones count too, which shows that muting does not pause
    // the clip.
    EXPECT_NEAR(voice->time, 0.25, 1e-6);

    auto* silent = world.Spawn("NoClip")->AddComponent<AudioSource>();
    silent->Play();
    world.Step();
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_EQ(output->Find(silent), nullptr);
}

TEST_F(AudioSourceTest, TheOutputHearsTheWorldFromTheListenerWithEveryEmitterSetting)
{
    auto* ears = world.Spawn("Ears")->AddComponent<AudioListener>();
    ears->GetTransform()->SetPosition({0.0f, 2.0f, 0.0f});
    AudioListener::SetVolume(0.5f);
    AudioSource* source = NewSource(true);
    source->spatialBlend = 1.0f;
    source->minDistance = 3.0f;
    source->maxDistance = 40.0f;
    source->rolloffMode = platform::AudioRolloffMode::Linear;
    source->dopplerLevel = 0.5f;
    source->spread = 30.0f;
    source->priority = 10;
    source->Play();
    // This step gives the source a known earlier position. The move of one unit before the next
    // step then yields a velocity of 1 / 0.05 = 20.
    world.Step();
    source->GetTransform()->SetPosition({1.0f, 0.0f, 0.0f});
    world.Step();
    ASSERT_TRUE(output->lastFrame.hasListener);
    EXPECT_EQ(output->lastFrame.listenerPosition, platform::Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(output->lastFrame.masterVolume, 0.5f);
    const platform::AudioVoice* voice = output->Find(source);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    EXPECT_EQ(voice->minDistance, 3.0f);
    EXPECT_EQ(voice->maxDistance, 40.0f);
    EXPECT_EQ(voice->rolloffMode, platform::AudioRolloffMode::Linear);
    EXPECT_EQ(voice->dopplerLevel, 0.5f);
    EXPECT_EQ(voice->spread, 30.0f);
    EXPECT_EQ(voice->priority, 10);
    EXPECT_EQ(voice->position, platform::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(voice->velocity.x, 20.0f, 1e-3f) << "one unit in a twentieth of a second";

    // Starting again from the beginning is a new voice generation, so the output restarts it.
    const unsigned generation = voice->generation;
    source->Play();
    world.Step();
    EXPECT_NE(output->Find(source)->generation, generation);
    source->Stop();
    world.Step();
    // A stopped source has no voice at all, unlike a muted one.
    EXPECT_EQ(output->Find(source), nullptr);
}

TEST_F(AudioSourceTest, ASecondListenerIsReportedAndNotHeard)
{
    auto* first = world.Spawn("First")->AddComponent<AudioListener>();
    EXPECT_FALSE(world.Log().Contains("audio listeners"));
    auto* second = world.Spawn("Second")->AddComponent<AudioListener>();
    EXPECT_TRUE(world.Log().Contains("[AudioListener] There are 2 audio listeners in the scene."));
    EXPECT_EQ(AudioListener::Active(), first);
    // Removal takes effect at once, so the second listener must take over without a step in
    // between.
    platform::DestroyImmediate(first->GetSceneObject());
    EXPECT_EQ(AudioListener::Active(), second);
}

TEST_F(AudioSourceTest, TheMasterVolumeStartsAtOneInEachRun)
{
    AudioListener::SetVolume(0.2f);
    world.Spawn("Ears")->AddComponent<AudioListener>();
    // Adding a listener must not reset a volume set earlier in the same run.
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.2f);
    // A second TestWorld stands for a new run. The volume is static, so without a reset it would
    // carry over as 0.2.
    drovik::test::TestWorld next;
    next.Spawn("Ears")->AddComponent<AudioListener>();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AudioSourceTest, ClonesKeepTheClipAndSceneFilesNameIt)
{
    AudioSource* source = NewSource();
    platform::SceneObject* copy = platform::Instantiate(*source->GetSceneObject());
    // The clone must refer to the very same clip, not to a copy of its samples.
    EXPECT_EQ(copy->GetComponent<AudioSource>()->GetClip(), clip);
    // Scene files create components by these type names, so renaming a registered type would break
    // existing scenes.
    EXPECT_NE(platform::TypeRegistry::Find("AudioSource"), nullptr);
    EXPECT_NE(platform::TypeRegistry::Find("AudioListener"), nullptr);
}

} // namespace
