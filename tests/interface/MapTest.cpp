// The map's icons for the world's items, the map camera following its target, and the minimap's pointers.
#include "interface/Map.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/Minimap.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "tests/core/CoreTestSupport.h"
#include "vehicles/Vehicle.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

// Reads the whole file unchanged; one that cannot be opened gives an empty string.
std::string ReadContent(const std::string& aRelativePath)
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/" + aRelativePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The map as the game scene holds it (plane, camera, icon holder) and a minimap naming it, on the real
// settings and icon templates; the player stands in as a plain object.
class MapTest : public core_test::CoreTest
{
protected:
    MapTest()
    {
        world.UseRealContent();
        Data::Initialize(ReadContent("Settings/Globals.txt"), ReadContent("Settings/SharedData.txt"));
        platform::SpriteSheet::ClearCache();
        AtlasManager::Initialize();
        MissionManager::Reset();
        GameData::boughtShopItems.clear();

        SceneObject* root = SceneObject::Create("Map");
        // Root and minimap are both built inactive and switched on only when their children and
        // references are in place, so neither component runs its first frame on a half-built map.
        root->SetActive(false);
        root->GetTransform()->SetPosition(Vector3(0.0f, 500.0f, 0.0f));
        SceneObject::Create("MapPlane")->SetParent(root, false);
        SceneObject* camera = SceneObject::Create("MapCamera");
        camera->SetParent(root, false);
        camera->AddComponent<platform::Camera>();
        SceneObject* icons = SceneObject::Create("MapIcons");
        icons->SetParent(root, false);
        // The holder hangs 150 below the root, at a world height of 500 - 150 = 350. The icon
        // heights checked in the tests are local to this holder.
        icons->GetTransform()->localPosition = Vector3(0.0f, -150.0f, 0.0f);
        map = root->AddComponent<Map>();

        SceneObject* hud = SceneObject::Create("Minimap");
        hud->SetActive(false);
        SceneObject* pointers = SceneObject::Create("MinimapIcons");
        pointers->SetParent(hud, false);
        minimap = hud->AddComponent<Minimap>();
        minimap->map = map;
        minimap->minimapIconsTransform = pointers->GetTransform();

        root->SetActive(true);
        hud->SetActive(true);
        player = SceneObject::Create("Player");
        // Set by hand as long as no playerTarget hook is given; the camera test below shows the
        // hook replacing it.
        map->mapTargetTransform = player->GetTransform();
        world.Step();
    }
    ~MapTest() override
    {
        // The hook is static, and the one set by the camera test captures an object of that test's
        // world.
        Map::playerTarget = nullptr;
        MissionManager::Reset();
        GameData::boughtShopItems.clear();
        AtlasManager::Reset();
        platform::SpriteSheet::ClearCache();
    }

    // Each call replaces the mission data with a fresh one in which only the target is filled in.
    static void SetTarget(const std::string& aTarget)
    {
        MissionManager::missionData = std::make_shared<MissionData>();
        MissionManager::missionData->target = aTarget;
    }
    SceneObject* Item(const std::string& aName, const Vector3& aPosition)
    {
        SceneObject* item = SceneObject::Create(aName);
        item->GetTransform()->SetPosition(aPosition);
        return item;
    }
    // Looks among the minimap's pointers, which are named after their kind and not after the item:
    // an "EnemySoldier" that is a target has "TargetMinimapIcon".
    SceneObject* Pointer(const std::string& aName) const
    {
        return minimap->minimapIconsTransform->GetSceneObject()->FindChild(aName);
    }

    Map* map = nullptr;
    Minimap* minimap = nullptr;
    SceneObject* player = nullptr;
};

TEST_F(MapTest, EveryKindOfItemGetsItsIconAndLosesItWithItsObject)
{
    struct Case
    {
        const char* type;
        const char* missionTarget;
        std::vector<std::string> bought;
        const char* iconPicture; // the template's material, "" for no icon
        const char* pointer;     // the minimap pointer's kind, "" for none
    };
    // The same item can get different icons: a soldier is a target in a mission against "Enemy"
    // but a plain enemy in one against "Traffic". The name alone is not enough either, as
    // "TrafficLight" gets no icon even against "Traffic". The safe, the beverage machine and the
    // cold one have a row with the shop item that goes with their icon.
    const std::vector<Case> cases{
        {"Drovik", "Enemy", {}, "MapIconDrovik", ""},
        {"EnemySoldier", "Enemy", {}, "MapIconTarget", "Target"},
        {"EnemySoldier", "Traffic", {}, "MapIconEnemy", ""},
        {"TrafficSportsCar", "Traffic", {}, "MapIconTarget", "Target"},
        {"TrafficSportsCar", "Enemy", {}, "MapIconVehicle", ""},
        {"TrafficLight", "Traffic", {}, "", ""},
        {"Tank", "Tank", {}, "MapIconTarget", "Target"},
        {"Helicopter", "Tank", {}, "MapIconVehicle", ""},
        {"HealthSmall", "Enemy", {}, "MapIconPickUp", ""},
        {"OutfitSign", "Enemy", {}, "MapIconOutfit", "OutfitSign"},
        {"ParkingSign", "Enemy", {}, "MapIconParking", "ParkingSign"},
        {"BankSafe", "Enemy", {}, "", ""},
        {"BankSafe", "Enemy", {"ShopItem8"}, "MapIconSafe", "Safe"},
        {"BeverageMachine", "Enemy", {}, "", ""},
        {"BeverageMachine", "Enemy", {"ShopItem11"}, "MapIconBeverageMachine", "BeverageMachine"},
        {"ColdOne", "Enemy", {"ShopItem11"}, "MapIconColdOne", "ColdOne"},
        {"SomethingUnlisted", "Enemy", {}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " in a mission against " + c.missionTarget);
        // Target and purchases must be set before CreateMapIcon, which chooses the icon by them; a
        // later change would not reach the icon under test.
        SetTarget(c.missionTarget);
        GameData::boughtShopItems = c.bought;
        SceneObject* item = Item(c.type, Vector3(30.0f, 2.0f, -40.0f));
        SceneObject* icon = map->CreateMapIcon(item, c.type);
        EXPECT_EQ(map->missionTarget, c.missionTarget);
        if (std::string(c.iconPicture).empty())
        {
            EXPECT_EQ(icon, nullptr);
            // Removed at once, so that the item does not stay in the world during the following
            // cases.
            platform::DestroyImmediate(item);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->name, std::string(c.type) + "MapIcon");
        EXPECT_EQ(icon->layer, map->mapLayer);
        EXPECT_EQ(icon->GetTransform()->GetParent(), map->mapIconsTransform.Get());
        auto* renderer = icon->GetComponentInChildren<platform::MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        EXPECT_NE(renderer->material.find(c.iconPicture), std::string::npos) << renderer->material;
        SceneObject* pointer = nullptr;
        if (std::string(c.pointer).empty())
            EXPECT_EQ(minimap->minimapIconsTransform->ChildCount(), 0);
        else
        {
            pointer = Pointer(std::string(c.pointer) + "MinimapIcon");
            ASSERT_NE(pointer, nullptr);
            auto* image = pointer->GetComponentInChildren<platform::Image>(true);
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(image->HasSprite());
            EXPECT_EQ(image->GetSprite(),
                      AtlasManager::drovik2MinimapIconsAtlas.Get("MinimapIcon" + std::string(c.pointer)));
        }

        // It lies on the item's ground position at its own height, and follows the item.
        world.Step();
        // Read from the icon and not written as a number, since the height depends on how many
        // icons were made before. The item's own heights, 2 and later 9, must not show up in it.
        const float height = icon->GetTransform()->localPosition->y;
        EXPECT_EQ(icon->GetTransform()->localPosition, Vector3(30.0f, height, -40.0f));
        item->GetTransform()->SetPosition(Vector3(-5.0f, 9.0f, 12.0f));
        world.Step();
        EXPECT_EQ(icon->GetTransform()->localPosition, Vector3(-5.0f, height, 12.0f));

        // These references turn false when their object is destroyed, which a raw pointer could
        // not show. For a case without a pointer the second one is empty from the start.
        const platform::Ref<SceneObject> iconRef(icon), pointerRef(pointer);
        platform::Destroy(item);
        world.Step(2);
        EXPECT_FALSE(iconRef);
        EXPECT_FALSE(pointerRef);
    }
}

// Against the mixed units, the player's own parked tank and helicopter are vehicles, not targets.
TEST_F(MapTest, AUnitMissionMarksTheComputersVehiclesOnly)
{
    struct Case
    {
        const char* controller;
        bool computerDrivers; // the settings' switch for the computer's drivers
        const char* iconPicture;
    };
    // A tank that the computer controls is a target and an "Empty" one is a vehicle, but with the
    // computer's drivers switched off the "Empty" one counts as a target too.
    for (const Case& c : {Case{"AI", true, "MapIconTarget"}, Case{"Empty", true, "MapIconVehicle"},
                          Case{"Empty", false, "MapIconTarget"}})
    {
        SCOPED_TRACE(std::string(c.controller) + (c.computerDrivers ? "" : ", no computer drivers"));
        SetTarget("Unit");
        GameData::AIController = c.computerDrivers;
        SceneObject* item = Item("Tank", Vector3(10.0f, 0.0f, 10.0f));
        // The controller type decides the icon here, so the component has to be on the item before
        // CreateMapIcon is called.
        item->AddComponent<Vehicle>()->controllerType = c.controller;
        SceneObject* icon = map->CreateMapIcon(item, "Tank");
        // The switch is static. It is put back before the first assertion that can leave the test,
        // so a failure does not carry the changed value on.
        GameData::AIController = true;
        ASSERT_NE(icon, nullptr);
        auto* renderer = icon->GetComponentInChildren<platform::MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        EXPECT_NE(renderer->material.find(c.iconPicture), std::string::npos) << renderer->material;
        platform::DestroyImmediate(icon);
        platform::DestroyImmediate(item);
    }
}

TEST_F(MapTest, EveryIconKindOfTheSettingsHasItsTemplateOnTheMapLayer)
{
    int kinds = 0;
    for (const auto& [kind, entry] : *Data::Shared->At("MapIcons").d())
    {
        SCOPED_TRACE(kind);
        const std::string prefab = entry.d()->At("prefab").s();
        const Loader::Asset asset = Loader::LoadObject("Prefabs/2D/" + prefab + "_Prefab");
        const SceneObject* const* iconTemplate = std::get_if<const SceneObject*>(&asset);
        // Two things can go wrong: the asset may hold another kind of object, which makes
        // iconTemplate null, or it may hold a null scene object.
        ASSERT_TRUE(iconTemplate != nullptr && *iconTemplate != nullptr);
        // Only the clone itself is put on the map layer: what draws must be authored there.
        for (const platform::MeshRenderer* renderer :
             (*iconTemplate)->GetComponentsInChildren<platform::MeshRenderer>(true))
            EXPECT_EQ(renderer->GetSceneObject()->layer, 17);
        EXPECT_GT(entry.d()->At("scale").f(), 0.0f);
        // The value itself is dropped; the line only has every kind go through the lookup and the
        // conversion.
        entry.d()->At("minimapIcon").b();
        ++kinds;
    }
    // Without this an empty table would pass, as the loop would check nothing.
    EXPECT_GT(kinds, 0);
    EXPECT_TRUE(
        std::holds_alternative<const SceneObject*>(Loader::LoadObject("Prefabs/2D/MinimapIcon_Prefab")));
    EXPECT_FALSE(world.Log().Contains("[Map] Could not load"));
}

TEST_F(MapTest, IconsStackUpwardAndTheHundredthStartsAgainAtTheBottom)
{
    SetTarget("Enemy");
    SceneObject* item = Item("Drovik", Vector3::zero);
    std::vector<float> heights;
    // The same item serves for all hundred icons, and none is removed in between, so the heights
    // depend on the order of creation alone.
    for (int i = 0; i < 100; ++i)
        heights.push_back(map->CreateMapIcon(item, "Drovik")->GetTransform()->localPosition->y);
    EXPECT_EQ(heights[0], 1.0f);
    // Heights climb by 1 from 1, so the 99th icon, at index 98, lies at 99. The next one goes back
    // to 1 instead of rising to 100.
    EXPECT_EQ(heights[98], 99.0f);
    EXPECT_EQ(heights[99], 1.0f);
    // An icon made without an item goes before its first frame.
    SceneObject* orphan = map->CreateMapIcon(nullptr, "Drovik");
    EXPECT_EQ(orphan, nullptr);
}

TEST_F(MapTest, TheMapCameraLooksDownOnTheTargetTurningWithItAndWidensInAVehicle)
{
    platform::Camera* camera = map->mapCamera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    // The mask has the single bit of layer 17 set, so the camera draws that layer and nothing
    // else. Icons and plane have to be on it to be seen.
    EXPECT_EQ(camera->cullingMask, 1 << 17);
    EXPECT_EQ(map->mapLayer, 17);
    EXPECT_EQ(map->GetSceneObject()->FindChild("MapPlane")->layer, 17);

    player->GetTransform()->SetPosition(Vector3(12.0f, 3.0f, -8.0f));
    player->GetTransform()->SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    world.Step();
    Transform* view = map->mapCameraTransform.Get();
    // The camera takes over x and z from the target but not its height of 3: y stays 0 in the
    // map's own space.
    EXPECT_EQ(view->localPosition, Vector3(12.0f, 0.0f, -8.0f));
    EXPECT_NEAR(view->GetLocalEulerAngles().x, 90.0f, 1e-3f);
    // A pitch of 90 degrees looks straight down, and the target's heading of 30 turns the view
    // about the vertical. The rotations are compared by the angle between them, because Euler
    // angles are ambiguous at this pitch.
    EXPECT_NEAR(Quaternion::Angle(view->localRotation, Quaternion::Euler(90.0f, 30.0f, 0.0f)), 0.0f, 0.05f);
    EXPECT_EQ(camera->orthographicSize, 70.0f);
    // The minimap takes its radius from the camera's size, and gets one more frame here to pick it
    // up.
    world.Step();
    EXPECT_EQ(minimap->minimapViewRadius, 70.0f);

    // The player takes a vehicle: the player character hands the map its vehicle.
    SceneObject* vehicle = Item("Tank_Prefab", Vector3(40.0f, 0.0f, 40.0f));
    // The second value marks the target as a vehicle, which doubles the view from 70 to 140. The
    // hook's transform also replaces the one set by hand in the fixture.
    Map::playerTarget = [vehicle] { return Map::Followed{vehicle->GetTransform(), true}; };
    world.Step(2);
    EXPECT_EQ(map->mapTargetTransform.Get(), vehicle->GetTransform());
    EXPECT_EQ(camera->orthographicSize, 140.0f);
    EXPECT_EQ(minimap->minimapViewRadius, 140.0f);
    EXPECT_EQ(view->localPosition, Vector3(40.0f, 0.0f, 40.0f));

    // Nothing to follow (the menus): the map's view is off.
    Map::playerTarget = [] { return Map::Followed{}; };
    world.Step();
    EXPECT_FALSE(camera->IsEnabled());
}

TEST_F(MapTest, MinimapPointersFollowTheTargetsHeadingAndHideWithinTheViewRadius)
{
    SetTarget("Enemy");
    SceneObject* enemy = Item("EnemySoldier", Vector3(0.0f, 0.0f, 100.0f));
    ASSERT_NE(map->CreateMapIcon(enemy, "EnemySoldier"), nullptr);
    SceneObject* pointer = Pointer("TargetMinimapIcon");
    ASSERT_NE(pointer, nullptr);
    auto* icon = pointer->GetComponent<MinimapIcon>();
    ASSERT_NE(icon, nullptr);

    // The enemy lies straight along +z, at bearing 0, so its angle is minus the heading, brought
    // into 0 to 360: a heading of 90 gives -90, that is 270, and 45 gives 315.
    const struct
    {
        float heading;
        float angle; // where the item lies, clockwise from the player's forward
    } headings[] = {{0.0f, 0.0f}, {90.0f, 270.0f}, {180.0f, 180.0f}, {270.0f, 90.0f}, {45.0f, 315.0f}};
    for (const auto& h : headings)
    {
        SCOPED_TRACE(h.heading);
        player->GetTransform()->SetRotation(Quaternion::Euler(0.0f, h.heading, 0.0f));
        world.Step();
        EXPECT_NEAR(icon->itemAngle, h.angle, 0.01f);
        EXPECT_NEAR(icon->itemDistance, 100.0f, 1e-3f);
        EXPECT_TRUE(icon->image->IsEnabled());
        // A positive turn about z runs anticlockwise, so the clockwise angle is negated. The
        // further -90 is a fixed offset of the pointer: an angle of 90 ends at -180.
        const Quaternion expected =
            Quaternion::Euler(0.0f, 0.0f, -h.angle) * Quaternion::Euler(0.0f, 0.0f, -90.0f);
        EXPECT_NEAR(Quaternion::Angle(pointer->GetTransform()->localRotation, expected), 0.0f, 0.05f);
    }

    // At the view radius or nearer the item shows on the map itself.
    enemy->GetTransform()->SetPosition(Vector3(0.0f, 5.0f, 70.0f));
    world.Step();
    // Only the distance on the ground counts. With the height of 5 included it would be about
    // 70.18, beyond the radius of 70, and the pointer would still show.
    EXPECT_FALSE(icon->image->IsEnabled());
    enemy->GetTransform()->SetPosition(Vector3(0.0f, 5.0f, 70.5f));
    world.Step();
    EXPECT_TRUE(icon->image->IsEnabled());

    // The north marker turns with the heading alone.
    SceneObject* northObject = SceneObject::Create("North");
    northObject->SetParent(minimap->minimapIconsTransform->GetSceneObject(), false);
    auto* north = northObject->AddComponent<MinimapIcon>();
    // This marker is made by hand and not through CreateMapIcon, so it has to be given its minimap
    // here. It has no item; stickNorth makes it do without one.
    north->minimap = minimap;
    north->stickNorth = true;
    player->GetTransform()->SetRotation(Quaternion::Euler(0.0f, 60.0f, 0.0f));
    world.Step();
    // With a heading of 60, north lies 60 degrees anticlockwise from forward. With the pointer's
    // fixed offset that makes 60 - 90 = -30.
    EXPECT_NEAR(
        Quaternion::Angle(northObject->GetTransform()->localRotation, Quaternion::Euler(0.0f, 0.0f, -30.0f)),
        0.0f, 0.05f);
}

TEST_F(MapTest, OnlyTheNearestItemsPointersAreShownAndAGoneItemsPointerGoesWithIt)
{
    SetTarget("Enemy");
    std::vector<SceneObject*> enemies;
    for (int i = 0; i < 40; ++i)
    {
        // The player stands at the origin, so z is the distance: 100, 110 and so on up to 490,
        // each of them beyond the view radius of 70.
        enemies.push_back(Item("EnemySoldier", Vector3(0.0f, 0.0f, 100.0f + 10.0f * static_cast<float>(i))));
        ASSERT_NE(map->CreateMapIcon(enemies.back(), "EnemySoldier"), nullptr);
    }
    world.Step();
    // Passing false leaves out inactive objects, so a pointer over the limit counts as hidden by
    // its object being inactive. An item within the view radius is hidden differently, by
    // disabling the image alone.
    const auto shown = [&]
    {
        std::vector<float> distances;
        for (auto* icon :
             minimap->minimapIconsTransform->GetSceneObject()->GetComponentsInChildren<MinimapIcon>(false))
            if (!icon->stickNorth && icon->itemTransform)
                distances.push_back(icon->itemTransform->GetPosition().z);
        return distances;
    };
    std::vector<float> near = shown();
    // The test needs more enemies than kMaxPointers, so 40 has to grow if that limit ever reaches
    // it.
    ASSERT_EQ(near.size(), Minimap::kMaxPointers);
    for (float z : near)
        EXPECT_LT(z, 100.0f + 10.0f * static_cast<float>(Minimap::kMaxPointers));

    // The nearest one gone: its pointer goes, and the next farthest comes in.
    platform::DestroyImmediate(enemies.front());
    // Runs for half a second and not a single frame, which leaves time for the nearest items to be
    // chosen anew.
    world.Simulate(0.5f);
    near = shown();
    ASSERT_EQ(near.size(), Minimap::kMaxPointers);
    // The shown ones were indices 0 to kMaxPointers - 1. With index 0 gone, the one at index
    // kMaxPointers, at 100 + 10 * kMaxPointers, moves up into the free place.
    EXPECT_NE(std::find(near.begin(), near.end(), 100.0f + 10.0f * static_cast<float>(Minimap::kMaxPointers)),
              near.end());
}

} // namespace
