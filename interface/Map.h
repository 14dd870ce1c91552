#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>

namespace platform
{
class Camera;
class SceneObject;
class Transform;
} // namespace platform

class Minimap;

// The top-down map: an orthographic camera that renders only the "Map" layer, follows its target and
// turns with the target's heading, over a plane and flat icons for the world's items. Registers itself
// in Scripts.map; the managers that create items call CreateMapIcon for each.
class Map : public platform::Behaviour
{
    DROVIK_COMPONENT(Map, platform::Behaviour)

    // What the map follows, and whether that is a vehicle (the view is wider then).
    struct Followed
    {
        platform::Transform* transform = nullptr;
        bool inVehicle = false;
    };
    // Where the player is; tests stand in for it. Empty means the player character (Scripts.drovik): its
    // vehicle while it drives one, else itself. Without either the map follows mapTargetTransform as set.
    static inline std::function<Followed()> playerTarget;

    // What the code that creates a world item calls: the level's map makes the item's icon, and nothing
    // happens while there is no map.
    static void CreateIconFor(platform::SceneObject* anItem, const std::string& aType = "None");

    int mapLayer = 17;
    platform::Ref<platform::Transform> mapTargetTransform;
    bool targetInVehicle = false;
    platform::Ref<platform::Transform> mapPlaneTransform;
    platform::Ref<platform::Transform> mapCameraTransform;
    platform::Ref<platform::Transform> mapIconsTransform;
    platform::Ref<platform::Camera> mapCamera;
    float mapCameraSize = 70.0f;    // orthographic half-height: 70 on foot, 140 in a vehicle
    std::string mapIconTemplate;    // path of the last icon template loaded
    float mapIconDepth = 0.0f;      // height of the last icon above the plane, cycling 1 to 99
    platform::Ref<Minimap> minimap; // the HUD's minimap, whose own "map" names this map
    std::string mapIconName;
    std::string missionTarget;

    // The icon made for the item (none when its kind has no icon); named type + "MapIcon".
    platform::SceneObject* CreateMapIcon(platform::SceneObject* anItem, const std::string& aType = "None");
    // The icon kind for an item of aType: "Target" for the current mission's targets, "Safe" for safes
    // once they are bought, the type otherwise; empty when the item gets no icon yet (drinks unbought).
    std::string IconKind(const platform::SceneObject* anItem, const std::string& aType) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void pFollowPlayer();

    platform::Ref<platform::SceneObject> pIconedPlayer; // the player whose icon was made
};

// The flat icon of one item on the map, following the item until it is gone.
class MapIcon : public platform::Behaviour
{
    DROVIK_COMPONENT(MapIcon, platform::Behaviour)

    platform::Ref<platform::Transform> itemTransform;
    bool staticItem = false;    // a static icon is not moved
    float initialHeight = 0.0f; // the icon's height above the plane, kept while it moves

protected:
    void Start() override;
    void Update() override;
};
