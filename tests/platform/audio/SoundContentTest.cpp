#include "platform/audio/AudioClip.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using platform::AudioClip;

namespace
{

// Every sound the game plays by a fixed name: the music, the interface and 2D effects, the player
// character, enemies, jetpack and vehicles. Names that come from the settings documents (weapon,
// explosion and car sounds) are checked by the settings tests against the same folder.
const char* const kMusic[] = {"MainTheme", "GameMusic", "Results", "EndGame"};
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
    std::map<std::vector<int16_t>, std::string> seen;
    auto check = [&](const std::string& aPath, float aMinSeconds, float aMaxSeconds)
    {
        std::string reason;
        auto clip = AudioClip::Load(aPath, &reason);
        ASSERT_TRUE(clip) << aPath << ": " << reason;
        EXPECT_EQ(clip->Channels(), 1) << aPath;
        EXPECT_EQ(clip->Frequency(), 22050) << aPath;
        EXPECT_GE(clip->Length(), aMinSeconds) << aPath;
        EXPECT_LT(clip->Length(), aMaxSeconds) << aPath;
        auto [it, fresh] = seen.emplace(clip->Samples(), aPath);
        EXPECT_TRUE(fresh) << aPath << " sounds exactly like " << it->second;
    };
    for (const char* name : kMusic)
        check(std::string("Audio/Music/") + name + "_MSC", 2.0f, 10.0f);
    for (const char* name : kEffects)
        check(std::string("Audio/SFX/") + name + "_SFX", 0.02f, 1.0f);
    AudioClip::ClearCache();
}

} // namespace
