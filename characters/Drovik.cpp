/*
 * Runs the player character as one ordered pass per frame: driver requests go to the motor and
 * animator, then to weapons, bullet time, throwable, power and gadgets, and only then is the aim
 * ray cast again, so shots use the aim of the frame before. The weapon slots own the guns, while
 * weapon, pCurrentSlot and currentWeapon name the one in hand and have to change together.
 * InitializeSpecific must run first, since it sizes the slots and adds the driver. Damage leads to
 * a hit reaction, a revival or Kill, which strips the object down to a plain physics body.
 */
#include "characters/Drovik.h"

#include "camera/CameraData.h"
#include "camera/CameraManager.h"
#include "camera/CameraScript.h"
#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterInputController.h"
#include "characters/CharacterMotor.h"
#include "characters/Gadget.h"
#include "characters/PlayerArms.h"
#include "characters/Power.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/MobileJoystick.h"
#include "missions/MissionManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <algorithm>
#include <charconv>

using platform::Log;
using platform::Quaternion;
using platform::SceneObject;
using platform::Time;
using platform::Vector3;

namespace
{
// Animator parameters that UpdateSpecific writes from the driver's state. Jump is also read back
// there: it still holds last frame's airborne state until it is overwritten.
const platform::AnimatorParameterKey kHorizontal("Horizontal");
const platform::AnimatorParameterKey kVertical("Vertical");
const platform::AnimatorParameterKey kJump("Jump");
const platform::AnimatorParameterKey kDive("Fire3");
} // namespace

// The strings are the names the fields are registered under. They are separate from the C++ names,
// so renaming a member here does not rename its field.
DROVIK_REGISTER_COMPONENT(Drovik,
                          [](auto& t)
                          {
                              t.Field("amountOfWeapons", &Drovik::amountOfWeapons);
                              t.Field("currentWeapon", &Drovik::currentWeapon);
                              t.Field("availableWeapons", &Drovik::availableWeapons);
                              t.Field("currentExplosive", &Drovik::currentExplosive);
                              t.Field("currentPower", &Drovik::currentPower);
                              t.Field("isInBulletTime", &Drovik::isInBulletTime);
                              t.Field("animationState", &Drovik::animationState);
                              t.Field("weaponAmmo", &Drovik::weaponAmmo);
                              t.Field("explosiveAmmo", &Drovik::explosiveAmmo);
                              t.Field("shotsFired", &Drovik::shotsFired);
                              t.Field("throws", &Drovik::throws);
                          });

namespace
{
// A surface farther than this from the ray's origin counts as a miss, so it leaves the aim without
// a target.
constexpr float kAimRange = 500.0f;
// At or below this height UpdateSpecific sends the player back to his spawn point.
constexpr float kFallLimit = -25.0f;

// A value without an enum name becomes "None", so pBuildPower then asks for "PowerNone" and has to
// cope with getting nothing back.
std::string NameOfPower(int aValue)
{
    const std::string* name = platform::EnumInfoOf<PowerManager::POWERS>().NameOf(aValue);
    return name != nullptr ? *name : "None";
}

// The reverse lookup; an unknown name gives 0 rather than an error.
int PowerValue(const std::string& aName)
{
    int64_t value = 0;
    return platform::EnumInfoOf<PowerManager::POWERS>().ValueOf(aName, value) ? static_cast<int>(value) : 0;
}
} // namespace

Drovik::Drovik() = default;
Drovik::~Drovik() = default;

// Sounds are optional: without an audio manager the call does nothing, so callers need no check of
// their own.
void Drovik::pPlay(const std::string& aSound) const
{
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX(aSound);
}

// Needs the active camera to be set already, because the camera references are read once here and
// then kept. The slots are sized before the starting weapon is made, and Scripts::drovik is set
// last, when the player is complete.
void Drovik::InitializeSpecific()
{
    SceneObject* self = GetSceneObject();
    vehicleData = PlayerVehicleData();
    cameraObject = CameraManager::activeCamera.Get();
    cameraScript = CameraManager::activeCameraScript.Get();

    const int layer = platform::LayerMask::NameToLayer("Drovik");
    if (layer >= 0)
        SceneObjectExtensions::SetLayerRecursively(self, layer);

    // The driver starts disabled, and UpdateSpecific switches it on once the game is not paused
    // and input is allowed. If the component cannot be added or has the wrong type, controller
    // stays empty and UpdateSpecific returns early.
    auto* driver = dynamic_cast<CharacterInputController*>(self->AddComponent("CharacterUserInput"));
    if (driver != nullptr)
    {
        driver->Initialize();
        driver->SetEnabled(false);
    }
    controller = driver;

    // weapons and availableWeapons run in parallel and must keep the same size: the same index is
    // used on both without a further check.
    availableWeapons = PlayerArms::WeaponSlots();
    weapons.clear();
    weapons.resize(availableWeapons.size());
    weapon = nullptr;
    pCurrentSlot = -1;
    currentWeapon = characterData.weapon;
    const int slot = SlotOf(currentWeapon);
    if (slot >= 0)
    {
        // Built straight into its slot instead of through AddWeapon, so the level does not open
        // with the weapon-switch sound.
        weapons[static_cast<size_t>(slot)] =
            PlayerArms::MakeWeapon(currentWeapon, characterData, self, animator.Get());
        weapon = weapons[static_cast<size_t>(slot)].get();
        pCurrentSlot = slot;
    }
    else if (!currentWeapon.empty())
        // A starting weapon without a slot could never be put away or dropped; the player starts bare.
        Log::Warning("[Drovik] No weapon slot for the starting weapon " + currentWeapon);

    const std::vector<std::string> kinds = PlayerArms::ExplosiveKinds();
    // An unknown throwable name falls back to the first kind, index 0.
    const auto kind = std::find(kinds.begin(), kinds.end(), characterData.explosive);
    currentExplosive = kind != kinds.end() ? static_cast<int>(kind - kinds.begin()) : 0;
    pBuildExplosive();

    gadgets.clear();

    currentPower = PowerValue(characterData.power);
    pBuildPower();

    // The bone that LateUpdate bends with the camera's pitch. Its rotation is saved now so that
    // Kill can take the bend out again.
    spine = GenericFunctionsScript::FindChild(self, characterData.templateName + " Spine1");
    if (SceneObject* bone = spine.Get())
        spineSourceRotation = bone->GetTransform()->GetRotation();
    pSpineBentValid = false;

    // Relocate sets the spawn rotation afresh and repeats this quarter turn, so the two must stay
    // equal.
    GetTransform()->Rotate(Vector3::up, -90.0f);

    if (SceneObject* smoke = Loader::LoadTemplateObject("Effects/JumpSmoke_Prefab"))
    {
        smoke->SetParent(self, false);
        smoke->GetTransform()->localPosition = Vector3::zero;
        jumpSmoke = smoke;
    }
    // Unlike the jump smoke, which is a child of the player and moves with him, this one stays in
    // the world and is moved to the spot at each landing.
    if (SceneObject* smoke = Loader::LoadTemplateObject("Effects/LandSmoke_Prefab"))
    {
        if (SceneObject* effects = platform::FindObject("Effects"))
            smoke->SetParent(effects, true);
        landSmoke = smoke;
    }

    // The callback below captures nothing and looks the player up through this reference, so it
    // can outlive him: once OnDestroy has cleared the reference it answers false.
    Scripts::drovik = this;
    // The touch joystick's double tap resets the on-foot camera only while the player is on foot.
    MobileJoystick::playerInVehicle = []
    {
        const Drovik* player = Scripts::drovik.Get();
        return player != nullptr && player->vehicleData.isInVehicle;
    };
}

// Makes the throwable for currentExplosive and records the index in previousExplosive, which is
// how UpdateSpecific notices a later change. With no kinds at all, explosive stays null and its
// users must check for that.
void Drovik::pBuildExplosive()
{
    const std::vector<std::string> kinds = PlayerArms::ExplosiveKinds();
    explosive.reset();
    if (!kinds.empty())
    {
        currentExplosive = platform::Mathf::Clamp(currentExplosive, 0, static_cast<int>(kinds.size()) - 1);
        explosive = PlayerArms::MakeExplosive("Explosive" + kinds[static_cast<size_t>(currentExplosive)],
                                              GetSceneObject());
    }
    previousExplosive = currentExplosive;
}

// The old power gets its Destroy call before the assignment replaces it. The result may be null,
// and previousPower is recorded even then, so a failed creation is not tried again every frame.
void Drovik::pBuildPower()
{
    if (power)
        power->Destroy();
    power = PowerManager::CreatePower("Power" + NameOfPower(currentPower));
    if (power)
        power->Initialize(GetSceneObject());
    previousPower = currentPower;
}

// The order of the steps matters: weapon switches come before firing so that the new gun fires,
// the landing test comes before the Jump flag is rewritten, and the vehicle build and entry tests
// come after this frame's rays.
void Drovik::UpdateSpecific()
{
    CharacterMotor* motor = characterMotor.Get();
    CharacterInputController* driver = controller.Get();
    platform::Animator* model = animator.Get();
    // Without a motor or a driver the whole frame is skipped, including the bullet-time meter and
    // the fall check.
    if (motor == nullptr || driver == nullptr)
        return;

    // Paused: neither moves nor reads input. Otherwise the driver runs exactly while input is allowed.
    motor->SetEnabled(!Data::pause);
    driver->SetEnabled(!Data::pause && allowInput);
    if (Data::pause)
        return;

    motor->inputJump = driver->jump;
    const bool grounded = motor->IsGrounded();
    if (model != nullptr)
    {
        // His aim and his spine's bend read his bones: they stand as if written every frame, wherever the
        // camera is.
        model->CatchUpPose();
        model->applyRootMotion = !grounded;
    }

    if (grounded && driver->jump)
    {
        pPlay("Characters/Drovik/DrovikJump");
        if (jumpSmoke)
            SceneObjectExtensions::PlayInChildren(jumpSmoke.Get());
    }

    if (model != nullptr)
    {
        model->SetFloat(kHorizontal, driver->horAxis);
        model->SetFloat(kVertical, driver->verAxis);
        // The flag was written last frame as "not grounded", so finding it set while grounded now
        // marks the single frame of landing. Writing the new value before this test would lose the
        // landing sound and smoke.
        if (model->GetBool(kJump) && grounded)
        {
            // Just landed.
            pPlay("Characters/Drovik/DrovikLand");
            if (SceneObject* smoke = landSmoke.Get())
            {
                smoke->GetTransform()->SetPosition(GetTransform()->GetPosition());
                SceneObjectExtensions::PlayInChildren(smoke);
            }
        }
        model->SetBool(kJump, !grounded);
        model->SetBool(kDive, driver->dive);
    }

    // When both requests arrive in one frame, the step back is made first and the step forward
    // starts from its result.
    if (driver->previousPrimary)
        PreviousWeapon();
    if (driver->nextPrimary)
        NextWeapon();

    // Turns the whole player, not just the shot, towards the enemy while fire is held on foot.
    if (characterData.autoAim && driver->primaryFire && !vehicleData.isInVehicle)
    {
        SceneObject* viewer = cameraObject.Get();
        if (Character* enemy = CharacterManager::AutoAimEnemy(viewer, 50.0f, 2.0f))
        {
            const platform::Transform* view = viewer->GetTransform();
            const Vector3 enemyAt = enemy->GetTransform()->GetPosition();
            // The enemy's point is lifted to the camera's height and the view direction is
            // flattened below, so the angle is purely horizontal and a height difference cannot
            // add to the turn.
            const Vector3 point(enemyAt.x, view->GetPosition().y, enemyAt.z);
            Vector3 forward = view->Forward();
            forward.y = 0.0f;
            forward = forward.Normalized();
            const float angle = Vector3::Angle(point - view->GetPosition(), forward);
            // The angle has no sign, so the side comes from the camera's local x. An enemy 10
            // degrees to the left has x below 0, which gives a turn of -10; one on the right gives
            // +10.
            const float side = view->InverseTransformPoint(point).x < 0.0f ? -1.0f : 1.0f;
            if (angle != 0.0f)
                GetTransform()->Rotate(Vector3::up, angle * side);
        }
    }

    // The aim of the previous frame: the ray is refreshed below.
    if (weapon != nullptr)
    {
        // A gun is dropped only in a frame in which it did not fire and its ammunition is 0. The
        // frame of the last shot therefore still counts the shot, and the gun goes on a later
        // update.
        const bool fired = weapon->Update(driver->primaryFire, hitData.get());
        if (fired)
            ++shotsFired;
        else if (weapon->Ammo() == 0)
            RemoveWeapon(currentWeapon);
    }

    pUpdateBulletTime();

    // Other code may switch throwables simply by writing currentExplosive: the index is forced
    // into range and a difference from previousExplosive triggers the rebuild. The power below
    // follows the same pattern.
    const std::vector<std::string> kinds = PlayerArms::ExplosiveKinds();
    if (!kinds.empty())
    {
        currentExplosive = platform::Mathf::Clamp(currentExplosive, 0, static_cast<int>(kinds.size()) - 1);
        if (currentExplosive != previousExplosive)
            pBuildExplosive();
    }
    if (explosive && explosive->Update(driver->secondaryFire, *hitData))
        ++throws;

    // Clamped before the comparison, so an out-of-range value such as 7 becomes 3 and causes at
    // most one rebuild, not one per frame.
    currentPower = platform::Mathf::Clamp(currentPower, 0, 3);
    if (currentPower != previousPower)
        pBuildPower();
    if (power)
        power->Update(driver->powerOn);

    for (auto& gadget : gadgets)
        gadget->Update();

    // From here on hitData describes the current frame, which the build request and the object
    // under the mouse below rely on.
    UpdateAim();

    // The aim must have hit something at least 4 units from the muzzle; a hit at 3.9 builds
    // nothing and the request has no effect.
    if (driver->buildVehicle && hitData->result && hitData->distance >= 4.0f)
    {
        SpawnData spawn;
        spawn.position = hitData->position;
        spawn.rotation = GetTransform()->GetRotation();
        PlayerVehicleLink::BuildGeneratorVehicle(driver->selectedVehicle, spawn);
    }

    GameData::currentObjectUnderMouse = hitData->gameObject.Get();

    if (GetTransform()->GetPosition().y <= kFallLimit)
        Relocate();

    UpdateVehicleData();
    // canEnterVehicle was worked out just above, so it is current. The driver's requests are
    // dropped before the hand-over, and the flag is cleared even when entering fails, until the
    // next UpdateVehicleData.
    if (driver->use && vehicleData.canEnterVehicle)
    {
        driver->Reset();
        SceneObject* vehicle = vehicleData.vehicle.Get();
        vehicleData.isInVehicle =
            vehicle != nullptr && PlayerVehicleLink::EnterVehicle(vehicle, GetSceneObject());
        if (vehicleData.isInVehicle)
            pPlay("Interface/VehicleExit");
        vehicleData.canEnterVehicle = false;
    }

    if (model != nullptr)
        animationState = model->GetCurrentStateInfo(0).name;
    // Copied at the end of the frame, after firing, dropping and throwing, so the numbers shown
    // match the final state.
    weaponAmmo = weapon != nullptr ? weapon->Ammo() : 0;
    explosiveAmmo = explosive ? explosive->Ammo() : 0;
}

// The meter runs from 0 to 1. Entering needs more than 0.1 but leaving happens below 0.01; the gap
// stops the effect from flickering on and off when the button stays held with an empty meter.
void Drovik::pUpdateBulletTime()
{
    CharacterInputController* driver = controller.Get();
    const bool held = driver != nullptr && driver->bulletTime;
    float& meter = characterData.bulletTimeAsPercentage;
    if (meter > 0.1f && held && !isInBulletTime && !vehicleData.isInVehicle)
        EnterBulletTime();
    // An empty meter ends bullet time even while the button is held. Holding on starts it again
    // once the meter has refilled past 0.1, about a second later.
    if ((isInBulletTime && !held) || meter < 0.01f)
        ExitBulletTime();

    // The meter runs in real time, whatever the time scale.
    const float t = Time::UnscaledDeltaTime();
    if (!isInBulletTime)
        meter = std::min(meter + t * 0.1f, 1.0f);
    else
    {
        meter = std::max(meter - t * 0.25f, 0.0f);
        if (CameraData* camera = CameraManager::ActiveCameraData())
            camera->shakeIntensity = 0.0f;
    }
}

// Slows the world by changing global time settings, so every way out must restore them:
// ExitBulletTime, also called by Kill, or OnDestroy.
void Drovik::EnterBulletTime()
{
    isInBulletTime = true;
    pPlay("Interface/GadgetBulletTime");
    CameraManager::UpdateSettings("DrovikBulletTime", GetSceneObject());
    Time::SetTimeScale(kBulletTimeScale);
    // The step shrinks by the same factor as the time scale, 0.02 * 0.1 = 0.002, so slow motion
    // keeps its physics smooth instead of updating ten times less often.
    Time::SetFixedDeltaTime(kBulletTimeStep);
    Log::Info("[Drovik] EnterBulletTime() time scale 0.1, physics step 0.002");
}

void Drovik::ExitBulletTime()
{
    const bool was = isInBulletTime;
    // Cleared before the early return, so the flag is off whichever path is taken. The exact float
    // comparisons below work because the same constants were assigned.
    isInBulletTime = false;
    // Also runs every frame while the meter is empty; only a real change is worth a camera set and a line.
    if (!was && Time::TimeScale() == 1.0f && Time::FixedDeltaTime() == kNormalStep)
        return;
    CameraManager::UpdateSettings("Drovik", GetSceneObject());
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(kNormalStep);
    Log::Info("[Drovik] ExitBulletTime() time scale 1, physics step 0.02");
}

// Picks the ray by priority: the gun's own line with the rear-view camera, otherwise the camera's
// centre line, otherwise straight ahead from one unit above the player's position.
void Drovik::UpdateAim()
{
    HitData& aim = *hitData;
    const CameraData* camera = CameraManager::ActiveCameraData();
    SceneObject* view = cameraObject.Get();
    if (camera != nullptr && camera->settings == "DrovikReverse" && weapon != nullptr)
        ray = platform::Ray(weapon->BulletOrigin(), weapon->BulletDirection());
    else if (view != nullptr)
        ray = platform::Ray(view->GetTransform()->GetPosition(), view->GetTransform()->Forward());
    else
        ray = platform::Ray(GetTransform()->GetPosition() + Vector3::up, GetTransform()->Forward());

    // The camera sits behind the player, so his own layer stays out of his aim: a ray through his own
    // capsule made him the target of his own shots.
    uint32_t mask = static_cast<uint32_t>(layerMask);
    const int own = platform::LayerMask::NameToLayer("Drovik");
    // Removes a single bit from the mask. A negative number means that the layer is unknown, and
    // shifting by it would be undefined.
    if (own >= 0)
        mask &= ~(1u << static_cast<uint32_t>(own));
    aim.result = platform::Physics::Raycast(ray, rayCastHit, kAimRange, mask);
    // Cleared before the result is looked at, so a miss leaves position zero, distance 0 and no
    // object. Readers must test result first, since those zeros are not a real hit.
    aim.position = Vector3::zero;
    aim.distance = 0.0f;
    aim.gameObject.Reset();
    if (aim.result)
    {
        // The distance is measured from the muzzle, not from the camera that cast the ray, so the
        // camera's distance behind the player does not count. Bare-handed, the ray's origin stands
        // in.
        const Vector3 muzzle = weapon != nullptr ? weapon->BulletOrigin() : ray.origin;
        aim.position = rayCastHit.point;
        aim.distance = (rayCastHit.point - muzzle).Magnitude();
        aim.gameObject = rayCastHit.GetSceneObject();
    }
}

void Drovik::UpdateVehicleData()
{
    // Everything is reset first, so each early return below means that there is no vehicle to
    // enter and nothing remains from the previous frame.
    vehicleData.canEnterVehicle = false;
    vehicleData.vehicle.Reset();
    vehicleData.name.clear();
    vehicleData.type = "Vehicle";
    SceneObject* vehicle = PlayerVehicleLink::ClosestVehicle(GetTransform()->GetPosition());
    if (vehicle == nullptr)
        return;
    const Vector3 from = GetTransform()->GetPosition() + Vector3::up;
    // Cast from one unit above the player's position towards the vehicle's own position. Whatever
    // it meets first decides, so a wall in between prevents entry.
    vehicleData.ray = platform::Ray(from, (vehicle->GetTransform()->GetPosition() - from).Normalized());
    if (!platform::Physics::Raycast(vehicleData.ray, vehicleData.rayCastHit, 50.0f,
                                    static_cast<uint32_t>(vehicleData.layerMask)))
        return;
    SceneObject* hit = vehicleData.rayCastHit.GetSceneObject();
    // The ray reaches 50 units, but only a surface within canEnterRange counts. This is the
    // distance to the hull that was hit, not to the vehicle's centre.
    if (hit == nullptr || vehicleData.rayCastHit.distance > vehicleData.canEnterRange)
        return;
    // The ray usually meets a part of the vehicle, so the part's topmost parent is compared with
    // the vehicle found above.
    if (GenericFunctionsScript::FindTopParentInCurrentLayer(hit, hit->layer) != vehicle)
        return;
    vehicleData.canEnterVehicle = true;
    vehicleData.vehicle = vehicle;
    const std::string& name = vehicle->name;
    // Drops the last seven characters: a 12-character name keeps its first 5. Names of seven or
    // fewer give an empty string, which also keeps the unsigned subtraction from wrapping round.
    vehicleData.name = name.size() > 7 ? name.substr(0, name.size() - 7) : std::string();
    vehicleData.type = PlayerVehicleLink::VehicleClassName(vehicle);
}

// Weapon slots.

int Drovik::SlotOf(const std::string& aWeapon) const
{
    const auto it = std::find(availableWeapons.begin(), availableWeapons.end(), aWeapon);
    return it != availableWeapons.end() ? static_cast<int>(it - availableWeapons.begin()) : -1;
}

// Returns the gun's own type, which can differ from the slot's name. The slot searches in this
// class use it only to tell a filled slot from an empty one.
std::string Drovik::SlotType(int aSlot) const
{
    if (aSlot < 0 || aSlot >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(aSlot)])
        return "None";
    return weapons[static_cast<size_t>(aSlot)]->Type();
}

void Drovik::CountWeapons()
{
    amountOfWeapons = 0;
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
        if (SlotType(i) != "None")
            ++amountOfWeapons;
}

// aSlot must be a valid index, as it is not checked here. The old gun is put away before weapon is
// overwritten, because afterwards nothing would point to it.
void Drovik::pTakeInHand(int aSlot)
{
    if (weapon != nullptr)
        weapon->SetWeaponActive(false);
    pCurrentSlot = aSlot;
    weapon = weapons[static_cast<size_t>(aSlot)].get();
    // The slot's own name: a gun may hold itself with another kind's pose (its type), but it stays in
    // its slot.
    currentWeapon = availableWeapons[static_cast<size_t>(aSlot)];
    if (weapon != nullptr)
        weapon->SetWeaponActive(true);
    pPlay("Characters/Drovik/DrovikSwitchWeapon");
}

// Picking up a kind already owned resets that gun and leaves the one in hand alone. A new kind
// fills its slot and is taken in hand at once.
void Drovik::AddWeapon(const std::string& aWeapon)
{
    const int slot = SlotOf(aWeapon);
    if (slot < 0)
    {
        Log::Warning("[Drovik] No weapon slot for " + aWeapon);
        return;
    }
    std::unique_ptr<PlayerWeapon>& held = weapons[static_cast<size_t>(slot)];
    if (held && held->IsInitialized())
    {
        held->ResetWeapon(false);
        return;
    }
    if (weapon != nullptr)
        weapon->SetWeaponActive(false);
    currentWeapon = aWeapon;
    pCurrentSlot = slot;
    held = PlayerArms::MakeWeapon(aWeapon, characterData, GetSceneObject(), animator.Get());
    weapon = held.get();
    CountWeapons();
    pPlay("Characters/Drovik/DrovikSwitchWeapon");
}

void Drovik::RemoveWeapon(const std::string& aWeapon)
{
    // Resolved first because UpdateSpecific passes currentWeapon itself by reference, and that
    // string is reassigned further down; aWeapon must not be read after that.
    const int slot = SlotOf(aWeapon);
    if (slot < 0)
        return;
    // weapon points into a slot, so the gun is destroyed before the slots are emptied and the
    // pointer is cleared straight after.
    if (weapon != nullptr)
        weapon->Destroy();
    // The dropped gun's slot is emptied; a gun held in hand from another slot goes with it.
    if (pCurrentSlot >= 0 && pCurrentSlot != slot)
        weapons[static_cast<size_t>(pCurrentSlot)].reset();
    weapons[static_cast<size_t>(slot)].reset();
    weapon = nullptr;
    // The nearest filled slot below takes over: with slots 0, 2 and 3 filled, dropping 3 brings up
    // 2. If there is none below, the emptied slot stays current with weapon null, and NextWeapon
    // can still move up from it.
    int chosen = slot;
    for (int i = slot - 1; i >= 0; --i)
        if (SlotType(i) != "None")
        {
            chosen = i;
            break;
        }
    pCurrentSlot = chosen;
    weapon = weapons[static_cast<size_t>(chosen)].get();
    currentWeapon = availableWeapons[static_cast<size_t>(chosen)];
    if (weapon != nullptr)
        weapon->SetWeaponActive(true);
    CountWeapons();
    pPlay("Characters/Drovik/DrovikSwitchWeapon");
}

// On mobile the search wraps round; on the desktop it stops at the last slot.
void Drovik::NextWeapon()
{
    const int count = static_cast<int>(weapons.size());
    const int i = pCurrentSlot;
    // No current slot means that nothing can be cycled; the count check also keeps the modulo
    // below from dividing by zero.
    if (i < 0 || count == 0)
        return;
    int j = i;
    if (GameData::mobile)
    {
        // Wraps, stepping over the empty slots; back at i when it is the only filled one.
        for (int step = 1; step <= count; ++step)
        {
            // With four slots and the last in hand, i = 3, the first step gives (3 + 1) % 4 = 0.
            const int k = (i + step) % count;
            if (SlotType(k) != "None")
            {
                j = k;
                break;
            }
        }
    }
    else
    {
        if (i >= count - 1)
            return;
        for (int k = i + 1; k < count; ++k)
            if (SlotType(k) != "None")
            {
                j = k;
                break;
            }
    }
    if (j == i)
        return;
    pTakeInHand(j);
}

void Drovik::PreviousWeapon()
{
    // Covers both no current slot (-1) and the first slot (0): going back never wraps, on mobile
    // either.
    const int i = pCurrentSlot;
    if (i <= 0)
        return;
    int j = i;
    for (int k = i - 1; k >= 0; --k)
        if (SlotType(k) != "None")
        {
            j = k;
            break;
        }
    pTakeInHand(j);
}

// Damage, death and revival.

bool Drovik::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // God mode only spares the health; the hit animation and sound below still play. The function
    // returns true only for the hit that kills.
    if (!characterData.godMode)
        characterData.health -= aProjectileData.damage;
    // The display's bar: 0..1 even after a hit far past zero.
    characterData.healthAsPercentage =
        platform::Mathf::Clamp01(characterData.health / characterData.maxHealth);
    const int n = platform::Random::Range(1, 4);
    // Health of exactly 0 is fatal. Once he is dead, further hits only play the reaction and
    // cannot reach Respawn or Kill.
    if (characterData.health > 0.0f || IsDead())
    {
        if (platform::Animator* model = animator.Get())
            model->Play("Hit" + std::to_string(n));
        pPlay("Characters/Drovik/DrovikHit" + std::to_string(n));
        return false;
    }
    // Owning this gadget turns a fatal hit into a revival, so the caller is told that the player
    // did not die.
    if (GadgetManager::GadgetOwned("Pigeon"))
    {
        Respawn();
        return false;
    }
    Kill(aProjectileData, aHitData);
    return true;
}

// Restores full health and lifts the player 100 units, or to 2 units below whatever is overhead.
// Standing at height 0 under a roof at 10, he is placed at 8.
void Drovik::Respawn()
{
    characterData.health = characterData.maxHealth;
    characterData.healthAsPercentage = 1.0f;
    const Vector3 position = GetTransform()->GetPosition();
    Vector3 target = position + Vector3(0.0f, 100.0f, 0.0f);
    platform::RaycastHit roof;
    if (platform::Physics::Raycast(position + Vector3(0.0f, 2.0f, 0.0f), Vector3::up, roof, 100.0f,
                                   static_cast<uint32_t>(layerMask)))
        target = roof.point - Vector3(0.0f, 2.0f, 0.0f);
    GetTransform()->SetPosition(target);
    pFlash();
    pPlay("Interface/GadgetHolyPigeon");
}

// The slots keep their objects after this; only the guns' own Destroy runs. Kill clears weapon
// right afterwards so that nothing uses them from the hand.
void Drovik::pDestroyWeapons()
{
    for (auto& slot : weapons)
        if (slot && slot->IsInitialized())
            slot->Destroy();
}

// Runs once, guarded by pDead. It replaces the controlled character with a falling body: the
// motor, capsule, driver and this component go, and a rigidbody with a box collider takes over.
void Drovik::Kill(const ProjectileData&, const HitData&)
{
    if (pDead)
        return;
    pDead = true;
    characterData.playerDead = true;
    // Dying in bullet time must not leave the world slowed: nothing would restore it afterwards.
    if (isInBulletTime)
        ExitBulletTime();
    pDestroyWeapons();
    weapon = nullptr;

    SceneObject* self = GetSceneObject();
    const int n = platform::Random::Range(1, 4);
    if (platform::Animator* model = animator.Get())
    {
        // Layer 1 is silenced so that it cannot blend over the death animation. The same number n
        // picks the flag, the state and the sound, so they belong together.
        model->SetLayerWeight(1, 0.0f);
        model->SetBool("Death" + std::to_string(n), true);
        model->Play("DrovikDeath" + std::to_string(n));
        model->applyRootMotion = false;
    }
    pPlay("Characters/Drovik/DrovikDeath" + std::to_string(n));

    if (CharacterMotor* motor = characterMotor.Get())
        platform::Destroy(motor);
    if (platform::CharacterController* capsule = characterController.Get())
        platform::Destroy(capsule);
    if (CharacterInputController* driver = controller.Get())
        platform::Destroy(driver);
    // The spine reference is still read below, so this relies on the component not being deleted
    // at once. self was fetched earlier because the object outlives the component.
    platform::Destroy(this);
    self->AddComponent<CharacterAnimationEventCatcher>();
    // LateUpdate will not run again to rework the bend, so the last one would otherwise stay in
    // the bone.
    if (SceneObject* bone = spine.Get())
        bone->GetTransform()->SetRotation(spineSourceRotation);

    auto* body = self->AddComponent<platform::Rigidbody>();
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    // The body can fall and slide but cannot tip over, which would fight the death animation.
    body->SetFreezeRotation(true);
    auto* box = self->AddComponent<platform::BoxCollider>();
    box->SetCenter(Vector3(0.0f, 0.5f, 0.0f));

    MissionManager::FailMission();
}

// Changes only position and heading; health, weapons and ammunition stay as they are.
void Drovik::Relocate()
{
    GetTransform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);
    GetTransform()->Rotate(Vector3::up, -90.0f);
    pFlash();
}

void Drovik::pFlash() const
{
    if (InterfaceScript* interface = Scripts::interfaceScript.Get())
        interface->Fade("FadeWhiteFlash");
}

// Keeps at most one gadget of each type: a repeated pickup resets and reactivates the one already
// held.
void Drovik::AddGadget(const std::string& aGadget)
{
    for (auto& gadget : gadgets)
        if (gadget->type == aGadget)
        {
            gadget->ResetGadget();
            gadget->SetGadgetActive(true);
            return;
        }
    std::unique_ptr<Gadget> gadget = GadgetManager::CreateGadget(aGadget);
    if (gadget == nullptr)
    {
        Log::Warning("[Drovik] No gadget class " + aGadget);
        return;
    }
    gadget->Initialize(characterData, weapons);
    gadgets.push_back(std::move(gadget));
}

void Drovik::ChangeSkin(const std::string& aSkinName)
{
    std::shared_ptr<platform::Texture2D> texture =
        Loader::LoadTexture("Drovik/Drovik" + aSkinName + "_Texture");
    // The model's rigid parts under its skeleton (the second child) read their colours from the bands of
    // an outfit texture: the skin goes on all of them (not on the gun in hand), through one material they
    // share.
    std::vector<platform::Renderer*> parts;
    const SceneObject* skeleton =
        GetSceneObject()->ChildCount() > 1 ? GetSceneObject()->GetChild(1) : nullptr;
    if (skeleton != nullptr)
        for (platform::Renderer* r : skeleton->GetComponentsInChildren<platform::Renderer>(true))
            if (r->material.rfind("Models/", 0) == 0)
                parts.push_back(r);
    if (texture != nullptr && !parts.empty())
    {
        const std::string& model = parts.front()->material;
        // Any earlier skin suffix is cut off before the new one is added, so "Models/A#Red"
        // becomes "Models/A#Blue" instead of growing. Without a '#', substr keeps the whole name.
        auto outfit =
            std::make_shared<platform::Material>(model.substr(0, model.find('#')) + "#" + aSkinName);
        outfit->mainTexture = texture;
        for (platform::Renderer* r : parts)
            r->SetMaterial(outfit);
        return;
    }
    // Reached when the texture is missing or when no rigid model parts were found; a missing
    // texture ends in the log line below.
    platform::Renderer* body = GetSceneObject()->GetComponentInChildren<platform::SkinnedMeshRenderer>(true);
    // Stand-in models are drawn with plain mesh renderers; their first one is the body.
    if (body == nullptr)
        body = GetSceneObject()->GetComponentInChildren<platform::Renderer>(true);
    if (texture == nullptr || body == nullptr)
    {
        Log::Info("[Drovik] Could not load the new skin! Check the path and the file.");
        return;
    }
    body->GetMaterial()->mainTexture = texture;
}

// Accepts either a plain sound name or "name_count", which picks a numbered variant at random.
void Drovik::PlaySFX(const std::string& aSoundEffect)
{
    std::string name = aSoundEffect;
    const size_t split = name.find('_');
    if (split != std::string::npos)
    {
        const std::string base = name.substr(0, split);
        const std::string countText = name.substr(split + 1);
        int count = 0;
        // The whole text after the first underscore must be a number. "Step_x" or "Step_3b" fails
        // the test below and is played under its full name.
        const auto [end, error] =
            std::from_chars(countText.data(), countText.data() + countText.size(), count);
        // "Step_3" plays Step1 or Step2; a count below 2 leaves nothing to draw from, so the first is used.
        if (error == std::errc() && end == countText.data() + countText.size())
            name = base + std::to_string(count >= 2 ? platform::Random::Range(1, count - 1) : 1);
    }
    pPlay("Characters/Drovik/" + name);
}

void Drovik::OnEnable()
{
    // While input is not allowed, the vehicle flag and the pose are left untouched.
    if (!allowInput)
        return;
    vehicleData.isInVehicle = false;
    // The gun's type doubles as the name of the animator flag for its pose, so the flag is set
    // again here for the gun in hand.
    if (weapon != nullptr)
        if (platform::Animator* model = animator.Get())
            model->SetBool(weapon->Type(), true);
}

// Bends the spine by the camera's pitch. It runs in the late step so that it works on the pose the
// animation has already written.
void Drovik::LateUpdate()
{
    if (Data::pause)
        return;
    SceneObject* bone = spine.Get();
    const CameraScript* view = cameraScript.Get();
    if (bone == nullptr || view == nullptr)
        return;
    platform::Transform* t = bone->GetTransform();
    // The animation rewrites the bone when it has a clip for it; where it does not, last frame's bend is
    // taken off first so that it does not add up frame after frame.
    const Quaternion current = t->localRotation;
    // If the bone still holds last frame's bent value, no clip wrote it and the stored base is
    // used. With a base of 0 and a pitch going from 10 to 12 degrees, the result is 12, not 22.
    const Quaternion base = pSpineBentValid && current == pSpineBent ? pSpineBase : current;
    const Quaternion bent = Quaternion::AngleAxis(view->mouseSettings.y, Vector3::forward) * base;
    t->localRotation = bent;
    pSpineBase = base;
    // Read back from the bone rather than taken from the local value, so next frame's equality
    // test compares with exactly what the bone stored.
    pSpineBent = t->localRotation;
    pSpineBentValid = true;
}

// Restores the time settings directly instead of calling ExitBulletTime, which would also change
// the camera settings during teardown.
void Drovik::OnDestroy()
{
    // A level torn down in bullet time must not leave the next one slowed.
    if (isInBulletTime)
    {
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(kNormalStep);
        isInBulletTime = false;
    }
    // Cleared only if it still points here, so a newer player that has already registered keeps
    // its place.
    if (Scripts::drovik.Get() == this)
        Scripts::drovik.Reset();
}
