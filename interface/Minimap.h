#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class Image;
class SceneObject;
class Transform;
} // namespace platform

class Map;

// The HUD's round minimap: the map camera's view plus, for selected items, a pointer at the edge that
// shows where an item outside the visible radius lies, relative to the target's heading.
class Minimap : public platform::Behaviour
{
    DROVIK_COMPONENT(Minimap, platform::Behaviour)

    platform::Ref<Map> map;
    float minimapViewRadius = 70.0f; // world units; the map's view size
    platform::Ref<platform::Transform> minimapIconsTransform;
    std::string minimapIconTemplate; // path of the pointer template, once loaded

    // A pointer for the item, showing "MinimapIcon" + aType; named aType + "MinimapIcon".
    platform::SceneObject* CreateMinimapIcon(platform::SceneObject* anItem, const std::string& aType);

protected:
    void Awake() override;
    void Update() override;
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
