/*
 * Sets up the jet: reads its settings, hangs trails and muzzle flashes on the model, and adds the
 * body, collider and engine sound that the two pilots in F22Controllers then work with.
 * InitializeSpecific fills f22Data, and PlacedSpecific lifts the jet and derives the climb's goal
 * from where it then stands. The afterburner switch works through the first trail, so it has an
 * effect once InitializeSpecific has loaded that trail.
 */
#include "vehicles/F22.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/TransformExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleParts.h"

using platform::SceneObject;
using platform::Vector3;

// The rigidBody, collider and flyingSound members are not registered here; InitializeSpecific sets
// them directly.
DROVIK_REGISTER_RECORD(F22Data, void,
                       [](auto& t)
                       {
                           t.Field("turret", &F22Data::turret);
                           t.Field("barrel", &F22Data::barrel);
                           t.Field("mainRotor", &F22Data::mainRotor);
                           t.Field("tailRotor", &F22Data::tailRotor);
                           t.Field("F22Trail1", &F22Data::F22Trail1);
                           t.Field("F22Trail2", &F22Data::F22Trail2);
                           t.Field("muzzleFlash1", &F22Data::muzzleFlash1);
                           t.Field("muzzleFlash2", &F22Data::muzzleFlash2);
                           t.Field("muzzleFlash3", &F22Data::muzzleFlash3);
                           t.Field("muzzleFlash4", &F22Data::muzzleFlash4);
                           t.Field("patrolObject", &F22Data::patrolObject);
                           t.Field("baseHeight", &F22Data::baseHeight);
                           t.Field("liftOffTarget", &F22Data::liftOffTarget);
                           t.Field("idleToAimRange", &F22Data::idleToAimRange);
                           t.Field("aimSpeed", &F22Data::aimSpeed);
                           t.Field("aimToFireAngle", &F22Data::aimToFireAngle);
                           t.Field("rof", &F22Data::rof);
                           t.Field("currentRof", &F22Data::currentRof);
                           t.Field("projectile", &F22Data::projectile);
                           t.Field("muzzleFlash", &F22Data::muzzleFlash);
                           t.Field("sound", &F22Data::sound);
                           t.Field("rof2", &F22Data::rof2);
                           t.Field("currentRof2", &F22Data::currentRof2);
                           t.Field("projectile2", &F22Data::projectile2);
                           t.Field("muzzleFlashImage2", &F22Data::muzzleFlashImage2);
                           t.Field("sound2", &F22Data::sound2);
                       });

DROVIK_REGISTER_COMPONENT(F22, [](auto& t) { t.Field("f22Data", &F22::f22Data); });

void F22::InitializeSpecific()
{
    F22Data& d = f22Data;
    // Read before the parts are made: the flashes seated further down take their effect name from
    // d.muzzleFlash, which the settings can supply.
    GenericFunctionsScript::ParseDictionaryToClass(
        *Data::Shared->At("PlaneSettings").d()->At(vehicleData.typeSetting).d(), d);
    // Follows the parse, so the timers start from the rates just read and replace any value the
    // settings gave them. The computer pilot therefore waits one full rof, counted during its
    // bombing run, before its first bomb.
    d.currentRof = d.rof;
    d.currentRof2 = d.rof2;

    SceneObject* root = GetSceneObject();
    SceneObject* model = vehicle.Get();
    const Vector3 trailSpots[] = {{0.5f, 1.0f, -6.0f}, {-0.5f, 1.0f, -6.0f}};
    platform::Ref<SceneObject>* trails[] = {&d.F22Trail1, &d.F22Trail2};
    for (int i = 0; i < 2; ++i)
    {
        SceneObject* trail =
            model != nullptr ? Loader::LoadTemplateObject("Effects/F22Trail_Prefab") : nullptr;
        if (trail == nullptr)
            continue;
        // Attached to the model first, because localPosition is measured from the parent.
        TransformExtensions::ResetToParent(trail->GetTransform(), model->GetTransform());
        trail->GetTransform()->localPosition = trailSpots[i];
        trail->GetTransform()->Rotate({0.0f, 90.0f, 0.0f});
        *trails[i] = trail;
    }
    // Has to follow the loop above: the flame is looked up below F22Trail1. The pilots light it
    // when they take over.
    DeactivateRearThrust();

    d.turret = model;
    d.barrel = VehicleParts::Find(root, "F22/F22Missiles", "F22");
    platform::Ref<SceneObject>* flashes[] = {&d.muzzleFlash1, &d.muzzleFlash2, &d.muzzleFlash3,
                                             &d.muzzleFlash4};
    for (int i = 0; i < 4; ++i)
        *flashes[i] = VehicleParts::SeatFlash(
            d.muzzleFlash,
            VehicleParts::Find(root, "F22/F22Missiles/F22MuzzleFlash" + std::to_string(i + 1), "F22"));

    platform::Rigidbody* body = VehicleParts::AddBody(root, vehicleData.mass);
    // No drag from the simulation: the player's controller does its own damping with forces, and
    // drag would hold the jet below the speed it seeks.
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.0f);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    rigidBody = body;
    d.rigidBody = body;
    d.collider = VehicleParts::MeshColliderOf(model, true);
    d.flyingSound = VehicleParts::LoopOff("Vehicles/F22Loop", root, "Aiming");
}

void F22::PlacedSpecific()
{
    platform::Transform* t = GetTransform();
    t->SetPosition(t->GetPosition() + Vector3(0.0f, kStartRaise, 0.0f));
    // Taken from the raised position. A level jet spawned at height 0 with baseHeight 200 stands
    // at 10 and aims at a point 300 ahead at height 210.
    f22Data.liftOffTarget =
        t->GetPosition() + t->Forward() * kLiftOffReach + Vector3(0.0f, f22Data.baseHeight, 0.0f);
    // The marker exists if the computer pilot was initialized before the jet was placed; it is
    // then moved to the new goal. In the other order the pilot creates it at liftOffTarget itself.
    if (SceneObject* marker = f22Data.patrolObject.Get())
        marker->GetTransform()->SetPosition(f22Data.liftOffTarget);
}

void F22::ActivateRearThrust()
{
    pRearThrust(true);
}

void F22::DeactivateRearThrust()
{
    pRearThrust(false);
}

// Does nothing when the first trail was not loaded or has no such child, so callers need no test
// of their own.
void F22::pRearThrust(bool anOn)
{
    SceneObject* trail = f22Data.F22Trail1.Get();
    if (trail == nullptr)
        return;
    if (SceneObject* flame = GenericFunctionsScript::FindChild(trail, "MuzzleFlashRear"))
        SceneObjectExtensions::SetEmissionInChildren(flame, anOn);
}
