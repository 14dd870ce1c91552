#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform
{
class SceneObject;
class Text;
class Image;
} // namespace platform
class MissionData;

// The heads-up display of a mission: runs the intro ("GET READY !", the mission card, go) that starts
// the mission, and turns the mission's counters, kills, cash and pick-ups into visible feedback. The
// elements that follow the player character (weapon, crosshair, bars, vehicle prompts, touch buttons)
// read it from the registry every frame; without a player they keep what they show.
class GamePanel : public platform::Behaviour
{
    DROVIK_COMPONENT(GamePanel, platform::Behaviour)

    enum class JoystickSets : int
    {
        Normal = 0,
        Car = 1,
        Plane = 2,
        Turret = 3,
    };
    enum class Joysticks : int
    {
        Left = 0,
        Right = 1,
    };
    enum class JoystickLayout : int
    {
        Normal = 0,
        Flipped = 1,
    };

    platform::Ref<platform::SceneObject> brandingButton;
    bool gamePanelSequenceInProgress = false;
    platform::Ref<platform::SceneObject> controls;
    platform::Ref<platform::SceneObject> weapon;
    std::string currentWeapon; // the player's weapon this frame
    std::string oldWeapon;     // and the frame before, to pop the slot on a change
    std::string weaponIconName;
    platform::Ref<platform::SceneObject> crosshair;
    std::string crosshairName; // the sprite shown, "" while hidden
    platform::Ref<platform::SceneObject> explosive;
    std::string explosiveIconName;
    platform::Ref<platform::SceneObject> gadgets;
    platform::Ref<platform::SceneObject> getReady;
    platform::Ref<platform::SceneObject> go;
    platform::Ref<platform::SceneObject> mission;
    platform::Ref<platform::SceneObject> progress;
    platform::Ref<platform::SceneObject> score;
    platform::Ref<platform::SceneObject> killStreak;
    int killStreakAmount = 0;
    float killStreakTimer = 0.0f; // seconds before the streak is cashed in
    platform::Ref<platform::SceneObject> target;
    int targetsLeft = 0;
    int oldTargetsLeft = 0;
    platform::Ref<platform::SceneObject> player;
    platform::Ref<platform::SceneObject> health;
    float healthAsPercentage = 1.0f;
    bool healthWarning = false; // the low-health flash and sound run
    platform::Ref<platform::SceneObject> bulletTime;
    float bulletTimeAsPercentage = 1.0f;
    bool bulletTimeWarning = false; // bullet time shown: the display stripped to the player and the bar
    platform::Ref<platform::SceneObject> hit;
    int hitAmount = 0;
    bool hitLooping = false;
    int hitTimes = 0;
    platform::Ref<platform::SceneObject> cash;
    int cashMultiplier = 1; // 2 with the shop item "ShopItem9"
    platform::Ref<platform::SceneObject> message;
    platform::Ref<platform::SceneObject> pickUps;
    platform::Ref<platform::SceneObject> pickUpTemplate;
    platform::Ref<platform::SceneObject> vehicle;
    bool inVehicleRange = false;
    bool inVehicle = false;
    std::string inVehicleName;
    platform::Ref<platform::SceneObject> time;
    platform::Ref<platform::SceneObject> minimap;
    platform::Ref<platform::SceneObject> mobileButtons;
    platform::Ref<platform::SceneObject> joystickLeft;
    platform::Ref<platform::SceneObject> joystickRight;
    platform::Ref<platform::SceneObject> jumpButton;
    platform::Ref<platform::SceneObject> crouchButton;
    platform::Ref<platform::SceneObject> primaryFireButton;
    platform::Ref<platform::SceneObject> secondaryFireButton;
    platform::Ref<platform::SceneObject> driftButton;
    platform::Ref<platform::SceneObject> pauseButton;
    platform::Ref<platform::SceneObject> drovikTimeButton;
    platform::Ref<platform::SceneObject> cycleWeaponButton;

    std::shared_ptr<MissionData> missionData; // the mission being played, copied on creation

    void PickUp(const std::string& aPickUpName);
    void PickUp(const std::string& aPickUpName, int aScore);
    void AddCash(int anAmount);
    void AddKillStreakKill();
    // 0 stops the hit flash, 1..3 shows that many of its frames once, -1 repeats it (low health).
    void ActivateHit();
    void ActivateHit(int anAmount);
    void UpdateJoystickSet(JoystickSets aSet);
    void SetJoystick(Joysticks aJoystick, bool aState);
    void SetJoystickLayout(JoystickLayout aLayout);
    void GamePanelObjectsSetActive(bool aState);
    void CheckProgress(platform::SceneObject* aProgress);
    void ScoreAnimation();
    void CashAnimation();
    void TargetAnimation();
    void WeaponAnimation();
    void CrosshairAnimation();
    void ExplosiveAnimation();
    void HealthAnimation();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Routine GamePanelSequence();
    platform::Routine HitSequence(int anAmount);
    void UpdateWeapon();
    void UpdateCrosshair();
    void UpdateExplosive();
    void UpdateGadgets();
    void UpdatePlayer();
    void UpdateHealth();
    void UpdateVehicle();
    void UpdateBulletTime();
    void UpdateTarget();
    void UpdateKillStreak();
    void UpdateScore();
    void UpdateCash();
    void UpdateMessage();
    void UpdateTime();
    platform::Text* pTextOf(const platform::Ref<platform::SceneObject>& anObject,
                            const std::string& aChild = {}) const;

    bool pAwake = false;
    bool pStarted = false;
};
