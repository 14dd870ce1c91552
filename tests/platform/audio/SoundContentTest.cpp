/*
 * Checks the shipped sound files themselves rather than the code that plays them. The first test
 * loads a fixed list of names and tests format, length and exact duplicates. The second walks the
 * Audio folder, reduces each clip to a SoundPrint and compares the prints pairwise for sounds that
 * are merely too similar. Both load through AudioClip with the real content folder in place, and
 * clear its cache before and after.
 */
#include "platform/audio/AudioClip.h"
#include "tests/support/TestWorld.h"
#include "tools/soundgen/SoundLikeness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using platform::AudioClip;

namespace
{

// Every sound the game plays by a fixed name: the music, the interface and 2D effects, the player
// character, enemies, jetpack and vehicles. Names that come from the settings documents (weapon,
// explosion, pick-up and car sounds) are checked by the shared-data content tests.
const char* const kMusic[] = {"MainTheme", "GameMusic", "Results", "EndGame"};
// Entries are paths below Audio/SFX without the _SFX ending, which the test adds. A sound newly
// played by a fixed name has to be listed here, or its absence goes unnoticed by this test.
const char* const kEffects[] = {
    "Interface/Achievement",
    "Interface/Back",
    "Interface/Buy",
    "Interface/DeathJingle",
    "Interface/Equip",
    "Interface/GadgetBulletTime",
    "Interface/GadgetCashMagnet",
    "Interface/GadgetHolyPigeon",
    "Interface/GadgetPainKiller",
    "Interface/GameOver",
    "Interface/GetReadyJingle",
    "Interface/HighScore",
    "Interface/Hit",
    "Interface/LowHealth",
    "Interface/Pause",
    "Interface/PickUpAmmo",
    "Interface/PickUpHeadshot",
    "Interface/Quit",
    "Interface/Retry",
    "Interface/Respawn",
    "Interface/Results",
    "Interface/RollOver",
    "Interface/ScoreLarge",
    "Interface/Select",
    "Interface/StartGame",
    "Interface/StopDrovikTime",
    "Interface/Submit",
    "Interface/Toggle",
    "Interface/Trophy",
    "Interface/UnEquip",
    "Interface/UnPause",
    "Interface/Unavailable",
    "Interface/Unlocked",
    "Interface/VehicleExit",
    "Interface/VictoryJingle",
    "Interface/Warning",
    "Misc/AmbientTraffic",
    "Weapons/FiftyCaliberFire",
    "Effects/JetPackIgnition",
    "Weapons/MagnumFire",
    "Characters/Drovik/DrovikJump",
    "Characters/Drovik/DrovikLand",
    "Characters/Drovik/DrovikSwitchWeapon",
    "Characters/Drovik/DrovikHit1",
    "Characters/Drovik/DrovikHit2",
    "Characters/Drovik/DrovikHit3",
    "Characters/Drovik/DrovikHit4",
    "Characters/Drovik/DrovikDeath1",
    "Characters/Drovik/DrovikDeath2",
    "Characters/Drovik/DrovikDeath3",
    "Characters/Drovik/DrovikDeath4",
    "Effects/JetPackThrust",
    "Effects/JetPackOff",
    "Characters/Enemies/EnemyHit1",
    "Characters/Enemies/EnemyHit2",
    "Characters/Enemies/EnemyHit3",
    "Characters/Enemies/EnemyHit4",
    "Effects/FireLoop",
    "Vehicles/TankDriving",
    "Vehicles/TankLoop",
    "Weapons/Aim",
    "Vehicles/Brake",
    "Vehicles/HelicopterLoop",
    "Vehicles/HeavyHelicopterLoop",
    "Vehicles/F22Loop",
    "Weapons/M4Fire",
    "Weapons/TankShot",
    "Weapons/MissileTurretShot",
};

TEST(SoundContentTest, EverySoundTheGamePlaysExistsAndIsAShortDistinctClip)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    AudioClip::ClearCache();
    // Keyed by the complete sample data, so only clips that match sample for sample collide. Near
    // matches are left to the next test.
    std::map<std::vector<int16_t>, std::string> seen;
    // ASSERT_TRUE returns from the lambda, not from the test, so one missing sound does not hide
    // problems with the names after it.
    auto check = [&](const std::string& aPath, float aMinSeconds, float aMaxSeconds)
    {
        std::string reason;
        auto clip = AudioClip::Load(aPath, &reason);
        ASSERT_TRUE(clip) << aPath << ": " << reason;
        EXPECT_EQ(clip->Channels(), 1) << aPath;
        EXPECT_EQ(clip->Frequency(), 22050) << aPath;
        EXPECT_GE(clip->Length(), aMinSeconds) << aPath;
        EXPECT_LT(clip->Length(), aMaxSeconds) << aPath;
        // emplace keeps the existing entry when the samples are already known. In that case
        // it->second is the path checked earlier, and the message can name both sounds.
        auto [it, fresh] = seen.emplace(clip->Samples(), aPath);
        EXPECT_TRUE(fresh) << aPath << " sounds exactly like " << it->second;
    };
    // Music must last from 2 s up to, but not including, 10 s; effects from 0.02 s up to, but not
    // including, 1 s.
    for (const char* name : kMusic)
        check(std::string("Audio/Music/") + name + "_MSC", 2.0f, 10.0f);
    for (const char* name : kEffects)
        check(std::string("Audio/SFX/") + name + "_SFX", 0.02f, 1.0f);
    AudioClip::ClearCache();
}

// Sounds of one recipe can come out as near twins (same length and loudness shape, pitch a few
// percent apart): two names would then be heard as one. Every shipped clip, not only the fixed names.
TEST(SoundContentTest, NoTwoShippedSoundsPassForEachOther)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    AudioClip::ClearCache();
    namespace fs = std::filesystem;
    const fs::path content = DROVIK_CONTENT_DIR;
    std::vector<std::pair<std::string, soundgen::SoundPrint>> prints;
    for (const auto& entry : fs::recursive_directory_iterator(content / "Audio"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".wav")
            continue;
        // Turns a file into the form Load takes: Audio/SFX/Weapons/Aim_SFX.wav under the content
        // folder becomes Audio/SFX/Weapons/Aim_SFX, with forward slashes on every platform.
        const std::string path = fs::relative(entry.path(), content).replace_extension().generic_string();
        std::string reason;
        auto clip = AudioClip::Load(path, &reason);
        // Here the assertion stands in the test body, so the first unreadable clip ends the whole
        // test.
        ASSERT_TRUE(clip) << path << ": " << reason;
        // The print is made once per clip, because the loops below use it again for every other
        // clip.
        prints.emplace_back(path, soundgen::PrintOf(clip->Samples(), clip->Frequency()));
    }
    // With no prints the loops below would compare nothing and the test would pass, for example
    // with a wrong content path.
    ASSERT_FALSE(prints.empty());
    // Starting b after a compares each pair once and never a clip with itself: 4 clips make 6
    // comparisons. The work grows with the square of the number of clips.
    for (size_t a = 0; a < prints.size(); ++a)
        for (size_t b = a + 1; b < prints.size(); ++b)
            EXPECT_FALSE(soundgen::NearDuplicates(prints[a].second, prints[b].second))
                << prints[a].first << " ~ " << prints[b].first << ": "
                << soundgen::DescribeLikeness(prints[a].second, prints[b].second);
    AudioClip::ClearCache();
}

} // namespace
