/*
 * Turns driver input into a car's motion and adds skid marks, drift smoke and engine sound.
 * CarUserController reads the input into its axes; Car turns them into forces in the physics step
 * and into wheel poses in the frame update. One CarData, made in InitializeSpecific, is shared by
 * car, controller and sound, so the car must be set up before the controller copies the pointer. A
 * car starts frozen, is released on entry, and once the driver has left, the physics step freezes
 * it when it has slowed down.
 */
#include "vehicles/Car.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_RECORD(CarData, TankCarData,
                       [](auto& t)
                       {
                           t.Field("angularDrag", &CarData::angularDrag);
                           t.Field("driftGrip", &CarData::driftGrip);
                       });

DROVIK_REGISTER_COMPONENT(Car,
                          [](auto& t)
                          {
                              t.Field("frozen", &Car::frozen);
                              t.Field("hovering", &Car::hovering);
                              t.Field("groundFactor", &Car::groundFactor);
                              t.Field("skidMarksActive", &Car::skidMarksActive);
                              t.Field("driftSmokeActive", &Car::driftSmokeActive);
                              t.Field("vehicleSlip", &Car::vehicleSlip);
                              t.Field("vehicleAdjGrip", &Car::vehicleAdjGrip);
                              t.Field("vehicleWheelTurn", &Car::vehicleWheelTurn);
                              t.Field("vehicleWheelSpin", &Car::vehicleWheelSpin);
                              t.Field("upsideDownTimer", &Car::upsideDownTimer);
                              t.Field("layerMask", &Car::layerMask);
                          });
DROVIK_REGISTER_COMPONENT(Skidmarks,
                          [](auto& t)
                          {
                              t.Field("maxMarks", &Skidmarks::maxMarks);
                              t.Field("markWidth", &Skidmarks::markWidth);
                              t.Field("groundOffset", &Skidmarks::groundOffset);
                              t.Field("numMarks", &Skidmarks::numMarks);
                          });
DROVIK_REGISTER_COMPONENT(CarSound,
                          [](auto& t)
                          {
                              t.Field("drift", &CarSound::drift);
                              t.Field("currentVolume", &CarSound::currentVolume);
                              t.Field("currentGear", &CarSound::currentGear);
                              t.Field("gearSwitch", &CarSound::gearSwitch);
                              t.Field("rpm", &CarSound::rpm);
                          });
DROVIK_REGISTER_CLASS(CarUserController, VehicleInputController);

namespace
{
// Steering is mirrored only when really rolling back: turning on the spot jitters about 0.
constexpr float kReverseSteerSpeed = 0.1f;
// Forward speed below which a car that nobody uses is frozen.
constexpr float kFreezeSpeed = 0.1f;
constexpr float kUpsideDownSeconds = 2.0f;
constexpr float kTippedUp = 0.3f;
constexpr float kStillSpeed = 2.0f;
// Below this share of top speed the steering torque is in proportion to speed.
constexpr float kFullSteeringShare = 0.225f;
// A share of the speed at which steering becomes full, not of top speed.
constexpr float kSteeringCutOff = 0.05f;
constexpr float kGripRecovery = 0.1f; // per physics step after a drift
constexpr float kWheelTurnRate = 2.0f;
constexpr float kWheelTurnReturn = 0.9f;
constexpr int kGears = 5;

// Returns at once unless GameData::mobile is set, so callers need not ask which platform they run
// on. Otherwise the set goes to each GamePanel found.
void ShowJoystickSet(GamePanel::JoystickSets aSet)
{
    if (!GameData::mobile)
        return;
    for (GamePanel* panel : platform::FindObjectsOfType<GamePanel>())
        panel->UpdateJoystickSet(aSet);
}
} // namespace

// ---- Skid mark strips ----

void Skidmarks::pMakeRing()
{
    // At least one slot, even when maxMarks is 0 or negative, because AddSkidMark takes the mark
    // number modulo the ring size.
    skidmarks.assign(static_cast<size_t>(std::max(1, maxMarks)), markSection());
    // Holds, for each slot, the running number of the mark stored there; -1 means unused. Rebuild
    // compares these numbers to tell whether a link to a previous slot still means the same mark.
    pNumbers.assign(skidmarks.size(), -1);
    numMarks = 0;
}

void Skidmarks::Awake()
{
    pMakeRing();
    auto* filter = GetSceneObject()->GetComponent<platform::MeshFilter>();
    if (filter != nullptr && filter->GetSharedMesh() == nullptr)
        filter->SetMesh(std::make_shared<platform::Mesh>("Skidmark"));
}

// Stores one mark and returns its slot, which the caller hands back as aLastIndex to continue the
// strip. Passing -1 starts a new strip. Slots are reused in turn: with a ring of 4, mark number 5
// goes to slot 1 and replaces mark 1.
int Skidmarks::AddSkidMark(const Vector3& aPosition, const Vector3& aNormal, float anIntensity,
                           int aLastIndex)
{
    // A ring of another size (maxMarks changed) starts over empty.
    if (skidmarks.size() != static_cast<size_t>(std::max(1, maxMarks)) || pNumbers.size() != skidmarks.size())
        pMakeRing();
    if (anIntensity > 1.0f)
        anIntensity = 1.0f;
    // Nothing is stored for a negative intensity, and the -1 makes the caller's next mark begin a
    // new strip.
    if (anIntensity < 0.0f)
        return -1;
    const int ring = static_cast<int>(skidmarks.size());
    const int index = numMarks % ring;
    markSection& section = skidmarks[static_cast<size_t>(index)];
    // Lifted along the ground normal by groundOffset, so the strip does not lie in the same plane
    // as the ground.
    section.pos = aPosition + aNormal * groundOffset;
    section.normal = aNormal;
    section.intensity = anIntensity;
    section.lastIndex = aLastIndex;
    pNumbers[static_cast<size_t>(index)] = numMarks;
    if (aLastIndex >= 0 && aLastIndex < ring)
    {
        markSection& previous = skidmarks[static_cast<size_t>(aLastIndex)];
        // The edges run at right angles to both the travel direction and the normal. Two marks at
        // the same point give a zero vector with no direction, so a fixed axis stands in for it.
        Vector3 across = Vector3::Cross(section.pos - previous.pos, aNormal);
        across = across.SqrMagnitude() > 0.0f ? across.Normalized() : Vector3::right;
        section.posl = section.pos + across * (markWidth * 0.5f);
        section.posr = section.pos - across * (markWidth * 0.5f);
        section.tangent = platform::Vector4(across.x, across.y, across.z, 1.0f);
        // The first mark of a strip has no travel direction of its own, so its edges stay unset
        // until the second mark arrives and lends it the same sideways vector.
        if (previous.lastIndex == -1)
        {
            previous.tangent = section.tangent;
            previous.posl = previous.pos + across * (markWidth * 0.5f);
            previous.posr = previous.pos - across * (markWidth * 0.5f);
        }
    }
    ++numMarks;
    updated = true;
    return index;
}

// Several marks added in one frame cost a single mesh rebuild, since AddSkidMark only raises the
// flag.
void Skidmarks::LateUpdate()
{
    if (!updated)
        return;
    updated = false;
    Rebuild();
}

// Builds the whole mesh anew from the ring: one quad for each mark that has a valid predecessor.
// The first mark of a strip draws nothing itself but supplies the near edge of the second mark's
// quad.
void Skidmarks::Rebuild()
{
    auto* filter = GetSceneObject()->GetComponent<platform::MeshFilter>();
    if (filter == nullptr)
        return;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<platform::Vector4> tangents;
    std::vector<platform::Color> colors;
    std::vector<platform::Vector2> uv;
    std::vector<int> triangles;
    const int ring = static_cast<int>(std::min(skidmarks.size(), pNumbers.size()));
    for (int i = 0; i < ring; ++i)
    {
        const markSection& own = skidmarks[static_cast<size_t>(i)];
        if (own.lastIndex < 0 || own.lastIndex >= ring)
            continue;
        // A strip whose previous mark was written over since is not drawn: the quad would join two
        // unrelated places.
        const int number = pNumbers[static_cast<size_t>(i)];
        const int previousNumber = pNumbers[static_cast<size_t>(own.lastIndex)];
        // Example with a ring of 4: mark 5 in slot 1 links to mark 4 in slot 0 and is drawn. Once
        // mark 8 takes slot 0, the previous number 8 is no longer below 5, so the quad of mark 5
        // is dropped.
        if (number < 0 || previousNumber < 0 || previousNumber >= number || number - previousNumber >= ring ||
            numMarks - number > ring)
            continue;
        const markSection& previous = skidmarks[static_cast<size_t>(own.lastIndex)];
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {previous.posl, previous.posr, own.posl, own.posr});
        normals.insert(normals.end(), {previous.normal, previous.normal, own.normal, own.normal});
        tangents.insert(tangents.end(), {previous.tangent, previous.tangent, own.tangent, own.tangent});
        // The colour is black throughout; the intensity travels in the alpha channel, so a strip
        // fades between two marks of different strength.
        const platform::Color previousColor(0.0f, 0.0f, 0.0f, previous.intensity);
        const platform::Color ownColor(0.0f, 0.0f, 0.0f, own.intensity);
        colors.insert(colors.end(), {previousColor, previousColor, ownColor, ownColor});
        uv.insert(uv.end(), {platform::Vector2(0.0f, 0.0f), platform::Vector2(0.25f, 0.0f),
                             platform::Vector2(0.0f, 1.0f), platform::Vector2(0.25f, 1.0f)});
        // Vertices lie in the order previous left, previous right, own left, own right. The second
        // quad has base 4 and gives the triangles 4, 6, 5 and 6, 7, 5; both wind the same way, so
        // they face the same side.
        triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
    }
    std::shared_ptr<platform::Mesh> mesh = filter->GetMesh();
    mesh->Clear();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetColors(std::move(colors));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
}

// ---- The car ----

void Car::InitializeSpecific()
{
    SceneObject* root = GetSceneObject();
    // A fresh record on each call, so the wheel radius added to hoverOffset further down is
    // counted once and not piled up.
    carData = std::make_shared<CarData>();
    GenericFunctionsScript::ParseDictionaryToClass(
        *Data::Shared->At("CarSettings").d()->At(vehicleData.typeSetting).d(), *carData);
    // Comes after the parse, so the vehicle's own mass replaces a mass read from CarSettings. The
    // forces in the physics step use this value and the body gets the same one.
    carData->mass = static_cast<float>(vehicleData.mass);

    platform::Rigidbody* body = root->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = root->AddComponent<platform::Rigidbody>();
    rigidBody = body;
    car = root;
    SceneObject* model = vehicle.Get();
    if (model != nullptr)
    {
        for (auto* mesh : model->GetComponentsInChildren<platform::MeshCollider>(true))
            mesh->SetConvex(true);
        wheels.Find(root, model, vehicleData.templateName);
    }
    // Needs the radius and centre that wheels.Find works out, so it must stay below that call. The
    // centre of mass sits one wheel radius above the car's origin.
    com = Vector3(0.0f, wheels.FirstRadius(), wheels.centerCom.z);
    body->SetMass(static_cast<float>(vehicleData.mass));
    body->SetUseGravity(true);
    body->SetAngularDrag(carData->angularDrag);
    body->SetDrag(0.0f);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    body->SetCenterOfMass(com);
    // A new car stands parked until EnterVehicleSpecific releases it. Freeze reaches the body
    // through rigidBody, which must be set by now.
    Freeze(true);
    if (platform::Collider* collider = model != nullptr ? model->GetComponent<platform::Collider>() : nullptr)
    {
        auto surface = std::make_shared<platform::PhysicMaterial>();
        surface->name = "CarSurface";
        surface->dynamicFriction = 0.5f;
        surface->staticFriction = 0.1f;
        surface->bounciness = 0.05f;
        collider->SetMaterial(surface);
    }
    carData->hoverOffset += wheels.FirstRadius();
    // The reverse limit is half the top speed with a negative sign: a maxSpeed of 40 gives -20.
    carData->maxSpeedInverse = carData->maxSpeed * -0.5f;
    vehicleAdjGrip = carData->grip;
}

// Changes the flag and the body's kinematic state together; setting just one would leave them at
// odds. While frozen, both update methods return early, and a kinematic body does not respond to
// forces.
void Car::Freeze(bool aFrozen)
{
    frozen = aFrozen;
    if (platform::Rigidbody* body = rigidBody.Get())
        body->SetKinematic(aFrozen);
}

// Scales steering with speed so that a standing car does not turn on the spot. With maxSpeed 40
// the gain is full above 9; at 4.5 it is half of turnGain, and below 0.45 it is zero. The test on
// full also keeps a zero top speed out of the division.
float Car::SteeringGain(float aSpeed) const
{
    const float full = carData->maxSpeed * kFullSteeringShare;
    const float v = std::abs(aSpeed);
    if (v > full || full <= 0.0f)
        return carData->turnGain;
    const float share = v / full;
    return share < kSteeringCutOff ? 0.0f : share * carData->turnGain;
}

void Car::UpdateSpecific()
{
    if (Data::pause || frozen)
        return;
    deltaTime = platform::Time::DeltaTime();
    if (skidMarksActive)
        UpdateSkidMarks();
    if (driftSmokeActive)
        UpdateDriftSmoke();
    platform::Rigidbody* body = rigidBody.Get();
    if (body == nullptr)
        return;
    // Signed speed along the car's nose: negative in reverse, with sideways sliding left out. The
    // skid marks were updated above, so they work with the value of the frame before.
    carData->currentSpeed = Vector3::Dot(body->GetVelocity(), GetTransform()->Forward());
    carData->currentSpeedPerc = carData->maxSpeed != 0.0f ? carData->currentSpeed / carData->maxSpeed : 0.0f;

    const float h = controller != nullptr ? controller->horAxis : 0.0f;
    const bool held = controller != nullptr && controller->horAxisAsBool;
    // The drawn wheels follow the input at a fixed rate: from straight to full lock takes half a
    // second at 2 per second. This is for show; the steering torque uses horAxis directly.
    if (h > 0.1f)
        vehicleWheelTurn = std::min(1.0f, vehicleWheelTurn + kWheelTurnRate * deltaTime);
    else if (h < -0.1f)
        vehicleWheelTurn = std::max(-1.0f, vehicleWheelTurn - kWheelTurnRate * deltaTime);
    else if (!held)
        vehicleWheelTurn *= kWheelTurnReturn;

    // In degrees: a speed of 10 over a frame of 0.02 seconds adds 12. Wrapping at a full turn
    // keeps the number small without a visible jump.
    vehicleWheelSpin += carData->currentSpeed * 60.0f * deltaTime;
    if (vehicleWheelSpin > 360.0f)
        vehicleWheelSpin -= 360.0f;
    else if (vehicleWheelSpin < -360.0f)
        vehicleWheelSpin += 360.0f;
    for (int i = 0; i < wheels.Count(); ++i)
        if (SceneObject* wheel = wheels.wheelList[static_cast<size_t>(i)].Get())
        {
            // Only the first two entries of wheelList steer, so the order of that list decides
            // which wheels turn.
            const float turn = i < 2 ? vehicleWheelTurn * carData->maxWheelTurn : 0.0f;
            wheel->GetTransform()->SetLocalEulerAngles(Vector3(vehicleWheelSpin, turn, 0.0f));
        }
}

void Car::FixedUpdateSpecific()
{
    platform::Rigidbody* body = rigidBody.Get();
    if (frozen || body == nullptr || carData == nullptr)
        return;
    platform::Transform* root = GetTransform();
    const float v = Vector3::Dot(body->GetVelocity(), root->Forward());
    // A car left while moving keeps rolling under physics until its forward speed drops below the
    // limit. On entry the car stands still, so inUse must be true by the next physics step or it
    // would freeze again here.
    if (v < kFreezeSpeed && !vehicleInUseData.inUse)
    {
        Freeze(true);
        return;
    }
    bodyUpVector = root->Up();
    bodyDownVector = -bodyUpVector;
    const CarData& drive = *carData;
    // The result scales the engine, steering and side grip forces below, so a car with little
    // ground contact barely answers its controls. Zero means airborne or tipped over, and none of
    // those forces apply.
    groundFactor = wheels.Hover(GetSceneObject(), body, drive, static_cast<uint32_t>(layerMask));
    hovering = groundFactor > 0.0f;
    if (!hovering)
    {
        if (v >= kStillSpeed)
            return;
        if (Vector3::Dot(bodyUpVector, Vector3::up) >= kTippedUp)
        {
            upsideDownTimer = 0.0f;
            return;
        }
        upsideDownTimer += platform::Time::FixedDeltaTime();
        if (upsideDownTimer > kUpsideDownSeconds)
        {
            ResetCar();
            upsideDownTimer = 0.0f;
        }
        return;
    }
    const float f = groundFactor;
    const float h = controller != nullptr ? controller->horAxis : 0.0f;
    const float s = controller != nullptr ? controller->verAxis : 0.0f;
    // On desktop the wheel does not steer while braking against the motion.
    bool steer = true;
    if (Data::platform == "PC")
        steer = !((v < 0.0f && s > 0.01f) || (v > 0.0f && s < -0.01f));
    // Thrust shrinks as the car nears top speed and is capped at 30. With maxSpeed 40 the factor
    // is 30 at rest, 15 at speed 25 and 0 at 40; above that it turns negative and slows the car.
    // Multiplying by mass makes the gain act as an acceleration.
    if (s > 0.01f)
        body->AddRelativeForce(Vector3(0.0f, 0.0f, 1.0f) * (std::min(drive.maxSpeed - v, 30.0f) * f * s *
                                                            drive.mass * drive.accelerationGain));
    else if (s < -0.01f)
        body->AddRelativeForce(Vector3(0.0f, 0.0f, -1.0f) *
                               ((drive.maxSpeedInverse - v) * f * s * drive.mass * drive.decelerationGain));
    const float gain = SteeringGain(v);
    if (steer && std::abs(h) > 0.01f)
        body->AddRelativeTorque(
            Vector3(0.0f, f * gain * h * drive.mass * (v < -kReverseSteerSpeed ? -1.0f : 1.0f), 0.0f));
    const Vector3 w = body->GetAngularVelocity();
    if (w != Vector3::zero)
    {
        // Works against the present yaw with the same gain as the steering. The two torques cancel
        // when the yaw rate equals h, so holding the wheel does not spin the car ever faster.
        body->AddRelativeTorque(Vector3(0.0f, -Vector3::Dot(w, bodyUpVector) * f * gain * drive.mass, 0.0f));
        body->SetAngularVelocity(SpringWheels::DampSpin(w, v));
    }
    // While the drift is held, grip is set back to driftGrip in each step. After release it climbs
    // by 0.1 per step until it passes the normal grip, then snaps to it. A gap of 0.85 takes nine
    // steps, counting the last one held.
    if (DriftHeld())
    {
        vehicleSlip = true;
        vehicleAdjGrip = drive.driftGrip;
    }
    if (vehicleSlip)
    {
        if (vehicleAdjGrip < drive.grip)
            vehicleAdjGrip += kGripRecovery;
        if (vehicleAdjGrip > drive.grip)
        {
            vehicleSlip = false;
            vehicleAdjGrip = drive.grip;
        }
    }
    // Pushes against sideways sliding. Lower grip during a drift weakens this push, which is what
    // lets the tail swing out.
    body->AddRelativeForce(
        Vector3(1.0f, 0.0f, 0.0f) *
        -(f * Vector3::Dot(root->Right(), body->GetVelocity()) * drive.mass * vehicleAdjGrip));
    // Rolling drag applies when coasting or braking but not under throttle, where the thrust
    // formula already limits the speed.
    if (s <= 0.01f)
        body->AddRelativeForce(Vector3(0.0f, 0.0f, -1.0f) * (v * drive.drag * drive.mass));
    upsideDownTimer = 0.0f;
}

void Car::ResetCar()
{
    platform::Log::Info("[Car] Not working yet!");
    if (platform::Rigidbody* body = rigidBody.Get())
    {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

void Car::EnterVehicleSpecific()
{
    CreateSkidMarks();
    CreateDriftSmoke();
    Freeze(false);
}

// Does not freeze the car: the physics step does so once it has slowed down. The skid marks vanish
// at once with their objects.
void Car::ExitVehicleSpecific()
{
    DestroySkidMarks();
    DestroyDriftSmoke();
}

void Car::KillSpecific(const ProjectileData&, const HitData&)
{
    DestroySkidMarks();
    DestroyDriftSmoke();
}

// Makes one strip object per wheel and keeps three parallel lists, indexed like wheelList. Old
// strips are removed first, so entering again does not double them. The objects are not parented
// to the car, because marks are stored as world positions and must stay where they were laid.
void Car::CreateSkidMarks()
{
    DestroySkidMarks();
    const auto material = Loader::LoadMaterial("Effects/Skidmarks_Material");
    for (int i = 0; i < wheels.Count(); ++i)
    {
        SceneObject* marks = SceneObject::Create("Skidmark");
        // Goes on before Skidmarks, whose Awake looks for a MeshFilter to give a mesh to.
        marks->AddComponent<platform::MeshFilter>();
        auto* renderer = marks->AddComponent<platform::MeshRenderer>();
        if (material != nullptr)
            renderer->SetSharedMaterial(material);
        pSkidMarkObject.emplace_back(marks);
        pSkidMarkScript.emplace_back(marks->AddComponent<Skidmarks>());
        pSkidMarkLastIndex.push_back(-1);
    }
    skidMarksActive = true;
}

void Car::DestroySkidMarks()
{
    for (const auto& marks : pSkidMarkObject)
        if (SceneObject* object = marks.Get())
            platform::Destroy(object);
    pSkidMarkObject.clear();
    pSkidMarkScript.clear();
    pSkidMarkLastIndex.clear();
    skidMarksActive = false;
}

void Car::UpdateSkidMarks()
{
    // Strength grows by 0.01 per unit of speed and stops at 0.7: speed 30 gives 0.3, and 70 or
    // more gives 0.7.
    const float intensity = std::min(0.7f, std::abs(carData->currentSpeed) * 0.01f);
    const bool marking = DriftHeld() && hovering;
    for (size_t i = 0; i < pSkidMarkScript.size() && i < wheels.wheelList.size(); ++i)
    {
        Skidmarks* marks = pSkidMarkScript[i].Get();
        SceneObject* wheel = wheels.wheelList[i].Get();
        if (!marking || marks == nullptr || wheel == nullptr)
        {
            // Ends the strip. Without this, the next drift would be joined to the last one by a
            // long quad across the gap.
            pSkidMarkLastIndex[i] = -1;
            continue;
        }
        const Vector3 contact =
            wheel->GetTransform()->GetPosition() - Vector3(0.0f, wheels.wheelRadiusList[i], 0.0f);
        pSkidMarkLastIndex[i] = marks->AddSkidMark(contact, Vector3::up, intensity, pSkidMarkLastIndex[i]);
    }
}

void Car::CreateDriftSmoke()
{
    DestroyDriftSmoke();
    for (int i = 0; i < wheels.Count(); ++i)
    {
        SceneObject* wheel = wheels.wheelList[static_cast<size_t>(i)].Get();
        SceneObject* smoke = Loader::LoadTemplateObject("Effects/CarDriftSmoke_Prefab");
        if (smoke == nullptr || wheel == nullptr)
            break;
        // Placed at the wheel's contact point in world space before parenting; the true argument
        // keeps that position, so the smoke then travels with the car.
        smoke->GetTransform()->SetPosition(
            wheel->GetTransform()->GetPosition() -
            Vector3(0.0f, wheels.wheelRadiusList[static_cast<size_t>(i)], 0.0f));
        smoke->SetParent(GetSceneObject(), true);
        smoke->SetActive(false);
        pDriftSmokeObject.emplace_back(smoke);
    }
    driftSmokeActive = true;
}

void Car::DestroyDriftSmoke()
{
    for (const auto& smoke : pDriftSmokeObject)
        if (SceneObject* object = smoke.Get())
            platform::Destroy(object);
    pDriftSmokeObject.clear();
    driftSmokeActive = false;
}

// Switches an object only when its state differs, so SetActive runs when a drift starts or ends
// and not in each frame.
void Car::UpdateDriftSmoke()
{
    const bool on = hovering && DriftHeld();
    for (const auto& smoke : pDriftSmokeObject)
        if (SceneObject* object = smoke.Get(); object != nullptr && object->ActiveSelf() != on)
            object->SetActive(on);
}

// ---- The player's car ----

void CarUserController::Initialize()
{
    // Null when the vehicle is not a Car. Initialize then stops, carData stays empty, and Destroy
    // has no sound to remove.
    car = dynamic_cast<Car*>(vehicle.Get());
    Car* owner = car.Get();
    if (owner == nullptr)
        return;
    carData = owner->carData;
    auto* sound = owner->GetSceneObject()->AddComponent<CarSound>();
    sound->Initialize(carData, this);
    // Stored in the shared record so that Destroy can find the component again.
    carData->sound = sound;
    ShowJoystickSet(GamePanel::JoystickSets::Car);
}

void CarUserController::Update()
{
    if (Data::pause)
        return;
    UserInput();
}

void CarUserController::UserInput()
{
    horAxis = platform::Input::GetAxis("Horizontal");
    verAxis = platform::Input::GetAxis("Vertical");
    horAxisAsBool = platform::Input::GetButton("Horizontal");
    verAxisAsBool = platform::Input::GetButton("Vertical");
    drift = platform::Input::GetButton("Jump");
    // True only in the frame of the press, so holding the button does not leave the vehicle
    // repeatedly.
    use = platform::Input::GetButtonDown("Use");
    if (use)
        if (Car* owner = car.Get())
            owner->ExitVehicle();
}

void CarUserController::Destroy()
{
    ShowJoystickSet(GamePanel::JoystickSets::Normal);
    if (carData != nullptr)
        if (CarSound* sound = carData->sound.Get())
            sound->Destroy();
}

// ---- The engine sound ----

void CarSound::Initialize(const std::shared_ptr<CarData>& aCarData, VehicleInputController* aController)
{
    carData = aCarData;
    controller = aController;
    if (Scripts::audioManager == nullptr || carData == nullptr)
        return;
    const Dictionary& sets = *Data::Shared->At("CarSoundSettings").d();
    const DicEntry* set = sets.Find(carData->soundSet);
    if (set == nullptr)
        return;
    const std::string name = set->d()->At("sound").s();
    SceneObject* object = GetSceneObject();
    // All three sounds start together; from then on Update mixes them by volume. If an early
    // return above is taken, the references stay empty, and Update and Destroy check each one.
    idleSound = Scripts::audioManager->PlaySFX3D("Vehicles/" + name + "Stationair", object, "CarAudio");
    drivingSound = Scripts::audioManager->PlaySFX3D("Vehicles/" + name + "Driving", object, "CarAudio");
    driftSound = Scripts::audioManager->PlaySFX3D("Vehicles/Brake", object, "CarAudio");
}

void CarSound::Update()
{
    if (Data::pause || carData == nullptr)
        return;
    const float throttle = controller != nullptr ? controller->verAxis : 0.0f;
    drift = controller != nullptr && controller->drift;
    // The share of top speed at which the current gear ends: gear 2 of 5 gives 0.4. ShiftGear
    // reads this value, so it must be set first; rpm below still uses it for the gear held before
    // any shift.
    gearSwitch = currentGear / static_cast<float>(kGears);
    ShiftGear();
    // In gear 2 at 0.3 of top speed this is 0.3 / 0.4 * 1.2 = 0.9, for a pitch of 1.44. The
    // absolute value covers reversing.
    rpm = std::abs(carData->currentSpeedPerc / gearSwitch) * 1.2f;
    const float g = throttle > 0.0f ? 1.0f : 0.5f;
    // Covers 99 percent of the way to the target in each frame: from 1, releasing the throttle
    // gives 0.505 and then almost exactly 0.5.
    currentVolume = g + (currentVolume - g) * 0.01f;
    // Sets the cross-fade: the driving sound reaches its full share at speed 2.5, while the idle
    // sound fades out completely at speed 10.
    const float a = std::abs(carData->currentSpeed) * 4.0f;
    if (platform::AudioSource* driving = drivingSound.Get())
    {
        driving->pitch = std::min(rpm * 1.6f, 5.0f);
        driving->volume = currentVolume * std::min(1.0f, a / 10.0f) * 0.7f;
    }
    if (platform::AudioSource* idle = idleSound.Get())
        idle->volume = 1.0f - std::min(1.0f, a / 40.0f);
    if (platform::AudioSource* brake = driftSound.Get())
        brake->volume = drift ? currentVolume * std::min(1.0f, a / 10.0f) * 0.35f : 0.0f;
}

// Moves by one gear at most per call. Gear 2 shifts up above 0.4 of top speed, and only under
// throttle; gear 3 drops back below 0.4. The 0.2 is one gear's share, 1 / kGears, so the two must
// change together.
void CarSound::ShiftGear()
{
    const float throttle = controller != nullptr ? controller->verAxis : 0.0f;
    if (carData->currentSpeedPerc > gearSwitch)
    {
        if (throttle > 0.0f && currentGear < static_cast<float>(kGears))
            currentGear += 1.0f;
    }
    else if (currentGear > 1.0f && carData->currentSpeedPerc < (currentGear - 1.0f) * 0.2f)
        currentGear -= 1.0f;
}

void CarSound::Destroy()
{
    for (auto* sound : {&driftSound, &idleSound, &drivingSound})
    {
        if (platform::AudioSource* source = sound->Get())
        {
            source->Stop();
            platform::Destroy(source);
        }
        sound->Reset();
    }
    // Should Update still run before the component is gone, it finds no controller and takes
    // throttle and drift as off.
    controller = nullptr;
    platform::Destroy(this);
}
