/*
 * Keeps the minimap's camera view in its place on the screen and steers the pointers towards items
 * outside that view. CreateMinimapIcon adds a pointer to a shared list; Minimap::Update then picks
 * which of them are active, copies the view radius from the map and fits the map camera to the
 * holder's rectangle. Each pointer turns itself in its own Update, reading the target and radius
 * through its minimap, so a change of target on the map reaches the pointers without further
 * calls.
 */
#include "interface/Minimap.h"

#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/Map.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <variant>

using platform::Log;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(Minimap,
                          [](auto& t)
                          {
                              t.Field("map", &Minimap::map);
                              t.Field("minimapViewRadius", &Minimap::minimapViewRadius);
                              t.Field("minimapIconsTransform", &Minimap::minimapIconsTransform);
                          });

DROVIK_REGISTER_COMPONENT(MinimapIcon,
                          [](auto& t)
                          {
                              t.Field("minimap", &MinimapIcon::minimap);
                              t.Field("itemTransform", &MinimapIcon::itemTransform);
                              t.Field("mapTargetTransform", &MinimapIcon::mapTargetTransform);
                              t.Field("stickNorth", &MinimapIcon::stickNorth);
                              t.Field("itemAngle", &MinimapIcon::itemAngle);
                              t.Field("itemDistance", &MinimapIcon::itemDistance);
                              t.Field("image", &MinimapIcon::image);
                          });

void Minimap::Awake()
{
    // The map is the level's and the minimap the HUD's: the level's map stands in when none is set.
    if (!map)
        map = Scripts::map;
    // The map gets its back reference only if it has none, so a minimap set on it beforehand is
    // kept.
    if (!map)
        Log::Error("[Minimap] Map script not assigned!");
    else if (!map->minimap)
        map->minimap = this;
    if (!minimapIconsTransform)
        Log::Error("[Minimap] MinimapIconsTransform script not assigned!");
}

void Minimap::pChoosePointers()
{
    const float now = platform::Time::UnscaledTime();
    if (now < pNextChoice && pPointers.size() <= kMaxPointers)
        return;
    pNextChoice = now + 0.25f;
    // Without a target every distance below is 0, so which pointers win the places is then
    // arbitrary.
    const Transform* target = map ? map->mapTargetTransform.Get() : nullptr;
    std::vector<std::pair<float, MinimapIcon*>> live;
    live.reserve(pPointers.size());
    std::vector<platform::Ref<MinimapIcon>> kept;
    kept.reserve(pPointers.size());
    for (const platform::Ref<MinimapIcon>& ref : pPointers)
    {
        MinimapIcon* icon = ref.Get();
        if (icon == nullptr)
            continue;
        const Transform* item = icon->itemTransform.Get();
        if (item == nullptr)
        {
            // Pointers are cleaned up here as well as in their own Update, so a parked one whose
            // item is gone does not linger in the list.
            platform::Destroy(icon->GetSceneObject());
            continue;
        }
        kept.push_back(ref);
        // Squared distance gives the same order as true distance (3 and 10 become 9 and 100)
        // without a square root. Height counts here, unlike in RotateIcon.
        const float distance =
            target != nullptr ? (item->GetPosition() - target->GetPosition()).SqrMagnitude() : 0.0f;
        live.emplace_back(distance, icon);
    }
    pPointers = std::move(kept);
    const size_t shown = std::min(live.size(), kMaxPointers);
    // Only the nearest ones need to be in order. With 20 live pointers the first 16 are sorted and
    // shown, and the other 4 follow in no particular order and are parked.
    std::partial_sort(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(shown), live.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // The state is compared first so that SetActive is called only on pointers that really change.
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i].second->GetSceneObject()->ActiveSelf() != (i < shown))
            live[i].second->GetSceneObject()->SetActive(i < shown);
}

void Minimap::Update()
{
    // Comes before the map check, so pointers of vanished items are dropped even while there is no
    // map.
    pChoosePointers();
    if (!map)
        return;
    // Pointers compare their distance with this value, so the edge at which they appear follows
    // the map's zoom, such as 70 on foot and 140 in a vehicle.
    minimapViewRadius = map->mapCameraSize;
    // The map's view is drawn where the holder sits on the screen, whatever the screen's shape.
    auto* rect = GetSceneObject()->GetComponent<platform::RectTransform>();
    platform::Camera* camera = map->mapCamera.Get();
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    // Rejects a missing rectangle or camera and a zero-sized screen, which would make the
    // divisions below fail; the camera then keeps its last rectangle.
    if (rect == nullptr || camera == nullptr || width <= 0.0f || height <= 0.0f)
        return;
    const platform::Rect onScreen = rect->GetWorldRect();
    if (onScreen.width <= 0.0f || onScreen.height <= 0.0f)
        return;
    // The camera takes fractions of the screen, not pixels: on a screen 1920 wide, a holder at x
    // 1632 and 192 wide gives 0.85 and 0.1.
    camera->SetRect(platform::Rect(onScreen.x / width, onScreen.y / height, onScreen.width / width,
                                   onScreen.height / height));
}

void Minimap::OnDisable()
{
    // The display can hide after the map's update in the same frame (a mission's last kill, found in a
    // physics callback or a later update): the map's camera would draw its view once more over whatever
    // replaces the display. The map switches it on again once the minimap shows.
    if (Map* owner = map.Get())
        if (platform::Camera* camera = owner->mapCamera.Get())
            camera->SetEnabled(false);
}

// Returns null when there is no item or the template cannot be loaded. The type selects the
// sprite: "Target" uses "MinimapIconTarget" and names the object "TargetMinimapIcon".
SceneObject* Minimap::CreateMinimapIcon(SceneObject* anItem, const std::string& aType)
{
    if (anItem == nullptr)
        return nullptr;
    const std::string path = "Prefabs/2D/MinimapIcon_Prefab";
    const Loader::Asset asset = Loader::LoadObject(path);
    // The asset is a variant, so both a different kind of asset and a null object have to be ruled
    // out.
    const SceneObject* const* found = std::get_if<const SceneObject*>(&asset);
    if (found == nullptr || *found == nullptr)
    {
        Log::Error("[Minimap] MinimapIcon_Prefab not loaded!");
        return nullptr;
    }
    minimapIconTemplate = path;
    Transform* holder = minimapIconsTransform.Get();
    SceneObject* pointer =
        platform::Instantiate(**found, holder != nullptr ? holder->GetSceneObject() : nullptr, false);
    MinimapIcon* icon = pointer->AddComponent<MinimapIcon>();
    icon->minimap = this;
    icon->itemTransform = anItem->GetTransform();
    // Only a starting value: the pointer's Update replaces it with the map's current target.
    if (map)
        icon->mapTargetTransform = map->mapTargetTransform;
    icon->image = pointer->GetComponentInChildren<platform::Image>(true);
    if (icon->image)
        icon->image->SetSprite(AtlasManager::drovik2MinimapIconsAtlas.Get("MinimapIcon" + aType));
    pointer->name = aType + "MinimapIcon";
    // Only pointers in this list take part in the nearest-item choice; one added elsewhere is not
    // limited by it.
    pPointers.emplace_back(icon);
    // Shown at once while there is room; past the limit the next choice decides.
    if (pPointers.size() > kMaxPointers)
        pointer->SetActive(false);
    return pointer;
}

Transform* MinimapIcon::pTarget() const
{
    // The map's current target: the player on foot, or the player's vehicle.
    if (const Minimap* owner = minimap.Get(); owner != nullptr && owner->map)
        return owner->map->mapTargetTransform.Get();
    // Used only when there is no minimap or the minimap has no map; a map whose target is unset
    // yields null instead.
    return mapTargetTransform.Get();
}

void MinimapIcon::Update()
{
    Transform* target = pTarget();
    mapTargetTransform = target;
    // With nothing to measure from, the pointer keeps its last rotation.
    if (target == nullptr)
        return;
    // Handled before the item check because the north marker needs no item and would otherwise be
    // destroyed.
    if (stickNorth)
    {
        // A heading of 90 degrees gives 90 - 90 = 0 after the quarter turn, the same rotation
        // RotateIcon gives an item directly to the target's left, which is where north then lies.
        GetTransform()->localRotation = platform::Quaternion::Euler(0.0f, 0.0f, target->GetEulerAngles().y);
        GetTransform()->Rotate(Vector3(0.0f, 0.0f, -90.0f));
        return;
    }
    if (!itemTransform)
    {
        platform::Destroy(GetSceneObject());
        return;
    }
    RotateIcon(*target);
}

void MinimapIcon::RotateIcon(const Transform& aTarget)
{
    const Transform* item = itemTransform.Get();
    if (item == nullptr)
        return;
    itemDirection = item->GetPosition() - aTarget.GetPosition();
    // Height is dropped so that distance and angle are measured on the ground, as the top-down
    // view shows them.
    itemDirection.y = 0.0f;
    itemDistance = itemDirection.Magnitude();
    const float radius = minimap ? minimap->minimapViewRadius : 0.0f;
    // Within the radius the item shows on the map itself.
    if (platform::Image* picture = image.Get())
        picture->SetEnabled(itemDistance > radius);
    // Angle gives 0 to 180 degrees without a side. A negative dot product with the target's right
    // means the item is on the left, so 90 degrees to the left becomes 360 - 90 = 270.
    itemAngle = Vector3::Angle(aTarget.Forward(), itemDirection);
    if (Vector3::Dot(itemDirection, aTarget.Right()) < 0.0f)
        itemAngle = 360.0f - itemAngle;
    GetTransform()->localRotation = platform::Quaternion::Euler(0.0f, 0.0f, -itemAngle);
    GetTransform()->Rotate(Vector3(0.0f, 0.0f, -90.0f));
}
