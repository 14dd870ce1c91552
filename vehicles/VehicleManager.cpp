/*
 * Turns entries of the "Vehicles" settings section into live vehicles and keeps the shared list
 * that the lookups and the on/off switch walk. Initialize must run first, since it sets the
 * holder, the layer and the key lists. AddVehicle loads a template, while AddVehiclesFromChildren
 * fills out markers already standing in the level; both bind a record through pBind and finish in
 * pBuild, which adds the component and the list entry. A list entry is a handle that may have lost
 * its object, so the code that walks the list tests for nullptr.
 */
#include "vehicles/VehicleManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "missions/MissionManager.h"
#include "missions/SpawnData.h"
#include "missions/SpawnerManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleData.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::SceneObject;
using platform::Vector3;

std::vector<platform::Ref<SceneObject>> VehicleManager::vehicles;
platform::Ref<SceneObject> VehicleManager::vehicleHolder;
int VehicleManager::vehicleLayer = 15;
std::vector<std::string> VehicleManager::availableVehicles;
std::vector<std::string> VehicleManager::generatorVehicles;

template <> const platform::EnumInfo& platform::EnumInfoOf<VehicleManager::TYPES>()
{
    // The numbers repeat the enumerators of TYPES by hand, so a new kind needs an entry in both
    // places.
    static const EnumInfo info{
        "TYPES", {{"Unkown", 0}, {"Helicopter", 1}, {"Plane", 2}, {"Turret", 3}, {"Tank", 4}, {"Car", 5}}};
    return info;
}

template <> const platform::EnumInfo& platform::EnumInfoOf<VehicleManager::CONTROLLER>()
{
    static const EnumInfo info{"CONTROLLER", {{"Empty", 0}, {"User", 1}, {"AI", 2}}};
    return info;
}

namespace
{
constexpr std::size_t kTemplateSuffixLength = 7; // "_Prefab"
constexpr float kGetInRayLength = 50.0f;

// Gives nullptr when the settings are not loaded or have no such section, which lets Initialize
// and AddVehiclesFromChildren carry on without vehicles instead of raising.
const Dictionary* VehiclesSection()
{
    if (Data::Shared == nullptr || !Data::Shared->Contains("Vehicles"))
        return nullptr;
    return Data::Shared->At("Vehicles").d().get();
}

// A placement marker (an empty "<Key>_Prefab" in a level) gets the parts of its template: the template's
// children move under it, keeping their local placement. An object that has its model already is left as it
// is.
void FleshOut(SceneObject* aMarker, const std::string& aTemplateName)
{
    // A child bearing the template's name is the sign that the model is there, for example "Tank"
    // under "Tank_Prefab".
    if (GenericFunctionsScript::FindChild(aMarker, aTemplateName) != nullptr)
        return;
    SceneObject* parts = Loader::LoadTemplateObject("Vehicles/" + aTemplateName + "_Prefab");
    if (parts == nullptr)
        return;
    // Listed before moving: SetParent takes a child away from parts, which would shift the indices
    // under a loop running over parts itself.
    std::vector<SceneObject*> children;
    for (int i = 0; i < parts->ChildCount(); ++i)
        children.push_back(parts->GetChild(i));
    for (SceneObject* child : children)
        child->SetParent(aMarker, false);
    // Only the emptied shell goes; the children have to be moved out before this or they would go
    // with it.
    platform::DestroyImmediate(parts);
}

Vehicle* VehicleOf(const platform::Ref<SceneObject>& anObject)
{
    SceneObject* object = anObject.Get();
    return object != nullptr ? object->GetComponent<Vehicle>() : nullptr;
}
} // namespace

const char* VehicleManager::ControllerName(CONTROLLER aController)
{
    switch (aController)
    {
    case CONTROLLER::User:
        return "User";
    case CONTROLLER::AI:
        return "AI";
    case CONTROLLER::Empty:
        // Empty shares the return after the switch, so a number outside the enumerators also reads
        // as "Empty".
        break;
    }
    return "Empty";
}

// Forgets the handles without destroying any scene object. createMapIcon is left alone, because
// the map installs and removes it.
void VehicleManager::pClear()
{
    vehicleCounter = 0;
    vehicles.clear();
    vehicleHolder.Reset();
    availableVehicles.clear();
    generatorVehicles.clear();
}

void VehicleManager::Initialize()
{
    pClear();
    vehicleLayer = GameData::vehiclesLayer;
    // A "Vehicles" object already in the scene is reused, so that a second root of that name is
    // not made beside it.
    SceneObject* holder = platform::FindObject("Vehicles");
    vehicleHolder = holder != nullptr ? holder : SceneObject::Create("Vehicles");
    if (const Dictionary* section = VehiclesSection())
        for (const auto& [key, entry] : *section)
            availableVehicles.push_back(key);
    // A fixed list, not derived from the settings: a name added here also needs its entry in the
    // "Vehicles" section, or AddVehicle raises when asked for it.
    generatorVehicles = {"F22",
                         "TrafficSportsCar",
                         "TrafficSchoolBus",
                         "TrafficTruckGasTrailer",
                         "Turret",
                         "MissileTurret",
                         "Tank",
                         "MammothTank",
                         "Helicopter",
                         "Apache"};
}

// Lighter than Initialize: the holder, the key lists and vehicleCounter keep their values.
void VehicleManager::Reset()
{
    // The objects stay with the scene; only the list of them goes.
    vehicles.clear();
}

VehicleData VehicleManager::pBind(const std::string& aType)
{
    VehicleData record;
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Vehicles").d()->At(aType).d(), record);
    return record;
}

// The last stage shared by both ways of making a vehicle. The list, the counter and the map icon
// are touched only once the component has proved to be a Vehicle, so a failure leaves the registry
// as it was. The object itself is not destroyed on failure: AddVehicle removes the one it loaded,
// while a marker from the level stays.
Vehicle* VehicleManager::pBuild(SceneObject* anObject, const std::string& aType, const VehicleData& aRecord,
                                CONTROLLER aController, const SpawnData& aSpawnData, bool aMapIcon,
                                bool anAttachBelow)
{
    const VehicleData& record = aRecord;
    // All entries of type Car share the class "Car", so "TrafficSportsCar" with that type gets a
    // Car component. For the other types the key is the class name, and "Tank" needs a registered
    // class Tank.
    const std::string className = record.type == TYPES::Car ? std::string("Car") : aType;
    platform::Component* component = anObject->AddComponent(className);
    auto* vehicle = dynamic_cast<Vehicle*>(component);
    if (vehicle == nullptr)
    {
        // The name may belong to a component that is not a vehicle; it is taken off again because
        // the object can live on as a level marker.
        if (component != nullptr)
            platform::DestroyImmediate(component);
        platform::Log::Error("[VehicleManager] No vehicle class " + className + " for " + aType);
        return nullptr;
    }
    vehicle->Initialize(record, aController, aSpawnData, anAttachBelow);
    // A vehicle made while a mission runs joins play at once; the others wait for the mission's start.
    vehicle->SetVehicleActive(MissionManager::missionInProgress);
    vehicles.emplace_back(anObject);
    ++vehicleCounter;
    if (aMapIcon && createMapIcon)
        createMapIcon(anObject, aType);
    return vehicle;
}

Vehicle* VehicleManager::AddVehicle(const std::string& aType, CONTROLLER aController,
                                    const SpawnData& aSpawnData, bool aMapIcon)
{
    // The entry first: an unknown key raises before anything is made.
    const VehicleData record = pBind(aType);
    // The template comes from the record and not from aType, so several entries can share one
    // model.
    SceneObject* object = Loader::LoadTemplateObject("Vehicles/" + record.templateName + "_Prefab");
    if (object == nullptr)
    {
        platform::Log::Error("[VehicleManager] No template Vehicles/" + record.templateName + "_Prefab for " +
                             aType);
        return nullptr;
    }
    // If the holder is gone the vehicle is still built and just stays where it was loaded.
    if (SceneObject* holder = vehicleHolder.Get())
        object->SetParent(holder, true);
    Vehicle* vehicle = pBuild(object, aType, record, aController, aSpawnData, aMapIcon, true);
    if (vehicle == nullptr)
        platform::DestroyImmediate(object);
    return vehicle;
}

void VehicleManager::AddVehiclesFromChildren(SceneObject* aParent, CONTROLLER aController, bool aMapIcon)
{
    if (!GameData::createVehicles || aParent == nullptr)
        return;
    // With computer drivers switched off, any requested controller becomes Empty, User included.
    if (!GameData::AIController)
        aController = CONTROLLER::Empty;
    const Dictionary* section = VehiclesSection();
    if (section == nullptr)
        return;
    // Copied first: a vehicle set down on another object is re-parented away from aParent.
    std::vector<SceneObject*> children;
    for (int i = 0; i < aParent->ChildCount(); ++i)
        children.push_back(aParent->GetChild(i));
    std::vector<platform::Ref<Vehicle>> built;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        SceneObject* child = *it;
        // Names of 7 characters or fewer leave no key; skipping them also keeps the unsigned
        // subtraction below from wrapping around. "Tank_Prefab" has 11 characters, so the first 4
        // remain and give "Tank".
        if (child->name.size() <= kTemplateSuffixLength)
            continue;
        const std::string key = child->name.substr(0, child->name.size() - kTemplateSuffixLength);
        // The component test keeps a second call on the same parent from building a vehicle twice.
        if (!section->Contains(key) || child->GetComponent<Vehicle>() != nullptr)
            continue;
        const SpawnData spawnData = SpawnerManager::GetExistingSpawnData(aParent, child);
        const VehicleData record = pBind(key);
        // The parts go in before pBuild, so they are present when the vehicle's Initialize runs.
        FleshOut(child, record.templateName);
        // The last argument is false because attaching to the ground is done below for all the
        // vehicles together.
        if (Vehicle* vehicle = pBuild(child, key, record, aController, spawnData, aMapIcon, false))
            built.emplace_back(vehicle);
    }
    // Every ground looked up before any vehicle moves in the hierarchy: each change makes the next
    // physics query rebuild its view of the whole level.
    std::vector<SceneObject*> grounds;
    // A nullptr is pushed for a vehicle that is gone or has no ground, so that grounds[i] still
    // belongs to built[i].
    for (const auto& vehicle : built)
        grounds.push_back(vehicle ? vehicle->GroundBelow() : nullptr);
    for (std::size_t i = 0; i < built.size(); ++i)
        if (Vehicle* vehicle = built[i].Get(); vehicle != nullptr && grounds[i] != nullptr)
            vehicle->GetSceneObject()->SetParent(grounds[i], true);
}

// Works in two passes over squared distances, which order the same as real ones and need no root.
// The first pass finds the nearest vehicle and the second may swap it for one in view.
SceneObject* VehicleManager::GetClosestVehicle(const Vector3& aPosition)
{
    SceneObject* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    for (const auto& entry : vehicles)
    {
        SceneObject* object = entry.Get();
        if (object == nullptr)
            continue;
        const float distance = (object->GetTransform()->GetPosition() - aPosition).SqrMagnitude();
        if (distance <= closestDistance)
        {
            closestDistance = distance;
            closest = object;
        }
    }
    if (closest == nullptr)
        return nullptr;
    // The bounds are those of the first child. Standing over the vehicle settles the choice,
    // whether or not it is in view.
    if (closest->ChildCount() > 0 && IsInBounds(closest->GetChild(0), aPosition))
        return closest;
    // closestDistance is already the smallest, so only a tie gets through here. With squares 9, 4
    // and 4 the first pass picks the third vehicle; this one changes to the second if that is in
    // view and the third is not.
    for (const auto& entry : vehicles)
    {
        SceneObject* object = entry.Get();
        if (object == nullptr || !SceneObjectExtensions::IsInView(object))
            continue;
        const float distance = (object->GetTransform()->GetPosition() - aPosition).SqrMagnitude();
        if (distance <= closestDistance)
        {
            closestDistance = distance;
            closest = object;
        }
    }
    return closest;
}

bool VehicleManager::IsInBounds(SceneObject* anObject, const Vector3& aPosition)
{
    if (anObject == nullptr)
        return false;
    platform::Bounds bounds;
    if (!platform::Renderer::RenderBoundsOf(*anObject, bounds))
        return false;
    const Vector3 position = anObject->GetTransform()->GetPosition();
    // The extents are half sizes, measured from the object's own position. With position.x 10 and
    // extents.x 2, an x of 11.9 is inside and 12 is outside.
    return std::abs(aPosition.x - position.x) < bounds.extents.x &&
           std::abs(aPosition.z - position.z) < bounds.extents.z;
}

bool VehicleManager::UpdateCanEnterVehicle(CharacterVehicleData& aData, const Vector3& aPosition)
{
    // Cleared first, so that each early return leaves the record saying no. The vehicle, name and
    // type are filled in even when getting in is refused.
    aData.canEnterVehicle = false;
    SceneObject* candidate = GetClosestVehicle(aPosition);
    aData.vehicle = candidate;
    if (candidate == nullptr)
    {
        aData.name.clear();
        aData.type.clear();
        return false;
    }
    const Vector3 origin = aPosition + Vector3::up;
    const Vector3 toward = candidate->GetTransform()->GetPosition() - origin;
    // A zero vector has no direction to normalize, so forward stands in when the vehicle's
    // position coincides with the origin.
    aData.ray = platform::Ray(origin, toward.SqrMagnitude() > 0.0f ? toward.Normalized() : Vector3::forward);
    const std::string& rootName = candidate->name;
    aData.name = rootName.size() > kTemplateSuffixLength
                     ? rootName.substr(0, rootName.size() - kTemplateSuffixLength)
                     : rootName;
    Vehicle* vehicle = candidate->GetComponent<Vehicle>();
    aData.type = vehicle != nullptr ? vehicle->GetTypeInfo().name : std::string();
    if (!platform::Physics::Raycast(aData.ray, aData.rayCastHit, kGetInRayLength,
                                    static_cast<uint32_t>(aData.layerMask)))
        return false;
    SceneObject* struck = aData.rayCastHit.GetSceneObject();
    // The ray may strike a part deep inside the vehicle, so the hit is first traced up to its top
    // parent in the struck object's layer and that is compared with the candidate. Another vehicle
    // or an obstacle in between therefore fails the test.
    SceneObject* owner = struck != nullptr
                             ? GenericFunctionsScript::FindTopParentInCurrentLayer(struck, struck->layer)
                             : nullptr;
    // The distance runs from the raised origin to the struck surface, not to the vehicle's
    // position.
    aData.canEnterVehicle = owner == candidate && aData.rayCastHit.distance <= aData.canEnterRange;
    return aData.canEnterVehicle;
}

// Entries whose object is gone are swept out as well, and passing nullptr does only that.
// vehicleCounter is not lowered, since it counts vehicles made and not those alive.
void VehicleManager::RemoveVehicle(SceneObject* anObject)
{
    std::erase_if(vehicles, [anObject](const platform::Ref<SceneObject>& anEntry)
                  { return anEntry.Get() == nullptr || anEntry.Get() == anObject; });
    if (anObject != nullptr)
        if (auto* vehicle = anObject->GetComponent<Vehicle>())
            platform::Destroy(vehicle);
}

void VehicleManager::SetVehiclesActive(bool aState)
{
    // Nothing called in this loop may add to or erase from vehicles, because the loop holds
    // iterators into it.
    for (const auto& entry : vehicles)
    {
        Vehicle* vehicle = VehicleOf(entry);
        if (vehicle == nullptr)
            continue;
        if (!vehicle->InUse())
            vehicle->SetVehicleActive(aState);
        else
            vehicle->AddController(aState ? CONTROLLER::User : CONTROLLER::Empty);
    }
}
