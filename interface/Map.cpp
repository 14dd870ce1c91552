/*
 * Draws the level from above with a camera that follows the player or the vehicle he sits in, and
 * stands an icon on it for each item reported. Awake publishes the map and gives the character and
 * vehicle managers their icon callbacks; OnDestroy takes both back. For each request CreateMapIcon
 * lets the mission and the shop choose a kind, looks that kind up in the shared data and builds
 * the icon. From then on the icon's own MapIcon component copies the item's position every frame
 * and removes the icon once the item is gone.
 */
#include "interface/Map.h"

#include "characters/CharacterManager.h"
#include "characters/Drovik.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "interface/Minimap.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

#include <variant>

using platform::Log;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Map,
                          [](auto& t)
                          {
                              t.Field("mapLayer", &Map::mapLayer);
                              t.Field("mapTargetTransform", &Map::mapTargetTransform);
                              t.Field("targetInVehicle", &Map::targetInVehicle);
                              t.Field("mapCameraSize", &Map::mapCameraSize);
                              t.Field("mapIconDepth", &Map::mapIconDepth);
                              t.Field("mapIconName", &Map::mapIconName);
                              t.Field("missionTarget", &Map::missionTarget);
                          });

DROVIK_REGISTER_COMPONENT(MapIcon,
                          [](auto& t)
                          {
                              t.Field("itemTransform", &MapIcon::itemTransform);
                              t.Field("staticItem", &MapIcon::staticItem);
                              t.Field("initialHeight", &MapIcon::initialHeight);
                          });

namespace
{
bool Contains(const std::string& aText, const char* aPart)
{
    return aText.find(aPart) != std::string::npos;
}

// Gives the entry for a kind, or null when the data is not loaded, the section or the kind is
// missing, or either is not a dictionary. The pointer is borrowed from the shared data: read it at
// once and do not keep it.
const Dictionary* MapIconEntry(const std::string& aKind)
{
    if (!Data::Shared)
        return nullptr;
    const DicEntry* section = Data::Shared->Find("MapIcons");
    if (section == nullptr || section->type != DicEntry::EntryType::DICT)
        return nullptr;
    const DicEntry* entry = section->d()->Find(aKind);
    return entry != nullptr && entry->type == DicEntry::EntryType::DICT ? entry->d().get() : nullptr;
}

// Null covers both a failed load and an asset of another type, since get_if yields null unless the
// variant holds a scene object.
const SceneObject* LoadTemplate(const std::string& aPath)
{
    const Loader::Asset asset = Loader::LoadObject(aPath);
    const SceneObject* const* found = std::get_if<const SceneObject*>(&asset);
    return found != nullptr ? *found : nullptr;
}
// A vehicle the mission wants destroyed: not one parked for the player to take. With the computer's
// drivers switched off nothing tells the two apart, and every vehicle is marked.
bool ComputersUnit(const SceneObject* anItem)
{
    const Vehicle* vehicle = anItem != nullptr ? anItem->GetComponent<Vehicle>() : nullptr;
    return vehicle != nullptr && (vehicle->controllerType == "AI" || !GameData::AIController);
}
} // namespace

// Static so that the managers' callbacks need no pointer to a map: the current one is looked up at
// each call, and with none the request is dropped.
void Map::CreateIconFor(SceneObject* anItem, const std::string& aType)
{
    if (Map* map = Scripts::map.Get())
        map->CreateMapIcon(anItem, aType);
}

void Map::Awake()
{
    Scripts::map = this;
    // The character and vehicle managers ask through these for each enemy, boss, the player and vehicle.
    CharacterManager::createMapIcon = [](SceneObject* anItem, const std::string& aType)
    { CreateIconFor(anItem, aType); };
    VehicleManager::createMapIcon = [](SceneObject* anItem, const std::string& aType)
    { CreateIconFor(anItem, aType); };
    // A negative number means the project has no layer of that name; the number from GameData then
    // stands in.
    const int named = platform::LayerMask::NameToLayer("Map");
    mapLayer = named >= 0 ? named : GameData::mapLayer;
    SceneObjectExtensions::SetLayerRecursively(GetSceneObject(), mapLayer);

    pFollowPlayer();
    if (!playerTarget && !Scripts::drovik)
        Log::Info("[Map] Could not find Drovik in Scripts!");

    SceneObject* self = GetSceneObject();
    if (SceneObject* plane = self->FindChild("MapPlane"))
        mapPlaneTransform = plane->GetTransform();
    else
        Log::Warning("[Map] Plane not found!");
    if (SceneObject* camera = self->FindChild("MapCamera"))
    {
        mapCameraTransform = camera->GetTransform();
        mapCamera = camera->GetComponent<platform::Camera>();
        if (mapCamera)
        {
            mapCamera->orthographic = true;
            // One bit for one layer: layer 8 would give 256. The camera draws nothing from other
            // layers, so whatever should show on the map must be on mapLayer.
            mapCamera->cullingMask = 1 << mapLayer;
        }
        else
            Log::Warning("[Map] Camera component not found!");
    }
    else
        Log::Warning("[Map] CameraTransform not found!");
    if (SceneObject* icons = self->FindChild("MapIcons"))
        mapIconsTransform = icons->GetTransform();
    else
        Log::Warning("[Map] Icons not found!");

    mapIconTemplate = "Prefabs/2D/MapIconTarget_Prefab";
    // Loaded here only to give an early warning; CreateMapIcon sets the path anew for each icon.
    if (LoadTemplate(mapIconTemplate) == nullptr)
        Log::Warning("[Map] Could not load MapIconDefault_Prefab!");
    mapIconDepth = 0.0f;
}

void Map::Start()
{
    // The minimap is the HUD's, in the interface that the scene builds after the level: it is looked for
    // once the whole scene exists. It also hands itself over when it wakes.
    if (!minimap)
        minimap = platform::FindObjectOfType<Minimap>(true);
    if (!minimap)
        Log::Warning("[Map] Minimap not found!");
}

void Map::OnDestroy()
{
    // If another map has already taken the place in Scripts, the callbacks now serve that one and
    // must stay.
    if (Scripts::map.Get() != this)
        return;
    Scripts::map.Reset();
    CharacterManager::createMapIcon = nullptr;
    VehicleManager::createMapIcon = nullptr;
}

// Finds what the camera follows. A playerTarget function, when set, takes precedence over the
// player in Scripts, and no player icon is made on that path. With neither, the previous target
// and flag are left as they were.
void Map::pFollowPlayer()
{
    Followed followed;
    if (playerTarget)
        followed = playerTarget();
    else if (const Drovik* player = Scripts::drovik.Get())
    {
        // The player's own icon is made when the map first sees him (the character manager gives icons to
        // the enemies and bosses it builds, not to the player).
        if (pIconedPlayer.Get() != player->GetSceneObject())
        {
            // Remembered before the icon is made, so a failed attempt is not repeated every frame.
            // A new player object differs from the remembered one and gets its own icon.
            pIconedPlayer = player->GetSceneObject();
            CreateMapIcon(player->GetSceneObject(), "Drovik");
        }
        const SceneObject* vehicle = player->vehicleData.vehicle.Get();
        // The flag alone is not enough: without a vehicle object the player's own transform is
        // followed.
        followed.inVehicle = player->vehicleData.isInVehicle && vehicle != nullptr;
        followed.transform = followed.inVehicle ? vehicle->GetTransform() : player->GetTransform();
    }
    else
        return;
    mapTargetTransform = followed.transform;
    targetInVehicle = followed.inVehicle;
}

void Map::Update()
{
    pFollowPlayer();
    Transform* target = mapTargetTransform.Get();
    // In a vehicle the view takes in twice as much ground in each direction, 140 against 70.
    // Without a target the last size stays.
    if (target != nullptr)
        mapCameraSize = targetInVehicle ? 140.0f : 70.0f;
    platform::Camera* camera = mapCamera.Get();
    Transform* cameraTransform = mapCameraTransform.Get();
    // Nothing to show in the menus, and nothing while the HUD holding the minimap is hidden (pause,
    // results): the view would only cover the panels.
    if (camera != nullptr)
        camera->SetEnabled(target != nullptr && (!minimap || minimap->GetSceneObject()->ActiveInHierarchy()));
    // Comes after the switch above, so losing the target turns the view off instead of leaving the
    // camera running at its last place.
    if (target == nullptr || camera == nullptr || cameraTransform == nullptr)
        return;
    camera->orthographicSize = mapCameraSize;
    const Vector3 local = target->localPosition;
    cameraTransform->localPosition = Vector3(local.x, 0.0f, local.z);
    // Pitched 90 degrees to look straight down, and turned with the target, so the way it faces is
    // up on the map.
    cameraTransform->localRotation =
        platform::Quaternion::Euler(90.0f, target->GetLocalEulerAngles().y, 0.0f);
}

// Chooses which data entry draws an item; an empty result means no icon. The steps run in order
// and later ones win over earlier ones.
std::string Map::IconKind(const SceneObject* anItem, const std::string& aType) const
{
    const std::string target =
        MissionManager::missionData ? MissionManager::missionData->target : std::string();
    std::string kind = aType;
    // An exact match with the mission's target counts, and so do the group words. With target
    // "Traffic", a type "TrafficCar" becomes "Target" while "TrafficLight" keeps its own name.
    if ((!target.empty() && aType == target) || (target == "Enemy" && Contains(aType, "Enemy")) ||
        (target == "Building" && Contains(aType, "Building")) ||
        (target == "Traffic" && Contains(aType, "Traffic") && !Contains(aType, "Light")) ||
        (target == "Unit" && ComputersUnit(anItem)))
        kind = "Target";
    // Placed after the target test, so with ShopItem8 bought even a safe that is the mission's
    // target is drawn as "Safe".
    if (Contains(aType, "Safe") && ShopItemManager::IsBought("ShopItem8"))
        kind = "Safe";
    // Tests the type and not the kind, so being the mission's target does not show these before
    // ShopItem11 is bought.
    if ((Contains(aType, "BeverageMachine") || Contains(aType, "ColdOne")) &&
        !ShopItemManager::IsBought("ShopItem11"))
        return {};
    return kind;
}

// Returns null, with nothing built, when there is no item, no kind, no data entry for it or no
// template. The kind is settled here once: a later purchase does not change icons already made.
SceneObject* Map::CreateMapIcon(SceneObject* anItem, const std::string& aType)
{
    if (anItem == nullptr)
        return nullptr;
    mapIconName = aType;
    missionTarget = MissionManager::missionData ? MissionManager::missionData->target : std::string();
    const std::string kind = IconKind(anItem, aType);
    const Dictionary* entry = kind.empty() ? nullptr : MapIconEntry(kind);
    if (entry == nullptr)
        return nullptr;
    const std::string prefab = entry->At("prefab").s();
    const float scale = entry->At("scale").f();
    const bool minimapIcon = entry->At("minimapIcon").b();
    mapIconTemplate = "Prefabs/2D/" + prefab + "_Prefab";
    const SceneObject* iconTemplate = LoadTemplate(mapIconTemplate);
    if (iconTemplate == nullptr)
    {
        Log::Warning("[Map] Loading BundleAssets/Shared/Prefabs/2D/" + prefab + "_Prefab failed!!!");
        return nullptr;
    }
    // Each icon lies a little above the one before, so later icons draw over earlier ones.
    mapIconDepth += 1.0f;
    // Heights run from 1 to 99 and then start again at 1, so the hundredth icon lies beneath those
    // before it.
    if (mapIconDepth >= 100.0f)
        mapIconDepth = 1.0f;
    Transform* holder = mapIconsTransform.Get();
    SceneObject* icon =
        platform::Instantiate(*iconTemplate, holder != nullptr ? holder->GetSceneObject() : nullptr, false);
    icon->layer = mapLayer;
    MapIcon* marker = icon->AddComponent<MapIcon>();
    marker->itemTransform = anItem->GetTransform();
    // MapIcon::Start reads its height from this y, so it has to be set before the icon's first
    // frame. MapIcon::Update supplies x and z.
    icon->GetTransform()->localPosition = Vector3(0.0f, mapIconDepth, 0.0f);
    icon->GetTransform()->localScale = Vector3(scale, 1.0f, scale);
    icon->name = aType + "MapIcon";
    // The minimap gets the chosen kind, not the raw type, so a mission target is marked as one
    // there too.
    if (minimapIcon && minimap)
        minimap->CreateMinimapIcon(anItem, kind);
    return icon;
}

void MapIcon::Start()
{
    if (!itemTransform)
    {
        platform::Destroy(GetSceneObject());
        return;
    }
    initialHeight = GetTransform()->localPosition->y;
}

void MapIcon::Update()
{
    const Transform* item = itemTransform.Get();
    // Tested before staticItem, so an icon that does not move still disappears with its item.
    if (item == nullptr)
    {
        platform::Destroy(GetSceneObject());
        return;
    }
    if (staticItem)
        return;
    // The height stays the icon's own, which keeps the drawing order: an item at (12, 30, -5) with
    // icon height 7 puts the icon at (12, 7, -5). World x and z are written as local ones, which
    // agree while the icon's parent sits unturned and unscaled at the origin.
    const Vector3 position = item->GetPosition();
    GetTransform()->localPosition = Vector3(position.x, initialHeight, position.z);
}
