#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "vehicles/SpringWheels.h"
#include "vehicles/TankData.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleInputController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

// A "CarSettings" entry: the tanks' drive record with a car's angular drag and drifting grip.
class CarData : public TankCarData
{
    DROVIK_RECORD(CarData)

    float angularDrag = 0.0f;
    float driftGrip = 0.0f; // sideways grip while the drift button is held
};

// One point of a skid mark strip.
struct markSection
{
    platform::Vector3 pos;
    platform::Vector3 normal;
    platform::Vector4 tangent;
    platform::Vector3 posl; // left and right edge
    platform::Vector3 posr;
    float intensity = 0.0f; // 0..1
    int lastIndex = -1;     // the mark this one continues, -1 when it starts a strip
};

// The strips one wheel leaves while drifting: a ring of marks rebuilt into its object's run-time mesh
// after the frame's updates whenever a mark was added.
class Skidmarks : public platform::Behaviour
{
    DROVIK_COMPONENT(Skidmarks, platform::Behaviour)

    int maxMarks = 1024;
    float markWidth = 0.5f;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int indexShift = 0;
    int numMarks = 0; // added so far
    std::vector<markSection> skidmarks;
    bool updated = false;

    // A mark at aPosition continuing aLastIndex (-1 starts a strip); the new mark's index, or -1 for a
    // negative intensity.
    int AddSkidMark(const platform::Vector3& aPosition, const platform::Vector3& aNormal, float anIntensity,
                    int aLastIndex);
    // The mesh from the marks that continue a strip and lie within the last maxMarks.
    void Rebuild();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void pMakeRing();
    std::vector<int> pNumbers; // which mark (counted from the first) each slot holds, -1 for none
};

class CarSound;

// Every road vehicle: the tanks' spring wheels with steering that grows with speed, a drift button that
// lowers the side grip, turning and spinning wheels, skid marks and drift smoke, and an engine sound
// through five simulated gears. Frozen (kinematic) until the player gets in, and again once left at rest.
class Car : public Vehicle
{
    DROVIK_COMPONENT(Car, Vehicle)

    std::shared_ptr<CarData> carData;
    bool frozen = false;
    bool hovering = false;
    float groundFactor = 0.0f;
    SpringWheels wheels;
    std::vector<platform::Ref<platform::SceneObject>> pSkidMarkObject;
    std::vector<platform::Ref<Skidmarks>> pSkidMarkScript;
    std::vector<int> pSkidMarkLastIndex;
    bool skidMarksActive = false;
    std::vector<platform::Ref<platform::SceneObject>> pDriftSmokeObject;
    bool driftSmokeActive = false;
    platform::Ref<platform::SceneObject> car; // the root
    platform::Vector3 bodyDownVector;
    platform::Vector3 bodyUpVector;
    platform::Vector3 com;
    bool vehicleSlip = false;      // a drift is recovering
    float vehicleAdjGrip = 3.0f;   // the side grip in use
    float vehicleWheelTurn = 0.0f; // -1..1
    float vehicleWheelSpin = 0.0f; // degrees
    float upsideDownTimer = 0.0f;
    int layerMask = 0x6001; // Default, Buildings and Destructibles
    float deltaTime = 0.0f;

    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void FixedUpdateSpecific() override;
    void EnterVehicleSpecific() override;
    void ExitVehicleSpecific() override;
    void KillSpecific(const ProjectileData& aProjectileData, const HitData& aHitData) override;

    // The steering torque's gain at a forward speed: in proportion to speed up to 22.5 % of top speed,
    // nothing below the 0.05 cut-off.
    float SteeringGain(float aSpeed) const;
    bool DriftHeld() const { return controller != nullptr && controller->drift; }

private:
    void ResetCar();
    void Freeze(bool aFrozen);
    void CreateSkidMarks();
    void DestroySkidMarks();
    void UpdateSkidMarks();
    void CreateDriftSmoke();
    void DestroyDriftSmoke();
    void UpdateDriftSmoke();
};

// The player's car: movement axes, drift on "Jump", out on "Use". Brings the engine sound along.
class CarUserController : public VehicleInputController
{
public:
    platform::Ref<Car> car;
    std::shared_ptr<CarData> carData;

    void Initialize() override;
    void Update() override;
    void Destroy() override;

private:
    void UserInput();
};

// The engine of a driven car: idle, driving and drift loops; the driving pitch follows the speed within
// one of five gears.
class CarSound : public platform::Behaviour
{
    DROVIK_COMPONENT(CarSound, platform::Behaviour)

    std::shared_ptr<CarData> carData;
    VehicleInputController* controller = nullptr; // the user controller that made it
    bool drift = false;
    platform::Ref<platform::AudioSource> driftSound;
    platform::Ref<platform::AudioSource> idleSound;
    platform::Ref<platform::AudioSource> drivingSound;
    float currentVolume = 1.0f;
    float currentGear = 1.0f; // 1..5
    float gearSwitch = 0.0f;
    float rpm = 0.0f;

    void Initialize(const std::shared_ptr<CarData>& aCarData, VehicleInputController* aController);
    // One step up with throttle past the gear's top, or down once slow enough for the gear below.
    void ShiftGear();
    void Destroy();

protected:
    void Update() override;
};
