// Every fixed name the code asks the content for (templates, sounds, music, sprites, textures, materials,
// settings sections and entries, globals, language keys and scene objects), checked against the shipped
// content and reported by name. What the settings themselves name is checked by the settings content
// tests; this is the code's side.
#include "core/TextLoader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

// Set by the build as a string; every lookup below joins its folder and file name onto this path.
const fs::path kContent = DROVIK_CONTENT_DIR;

// The kind decides how Exists reads the name and which word the report prints. A new kind needs a
// case in both switches: without one KindName prints "?" and Exists counts the name as missing.
enum class Kind
{
    // Exists adds only ".json", so the table must spell the rest exactly, "_Prefab" included:
    // "Weapons/AK47_Prefab" is looked for as Prefabs/Weapons/AK47_Prefab.json. The two camera
    // templates carry no suffix at all, and on a file system that tells upper from lower case the
    // case counts too.
    Template,       // "Folder/Name_Prefab" under Prefabs/
    // Here the suffix is added by Exists, so the table leaves it off: "Weapons/Aim" becomes
    // Audio/SFX/Weapons/Aim_SFX.wav.
    Sound,          // "Folder/Name": Audio/SFX/Folder/Name_SFX
    Music,          // "Name": Audio/Music/Name_MSC
    // The part before the slash picks the sheet's JSON file and the part after it must equal a
    // sprite name listed inside; "Drovik2Icons/AK47" asks sheet Drovik2Icons for sprite AK47.
    Sprite,         // "Sheet/Sprite": a sprite of that sheet under Sprites/
    // Written with its "_Texture" ending, since only ".png" is added.
    Texture,        // "Folder/Name" under Textures/
    Material,       // "Folder/Name" under Materials/
    PhysicMaterial, // "Name" under PhysicMaterials/
    // Each slash goes one dictionary deeper, so "Explosives/Grenade/ammo" needs three finds, one
    // inside the other, while "Vehicles" only needs the section to exist.
    Setting,        // "Section", "Section/Entry" or "Section/Entry/key" of SharedData.txt
    Global,         // a key of Globals.txt
    Text,           // a key of the language file
    // Only the name is matched, not the place in the hierarchy, so moving an object inside its
    // scene does not break the check but renaming it does.
    SceneObject,    // "Scene/Name": an object of that name anywhere in the scene file
};

// One thing to look up. CodeNames fills it as a braced pair, so kind must stay ahead of name.
struct Name
{
    Kind kind;
    std::string name;
};

// Gives the word that goes before a name in the failure report. The switch has no default, so a
// compiler that warns about unhandled enumerators can point out a kind added without a word.
const char* KindName(Kind aKind)
{
    switch (aKind)
    {
    case Kind::Template:
        return "template";
    case Kind::Sound:
        return "sound";
    case Kind::Music:
        return "music";
    case Kind::Sprite:
        return "sprite";
    case Kind::Texture:
        return "texture";
    case Kind::Material:
        return "material";
    case Kind::PhysicMaterial:
        return "physic material";
    case Kind::Setting:
        return "setting";
    case Kind::Global:
        return "global";
    case Kind::Text:
        return "language key";
    case Kind::SceneObject:
        return "scene object";
    }
    return "?";
}

// aPrefix + n + aSuffix for n = aFirst..aLast.
std::vector<std::string> Numbered(const std::string& aPrefix, int aFirst, int aLast,
                                  const std::string& aSuffix = "")
{
    // Both ends are included and numbers are not padded: prefix "Medals/Medal", 1 to 10 and suffix
    // "/Data" give "Medals/Medal1/Data" up to "Medals/Medal10/Data". If the first number is above
    // the last, the list is empty.
    std::vector<std::string> names;
    for (int n = aFirst; n <= aLast; ++n)
        names.push_back(aPrefix + std::to_string(n) + aSuffix);
    return names;
}

// aPrefix + each + aSuffix.
std::vector<std::string> Each(const std::string& aPrefix, const std::vector<std::string>& aNames,
                              const std::string& aSuffix = "")
{
    // Keeps the order of the input, one result per name: "Weapons/" with "AK47" and "_Prefab"
    // gives "Weapons/AK47_Prefab". Prefix and suffix may be empty, as for the vehicle hints, whose
    // keys start with the vehicle's name.
    std::vector<std::string> names;
    for (const std::string& name : aNames)
        names.push_back(aPrefix + name + aSuffix);
    return names;
}

// The one table: what the code names, by kind. Families are spelled out by the helpers above.
std::vector<Name> CodeNames()
{
    // A list of pairs and not a map, because the same kind heads many groups and the order written
    // here is the order of the report. Where a family is split between a literal list and a
    // helper, the ranges must meet: EnemyHit1 stands in the sound list and the helper adds 2 to 4.
    const std::vector<std::pair<Kind, std::vector<std::string>>> groups = {
        {Kind::Template,
         {"Drovik/Drovik_Prefab",
          "Cameras/DefaultCameraLQ",
          "Cameras/DefaultCameraHQ",
          "Effects/JumpSmoke_Prefab",
          "Effects/LandSmoke_Prefab",
          "Effects/Jetpack_Prefab",
          "Effects/MissileTrail_Prefab",
          "Effects/RocketTrail_Prefab",
          "Effects/MammothTankGrenadeTrail_Prefab",
          "Effects/ExplosionSmall_Prefab",
          "Effects/ExplosionDefault_Prefab",
          "Effects/ExplosionDeluxe_Prefab",
          "Effects/Ricochet_Prefab",
          "Effects/BloodSplatsLQ_Prefab",
          "Effects/VehicleCollision_Prefab",
          "Effects/BuildingDestructionEmitter_Prefab",
          "Effects/VehicleSmoke_prefab",
          "Effects/VehicleFire_prefab",
          "Effects/CarDriftSmoke_Prefab",
          "Effects/F22Trail_Prefab",
          "Projectiles/DefaultBullet_Prefab",
          "Projectiles/Grenade_Prefab",
          "Projectiles/RpgRocket_Prefab",
          "2D/MapIconTarget_Prefab",
          "2D/MinimapIcon_Prefab"}},
        {Kind::Template, Each("Weapons/", {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg"}, "_Prefab")},
        {Kind::Template, Each("Enemies/",
                              {"EnemySuit", "EnemySwat", "EnemyArmored", "EnemySoldier", "EnemyKatie",
                               "EnemyJuggernaut", "EnemyBigBoss"},
                              "_Prefab")},
        {Kind::Template,
         Each("PickUps/PickUp",
              {"HealthSmall", "HealthBig", "Weapon", "Explosive", "Gadget", "SkinTommy", "SkinSonny",
               "SkinArnold", "SkinBruce", "CashSmall", "CashMedium", "CashBig", "CashBriefcase", "Silver",
               "Gold", "Ruby", "Diamond", "ColdOne", "HiddenPackage"},
              "_Prefab")},
        {Kind::Sound,
         {"Interface/Achievement",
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
          "Interface/UnPause",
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
          "Interface/Unavailable",
          "Interface/Unlocked",
          "Interface/VehicleExit",
          "Interface/VictoryJingle",
          "Interface/Warning",
          "Misc/AmbientTraffic",
          "Weapons/FiftyCaliberFire",
          "Weapons/MagnumFire",
          "Effects/JetPackIgnition",
          "Effects/JetPackOff",
          "Effects/JetPackThrust",
          "Effects/FireLoop",
          "Characters/Drovik/DrovikJump",
          "Characters/Drovik/DrovikLand",
          "Characters/Drovik/DrovikSwitchWeapon",
          "Characters/Enemies/EnemyHit1",
          "Vehicles/TankDriving",
          "Vehicles/TankLoop",
          "Vehicles/Brake",
          "Vehicles/HelicopterLoop",
          "Vehicles/HeavyHelicopterLoop",
          "Vehicles/F22Loop",
          "Weapons/Aim",
          "Weapons/M4Fire",
          "Weapons/TankShot",
          "Weapons/MissileTurretShot"}},
        {Kind::Sound, Numbered("Characters/Drovik/DrovikHit", 1, 4)},
        {Kind::Sound, Numbered("Characters/Drovik/DrovikDeath", 1, 4)},
        {Kind::Sound, Numbered("Characters/Enemies/EnemyHit", 2, 4)},
        {Kind::Music, {"MainTheme", "GameMusic", "Results", "EndGame"}},
        {Kind::Sprite,
         Each("Drovik2Icons/", {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "Grenade"})},
        {Kind::Sprite, Each("Drovik2Interface/", {"Hit1", "Hit2", "Hit3", "DoubleKill", "TripleKill",
                                                  "MultiKill", "UltraKill", "GodLikeKill"})},
        {Kind::Sprite, Each("Drovik2Options/", {"SoundOn", "SoundOff", "Windowed", "Fullscreen",
                                                "QualityHigh", "QualityMedium", "QualityLow"})},
        {Kind::Sprite,
         Each("Drovik2Crosshairs/",
              {"DefaultOn", "DefaultOff", "SubMachineGunOn", "SubMachineGunOff", "ShotgunOn", "ShotgunOff",
               "RocketLauncherOn", "RocketLauncherOff", "MiniGunOn", "MiniGunOff"})},
        {Kind::Sprite, Each("Drovik2Targets/", {"Enemy", "Traffic", "Unit", "Drovik", "Building"})},
        {Kind::Sprite, Numbered("Drovik2Achievements/Achievement", 1, 10)},
        {Kind::Sprite, Numbered("Drovik2ShopItems/ShopItem", 1, 15)},
        {Kind::Texture, Each("Drovik/DrovikSkin", {"Tommy", "Sonny", "Arnold", "Bruce"}, "_Texture")},
        {Kind::Material,
         {"Effects/Debris_Material", "Effects/AreaDamageDebug_Material", "Effects/Skidmarks_Material",
          "Vehicles/TankTrack_Material", "Vehicles/MammothTankTrack_Material"}},
        {Kind::PhysicMaterial, {"ObjectPhysics_Material"}},
        {Kind::Setting,
         {"AmbientStyle/Level1",
          "AmbientStyle/Level3",
          "AmbientStyle/Level6",
          "AreaDamage/Small",
          "AreaDamage/Large",
          "CameraMouseSettings/Default",
          "CarSettings",
          "CarSoundSettings",
          "CharactersAIData",
          "Destructibles/Default",
          "Destructibles/Building",
          "Explosions/Default",
          "Explosions/DefaultSmall",
          "Explosions/DefaultMedium",
          "Explosives/Grenade/ammo",
          "HelicopterSettings",
          "MapIcons",
          "Misc/MusicVolume",
          "Misc/MusicPauseVolume",
          "PickUps/Score",
          "PlaneSettings",
          "Projectiles/DefaultBullet",
          "Projectiles/Grenade",
          "Projectiles/RpgRocket",
          "Projectiles/AreaDamage",
          "Projectiles/GrenadeShell",
          "Spawners",
          "TankSettings",
          "TurretSettings",
          "Vehicles",
          "SoundSet/Default",
          "SoundSet/Aiming",
          "SoundSet/FireGun",
          "SoundSet/Weapon",
          "SoundSet/Impact",
          "SoundSet/CarAudio",
          "SoundSet/Medium",
          "Impacts/EnemyHitSmall",
          "Impacts/EnemyHitMedium",
          "Impacts/EnemyHitLarge",
          "Impacts/EnemyDie",
          "Impacts/EnemyHitLQ",
          "Impacts/RicochetConcrete",
          "Impacts/VehicleCollision",
          "Impacts/Default"}},
        {Kind::Setting,
         Each("Cameras/", {"Default", "Drovik", "DrovikBulletTime", "Menu", "MenuNoShake", "Instant", "Pause",
                           "Cinematic", "DrovikGameOver", "VehicleGameOver", "DrovikResults",
                           "VehicleResults", "DrovikSky"})},
        {Kind::Setting,
         Each("Characters/", {"Drovik", "EnemySuit", "EnemySwat", "EnemyArmored", "EnemySoldier",
                              "EnemyKatie", "EnemyJuggernaut", "EnemyBigBoss"})},
        {Kind::Setting, Each("Weapons/", {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg"})},
        {Kind::Setting, Numbered("Medals/Medal", 1, 10, "/Data")},
        {Kind::Setting, Numbered("Missions/Mission", 1, 30)},
        {Kind::Setting, Numbered("ShopItems/ShopItem", 1, 15, "/CashPrice")},
        {Kind::Global,
         {"Scene",
          "VersionNumber",
          "LoadUserData",
          "SFX",
          "Music",
          "SFXVolume",
          "MusicVolume",
          "Quality",
          "FullScreenWidth",
          "FullScreenHeight",
          "TargetFrameRate",
          "ClickLinks",
          "Branding",
          "Language",
          "Platform",
          "Preloader",
          "Splash",
          "Debug",
          "Cheats",
          "Cash",
          "InvertMouse",
          "MouseSensitivity",
          "Mission",
          "MissionProgress",
          "MissionEnds",
          "UnlockedMissions",
          "LoopMissionsAt",
          "SkipMissionSelect",
          "BoughtShopItems",
          "GodMode",
          "CheatText",
          "Highscore",
          "BuildAI",
          "AIController",
          "CreateDestructibles",
          "CreateVehicles",
          "SkipGetReady",
          "MedalProgression",
          "SaveList"}},
        {Kind::Text,
         {"LoadingText",
          "LoadingDoneText",
          "BrandingURL",
          "FilePath",
          "VersionText",
          "AchievementUnlockedText",
          "BrandingMoreGamesURL",
          "BrandingSplashURL",
          "MissionText",
          "FindPackageText",
          "FindPackageSuccesText",
          "BeatTimeText",
          "BeatTimeSuccesText",
          "BeatScoreText",
          "BeatScoreSuccesText",
          "BeatScoreFailureText",
          "BeatTimeFailureText",
          "FindPackageFailureText",
          "MissionLockedDescriptionText",
          "AchievementProgressText",
          "BuyText"}},
        {Kind::Text, Numbered("Achievement", 1, 10, "HeaderText")},
        {Kind::Text, Numbered("Achievement", 1, 10, "DescriptionText")},
        {Kind::Text, Numbered("Mission", 1, 30, "HeaderText")},
        {Kind::Text, Numbered("Mission", 1, 30, "DescriptionText")},
        {Kind::Text, Numbered("ResultsComment", 1, 5, "Text")},
        {Kind::Text, Numbered("GameOverComment", 1, 5, "Text")},
        {Kind::Text, Numbered("EndGameComment", 1, 5, "Text")},
        // The heads-up display's hint for the vehicle the player is in.
        {Kind::Text,
         Each("", {"Turret", "MissileTurret", "Tank", "MammothTank", "Helicopter", "Apache", "F22"},
              "HeaderText")},
        {Kind::Text,
         Each("", {"Turret", "MissileTurret", "Tank", "MammothTank", "Helicopter", "Apache", "F22"},
              "DescriptionText")},
        {Kind::Text, Numbered("ShopItem", 1, 15, "HeaderText")},
        {Kind::Text, Numbered("ShopItem", 1, 15, "DescriptionText")},
        {Kind::Text,
         Each("PickUp",
              {"Score",         "HealthSmall",   "HealthBig",   "CashSmall",  "CashMedium", "CashBig",
               "CashBriefcase", "Silver",        "Gold",        "Ruby",       "Diamond",    "Remington",
               "AK47",          "Rpg",           "Explosive",   "TimeFreeze", "Pigeon",     "Magnet",
               "CashForKills",  "RapidFire",     "GadgetBonus", "SkinTommy",  "SkinSonny",  "SkinArnold",
               "SkinBruce",     "HiddenPackage", "ColdOne",     "OneKill",    "DoubleKill", "TripleKill",
               "MultiKill",     "UltraKill",     "GodLikeKill"},
              "HeaderText")},
        {Kind::SceneObject,
         {"StartUp/StartUp", "Loading/PreloaderPanel", "Loading/LoadingBar", "Loading/Fill", "Loading/Text",
          "Loading/FadeIn", "Loading/FadeOut"}},
        {Kind::SceneObject, Each("Game/", {"EventSystem",
                                           "MenuObjects",
                                           "StartMenuCamera_Dummy",
                                           "MenuCamera_Dummy",
                                           "EndMenuCamera_Dummy",
                                           "MissionSelectCamera_Dummy",
                                           "ShopCamera_Dummy",
                                           "AchievementsCamera_Dummy",
                                           "CreditsCamera_Dummy",
                                           "SettingsCamera_Dummy",
                                           "HelpCamera_Dummy",
                                           "Skybox_Prefab",
                                           "SunLight",
                                           "Street",
                                           "Buildings",
                                           "Misc",
                                           "PlayerUnitsMain",
                                           "Mission",
                                           "DrovikSpawnDefault",
                                           "OutfitSigns",
                                           "ParkingSigns",
                                           "KatieCamera_Dummy",
                                           "BigBossCamera_Dummy",
                                           "Interface",
                                           "MissionSelectPanel",
                                           "ShopPanel",
                                           "AchievementsPanel",
                                           "CreditsPanel",
                                           "SettingsPanel",
                                           "HelpPanel",
                                           "FadeInMenu",
                                           "FadeOutMenu",
                                           "FadeInBack",
                                           "FadeWhiteFlash",
                                           "FadeWhiteShort",
                                           "FadeInGame",
                                           "FadeOutGame",
                                           "PlayButton",
                                           "ShopButton",
                                           "AchievementsButton",
                                           "CreditsButton",
                                           "MoreGamesButton",
                                           "MenuSkipButton",
                                           "QuitApplicationButton",
                                           "SettingsButton",
                                           "HelpButton",
                                           "AudioToggleButton",
                                           "FullscreenToggleButton",
                                           "EffectsQualityToggleButton",
                                           "LeaderboardsButton",
                                           "MissionSelectBackButton",
                                           "PreviousPageButton",
                                           "NextPageButton",
                                           "ShopBackButton",
                                           "BuyButton",
                                           "AchievementsBackButton",
                                           "CreditsBackButton",
                                           "SettingsBackButton",
                                           "HelpBackButton",
                                           "PauseResumeButton",
                                           "PauseQuitButton",
                                           "RetryButton",
                                           "ConfirmationYesButton",
                                           "ConfirmationNoButton",
                                           "QuitButton",
                                           "ContinueButton",
                                           "SubmitButton",
                                           "EndGameButton",
                                           "EndGameBackButton",
                                           "Weapon",
                                           "Explosive",
                                           "WeaponIcon",
                                           "WeaponAmmo",
                                           "ExplosiveIcon",
                                           "ExplosiveAmmo",
                                           "TimeFreeze",
                                           "Pigeon",
                                           "Magnet",
                                           "CashForKills",
                                           "RapidFire",
                                           "VehicleEnter",
                                           "VehicleExit",
                                           "JumpButton",
                                           "CrouchButton",
                                           "PrimaryFireButton",
                                           "SecondaryFireButton",
                                           "DriftButton",
                                           "PauseButton",
                                           "DrovikTimeButton",
                                           "CycleWeaponButton"})},
        {Kind::SceneObject, Numbered("Game/Mission", 1, 30)},
    };
    // Flattens the groups into one entry per name, copying each string because the table is local
    // to this function. Nothing removes duplicates, so a name listed twice would be checked and
    // reported twice.
    std::vector<Name> names;
    for (const auto& [kind, group] : groups)
        for (const std::string& name : group)
            names.push_back({kind, name});
    return names;
}

// Names of work that has not landed yet: they are reported as pending, not as missing, and come off this
// list as their content arrives (a pending name found in the content is pointed out).
const std::set<std::string> kPending = {
    // Pick-ups: the templates the cheat keys, rewards and spawners drop, and the outfit pop-ups' texts.
    "PickUps/PickUpHealthSmall_Prefab",
    "PickUps/PickUpHealthBig_Prefab",
    "PickUps/PickUpWeapon_Prefab",
    "PickUps/PickUpExplosive_Prefab",
    "PickUps/PickUpGadget_Prefab",
    "PickUps/PickUpSkinTommy_Prefab",
    "PickUps/PickUpSkinSonny_Prefab",
    "PickUps/PickUpSkinArnold_Prefab",
    "PickUps/PickUpSkinBruce_Prefab",
    "PickUps/PickUpCashSmall_Prefab",
    "PickUps/PickUpCashMedium_Prefab",
    "PickUps/PickUpCashBig_Prefab",
    "PickUps/PickUpCashBriefcase_Prefab",
    "PickUps/PickUpSilver_Prefab",
    "PickUps/PickUpGold_Prefab",
    "PickUps/PickUpRuby_Prefab",
    "PickUps/PickUpDiamond_Prefab",
    "PickUps/PickUpColdOne_Prefab",
    "PickUps/PickUpHiddenPackage_Prefab",
    "PickUpSkinTommyHeaderText",
    "PickUpSkinSonnyHeaderText",
    "PickUpSkinArnoldHeaderText",
    "PickUpSkinBruceHeaderText",
    // The shop panel: its buy button and the items' texts.
    "BuyButton",
    "ShopItem1HeaderText",
    "ShopItem2HeaderText",
    "ShopItem3HeaderText",
    "ShopItem4HeaderText",
    "ShopItem5HeaderText",
    "ShopItem6HeaderText",
    "ShopItem7HeaderText",
    "ShopItem8HeaderText",
    "ShopItem9HeaderText",
    "ShopItem10HeaderText",
    "ShopItem11HeaderText",
    "ShopItem12HeaderText",
    "ShopItem13HeaderText",
    "ShopItem14HeaderText",
    "ShopItem15HeaderText",
    "ShopItem1DescriptionText",
    "ShopItem2DescriptionText",
    "ShopItem3DescriptionText",
    "ShopItem4DescriptionText",
    "ShopItem5DescriptionText",
    "ShopItem6DescriptionText",
    "ShopItem7DescriptionText",
    "ShopItem8DescriptionText",
    "ShopItem9DescriptionText",
    "ShopItem10DescriptionText",
    "ShopItem11DescriptionText",
    "ShopItem12DescriptionText",
    "ShopItem13DescriptionText",
    "ShopItem14DescriptionText",
    "ShopItem15DescriptionText",
    // Not pending work but a known gap: the interface handles these touch controls of the heads-up display,
    // and the generated interface has no mobile buttons yet.
    "JumpButton",
    "CrouchButton",
    "PrimaryFireButton",
    "SecondaryFireButton",
    "DriftButton",
    "PauseButton",
    "DrovikTimeButton",
    "CycleWeaponButton",
};

// Answers whether a name exists and keeps what it has parsed. Exists is the entry point; it either
// tests for a file or asks one of the accessors below, which load their document on first use and
// fill the private caches. GoogleTest makes a new fixture for each test, so the caches last for
// one test and start empty.
class ContentNames : public ::testing::Test
{
protected:
    // Returns the raw bytes of the file. One that cannot be opened gives an empty string and not
    // an error, so the outcome depends on what the caller does with empty text.
    static std::string Read(const fs::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // For the kinds with a file of their own, the file being there is enough: it is not opened, so
    // its contents are not judged. Sprites, settings, globals, texts and scene objects are looked
    // up inside parsed documents instead.
    bool Exists(const Name& aName)
    {
        const std::string& n = aName.name;
        // Used only by the sprite and scene object cases, whose names in the table all have a
        // slash. Without one, find gives npos and both halves would come out as the whole name.
        const size_t slash = n.find('/');
        switch (aName.kind)
        {
        case Kind::Template:
            return fs::exists(kContent / "Prefabs" / (n + ".json"));
        case Kind::Sound:
            return fs::exists(kContent / "Audio/SFX" / (n + "_SFX.wav"));
        case Kind::Music:
            return fs::exists(kContent / "Audio/Music" / (n + "_MSC.wav"));
        case Kind::Sprite:
            return SpriteNames(n.substr(0, slash)).count(n.substr(slash + 1)) > 0;
        case Kind::Texture:
            return fs::exists(kContent / "Textures" / (n + ".png"));
        case Kind::Material:
            return fs::exists(kContent / "Materials" / (n + ".json"));
        case Kind::PhysicMaterial:
            return fs::exists(kContent / "PhysicMaterials" / (n + ".json"));
        case Kind::Setting:
            return HasSetting(n);
        case Kind::Global:
            return Globals().Contains(n);
        case Kind::Text:
            return TextKeys().count(n) > 0;
        case Kind::SceneObject:
            // Splits at the first slash only: "Game/Street" asks scene Game for an object named
            // Street.
            return SceneNames(n.substr(0, slash)).count(n.substr(slash + 1)) > 0;
        }
        // Only a kind without a case gets here, and calling it absent gets its names reported.
        return false;
    }

    // Follows the path one part at a time from the top of the shared settings and stops at the
    // first part that is not found. Only presence is tested: the type and the value of the last
    // entry do not matter.
    bool HasSetting(const std::string& aPath)
    {
        const Dictionary* current = &Shared();
        std::istringstream parts(aPath);
        // Reading a stream up to each slash splits the path; "Misc/MusicVolume" gives "Misc" and
        // then "MusicVolume". A path without a slash gives one part and one lookup.
        for (std::string part; std::getline(parts, part, '/');)
        {
            // A null dictionary here means the path goes on below a plain value, which counts as
            // not found, just like an unknown key.
            const DicEntry* entry = current != nullptr ? current->Find(part) : nullptr;
            if (entry == nullptr)
                return false;
            // Only a dictionary entry can be entered. A plain value sets null, which does no harm
            // when it was the last part, because the loop then ends before the pointer is used.
            // The raw pointer stays good since the fixture keeps the whole document.
            current = entry->type == DicEntry::EntryType::DICT ? entry->d().get() : nullptr;
        }
        return true;
    }

    // Parses a file from the Settings folder into a new dictionary and returns it by value. It
    // keeps nothing itself; Shared and Globals hold on to the result.
    static Dictionary Document(const std::string& aName)
    {
        Dictionary document;
        TextLoader::LoadText(Read(kContent / "Settings" / aName), document);
        return document;
    }
    // Parses SharedData.txt on the first call and hands out the same dictionary afterwards, so the
    // many setting names cost one parse. The reference is good for as long as the fixture lives.
    const Dictionary& Shared()
    {
        if (!pShared)
            pShared = std::make_unique<Dictionary>(Document("SharedData.txt"));
        return *pShared;
    }
    // Same first-use loading as Shared, with a cache of its own, so asking for a setting never
    // loads the globals, nor the other way round.
    const Dictionary& Globals()
    {
        if (!pGlobals)
            pGlobals = std::make_unique<Dictionary>(Document("Globals.txt"));
        return *pGlobals;
    }

    // Collects the keys of the English file, the only language looked at. A line such as "BuyText
    // = Buy" gives "BuyText"; the split is at the first " = ", so the text after it may contain
    // another. Lines without the separator are skipped, and keys are not trimmed, so leading
    // spaces would be part of the key.
    const std::set<std::string>& TextKeys()
    {
        // An empty set stands for not loaded yet, so no separate flag is needed; a file that gave
        // no keys would be read again on each call.
        if (pTextKeys.empty())
        {
            std::istringstream in(Read(kContent / "Localization/English (US).txt"));
            for (std::string line; std::getline(in, line);)
                if (const size_t split = line.find(" = "); split != std::string::npos)
                    pTextKeys.insert(line.substr(0, split));
        }
        return pTextKeys;
    }

    // Gives the sprite names of one sheet, reading its file at most once. A sheet without a file
    // leaves an empty set, so its sprites are reported missing one by one and the test carries on.
    const std::set<std::string>& SpriteNames(const std::string& aSheet)
    {
        // Inserts an empty set only if the sheet is new, and added tells which case it was. The
        // entry stays even when no file is found, so the disk is not asked again.
        auto [it, added] = pSprites.try_emplace(aSheet);
        if (added && fs::exists(kContent / "Sprites" / (aSheet + ".json")))
        {
            const json sheet = json::parse(Read(kContent / "Sprites" / (aSheet + ".json")));
            // Indexing a const JSON value needs the key to be present, so a sheet file must have
            // "sprites" and each sprite a "name".
            for (const json& sprite : sheet["sprites"])
                it->second.insert(sprite["name"].get<std::string>());
        }
        // The reference survives later calls for other sheets, because inserting into a std::map
        // does not move its existing elements.
        return it->second;
    }

    // Gathers the names of one scene into a flat set, at whatever depth they stand; objects that
    // share a name fall together into one entry. The scene is parsed on the first request only,
    // which matters for Game, the scene most object names in the table ask for.
    const std::set<std::string>& SceneNames(const std::string& aScene)
    {
        auto [it, added] = pScenes.try_emplace(aScene);
        if (added)
        {
            // A named reference: clang 14 cannot capture a structured binding.
            std::set<std::string>& names = it->second;
            // A std::function and not auto, since the lambda has to call itself by name. It
            // captures by reference, so it may be used only while this block runs.
            std::function<void(const json&)> walk = [&](const json& anObject)
            {
                // An object without a name adds nothing, but its children are still visited.
                if (anObject.contains("name"))
                    names.insert(anObject["name"].get<std::string>());
                if (anObject.contains("children"))
                    for (const json& child : anObject["children"])
                        walk(child);
            };
            // Unlike a sprite sheet, the scene file is not checked for first: an absent file reads
            // as empty text, on which the JSON parser throws, and the test fails at once with that
            // error instead of a list of names.
            const json scene = json::parse(Read(kContent / "Scenes" / (aScene + ".json")));
            for (const json& root : scene["objects"])
                walk(root);
        }
        return it->second;
    }

private:
    // Null until Shared is first called; a pointer lets not loaded be told apart from loaded but
    // empty.
    std::unique_ptr<Dictionary> pShared;
    std::unique_ptr<Dictionary> pGlobals;
    std::set<std::string> pTextKeys;
    // Keyed by sheet; an entry holding an empty set means the sheet was looked for and gave no
    // names.
    std::map<std::string, std::set<std::string>> pSprites;
    std::map<std::string, std::set<std::string>> pScenes;
};
} // namespace

// Puts two questions to each name: whether it is in the content and whether it is on the pending
// list. Absent and not pending fails the test; present and pending only prints a note; the other
// two pairings need no word.
TEST_F(ContentNames, EveryNameTheCodeAsksForIsInTheContent)
{
    std::vector<std::string> missing;
    std::vector<std::string> arrived;
    for (const Name& name : CodeNames())
    {
        // Pending scene objects are listed without their scene, so "Game/BuyButton" is compared as
        // "BuyButton". Other kinds keep their folder, as in "PickUps/PickUpGold_Prefab". The list
        // does not record the kind, so an entry excuses any name with the same spelling.
        const std::string bare =
            name.kind == Kind::SceneObject ? name.name.substr(name.name.find('/') + 1) : name.name;
        const bool pending = kPending.count(bare) > 0;
        // Asked for pending names too, otherwise their arrival would go unnoticed.
        const bool found = Exists(name);
        // Collected and not failed on the spot, so that one run lists every missing name.
        if (!found && !pending)
            missing.push_back(std::string(KindName(name.kind)) + " \"" + name.name + "\"");
        if (found && pending)
            arrived.push_back(name.name);
    }
    // One line per missing name, such as missing sound "Weapons/Aim", put together up front so
    // that the single failure message carries the whole list.
    std::string report;
    for (const std::string& line : missing)
        report += "\n  missing " + line;
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " names the code asks for are not in the content:" << report;
    // Landed work shortens the pending list; a note, so that content arriving on another branch fails
    // nothing.
    for (const std::string& name : arrived)
        std::cout << "note: \"" << name << "\" is in the content now; take it off the pending list\n";
}
