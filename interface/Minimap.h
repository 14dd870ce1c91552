#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace platform
{
class Image;
class SceneObject;
class Transform;
} // namespace platform

class Map;
class MinimapIcon;

// The HUD's round minimap: the map camera's view plus, for selected items, a pointer at the edge that
// shows where an item outside the visible radius lies, relative to the target's heading.
class Minimap : public platform::Behaviour
{
    DROVIK_COMPONENT(Minimap, platform::Behaviour)

    platform::Ref<Map> map;
    float minimapViewRadius = 70.0f; // world units; the map's view size
    platform::Ref<platform::Transform> minimapIconsTransform;
    std::string minimapIconTemplate; // path of the pointer template, once loaded

    // At most this many pointers are shown at once, those of the nearest items: a mission of thousands
    // of targets (every building) would ring the map with pointers nobody can read, and lay each out
    // every frame.
    static constexpr size_t kMaxPointers = 16;

    // A pointer for the item, showing "MinimapIcon" + aType; named aType + "MinimapIcon".
    platform::SceneObject* CreateMinimapIcon(platform::SceneObject* anItem, const std::string& aType);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // Shows the pointers of the nearest items and parks the rest; drops those whose item is gone.
    void pChoosePointers();

    std::vector<platform::Ref<MinimapIcon>> pPointers;
    float pNextChoice = 0.0f; // real seconds
};

// One pointer of the minimap (or, with stickNorth, the north marker).
class MinimapIcon : public platform::Behaviour
{
    DROVIK_COMPONENT(MinimapIcon, platform::Behaviour)

    platform::Ref<Minimap> minimap;
    platform::Ref<platform::Transform> itemTransform;
    platform::Ref<platform::Transform> mapTargetTransform;
    bool stickNorth = false;
    platform::Vector3 itemDirection;
    float itemAngle = 0.0f; // degrees clockwise from the target's forward
    float itemDistance = 0.0f;
    platform::Ref<platform::Image> image;

    // Turns the pointer toward the item and hides it while the item is within the view radius.
    void RotateIcon(const platform::Transform& aTarget);

protected:
    void Update() override;

private:
    platform::Transform* pTarget() const;
};
