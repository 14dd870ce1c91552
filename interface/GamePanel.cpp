/*
 * Runs the display during a mission: a timed introduction that starts the mission, then a refresh
 * in each frame. Awake takes the mission and hides the children, Start runs the introduction, and
 * Update does nothing until that has ended and a mission is in progress. From then on Update polls
 * the player, the mission data and GameData, and compares some values with the last ones to start
 * animations and warnings. Game events come in through calls such as PickUp and AddCash, which
 * change the shared score and cash at once and leave the new numbers for the refresh to write.
 */
#include "interface/GamePanel.h"

#include "characters/Drovik.h"
#include "characters/Gadget.h"
#include "characters/PlayerArms.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/AtlasManager.h"
#include "interface/CursorManager.h"
#include "interface/MobileJoystick.h"
#include "interface/PanelUtilities.h"
#include "interface/XTweenAlpha.h"
#include "interface/XTweenColor.h"
#include "interface/XTweenPosition.h"
#include "interface/XTweenRotation.h"
#include "interface/XTweenScale.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <initializer_list>
#include <set>
#include <vector>

using platform::Color;
using platform::Log;
using platform::Ref;
using platform::SceneObject;
using platform::Vector2;

DROVIK_REGISTER_COMPONENT(GamePanel,
                          [](auto& t)
                          {
                              t.Field("brandingButton", &GamePanel::brandingButton);
                              t.Field("gamePanelSequenceInProgress", &GamePanel::gamePanelSequenceInProgress);
                              t.Field("controls", &GamePanel::controls);
                              t.Field("weapon", &GamePanel::weapon);
                              t.Field("crosshair", &GamePanel::crosshair);
                              t.Field("explosive", &GamePanel::explosive);
                              t.Field("gadgets", &GamePanel::gadgets);
                              t.Field("getReady", &GamePanel::getReady);
                              t.Field("go", &GamePanel::go);
                              t.Field("mission", &GamePanel::mission);
                              t.Field("progress", &GamePanel::progress);
                              t.Field("score", &GamePanel::score);
                              t.Field("killStreak", &GamePanel::killStreak);
                              t.Field("killStreakAmount", &GamePanel::killStreakAmount);
                              t.Field("killStreakTimer", &GamePanel::killStreakTimer);
                              t.Field("target", &GamePanel::target);
                              t.Field("targetsLeft", &GamePanel::targetsLeft);
                              t.Field("oldTargetsLeft", &GamePanel::oldTargetsLeft);
                              t.Field("player", &GamePanel::player);
                              t.Field("health", &GamePanel::health);
                              t.Field("bulletTime", &GamePanel::bulletTime);
                              t.Field("hit", &GamePanel::hit);
                              t.Field("hitAmount", &GamePanel::hitAmount);
                              t.Field("hitLooping", &GamePanel::hitLooping);
                              t.Field("hitTimes", &GamePanel::hitTimes);
                              t.Field("cash", &GamePanel::cash);
                              t.Field("cashMultiplier", &GamePanel::cashMultiplier);
                              t.Field("message", &GamePanel::message);
                              t.Field("pickUps", &GamePanel::pickUps);
                              t.Field("pickUpTemplate", &GamePanel::pickUpTemplate);
                              t.Field("vehicle", &GamePanel::vehicle);
                              t.Field("time", &GamePanel::time);
                              t.Field("minimap", &GamePanel::minimap);
                              t.Field("mobileButtons", &GamePanel::mobileButtons);
                              t.Field("joystickLeft", &GamePanel::joystickLeft);
                              t.Field("joystickRight", &GamePanel::joystickRight);
                              t.Field("jumpButton", &GamePanel::jumpButton);
                              t.Field("crouchButton", &GamePanel::crouchButton);
                              t.Field("primaryFireButton", &GamePanel::primaryFireButton);
                              t.Field("secondaryFireButton", &GamePanel::secondaryFireButton);
                              t.Field("driftButton", &GamePanel::driftButton);
                              t.Field("pauseButton", &GamePanel::pauseButton);
                              t.Field("drovikTimeButton", &GamePanel::drovikTimeButton);
                              t.Field("cycleWeaponButton", &GamePanel::cycleWeaponButton);
                              t.Field("currentWeapon", &GamePanel::currentWeapon);
                              t.Field("oldWeapon", &GamePanel::oldWeapon);
                              t.Field("weaponIconName", &GamePanel::weaponIconName);
                              t.Field("crosshairName", &GamePanel::crosshairName);
                              t.Field("explosiveIconName", &GamePanel::explosiveIconName);
                              t.Field("healthAsPercentage", &GamePanel::healthAsPercentage);
                              t.Field("healthWarning", &GamePanel::healthWarning);
                              t.Field("bulletTimeAsPercentage", &GamePanel::bulletTimeAsPercentage);
                              t.Field("bulletTimeWarning", &GamePanel::bulletTimeWarning);
                              t.Field("inVehicleRange", &GamePanel::inVehicleRange);
                              t.Field("inVehicle", &GamePanel::inVehicle);
                              t.Field("inVehicleName", &GamePanel::inVehicleName);
                          });

namespace
{
// Turns channels of 0 to 255 into the 0 to 1 range of Color, fully opaque. The divisor has to be a
// float: kOrange's 82 becomes about 0.32, where an integer division would give 0.
Color Rgb(int aRed, int aGreen, int aBlue)
{
    return Color(aRed / 255.0f, aGreen / 255.0f, aBlue / 255.0f, 1.0f);
}
const Color kOrange = Rgb(253, 82, 21);
const Color kGreen = Rgb(0, 197, 85);
const Color kBlue = Rgb(50, 100, 170);
const Color kGold = Rgb(255, 210, 84);
const Color kDarkRed = Rgb(188, 28, 28);
const Color kPink = Rgb(255, 85, 213);
const Color kPurple = Rgb(177, 35, 172);
const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
// Fully transparent. PickUp uses it as the default outline colour, so a pop-up without colours of
// its own shows no outline.
const Color kClearWhite(1.0f, 1.0f, 1.0f, 0.0f);
constexpr float kLowHealthFlash = 0.25f; // seconds from white to red, and as long back

// Plays a tween again, also one that is still running: setting the flag on a tween that is already
// enabled would change nothing, so it is switched off first. Null is accepted, which lets callers
// pass the result of GetComponent straight in.
void Restart(platform::Behaviour* aTween)
{
    if (aTween == nullptr)
        return;
    aTween->SetEnabled(false);
    aTween->SetEnabled(true);
}

using panel::PlaySFX;
using panel::SetShown;

// Null in gives null out, so the result of a FindChild can be passed in unchecked. ImageOn and
// ChildOf follow the same rule, which lets the refresh methods chain them and simply skip a
// missing part.
platform::Text* TextOn(SceneObject* anObject)
{
    return anObject != nullptr ? anObject->GetComponent<platform::Text>() : nullptr;
}

void SetText(SceneObject* anObject, const std::string& aText)
{
    if (platform::Text* text = TextOn(anObject))
        text->text = aText;
}

// A pop-up's place in its holder: straight above the holder's centre, at a uniform scale.
void Place(SceneObject* anObject, float aHeight, float aScale)
{
    if (auto* rect = anObject->GetComponent<platform::RectTransform>())
        rect->SetAnchoredPosition(platform::Vector2(0.0f, aHeight));
    else
        anObject->GetTransform()->localPosition = platform::Vector3(0.0f, aHeight, 0.0f);
    anObject->GetTransform()->localScale = platform::Vector3(aScale, aScale, aScale);
}

bool Contains(const std::string& aText, const std::string& aPart)
{
    return aText.find(aPart) != std::string::npos;
}

// Compares whole names, unlike Contains: "Tank" in the list does not match "MammothTank", which is
// why the vehicle lists below name both.
bool OneOf(const std::string& aName, std::initializer_list<const char*> aNames)
{
    for (const char* name : aNames)
        if (aName == name)
            return true;
    return false;
}

platform::Image* ImageOn(SceneObject* anObject)
{
    return anObject != nullptr ? anObject->GetComponent<platform::Image>() : nullptr;
}

SceneObject* ChildOf(const Ref<SceneObject>& anObject, const char* aChild)
{
    return anObject ? anObject->FindChild(aChild) : nullptr;
}

// With aNativeSize false the image keeps the rectangle it was laid out with, whatever the sprite's
// own size. Without an Image on the object nothing is looked up in the atlas.
void ShowSprite(SceneObject* anObject, const Atlas& anAtlas, const std::string& aName, bool aNativeSize)
{
    if (platform::Image* image = ImageOn(anObject))
    {
        image->SetSprite(anAtlas.Get(aName));
        if (aNativeSize)
            image->SetNativeSize();
    }
}

// A bar's fill is scaled along x to its fraction.
void SetFill(const Ref<SceneObject>& aBar, float aFraction)
{
    // A fraction of 0.25 leaves a quarter of the bar's width. Callers clamp to 0 to 1 first, since
    // a larger value would stretch the fill past its full length and a negative one would mirror
    // it.
    if (SceneObject* fill = ChildOf(aBar, "BarFill"))
        fill->GetTransform()->localScale = platform::Vector3(aFraction, 1.0f, 1.0f);
}

// Null when the bar, its BarFill child or the tween is missing. The warnings test for that and go
// on without the colour effect.
XTweenColor* FillTween(const Ref<SceneObject>& aBar)
{
    SceneObject* fill = ChildOf(aBar, "BarFill");
    return fill != nullptr ? fill->GetComponent<XTweenColor>() : nullptr;
}

// A warning's colour loop ends with the fill in the tween's end colour.
void StopFillTween(const Ref<SceneObject>& aBar)
{
    XTweenColor* tween = FillTween(aBar);
    if (tween == nullptr)
        return;
    tween->SetPlayStyle(XTweener::Style::Once);
    tween->SetEnabled(false);
    // A loop stopped midway leaves the fill at some blend of its two colours, so the end colour is
    // set by hand.
    if (platform::Image* image = ImageOn(tween->GetSceneObject()))
        image->color = tween->endColor;
}

// The explosive kind the player throws, "None" without one.
std::string ExplosiveName(const Drovik& aPlayer)
{
    if (!aPlayer.explosive)
        return "None";
    const std::vector<std::string> kinds = PlayerArms::ExplosiveKinds();
    // currentExplosive is an index into the list of kinds, so it is checked at both ends before
    // the cast to an unsigned type, where -1 would become a huge index.
    if (aPlayer.currentExplosive < 0 || aPlayer.currentExplosive >= static_cast<int>(kinds.size()))
        return "None";
    return kinds[static_cast<size_t>(aPlayer.currentExplosive)];
}

// One row of the mission card or the results' goals: the text in white when the goal is reached, else in
// grey; the icon when reached, the empty circle otherwise.
void FillGoalRow(SceneObject* aRow, bool aReached, const std::string& aText)
{
    // Callers pass the result of FindChild directly, so a card without this row is accepted.
    if (aRow == nullptr)
        return;
    aRow->SetActive(true);
    if (SceneObject* text = aRow->FindChild("Text"))
    {
        SetText(text, aText);
        if (platform::Text* label = TextOn(text))
            label->color = aReached ? kWhite : kGrey;
    }
    if (SceneObject* icon = aRow->FindChild("Icon"))
        icon->SetActive(aReached);
    if (SceneObject* circle = aRow->FindChild("Circle"))
        circle->SetActive(!aReached);
}
} // namespace

// With an empty aChild the text is looked for on the object itself, otherwise on the child of that
// name. A missing object, child or Text component gives null, so each caller tests the result
// before writing.
platform::Text* GamePanel::pTextOf(const Ref<SceneObject>& anObject, const std::string& aChild) const
{
    SceneObject* object = anObject.Get();
    if (object != nullptr && !aChild.empty())
        object = object->FindChild(aChild);
    return TextOn(object);
}

void GamePanel::Awake()
{
    pAwake = true;
    // Taken once and kept, so the mission has to be set before this panel wakes. With none, the
    // target icon falls back to "Default" and the steps that need mission data are skipped.
    missionData = MissionManager::missionData;
    if (gadgets)
        for (const auto& child : gadgets->Children())
        {
            // The icons wait at scale zero and inactive. UpdateGadgets uses the inactive state to
            // tell which ones have not been shown yet.
            child->GetTransform()->localScale = platform::Vector3::zero;
            child->SetActive(false);
        }
    const std::string targetName = missionData ? missionData->target : std::string("Default");
    Log::Info("[GamePanel] InterfacePanel attempting to find target icon: " + targetName);
    if (target)
        if (auto* icon = target->GetComponent<platform::Image>())
            icon->SetSprite(AtlasManager::drovik2TargetsAtlas.Get(targetName));
    killStreakAmount = 0;
    if (platform::Text* streak = pTextOf(killStreak, "Text"))
        streak->text.clear();
    // Only the image is switched off here, not its object: HitSequence flashes the image, while
    // GamePanelObjectsSetActive shows and hides the object. Both must be on for a hit to be seen.
    if (hit)
        if (auto* image = hit->GetComponent<platform::Image>())
            image->SetEnabled(false);
    // Read once here and applied both in AddCash and in the amounts PickUp prints.
    cashMultiplier = ShopItemManager::IsBought("ShopItem9") ? 2 : 1;
    // The weapon and explosive slots and the vehicle prompts are touch buttons on phones only: elsewhere
    // they must not take clicks or the controller's selection.
    if (!GameData::mobile)
        for (const Ref<SceneObject>* part : {&weapon, &explosive, &vehicle})
            if (*part)
                for (platform::Button* button : (*part)->GetComponentsInChildren<platform::Button>(true))
                    button->SetEnabled(false);
    // Comes last, so the setup above has already reached the children. The panel's own object
    // stays active, and the introduction then shows its parts one at a time.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
}

void GamePanel::Start()
{
    // Lets OnEnable tell the first activation, where the introduction has yet to run, from a later
    // return to the panel.
    pStarted = true;
    StartRoutine(GamePanelSequence(), "GamePanelSequence");
}

void GamePanel::OnEnable()
{
    // Hidden while the intro ran (which abandons it): the display comes back without starting the mission.
    if (!pStarted || !gamePanelSequenceInProgress)
        return;
    // Anything left of the introduction is stopped before the full display is set, so that a
    // leftover step cannot hide parts again or start the mission later.
    StopAllRoutines();
    GamePanelObjectsSetActive(true);
    // Update waits on this flag. An abandoned introduction never reaches its own last line, so
    // without this the display would stay frozen.
    gamePanelSequenceInProgress = false;
    if (!MissionManager::missionInProgress)
        Log::Info("Reverting to game but mission has not been started yet!");
}

platform::Routine GamePanel::GamePanelSequence()
{
    using platform::WaitForSeconds;
    Log::Info("[GamePanel] GamePanelSequence started.");
    gamePanelSequenceInProgress = true;
    CursorManager::SetCursor(false);
    Data::pausingAllowed = false;
    // Both fields start equal, so the first UpdateWeapon does not take the starting weapon for a
    // change and play the switch animation.
    if (const Drovik* player = Scripts::drovik.Get())
        currentWeapon = oldWeapon = player->currentWeapon;
    if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllMusic();
        Scripts::audioManager->PlaySFX("Misc/AmbientTraffic", 0.4f, 1);
    }
    // The short way in goes straight to the music and the display. The long way shows the mission
    // card, "get ready" and "go" in turn.
    if (GameData::skipGetReady)
    {
        if (Scripts::audioManager)
            Scripts::audioManager->PlayMusic("GameMusic", 1.0f, 1);
    }
    else
    {
        if (platform::Text* banner = pTextOf(getReady))
            banner->text = "GET READY !";
        PlaySFX("Interface/GetReadyJingle");
        co_await WaitForSeconds{1.0f};

        const std::string n = std::to_string(GameData::mission);
        SetShown(mission, true);
        if (platform::Text* header = pTextOf(mission, "Header"))
            header->text = XLocalization::Get("MissionText") + " " + n + ": " +
                           XLocalization::Get("Mission" + n + "HeaderText");
        if (platform::Text* description = pTextOf(mission, "Description"))
            description->text = XLocalization::Get("Mission" + n + "DescriptionText");
        SetShown(progress, true);
        // Filled after the card is shown and read from the stored mission, so the player sees
        // which goals were reached in an earlier run.
        CheckProgress(progress.Get());
        co_await WaitForSeconds{3.5f};

        SetShown(mission, false);
        SetShown(progress, false);
        co_await WaitForSeconds{0.5f};
        PlaySFX("Interface/Unlocked");
        SetShown(getReady, true);
        co_await WaitForSeconds{2.0f};

        PlaySFX("Interface/Warning");
        SetShown(getReady, false);
        SetShown(go, true);
        if (Scripts::audioManager)
            Scripts::audioManager->PlayMusic("GameMusic", 1.0f, 1);
        // The waits above add up to 7 seconds before the mission starts. The "go" banner then
        // stays 3 seconds more, during which the mission already runs while Update still holds
        // back because the sequence flag is set.
        MissionManager::StartMission();
        co_await WaitForSeconds{3.0f};
        SetShown(go, false);
    }
    GamePanelObjectsSetActive(true);
    // On the long way the mission was started before the "go" wait, so it is started here only
    // when that part was skipped. The display is already up by then.
    if (GameData::skipGetReady)
        MissionManager::StartMission();
    Log::Info("[GamePanel] GamePanelSequence ended.");
    gamePanelSequenceInProgress = false;
}

void GamePanel::CheckProgress(SceneObject* aProgress)
{
    if (aProgress == nullptr)
        return;
    // Two sources are used: the stored mission tells whether a goal was reached, and missionData
    // gives the target that an open goal prints. A target without mission data is printed as 0.
    const std::shared_ptr<MissionData> stored = MissionManager::GetMissionByID(GameData::mission);
    const bool done = stored && stored->completed;
    const int targetTime = missionData ? missionData->targetTime : 0;
    const int targetScore = missionData ? missionData->targetScore : 0;

    // done is tested first in all three goals. It is false when there is no stored mission, so the
    // pointer is not followed then, and a mission never completed shows all its goals as open.
    const bool package = done && stored->hiddenPackage;
    FillGoalRow(aProgress->FindChild("HiddenPackage"), package,
                XLocalization::Get(package ? "FindPackageSuccesText" : "FindPackageText"));
    // Meeting the target exactly counts: 90 seconds against a target of 90 is beaten. The score
    // goal below likewise accepts an equal score.
    const bool timeBeaten = done && stored->totalTime <= stored->targetTime;
    FillGoalRow(aProgress->FindChild("TargetTime"), timeBeaten,
                timeBeaten ? XLocalization::Get("BeatTimeSuccesText")
                           : XLocalization::Get("BeatTimeText") + " " +
                                 GenericFunctionsScript::ConvertTimeToStringMSS(targetTime));
    const bool scoreBeaten = done && stored->totalScore >= stored->targetScore;
    FillGoalRow(aProgress->FindChild("TargetScore"), scoreBeaten,
                scoreBeaten ? XLocalization::Get("BeatScoreSuccesText")
                            : XLocalization::Get("BeatScoreText") + " " + std::to_string(targetScore));
}

void GamePanel::Update()
{
    // During the introduction the parts are shown by its own steps; a refresh at that time would
    // bring up the bars and the weapon slot too early.
    if (gamePanelSequenceInProgress || !MissionManager::missionInProgress)
        return;
    UpdateWeapon();
    UpdateCrosshair();
    UpdateExplosive();
    UpdateGadgets();
    UpdateTarget();
    // Comes before UpdateScore and UpdateCash, so what a finished streak adds to the score is
    // written to the display in the same frame.
    UpdateKillStreak();
    UpdateScore();
    UpdateCash();
    UpdatePlayer();
    UpdateHealth();
    UpdateMessage();
    UpdateTime();
    UpdateVehicle();
    // Must follow UpdateVehicle, which shows the health bar, weapon slot and gadgets again in each
    // frame outside bullet time. On the frame bullet time begins, this call then hides them last.
    UpdateBulletTime();
}

void GamePanel::UpdateWeapon()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    currentWeapon = weaponIconName = player->currentWeapon;
    ShowSprite(ChildOf(weapon, "WeaponIcon"), AtlasManager::drovik2IconsAtlas, weaponIconName, false);
    // Without a weapon this is false, so the ammo counter is shown but keeps its last text.
    const bool unlimited = player->weapon != nullptr && player->weapon->UnlimitedAmmo();
    if (SceneObject* infinity = ChildOf(weapon, "InfinityIcon"))
        infinity->SetActive(unlimited);
    if (SceneObject* ammo = ChildOf(weapon, "WeaponAmmo"))
    {
        ammo->SetActive(!unlimited);
        if (!unlimited && player->weapon != nullptr)
            SetText(ammo, std::to_string(player->weapon->Ammo()));
    }
    // A change is noticed by comparing with the name from the previous frame, so the animations
    // play once per switch. oldWeapon must be updated after this test, not before it.
    if (currentWeapon != oldWeapon)
    {
        WeaponAnimation();
        CrosshairAnimation();
    }
    oldWeapon = currentWeapon;
    // Cycling needs at least two weapons and is not offered inside a vehicle. inVehicle is what
    // UpdateVehicle stored in the frame before, as it runs later in Update.
    if (GameData::mobile)
        SetShown(cycleWeaponButton, player->amountOfWeapons >= 2 && !inVehicle);
}

void GamePanel::UpdateCrosshair()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    std::string base;
    // In a vehicle the vehicle alone decides. One that is not in the list leaves base empty and so
    // hides the crosshair, whatever weapon the player carries.
    if (inVehicle && !inVehicleName.empty())
    {
        if (OneOf(inVehicleName, {"Turret", "MissileTurret", "Tank", "MammothTank", "Helicopter", "Apache"}))
            base = "MiniGun";
    }
    else if (OneOf(currentWeapon, {"DesertEagle", "Magnum"}))
        base = "Default";
    else if (currentWeapon == "AK47")
        base = "SubMachineGun";
    else if (currentWeapon == "Remington")
        base = "Shotgun";
    else if (currentWeapon == "Rpg")
        base = "RocketLauncher";
    // A weapon without a case above ends here too. Clearing the name keeps the field in step with
    // what is shown.
    if (base.empty())
    {
        SetShown(crosshair, false);
        crosshairName.clear();
        return;
    }
    SetShown(crosshair, true);
    const SceneObject* under = GameData::currentObjectUnderMouse.Get();
    const std::string layer =
        under != nullptr ? platform::LayerMask::LayerToName(under->layer) : std::string();
    // The sprite name is the base plus a state: with the AK47 over an object in the "Enemies"
    // layer it becomes "SubMachineGunOn", otherwise "SubMachineGunOff". Nothing under the pointer
    // gives an empty layer name and counts as off target.
    const bool onTarget = layer == "Units" || layer == "Enemies";
    crosshairName = base + (onTarget ? "On" : "Off");
    if (platform::Image* image = ImageOn(crosshair.Get()))
    {
        image->SetSprite(AtlasManager::drovik2CrosshairsAtlas.Get(crosshairName));
        image->color = onTarget ? Color(1.0f, 0.92f, 0.016f, 1.0f) : kWhite;
    }
}

void GamePanel::UpdateExplosive()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    const std::string name = ExplosiveName(*player);
    // "None" also covers a player without an explosive, so the pointer used below is set once this
    // is passed. The slot keeps its last icon; UpdateVehicle decides whether it is shown.
    if (name == "None")
        return;
    explosiveIconName = name;
    ShowSprite(ChildOf(explosive, "ExplosiveIcon"), AtlasManager::drovik2IconsAtlas, name, false);
    const bool unlimited = player->explosive->UnlimitedAmmo();
    const int ammo = player->explosive->Ammo();
    SceneObject* infinity = ChildOf(explosive, "InfinityIcon");
    SceneObject* count = ChildOf(explosive, "ExplosiveAmmo");
    // Unlimited ammo is tested first because the count means nothing then. Otherwise 1 or more
    // shows the number, and exactly 0 hides the whole slot.
    if (unlimited)
    {
        if (infinity != nullptr)
            infinity->SetActive(true);
        if (count != nullptr)
            count->SetActive(false);
    }
    else if (ammo >= 1)
    {
        if (infinity != nullptr)
            infinity->SetActive(false);
        if (count != nullptr)
        {
            count->SetActive(true);
            SetText(count, std::to_string(ammo));
        }
    }
    else if (ammo == 0)
        SetShown(explosive, false);
}

void GamePanel::UpdateGadgets()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr || !gadgets)
        return;
    // Icons are found by the gadget's type, which must equal the child's name. The test for
    // inactive makes each icon grow once when the gadget is gained, and not again in every frame.
    // This method never hides an icon.
    for (const auto& gadget : player->gadgets)
        if (gadget)
            if (SceneObject* icon = gadgets->FindChild(gadget->type); icon != nullptr && !icon->ActiveSelf())
            {
                icon->SetActive(true);
                // The icons start at scale zero; their own scale tween grows them when shown.
                if (auto* grow = icon->GetComponent<XTweenScale>())
                    Restart(grow);
                else
                    icon->GetTransform()->localScale = platform::Vector3::one;
            }
}

void GamePanel::UpdatePlayer()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    // On foot the player's own icon is used. All vehicles with "Traffic" in their name share one
    // icon, and any other vehicle needs a sprite under its own name.
    std::string icon = "Drovik";
    if (player->vehicleData.isInVehicle)
        icon =
            Contains(player->vehicleData.name, "Traffic") ? std::string("Traffic") : player->vehicleData.name;
    // The local variable hides the field of the same name, so the panel's element is reached
    // through this->player.
    ShowSprite(ChildOf(this->player, "Icon"), AtlasManager::drovik2TargetsAtlas, icon, false);
}

void GamePanel::UpdateHealth()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    // Health runs on a scale of 100, so 50 gives 0.5. A vehicle has its own full value instead:
    // 150 left of 500 gives 0.3. A full value of 0 is skipped to avoid dividing by it, and the
    // player's fraction stays.
    healthAsPercentage = player->characterData.health * 0.01f;
    // Inside, the bar is the vehicle's (the player's icon beside it shows which), since that is what the
    // hits wear down; the player's own health does not change in there.
    if (player->vehicleData.isInVehicle)
        if (const SceneObject* driven = player->vehicleData.vehicle.Get())
            if (const Vehicle* vehicle = driven->GetComponent<Vehicle>();
                vehicle && vehicle->FullHealth() > 0.0f)
                healthAsPercentage = std::max(vehicle->vehicleData.health, 0.0f) / vehicle->FullHealth();
    SetFill(health, platform::Mathf::Clamp01(healthAsPercentage));
    // healthWarning makes this fire once on the way down and the branch below once on the way up.
    // As the fraction switches to the vehicle's on entry, getting into a healthy vehicle ends the
    // warning and stepping out while badly hurt starts it again.
    if (healthAsPercentage < 0.34f && !healthWarning)
    {
        healthWarning = true;
        ActivateHit(-1);
        if (Scripts::audioManager)
            Scripts::audioManager->PlaySFX("Interface/LowHealth", 1.0f, 1);
        // A quick swing between white and the bar's red, which a glance at the corner catches.
        if (XTweenColor* tween = FillTween(health))
        {
            // Only the start colour is changed. The tween's endColor stays as it was, and
            // StopFillTween relies on it to put the bar's normal colour back.
            tween->startColor = kWhite;
            tween->from = kWhite;
            tween->duration = kLowHealthFlash;
            tween->SetPlayStyle(XTweener::Style::PingPong);
            Restart(tween);
        }
    }
    else if (healthAsPercentage > 0.34f && healthWarning)
    {
        healthWarning = false;
        // An amount of 0 stops the looping hit flash and starts no new one.
        ActivateHit(0);
        if (Scripts::audioManager)
            Scripts::audioManager->StopSFX("LowHealth");
        StopFillTween(health);
    }
}

void GamePanel::UpdateVehicle()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    inVehicleRange = player->vehicleData.canEnterVehicle;
    inVehicle = player->vehicleData.isInVehicle;
    SceneObject* enter = ChildOf(vehicle, "VehicleEnter");
    SceneObject* exit = ChildOf(vehicle, "VehicleExit");
    if (inVehicle || inVehicleRange)
    {
        // The name is taken only once inside. Merely standing in range must not set it, because
        // the crosshair, the message and the touch buttons choose by it.
        if (inVehicle)
            inVehicleName = player->vehicleData.name;
        SetShown(vehicle, true);
        if (exit != nullptr)
            exit->SetActive(inVehicle);
        if (enter != nullptr)
            enter->SetActive(!inVehicle);
    }
    else
        SetShown(vehicle, false);
    // Cleared on leaving, so the next vehicle cannot be mistaken for the last one.
    if (!inVehicle)
        inVehicleName.clear();
    // Bullet time keeps the display stripped until it ends.
    if (!bulletTimeWarning)
    {
        SetShown(bulletTime, !inVehicle);
        SetShown(health, true); // the vehicle's health while inside
        SetShown(weapon, !inVehicle);
        SetShown(gadgets, !inVehicle);
        // Repeated in each frame, so an empty slot comes back by itself when ammo is picked up and
        // an explosive is carried.
        SetShown(explosive, !inVehicle && player->explosive && player->explosive->Ammo() != 0);
        // The keys on foot; in a vehicle its own message tells its keys.
        SetShown(controls, !inVehicle && !GameData::mobile);
    }
    if (!GameData::mobile)
        return;
    // The touch buttons a situation needs; a button not named keeps its state.
    struct Row
    {
        std::vector<const Ref<SceneObject>*> shown, hidden;
    };
    // The first list in each row is shown, the second hidden. On foot both fire buttons are
    // hidden, so a car entered from there has none: its row does not name them. In a helicopter
    // the crouch and jump buttons stay on.
    Row row;
    if (!inVehicle)
        row = {{&jumpButton, &drovikTimeButton},
               {&primaryFireButton, &secondaryFireButton, &driftButton, &crouchButton}};
    else if (OneOf(inVehicleName, {"Turret", "MissileTurret", "Tank"}))
        row = {{&primaryFireButton}, {&crouchButton, &jumpButton, &drovikTimeButton}};
    else if (inVehicleName == "MammothTank")
        row = {{&primaryFireButton, &secondaryFireButton}, {&crouchButton, &jumpButton, &drovikTimeButton}};
    else if (inVehicleName == "Helicopter")
        row = {{&primaryFireButton, &crouchButton, &jumpButton}, {&drovikTimeButton}};
    else if (OneOf(inVehicleName, {"Apache", "F22"}))
        row = {{&primaryFireButton, &secondaryFireButton, &crouchButton, &jumpButton}, {&drovikTimeButton}};
    else
        row = {{&driftButton}, {&crouchButton, &jumpButton, &drovikTimeButton}};
    for (const Ref<SceneObject>* button : row.shown)
        SetShown(*button, true);
    for (const Ref<SceneObject>* button : row.hidden)
        SetShown(*button, false);
}

void GamePanel::UpdateBulletTime()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr)
        return;
    bulletTimeAsPercentage = player->characterData.bulletTimeAsPercentage;
    // The bar is clamped while the field keeps the raw value.
    SetFill(bulletTime, platform::Mathf::Clamp01(bulletTimeAsPercentage));
    if (player->isInBulletTime && !bulletTimeWarning)
    {
        // The flag marks the change, so this block runs once on entering bullet time and the one
        // below once on leaving. UpdateVehicle and the rest of the frame can then leave the
        // display as set here.
        bulletTimeWarning = true;
        if (Scripts::audioManager)
            Scripts::audioManager->SetAllMusicVolume(0.1f);
        if (XTweenColor* tween = FillTween(bulletTime))
        {
            tween->SetPlayStyle(XTweener::Style::Loop);
            Restart(tween);
        }
        GamePanelObjectsSetActive(false);
        // These two come after the call that hides the elements, since that call hides both of
        // them as well.
        SetShown(this->player, true);
        SetShown(bulletTime, true);
        SetShown(gadgets, false);
        SetShown(killStreak, false);
    }
    else if (!player->isInBulletTime && bulletTimeWarning)
    {
        bulletTimeWarning = false;
        // Restores the volume held in Data::musicVolume, not the one the music had at the moment
        // bullet time began.
        if (Scripts::audioManager)
            Scripts::audioManager->SetAllMusicVolume(Data::musicVolume);
        StopFillTween(bulletTime);
        GamePanelObjectsSetActive(true);
        SetShown(gadgets, true);
        // Kills made during bullet time were counted without being shown. With the holder active
        // again, the next UpdateKillStreak pays them out if no time is left; a count of 0 just
        // hides the holder again.
        SetShown(killStreak, true);
    }
}

void GamePanel::UpdateTarget()
{
    if (!missionData)
        return;
    targetsLeft = missionData->targetsLeft;
    if (platform::Text* value = pTextOf(target, "TargetValue"))
        value->text = "x " + std::to_string(targetsLeft);
    // The pulse plays on any difference, up or down, and once per change because the old value is
    // stored right after.
    if (targetsLeft != oldTargetsLeft)
        TargetAnimation();
    oldTargetsLeft = targetsLeft;
}

void GamePanel::UpdateKillStreak()
{
    if (killStreakTimer > 0.0f)
    {
        // Each kill outside bullet time sets the timer back to 3 seconds, so a streak ends only
        // after that long without another one. Nothing is paid out until then.
        killStreakTimer -= platform::Time::DeltaTime();
        return;
    }
    // The active holder marks a streak not yet paid. While it is hidden, as in bullet time, the
    // count is kept and not reset.
    if (!killStreak || !killStreak->ActiveSelf())
        return;
    // Each name is its own pick-up, so the last stays on screen and every one adds its score.
    if (killStreakAmount == 1)
        PickUp("OneKill");
    else if (killStreakAmount == 2)
        PickUp("DoubleKill");
    else if (killStreakAmount == 3)
        PickUp("TripleKill");
    else if (killStreakAmount >= 4)
    {
        // The rewards add up: a streak of 12 gives MultiKill and UltraKill, one of 30 gives
        // GodLikeKill as well. The order matters, because each PickUp removes the pop-up before it
        // and the highest must come last.
        PickUp("MultiKill");
        if (killStreakAmount >= 10)
            PickUp("UltraKill");
        if (killStreakAmount >= 25)
            PickUp("GodLikeKill");
    }
    // Reset only after the rewards, which are chosen by this count. Hiding the holder keeps the
    // next frame from coming here again.
    killStreakAmount = 0;
    killStreak->SetActive(false);
}

void GamePanel::UpdateScore()
{
    if (platform::Text* value = pTextOf(score, "ScoreValue"); value && missionData)
        value->text = std::to_string(missionData->score);
}

void GamePanel::UpdateCash()
{
    if (platform::Text* value = pTextOf(cash, "CashValue"))
        value->text = fmt::format("${}", GenericFunctionsScript::AddSeparatorInInt(GameData::cash, ","));
}

void GamePanel::UpdateMessage()
{
    platform::Text* text = pTextOf(message);
    if (text == nullptr)
        return;
    // Emptied first in each frame, so the text disappears once the player is out of the vehicle.
    text->text.clear();
    if (!inVehicle || !OneOf(inVehicleName, {"Turret", "MissileTurret", "Tank", "MammothTank", "Helicopter",
                                             "Apache", "F22"}))
        return;
    // A key without a translation comes back as itself: nothing is shown for it.
    auto translated = [](const std::string& aKey)
    {
        std::string value = XLocalization::Get(aKey);
        return value == aKey ? std::string() : value;
    };
    // The keys are built from the vehicle's name, for example "TankHeaderText" and
    // "TankDescriptionText", so a new vehicle in the list above needs both translations to show
    // its lines.
    text->text =
        translated(inVehicleName + "HeaderText") + "\n" + translated(inVehicleName + "DescriptionText");
}

void GamePanel::UpdateTime()
{
    if (platform::Text* value = pTextOf(time, "Value"); value && missionData)
        value->text = GenericFunctionsScript::ConvertTimeToStringMSS(missionData->time);
}

void GamePanel::AddKillStreakKill()
{
    // Counted before the bullet time test below, so those kills still add to the streak.
    ++killStreakAmount;
    // Kills in bullet time only count; the next kill outside it shows and times the streak.
    if (const Drovik* player = Scripts::drovik.Get(); player != nullptr && player->isInBulletTime)
        return;
    SetShown(killStreak, true);
    if (platform::Text* text = pTextOf(killStreak, "Text"))
        text->text = "x" + std::to_string(killStreakAmount);
    if (killStreak)
    {
        // The holder is already active at this point; both tweens start over on each kill, also
        // while the last ones still run.
        Restart(killStreak->GetComponent<XTweenScale>());
        Restart(killStreak->GetComponent<XTweenAlpha>());
    }
    killStreakTimer = 3.0f;
}

void GamePanel::ActivateHit()
{
    ActivateHit(3);
}

// The amount selects the effect: 1 to 3 flash that many frames once, -1 starts the low-health
// loop, and 0 stops whatever is running. The order of the three tests below makes this work.
void GamePanel::ActivateHit(int anAmount)
{
    hitAmount = anAmount;
    auto* image = hit ? hit->GetComponent<platform::Image>() : nullptr;
    // While the low-health loop runs, further hits only sound.
    if (!(anAmount != 0 && hitLooping))
    {
        // A flash stopped midway may leave the image on, so it is switched off by hand. An amount
        // of 0 always gets in here, which is how the loop is ended.
        StopRoutine("HitSequence");
        if (image != nullptr)
            image->SetEnabled(false);
        hitLooping = false;
    }
    // A hit during the loop still reaches this line and sounds, but the test below then keeps it
    // from starting a second flash over the loop.
    if (hitAmount >= 1)
        PlaySFX("Interface/Hit");
    if (hitAmount != 0 && !hitLooping)
        StartRoutine(HitSequence(anAmount), "HitSequence");
}

platform::Routine GamePanel::HitSequence(int anAmount)
{
    using platform::WaitForSeconds;
    // The loop plays the full flash, so -1 is turned into 3 once the loop settings are made. The
    // count of 9999 merely stands for a long time: at 1 second a round it lasts over two and a
    // half hours, and ActivateHit(0) ends it.
    if (anAmount == -1)
    {
        hitLooping = true;
        hitTimes = 9999;
        anAmount = 3;
    }
    else
    {
        hitLooping = false;
        hitTimes = 1;
    }
    auto* image = hit ? hit->GetComponent<platform::Image>() : nullptr;
    for (int i = 0; i < hitTimes && image != nullptr; ++i)
    {
        image->SetEnabled(true);
        // The last frame is always "Hit3" and the amount moves the first: 3 plays Hit1, Hit2 and
        // Hit3, while 1 plays Hit3 alone. An amount of 4 would ask for "Hit0".
        for (int frame = 4 - anAmount; frame <= 3; ++frame)
        {
            image->SetSprite(AtlasManager::drovik2InterfaceAtlas.Get("Hit" + std::to_string(frame)));
            co_await WaitForSeconds{0.25f};
        }
        image->SetEnabled(false);
        co_await WaitForSeconds{0.25f};
    }
    Log::Info("HitSequence ended!");
}

void GamePanel::AddCash(int anAmount)
{
    // The multiplier is applied here, so callers pass the plain amount. With a multiplier of 2,
    // AddCash(50) adds 100.
    GameData::cash += anAmount * cashMultiplier;
    CashAnimation();
    // The medal receives the new total, not the amount just added, so this has to follow the
    // addition.
    if (Scripts::medalsManager)
        Scripts::medalsManager->UpdateMedal(10, GameData::cash);
}

void GamePanel::PickUp(const std::string& aPickUpName)
{
    PickUp(aPickUpName, 0);
}

// Applies a pick-up's effect and then shows its pop-up. The name chooses the entry in the data,
// the translations, the colours and the effect. aScore is used for "Score" alone; the other names
// take their value from the entry.
void GamePanel::PickUp(const std::string& aPickUpName, int aScore)
{
    const auto entry = Data::Shared->At("PickUps").d()->At(aPickUpName).d();
    const int value = entry->At("value").i();
    std::string header = XLocalization::Get("PickUp" + aPickUpName + "HeaderText");
    std::string description = XLocalization::Get("PickUp" + aPickUpName + "DescriptionText");
    std::string sound = entry->At("sound").s();
    std::string icon = "None";
    Color headerColor = kWhite, headerOutline = kClearWhite;
    Color descriptionColor = kWhite, descriptionOutline = kClearWhite;
    bool popUp = true;

    // Removes the pop-up of the call before, so at most one stays up. It happens before any early
    // return, so a pick-up that shows nothing clears the last one too.
    for (SceneObject* previous : platform::FindObjectsWithTag("PickUpDynamic"))
        platform::Destroy(previous);

    // Sets the header's two colours only. The description stays white without an outline unless a
    // branch sets its colours as well.
    auto colours = [&](const Color& aHeader, const Color& anOutline)
    {
        headerColor = aHeader;
        headerOutline = anOutline;
    };
    const std::string& n = aPickUpName;
    if (n == "Score")
    {
        header.clear();
        // The mission manager has already counted this score: adding it here too would count it twice.
        description = "+" + std::to_string(aScore);
        ScoreAnimation();
    }
    else if (n == "HealthSmall" || n == "HealthBig")
    {
        colours(kDarkRed, kBlack);
        // Only the bar's pulse is started; the player's health is not changed here.
        HealthAnimation();
    }
    else if (n == "CashSmall" || n == "CashMedium" || n == "CashBig" || n == "CashBriefcase")
    {
        colours(kGreen, kBlack);
        // The text needs the multiplied amount while AddCash needs the plain one, since it
        // multiplies by itself. With a value of 50 and a multiplier of 2 the text says 100 and the
        // cash grows by 100; passing the product on would add 200.
        description += " $ " + std::to_string(value * cashMultiplier);
        AddCash(value);
    }
    else if (n == "Silver")
        colours(kGrey, kWhite);
    else if (n == "Gold")
        colours(kGold, kWhite);
    else if (n == "Ruby")
        colours(kRed, kDarkRed);
    else if (n == "Diamond")
        colours(kBlue, kWhite);
    else if (n == "Weapon" || n == "AK47" || n == "Remington" || n == "Rpg" || n == "DesertEagle")
    {
        colours(kBlue, kWhite);
        WeaponAnimation();
        // The score is raised in the data only. UpdateScore writes it to the display, so nothing
        // has to be set there.
        if (missionData)
            missionData->score += value;
    }
    else if (n == "Explosive")
    {
        colours(kDarkRed, kBlack);
        ExplosiveAnimation();
        if (missionData)
            missionData->score += value;
    }
    else if (n == "Gadget" || n == "Pigeon" || n == "RapidFire" || n == "TimeFreeze" || n == "CashForKills" ||
             n == "Magnet")
    {
        colours(kOrange, kGold);
        if (missionData)
            missionData->score += value;
    }
    else if (n == "GadgetBonus")
    {
        colours(kOrange, kGold);
        description += " +" + std::to_string(value);
        if (missionData)
            missionData->score += value;
        ScoreAnimation();
    }
    else if (n == "HiddenPackage")
    {
        colours(kGold, kPurple);
        descriptionColor = kWhite;
        descriptionOutline = kBlack;
        // Marks the find on the running mission. CheckProgress reads the stored one, and counts
        // the package only once that mission is completed.
        if (missionData)
            missionData->hiddenPackage = true;
        if (Scripts::medalsManager)
            Scripts::medalsManager->UpdateMedal(8, 1);
    }
    else if (n == "ColdOne")
    {
        colours(kGreen, kWhite);
        if (Scripts::medalsManager)
            Scripts::medalsManager->UpdateMedal(4, 1);
    }
    else if (n == "OneKill")
        popUp = false;
    else if (n == "DoubleKill")
    {
        colours(kWhite, kGrey);
        icon = "DoubleKill";
    }
    else if (n == "TripleKill")
    {
        colours(kOrange, kDarkRed);
        icon = "TripleKill";
    }
    else if (n == "MultiKill")
    {
        colours(kDarkRed, kPink);
        icon = "MultiKill";
    }
    else if (n == "UltraKill")
    {
        colours(kPink, kPurple);
        icon = "UltraKill";
    }
    else if (n == "GodLikeKill")
    {
        colours(kPurple, kBlack);
        icon = "GodLikeKill";
    }
    else if (n == "Headshot")
    {
        colours(kBlack, kDarkRed);
        descriptionColor = kWhite;
        descriptionOutline = kBlack;
        // Replaces the sound read from the entry.
        sound = "Interface/PickUpHeadshot";
    }

    if (n == "Silver" || n == "Gold" || n == "Ruby" || n == "Diamond")
    {
        // Same split as for the cash pick-ups: the text shows the multiplied amount, and AddCash
        // receives the plain value and multiplies it.
        description += " $ " + std::to_string(value * cashMultiplier);
        AddCash(value);
    }
    // The names UpdateKillStreak sends get their score here and not in their own branches. OneKill
    // is among them, so a single kill scores although it shows no pop-up.
    if (Contains(n, "Kill"))
    {
        description += " +" + std::to_string(value);
        if (missionData)
            missionData->score += value;
        ScoreAnimation();
    }
    if (sound != "None")
        PlaySFX(sound);
    // By now score, cash, medals and sound are done. A hidden holder, as in bullet time, costs the
    // player only the pop-up and not the reward.
    if (!popUp || !pickUps || !pickUps->ActiveInHierarchy() || !pickUpTemplate)
        return;

    SceneObject* popUpObject = platform::Instantiate(*pickUpTemplate, pickUps.Get(), false);
    // The tag is what the next PickUp searches for when it clears the old pop-up; without it they
    // would pile up.
    popUpObject->tag = "PickUpDynamic";
    popUpObject->SetActive(true);
    // The place of a pop-up without an icon. The branch below moves it higher and shrinks it when
    // there is one.
    Place(popUpObject, 64.0f, 1.0f);
    SceneObject* iconObject = popUpObject->FindChild("Icon");
    if (icon != "None" && iconObject != nullptr)
    {
        iconObject->SetActive(true);
        if (auto* image = iconObject->GetComponent<platform::Image>())
        {
            image->SetSprite(AtlasManager::drovik2InterfaceAtlas.Get(icon));
            image->SetNativeSize();
        }
        // A pop-up with an icon starts at nearly no size and twice as high. Its position tween is
        // switched off so that it stays there, and the scale tween has to be switched on or it
        // would remain too small to see.
        Place(popUpObject, 128.0f, 0.001f);
        if (auto* move = popUpObject->GetComponent<XTweenPosition>())
            move->SetEnabled(false);
        if (auto* grow = popUpObject->GetComponent<XTweenScale>())
            grow->SetEnabled(true);
        if (auto* spin = iconObject->GetComponent<XTweenRotation>())
            spin->SetEnabled(true);
    }
    else if (iconObject != nullptr)
        iconObject->SetActive(false);
    auto fill = [popUpObject](const char* aChild, const std::string& aText, const Color& aColor,
                              const Color& anOutline)
    {
        SceneObject* child = popUpObject->FindChild(aChild);
        if (child == nullptr)
            return;
        // "None" as the translation keeps that line hidden.
        if (aText == "None")
        {
            child->SetActive(false);
            return;
        }
        // The template may hold the line inactive, so it is shown explicitly. An empty text, such
        // as the header of "Score", leaves it active but blank.
        child->SetActive(true);
        if (platform::Text* text = TextOn(child))
        {
            text->text = aText;
            text->color = aColor;
        }
        if (auto* outline = child->GetComponent<platform::Outline>())
            outline->effectColor = anOutline;
    };
    fill("Header", header, headerColor, headerOutline);
    fill("Description", description, descriptionColor, descriptionOutline);
}

// Shows or hides the main elements together. The explosive slot, the vehicle prompts and the kill
// streak are not in the list: UpdateVehicle and UpdateBulletTime handle those, and callers who
// need an exception set it after this call.
void GamePanel::GamePanelObjectsSetActive(bool aState)
{
    for (const Ref<SceneObject>* element :
         {&weapon, &crosshair, &gadgets, &controls, &pickUps, &score, &cash, &message, &target, &time,
          &player, &bulletTime, &health, &hit, &minimap, &brandingButton})
        SetShown(*element, aState);
    if (GameData::mobile)
    {
        // On phones the sticks follow aState, but the button group with jump, crouch and pause is
        // shown in both cases, so the pause button stays within reach. UpdateVehicle then sorts
        // out the jump and crouch buttons.
        SetShown(mobileButtons, true);
        SetShown(joystickLeft, aState);
        SetShown(joystickRight, aState);
        SetJoystickLayout(JoystickLayout::Normal);
        SetShown(jumpButton, true);
        SetShown(crouchButton, true);
        SetShown(pauseButton, true);
        // Undoes what the list above may have shown: the key hints are of no use on a touch
        // screen.
        SetShown(controls, false);
    }
}

void GamePanel::SetJoystick(Joysticks aJoystick, bool aState)
{
    switch (aJoystick)
    {
    case Joysticks::Left:
        SetShown(joystickLeft, aState);
        break;
    case Joysticks::Right:
        SetShown(joystickRight, aState);
        break;
    }
}

// Normal puts the left stick in the left corner and the right one in the right corner; the other
// layout swaps them.
void GamePanel::SetJoystickLayout(JoystickLayout aLayout)
{
    // Each stick keeps its height and its distance from the side it is anchored to.
    auto place = [](const Ref<SceneObject>& aStick, bool aLeftCorner)
    {
        if (!aStick)
            return;
        auto* rect = aStick->GetComponent<platform::RectTransform>();
        if (rect == nullptr)
            return;
        const Vector2 offset = rect->GetAnchoredPosition();
        const float corner = aLeftCorner ? 0.0f : 1.0f;
        rect->SetAnchors(Vector2(corner, 0.0f), Vector2(corner, 0.0f));
        // The sign of x depends on the corner, so only the distance is kept. A right stick at -180
        // moves to +180 in the left corner. Because the sign is set anew each time, applying the
        // same layout twice changes nothing.
        const float h = std::abs(offset.x);
        rect->SetAnchoredPosition(Vector2(aLeftCorner ? h : -h, offset.y));
        // Called after the move, so the stick takes its start from the new corner and not the old
        // one.
        if (auto* stick = aStick->GetComponentInChildren<MobileJoystick>(true))
            stick->SetStartPosition();
    };
    const bool normal = aLayout == JoystickLayout::Normal;
    place(joystickLeft, normal);
    place(joystickRight, !normal);
}

void GamePanel::UpdateJoystickSet(JoystickSets aSet)
{
    // The vehicle sets hide one stick and do not bring the other back, so Normal has to be set on
    // leaving a vehicle. It shows both and undoes the swap.
    switch (aSet)
    {
    case JoystickSets::Normal:
        SetShown(joystickLeft, true);
        SetShown(joystickRight, true);
        SetJoystickLayout(JoystickLayout::Normal);
        break;
    case JoystickSets::Car:
    case JoystickSets::Plane:
        SetShown(joystickRight, false);
        break;
    case JoystickSets::Turret:
        SetShown(joystickLeft, false);
        // Swapping moves the remaining right stick to the left corner, where the hidden left one
        // was.
        SetJoystickLayout(JoystickLayout::Flipped);
        break;
    }
}

// Animates the number alone, while cash, weapon and health pulse as whole elements. No value is
// written here.
void GamePanel::ScoreAnimation()
{
    if (score)
        if (SceneObject* value = score->FindChild("ScoreValue"))
            Restart(value->GetComponent<XTweenScale>());
}

void GamePanel::CashAnimation()
{
    if (cash)
        Restart(cash->GetComponent<XTweenScale>());
}

void GamePanel::TargetAnimation()
{
    if (target)
        Restart(target->GetComponent<XTweenScale>());
}

void GamePanel::WeaponAnimation()
{
    if (weapon)
        Restart(weapon->GetComponent<XTweenScale>());
}

void GamePanel::CrosshairAnimation()
{
    if (!crosshair)
        return;
    Restart(crosshair->GetComponent<XTweenAlpha>());
    Restart(crosshair->GetComponent<XTweenScale>());
}

void GamePanel::ExplosiveAnimation()
{
    // The slot may be hidden from having run out, so it is shown before its tween is restarted.
    SetShown(explosive, true);
    if (explosive)
        Restart(explosive->GetComponent<XTweenScale>());
}

void GamePanel::HealthAnimation()
{
    if (health)
        Restart(health->GetComponent<XTweenScale>());
}
