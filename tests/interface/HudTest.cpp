// The heads-up display following the player character, the minimap it holds, the touch controls, the
// medal announcements and overview, and the trigger volumes of cinematic shots.
#include "characters/Drovik.h"
#include "characters/PlayerArms.h"
#include "interface/GamePanel.h"
#include "interface/Map.h"
#include "interface/Minimap.h"
#include "interface/MobileJoystick.h"
#include "interface/TouchButton.h"
#include "interface/TriggerInterface.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/interface/InterfaceTestSupport.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

#include <algorithm>
#include <vector>

namespace
{
using interface_test::InterfaceTest;
using platform::SceneObject;
using platform::Vector3;

// The tests here share one pattern: boot a level, write the player's or a vehicle's state straight
// into its fields, let the world run a frame, then read what the display made of it through the
// helpers below. The frame between writing and reading matters, since those fields reach the
// display in its own frame and not at the moment they are written.
class HudTest : public InterfaceTest
{
public:
    // A mission running; the player character's own frame is stopped so the test decides what it reports.
    Drovik& Player()
    {
        // Call this after BootLevel(), because the level has to hold the player character by then.
        // The check is an EXPECT since the ASSERT macros return without a value and cannot stand
        // in a function that returns a reference.
        Drovik* player = Scripts::drovik.Get();
        EXPECT_NE(player, nullptr);
        player->SetEnabled(false);
        return *player;
    }
    static const platform::Sprite* SpriteOf(const std::string& aPath)
    {
        // Gives null when the object, its image or the sprite is absent, so a wrong path shows up
        // as a failed comparison. Callers compare pointers: the icon must hold the very sprite the
        // atlas hands out, not one that merely looks alike.
        SceneObject* object = Panel(aPath);
        auto* image = object != nullptr ? object->GetComponent<platform::Image>() : nullptr;
        return image != nullptr ? image->GetSprite().get() : nullptr;
    }
    static float FillOf(const std::string& aBar)
    {
        // A bar is filled by scaling its BarFill along x, so the scale is the share shown: 0.25 is
        // a quarter of the bar. The path must exist, as nothing is checked on the way.
        return Panel("GamePanel/" + aBar + "/BarFill")->GetTransform()->localScale->x;
    }
    static platform::Color FillColourOf(const std::string& aBar)
    {
        return Panel("GamePanel/" + aBar + "/BarFill")->GetComponent<platform::Image>()->color;
    }
};

TEST_F(HudTest, WeaponExplosiveAndCrosshairFollowThePlayersArms)
{
    BootLevel();
    Drovik& player = Player();
    world.Step();
    ASSERT_FALSE(player.currentWeapon.empty());
    EXPECT_EQ(SpriteOf("GamePanel/Weapon/WeaponIcon"),
              AtlasManager::drovik2IconsAtlas.Get(player.currentWeapon).get());
    ASSERT_NE(player.weapon, nullptr);
    EXPECT_EQ(Shown("GamePanel/Weapon/InfinityIcon"), player.weapon->UnlimitedAmmo());
    // The number counts only for a weapon whose ammunition runs out; with unlimited ammunition the
    // infinity icon checked above stands for it and the text is left open.
    if (!player.weapon->UnlimitedAmmo())
    {
        EXPECT_EQ(TextOf("GamePanel/Weapon/WeaponAmmo"), std::to_string(player.weapon->Ammo()));
    }
    ASSERT_NE(player.explosive, nullptr);
    // The player holds the explosive as an index while the atlas is keyed by name, so the list of
    // kinds translates one into the other.
    const std::string explosive = PlayerArms::ExplosiveKinds()[static_cast<size_t>(player.currentExplosive)];
    EXPECT_EQ(SpriteOf("GamePanel/Explosive/ExplosiveIcon"),
              AtlasManager::drovik2IconsAtlas.Get(explosive).get());

    // The crosshair by weapon, lit over an enemy.
    const struct
    {
        const char* weapon;
        const char* crosshair; // "" hidden
    } weapons[] = {{"DesertEagle", "DefaultOff"}, {"Magnum", "DefaultOff"},     {"AK47", "SubMachineGunOff"},
                   {"Remington", "ShotgunOff"},   {"Rpg", "RocketLauncherOff"}, {"Knife", ""}};
    // Only the name in currentWeapon changes from row to row; the weapon object stays the one from
    // the boot. The crosshair is therefore chosen by name, and several weapons may share one, as
    // the DesertEagle and the Magnum do. The Knife has none, so its row expects the crosshair
    // hidden.
    for (const auto& w : weapons)
    {
        SCOPED_TRACE(w.weapon);
        player.currentWeapon = w.weapon;
        world.Step();
        EXPECT_EQ(Interface().gamePanelScript->crosshairName, w.crosshair);
        EXPECT_EQ(Shown("GamePanel/Crosshair"), std::string(w.crosshair) != "");
    }
    player.currentWeapon = "AK47";
    SceneObject* enemy = SceneObject::Create("EnemySuit");
    // The enemy is put in its layer and then set by hand as the object under the mouse, so the
    // test needs no pointer position and no aim. The sprite expected changes its ending from Off
    // to On while the weapon stays the AK47.
    enemy->layer = platform::LayerMask::NameToLayer("Enemies");
    GameData::currentObjectUnderMouse = enemy;
    world.Step();
    EXPECT_EQ(SpriteOf("GamePanel/Crosshair"),
              AtlasManager::drovik2CrosshairsAtlas.Get("SubMachineGunOn").get());
    // This is static data that outlives the enemy's part of the test, so it is cleared before the
    // next frames run.
    GameData::currentObjectUnderMouse.Reset();

    // A gadget gained shows its icon.
    EXPECT_FALSE(Shown("GamePanel/Gadgets/RapidFire"));
    player.AddGadget("RapidFire");
    world.Step();
    EXPECT_TRUE(Shown("GamePanel/Gadgets/RapidFire"));
}

TEST_F(HudTest, HealthBarAndItsLowHealthFlashFollowThePlayersHealth)
{
    BootLevel();
    Drovik& player = Player();
    GamePanel& display = *Interface().gamePanelScript;
    // Taken before the first warning, while the bar still has its own colour; read any later it
    // could be a colour from the middle of a flash.
    const platform::Color colour = FillColourOf("Health");
    const struct
    {
        float health;
        bool warning;
    } steps[] = {{80, false}, {34, false}, {20, true}, {34, true}, {60, false}, {0, true}};
    // The order of the steps matters because the warning remembers its state. At 34 after 80 it
    // stays off, at 20 it starts, at 34 after 20 it goes on, and 60 ends it. It thus starts at a
    // lower health than the one that ends it, which keeps it from flickering around a single
    // limit. Sorting the table would break the expectations.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.health);
        player.characterData.health = s.health;
        world.Step();
        // Health runs to 100 and the fill to 1, so 34 gives 0.34.
        EXPECT_FLOAT_EQ(FillOf("Health"), s.health * 0.01f);
        EXPECT_EQ(display.healthWarning, s.warning);
        EXPECT_EQ(display.hitLooping, s.warning);
        if (!s.warning)
        {
            EXPECT_EQ(FillColourOf("Health"), colour) << "the bar is back in its own colour after a warning";
        }
    }
}

// The flash swings the bar between white and its own red, not between two reds.
TEST_F(HudTest, TheLowHealthFlashSwingsBetweenWhiteAndTheBarsRed)
{
    BootLevel();
    Drovik& player = Player();
    player.characterData.health = 20;
    // Each extreme starts at the far end of the range, so the first frame replaces both. Green
    // alone is enough to tell the colours apart: white has it near 1 and red near 0, while their
    // red channels hardly differ. A swing between two reds would leave palest low and fail the
    // first limit.
    float palest = 0.0f, reddest = 1.0f; // the fill's green over half a second
    for (int frame = 0; frame < 30; ++frame)
    {
        world.Step();
        palest = std::max(palest, FillColourOf("Health").g);
        reddest = std::min(reddest, FillColourOf("Health").g);
    }
    EXPECT_GT(palest, 0.8f);
    EXPECT_LT(reddest, 0.3f);
}

// Inside a vehicle the bar is the vehicle's share of its full health, with the warning at a third of
// it; getting out brings the player's own back.
TEST_F(HudTest, InAVehicleTheHealthBarShowsTheVehiclesHealth)
{
    BootLevel();
    Drovik& player = Player();
    SpawnData spawn;
    spawn.position = player.GetTransform()->GetPosition() + Vector3(0.0f, 0.0f, 12.0f);
    Vehicle* tank = VehicleManager::AddVehicle("Tank", VehicleManager::CONTROLLER::Empty, spawn);
    ASSERT_NE(tank, nullptr);
    // Read before any damage, this is the full health the shares are taken from. It must be above
    // zero, or every share in the table would come out as the same health.
    const float full = tank->vehicleData.health;
    ASSERT_GT(full, 0.0f);
    GamePanel& display = *Interface().gamePanelScript;
    // The rows set the two healths against each other. A player at 20 would warn on foot, but
    // inside a tank at half health there is no warning. The tank at a quarter warns although the
    // player has 90, and getting out ends that at once. At a share of -0.1 the fill stops at 0
    // instead of turning negative.
    const struct
    {
        bool inside;
        float vehicleShare; // of its full health
        float playerHealth;
        float fill;
        bool warning;
    } steps[] = {{true, 1.0f, 20, 1.0f, false},  {true, 0.5f, 20, 0.5f, false},
                 {true, 0.25f, 90, 0.25f, true}, {false, 0.25f, 90, 0.9f, false},
                 {true, -0.1f, 90, 0.0f, true},  {false, -0.1f, 20, 0.2f, true}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << (s.inside ? "inside at " : "outside at ") << s.vehicleShare);
        player.vehicleData.isInVehicle = s.inside;
        // The flag, the object and the name describe one state and change together, so the display
        // does not find a vehicle without its name or the other way round.
        player.vehicleData.vehicle = s.inside ? tank->GetSceneObject() : nullptr;
        player.vehicleData.name = s.inside ? "Tank" : "";
        tank->vehicleData.health = full * s.vehicleShare;
        player.characterData.health = s.playerHealth;
        world.Step();
        EXPECT_NEAR(FillOf("Health"), s.fill, 1e-5f);
        EXPECT_EQ(display.healthWarning, s.warning);
        EXPECT_TRUE(Shown("GamePanel/Health"));
    }
}

TEST_F(HudTest, VehiclePromptsPlayerIconMessageAndTheDisplayFollowWhereThePlayerIs)
{
    BootLevel();
    Drovik& player = Player();
    XLocalization::language("English (US)");
    const struct
    {
        bool canEnter;
        bool inside;
        const char* vehicle;
        const char* prompt; // "" no prompt
        const char* icon;
        bool onFootParts; // weapon, bullet time and the keys on foot shown
        bool message;
    } cases[] = {
        {false, false, "", "", "Drovik", true, false},
        {true, false, "Tank", "VehicleEnter", "Drovik", true, false},
        {true, true, "Tank", "VehicleExit", "Tank", false, true},
        {false, true, "TrafficSportsCar", "VehicleExit", "Traffic", false, false},
        {false, false, "", "", "Drovik", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.vehicle) + (c.inside ? " inside" : " outside"));
        player.vehicleData.canEnterVehicle = c.canEnter;
        player.vehicleData.isInVehicle = c.inside;
        player.vehicleData.name = c.vehicle;
        world.Step(2); // the message line reads last frame's vehicle
        const std::string prompt = c.prompt;
        EXPECT_EQ(Shown("GamePanel/Vehicle"), !prompt.empty());
        EXPECT_EQ(Shown("GamePanel/Vehicle/VehicleEnter"), prompt == "VehicleEnter");
        EXPECT_EQ(Shown("GamePanel/Vehicle/VehicleExit"), prompt == "VehicleExit");
        EXPECT_EQ(SpriteOf("GamePanel/Player/Icon"), AtlasManager::drovik2TargetsAtlas.Get(c.icon).get());
        for (const char* part : {"Weapon", "BulletTime", "Controls"})
            EXPECT_EQ(Shown(std::string("GamePanel/") + part), c.onFootParts) << part;
        EXPECT_TRUE(Shown("GamePanel/Health")) << "the player's health, or inside the vehicle's";
        EXPECT_EQ(TextOf("GamePanel/Message").empty(), !c.message) << TextOf("GamePanel/Message");
    }
}

TEST_F(HudTest, BulletTimeStripsTheDisplayToThePlayerAndItsBarUntilItEnds)
{
    BootLevel();
    Drovik& player = Player();
    const platform::Color colour = FillColourOf("BulletTime");
    // Despite its name this is a share from 0 to 1, unlike the health, which runs to 100; it goes
    // to the bar as it is.
    player.characterData.bulletTimeAsPercentage = 0.25f;
    player.isInBulletTime = true;
    world.Step();
    EXPECT_FLOAT_EQ(FillOf("BulletTime"), 0.25f);
    EXPECT_TRUE(Shown("GamePanel/Player"));
    EXPECT_TRUE(Shown("GamePanel/BulletTime"));
    for (const char* part : {"Score", "Cash", "Weapon", "Gadgets", "Minimap"})
        EXPECT_FALSE(Shown(std::string("GamePanel/") + part)) << part;
    // Kills in bullet time only count.
    Interface().gamePanelScript->AddKillStreakKill();
    // The kill is counted without being displayed; the count is read at the end of the test, after
    // bullet time is over.
    EXPECT_FALSE(Shown("GamePanel/KillStreak"));
    player.isInBulletTime = false;
    world.Step();
    for (const char* part : {"Score", "Cash", "Weapon", "Gadgets", "Minimap", "Health"})
        EXPECT_TRUE(Shown(std::string("GamePanel/") + part)) << part;
    // The frame in which bullet time ends can fall anywhere in the flash, so the colour has to be
    // put back and not left where the flash happened to be.
    EXPECT_EQ(FillColourOf("BulletTime"), colour) << "the bar's flashing ends on its own colour";
    EXPECT_EQ(Interface().gamePanelScript->killStreakAmount, 1);
}

// The level's map and the HUD's minimap find each other, the player gets his icon, the view follows his
// heading and is drawn only while the HUD shows.
TEST_F(HudTest, TheHudHoldsTheMinimapOfTheLevelsMapFollowingThePlayer)
{
    BootLevel();
    EXPECT_FALSE(world.Log().Contains("[Map] Minimap not found!"));
    EXPECT_FALSE(world.Log().Contains("[Minimap] Map script not assigned!"));
    Map* map = Scripts::map.Get();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->minimap);
    EXPECT_EQ(map->minimap->GetSceneObject(), Panel("GamePanel/Minimap"));
    EXPECT_NE(map->mapIconsTransform->GetSceneObject()->FindChild("DrovikMapIcon"), nullptr);

    Drovik& player = Player();
    player.GetTransform()->SetRotation(platform::Quaternion::Euler(0.0f, 75.0f, 0.0f));
    world.Step();
    EXPECT_EQ(map->mapTargetTransform.Get(), player.GetTransform());
    // The map's camera turns with the player, so his 75 degrees appear as its own angle about y.
    // The tolerance takes up the rounding of the way through a quaternion and back.
    EXPECT_NEAR(map->mapCameraTransform->GetLocalEulerAngles().y, 75.0f, 0.05f);
    EXPECT_TRUE(map->mapCamera->IsEnabled());
    const platform::Rect view = map->mapCamera->GetRect();
    EXPECT_GT(view.width, 0.0f);
    // Below one half, the view's left edge lies in the left half of the screen.
    EXPECT_LT(view.x, 0.5f) << "drawn where the HUD holds the minimap, bottom left";

    Scripts::levelScript->PauseGame();
    world.Step();
    EXPECT_FALSE(map->mapCamera->IsEnabled()) << "no map over the pause screen";

    // An icon goes with its object.
    Scripts::levelScript->UnPauseGame();
    SceneObject* sign = SceneObject::Create("OutfitSign");
    Map::CreateIconFor(sign, "OutfitSign");
    // One call makes two icons, one on the map and one on the minimap, named after the object with
    // MapIcon or MinimapIcon added. Both are held by Ref, which turns false once its object is
    // destroyed; a plain pointer could not be asked about that afterwards.
    const platform::Ref<SceneObject> icon(
        map->mapIconsTransform->GetSceneObject()->FindChild("OutfitSignMapIcon"));
    const platform::Ref<SceneObject> pointer(Panel("GamePanel/Minimap/MinimapIcons/OutfitSignMinimapIcon"));
    ASSERT_TRUE(icon);
    ASSERT_TRUE(pointer);
    platform::Destroy(sign);
    // The first frame sees the sign go, and the second leaves time for its icons to follow.
    world.Step(2);
    EXPECT_FALSE(icon);
    EXPECT_FALSE(pointer);

    // A mission's end hides the display wherever in the frame it comes; the map is not drawn over the
    // results even once.
    EXPECT_TRUE(map->mapCamera->IsEnabled());
    // No frame runs between this call and the check, so the camera has to be switched off within
    // the call itself.
    Interface().Results();
    EXPECT_FALSE(map->mapCamera->IsEnabled());
}

TEST_F(HudTest, TouchButtonsHoldTheirVirtualButtonsAndVehiclesChooseTheSticks)
{
    // Set before the boot, so the level starts as it would on a touch device, with the touch
    // buttons in place of the key hints.
    GameData::mobile = true;
    BootLevel();
    EXPECT_TRUE(Shown("GamePanel/MobileButtons"));
    EXPECT_FALSE(Shown("GamePanel/Controls"));
    const struct
    {
        const char* button;
        const char* held;
    } buttons[] = {{"JumpButton", "Jump"}, {"CrouchButton", "Crouch"}, {"DrovikTimeButton", "DrovikTime"}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.button);
        SceneObject* object = Panel(std::string("GamePanel/MobileButtons/") + b.button);
        ASSERT_NE(object, nullptr);
        auto* touch = object->GetComponent<TouchButton>();
        ASSERT_NE(touch, nullptr);
        touch->OnPointerDown({});
        EXPECT_TRUE(platform::VirtualInput::IsButtonPressedOnScreen(b.held));
        // The finger slides off the button instead of lifting from it. That has to release the
        // virtual button as well, or the player would go on jumping with nothing touched.
        touch->OnPointerExit({});
        EXPECT_FALSE(platform::VirtualInput::IsButtonPressedOnScreen(b.held));
    }

    GamePanel& display = *Interface().gamePanelScript;
    // An anchor of 0 is the left edge of the parent and 1 the right edge, so this number tells
    // which corner a stick sits in.
    auto anchorOf = [](const char* aStick)
    {
        return Panel(std::string("GamePanel/MobileButtons/") + aStick)
            ->GetComponent<platform::RectTransform>()
            ->anchorMin.x;
    };
    // The three sets follow one another on the same display, so Normal also has to undo Turret:
    // the left stick comes back and the right one returns from anchor 0 to 1. No frame is needed,
    // as the change happens in the call.
    display.UpdateJoystickSet(GamePanel::JoystickSets::Turret);
    EXPECT_FALSE(Shown("GamePanel/MobileButtons/JoystickLeft"));
    EXPECT_EQ(anchorOf("JoystickRight"), 0.0f) << "the aiming stick moves to the left corner";
    display.UpdateJoystickSet(GamePanel::JoystickSets::Normal);
    EXPECT_TRUE(Shown("GamePanel/MobileButtons/JoystickLeft"));
    EXPECT_EQ(anchorOf("JoystickLeft"), 0.0f);
    EXPECT_EQ(anchorOf("JoystickRight"), 1.0f);
    display.UpdateJoystickSet(GamePanel::JoystickSets::Car);
    EXPECT_TRUE(Shown("GamePanel/MobileButtons/JoystickLeft"));
    EXPECT_FALSE(Shown("GamePanel/MobileButtons/JoystickRight"));

    // In a car the drift button replaces jumping.
    Drovik& player = Player();
    player.vehicleData.isInVehicle = true;
    player.vehicleData.name = "TrafficSportsCar";
    world.Step();
    EXPECT_TRUE(Shown("GamePanel/MobileButtons/DriftButton"));
    EXPECT_FALSE(Shown("GamePanel/MobileButtons/JumpButton"));
}

TEST_F(HudTest, AMedalIsAnnouncedAndTheOverviewLightsTheMedalsWon)
{
    // Set before the menu starts, because the selection checked further down is kept for a
    // controller.
    Data::controllerUseDetected = true;
    GameData::unlockedMissions = 3;
    BootMenu();
    Scripts::medalsManager->UpdateMedal(1, 1000000);
    EXPECT_TRUE(Shown("AchievementPanel/Achievement"));
    EXPECT_EQ(TextOf("AchievementPanel/Achievement/Header"), XLocalization::Get("Achievement1HeaderText"));

    Interface().OnButton("AchievementsButton");
    // The first 1.6 seconds are the wait a panel gets to open behind its fade; the rest lets the
    // overview put up its rows.
    world.Simulate(1.6f + 2.5f);
    ASSERT_TRUE(Shown("AchievementsPanel"));
    for (int m = 1; m <= 10; ++m)
    {
        SCOPED_TRACE(m);
        const std::string row = "AchievementsPanel/AchievementsOverview/Achievement" + std::to_string(m);
        ASSERT_TRUE(Shown(row));
        EXPECT_EQ(TextOf(row + "/Header"),
                  XLocalization::Get("Achievement" + std::to_string(m) + "HeaderText"));
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the text begins with these words.
        EXPECT_EQ(TextOf(row + "/Progress").rfind("Progress: ", 0), 0u) << TextOf(row + "/Progress");
        auto* icon = Panel(row + "/Icon")->GetComponent<platform::Image>();
        // A medal not yet won keeps its icon object and has just the image switched off, so the
        // component is asked and not Shown().
        EXPECT_EQ(icon->IsEnabled(), m == 1);
    }
    EXPECT_TRUE(world.Log().Contains("Achievement was obtained! Hurray! Number: 1 "));
    EXPECT_EQ(platform::EventSystem::Current()->GetCurrentSelectedGameObject(),
              Panel("AchievementsPanel/AchievementsBackButton"));
    // Shown again, it is built again: still ten rows.
    Interface().OnButton("AchievementsBackButton");
    Interface().OnButton("AchievementsButton");
    world.Simulate(4.2f);
    // The old rows must be gone before the new ones are added, or there would be twenty.
    EXPECT_EQ(Panel("AchievementsPanel/AchievementsOverview")->ChildCount(), 10);
}

TEST_F(HudTest, ATriggerVolumeFiresItsCinematicShotOnceForThePlayerOnly)
{
    BootLevel();
    Drovik& player = Player();
    SceneObject* volume = SceneObject::Create("Katie");
    auto* trigger = volume->AddComponent<TriggerInterface>();
    world.Step();
    SceneObject* stranger = SceneObject::Create("EnemySuit");
    auto* strangerCollider = stranger->AddComponent<platform::BoxCollider>();
    // The callback is called directly, so nothing has to move through the volume. The stranger
    // goes first, because the player's entry switches the volume off.
    trigger->OnTriggerEnter(strangerCollider);
    EXPECT_FALSE(Interface().cinematicInProgress);
    EXPECT_TRUE(volume->ActiveSelf());

    auto* own = player.GetSceneObject()->GetComponent<platform::Collider>();
    ASSERT_NE(own, nullptr);
    trigger->OnTriggerEnter(own);
    EXPECT_TRUE(world.Log().Contains("[TriggerInterface] CinematicTrigger activated: Katie"));
    EXPECT_TRUE(world.Log().Contains("[InterfaceScript] ActivateCinematicShot received: Katie"));
    EXPECT_TRUE(Interface().cinematicInProgress);
    // Switching its own object off is what keeps the volume from firing a second time.
    EXPECT_FALSE(volume->ActiveSelf());
}

} // namespace
