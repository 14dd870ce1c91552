/*
 * These tests read the shipped settings file and follow the names in its vehicle entries to the
 * tables and assets they point at. Each test builds its own world, parses the text into a local
 * dictionary and walks the "Vehicles" table, turning each entry into a VehicleData record. One
 * test covers impacts, explosions, cameras and the parts inside the templates; the other covers
 * drive entries, sounds, weapons and materials for cars and tanks. Where a later line relies on a
 * lookup, an ASSERT ends the test at once. The EXPECT checks carry on, so one run can list several
 * broken names with their keys.
 */
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestWorld.h"
#include "vehicles/VehicleData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using platform::SceneObject;

namespace
{
// Every entry's names lead somewhere: effects, the camera set and, for the kinds whose templates are
// built (cars and the tank), a template with the parts the vehicle code finds by name.
TEST(VehicleContentTest, EntriesNameTheirEffectsCameraAndATemplateWithTheNamedParts)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
    std::stringstream text;
    text << in.rdbuf();
    Dictionary shared;
    TextLoader::LoadText(text.str(), shared);
    // These references point into shared, so it has to outlive them and keep its tables unchanged
    // while the loop runs.
    const Dictionary& vehicles = *shared.At("Vehicles").d();
    const Dictionary& cameras = *shared.At("Cameras").d();
    int templates = 0;
    for (const auto& [key, entry] : vehicles)
    {
        // A new record for each entry keeps a field that one entry leaves out from showing the
        // value of the entry before it.
        VehicleData record;
        GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), record);
        EXPECT_GT(record.health, 0.0f) << key;
        EXPECT_TRUE(shared.At("Impacts").d()->Contains(record.impact)) << key << ": " << record.impact;
        EXPECT_TRUE(shared.At("Explosions").d()->Contains(record.explosion))
            << key << ": " << record.explosion;
        // This has to end the test on failure, because the next line looks up the same camera set.
        ASSERT_TRUE(cameras.Contains(record.cameraSetting)) << key;
        // Only the name is fetched here. The child it refers to can be checked once the template
        // is loaded, near the end of the loop.
        const DicEntry* targetName = cameras.At(record.cameraSetting).d()->Find("targetName");
        ASSERT_NE(targetName, nullptr) << key << ": the camera set must name its target";
        // Other kinds stop here, with their effects and camera checked but no template loaded. The
        // two tanks are picked by key, not by type, so another entry of the tank type is skipped
        // too.
        if (record.type != VehicleManager::TYPES::Car && key != "Tank" && key != "MammothTank")
            continue;
        ++templates;
        // Cars report their key: the traffic and unit targets count them by it.
        if (record.type == VehicleManager::TYPES::Car)
        {
            EXPECT_EQ(record.templateName, key);
        }
        // The path is built from the record's template name: "TrafficSportsCar" gives
        // "Vehicles/TrafficSportsCar_Prefab".
        SceneObject* root = Loader::LoadTemplateObject("Vehicles/" + record.templateName + "_Prefab");
        ASSERT_NE(root, nullptr) << key;
        // The model is the child that bears the bare template name. The collider and the render
        // bounds are looked for on it, not on the root.
        SceneObject* model = GenericFunctionsScript::FindChild(root, record.templateName);
        ASSERT_NE(model, nullptr) << key << ": model child";
        EXPECT_NE(model->GetComponent<platform::Collider>(), nullptr) << key;
        platform::Bounds bounds;
        EXPECT_TRUE(platform::Renderer::RenderBoundsOf(*model, bounds)) << key;
        // Parts carry the template name as a prefix, as in "TrafficSportsCarSmoke" or
        // "TrafficSportsCarWheelLF", so renaming a template means renaming these children with it.
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "Smoke"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "WheelLF"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "WheelRB1"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, targetName->s()), nullptr)
            << key << ": the camera's target " << targetName->s();
        // Each template goes before the next one is loaded, so the world does not fill up with
        // vehicles during the loop.
        platform::DestroyImmediate(root);
    }
    // The total shows that the filter above let the expected entries through; without it, a loop
    // that skipped everything would pass. Adding a car kind to the settings means raising this
    // number.
    EXPECT_EQ(templates, 19) << "the seventeen car kinds and the two tanks";
    for (const char* effect : {"Effects/VehicleSmoke_prefab", "Effects/VehicleFire_prefab"})
    {
        SceneObject* object = Loader::LoadTemplateObject(effect);
        EXPECT_NE(object, nullptr) << effect;
        // The EXPECT above does not end the test, so a failed load still reaches this line with a
        // null pointer.
        if (object != nullptr)
            platform::DestroyImmediate(object);
    }
    EXPECT_NE(Loader::LoadMaterial("Effects/Debris_Material"), nullptr);
    EXPECT_NE(Loader::LoadPhysicMaterial("ObjectPhysics_Material"), nullptr);
}

// What the tanks and cars load by name from their settings: drive entries, engine sounds, weapons' shots,
// flashes and sounds, the track and skid mark materials and the drift smoke.
TEST(VehicleContentTest, GroundVehiclesNameDriveEntriesSoundsAndEffectsThatExist)
{
    drovik::test::TestWorld world;
    world.UseRealContent();
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
    std::stringstream text;
    text << in.rdbuf();
    Dictionary shared;
    TextLoader::LoadText(text.str(), shared);
    const Dictionary& drives = *shared.At("CarSettings").d();
    const Dictionary& engines = *shared.At("CarSoundSettings").d();
    // The folder and the suffix are added here, so callers pass only the middle part:
    // "Vehicles/Brake" becomes "Audio/SFX/Vehicles/Brake_SFX".
    auto soundExists = [](const std::string& aName)
    { return Loader::LoadAudio("Audio/SFX/" + aName + "_SFX") != nullptr; };
    for (const auto& [key, entry] : *shared.At("Vehicles").d())
    {
        VehicleData record;
        GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), record);
        // Tanks are chosen by type here, so every entry of that type is checked, whatever its key.
        if (record.type != VehicleManager::TYPES::Car && record.type != VehicleManager::TYPES::Tank)
            continue;
        ASSERT_TRUE(drives.Contains(record.typeSetting)) << key << ": " << record.typeSetting;
        const Dictionary& drive = *drives.At(record.typeSetting).d();
        EXPECT_GT(drive.At("maxSpeed").f(), 0.0f) << key;
        if (record.type == VehicleManager::TYPES::Car)
        {
            // A car reaches its engine sounds in steps: the vehicle's typeSetting picks the drive
            // entry, its soundSet picks the sound entry, and the sound named there, with
            // "Stationair" or "Driving" added, picks the file.
            const std::string set = drive.At("soundSet").s();
            ASSERT_TRUE(engines.Contains(set)) << key << ": " << set;
            const std::string sound = engines.At(set).d()->At("sound").s();
            EXPECT_TRUE(soundExists("Vehicles/" + sound + "Stationair")) << key;
            EXPECT_TRUE(soundExists("Vehicles/" + sound + "Driving")) << key;
            // Cars are done at this point; what follows reads the weapon table, which is looked up
            // for tanks alone.
            continue;
        }
        // A tank's typeSetting is used twice, as the key of its drive entry in "CarSettings" and
        // of its weapons in "TankSettings", so the same key must exist in both tables.
        const Dictionary& weapons = *shared.At("TankSettings").d()->At(record.typeSetting).d();
        for (const char* field : {"projectile", "projectile2"})
        {
            // Weapon fields are optional. A tank without a second weapon passes, and a name is
            // checked only when the field is there.
            if (const DicEntry* projectile = weapons.Find(field))
            {
                EXPECT_TRUE(shared.At("Projectiles").d()->Contains(projectile->s())) << key << ": " << field;
            }
        }
        for (const char* field : {"sound", "sound2"})
        {
            if (const DicEntry* sound = weapons.Find(field))
            {
                EXPECT_TRUE(soundExists(sound->s())) << key << ": " << field;
            }
        }
        for (const char* field : {"muzzleFlash", "muzzleFlashImage2"})
        {
            const DicEntry* flash = weapons.Find(field);
            if (flash == nullptr)
                continue;
            SceneObject* effect = Loader::LoadTemplateObject("Effects/" + flash->s() + "_Prefab");
            EXPECT_NE(effect, nullptr) << key << ": " << field << " " << flash->s();
            if (effect != nullptr)
                platform::DestroyImmediate(effect);
        }
    }
    // The heavy tank's computer lobs this one whatever its settings say.
    EXPECT_TRUE(shared.At("Projectiles").d()->Contains("GrenadeShell"));
    for (const char* sound : {"Vehicles/TankDriving", "Vehicles/TankLoop", "Vehicles/Brake", "Weapons/Aim"})
        EXPECT_TRUE(soundExists(sound)) << sound;
    for (const char* material :
         {"Vehicles/TankTrack_Material", "Vehicles/MammothTankTrack_Material", "Effects/Skidmarks_Material"})
        EXPECT_NE(Loader::LoadMaterial(material), nullptr) << material;
    EXPECT_EQ(Loader::LoadMaterial("Effects/Skidmarks_Material")->shader, "VertexColor");
    SceneObject* smoke = Loader::LoadTemplateObject("Effects/CarDriftSmoke_Prefab");
    // Destroying the smoke needs a loaded object, so a missing template ends the test here.
    ASSERT_NE(smoke, nullptr);
    platform::DestroyImmediate(smoke);
}
} // namespace
