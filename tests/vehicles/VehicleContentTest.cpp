#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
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
    const Dictionary& vehicles = *shared.At("Vehicles").d();
    const Dictionary& cameras = *shared.At("Cameras").d();
    int templates = 0;
    for (const auto& [key, entry] : vehicles)
    {
        VehicleData record;
        GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), record);
        EXPECT_GT(record.health, 0.0f) << key;
        EXPECT_TRUE(shared.At("Impacts").d()->Contains(record.impact)) << key << ": " << record.impact;
        EXPECT_TRUE(shared.At("Explosions").d()->Contains(record.explosion))
            << key << ": " << record.explosion;
        ASSERT_TRUE(cameras.Contains(record.cameraSetting)) << key;
        const DicEntry* targetName = cameras.At(record.cameraSetting).d()->Find("targetName");
        ASSERT_NE(targetName, nullptr) << key << ": the camera set must name its target";
        if (record.type != VehicleManager::TYPES::Car && key != "Tank" && key != "MammothTank")
            continue;
        ++templates;
        // Cars report their key: the traffic and unit targets count them by it.
        if (record.type == VehicleManager::TYPES::Car)
        {
            EXPECT_EQ(record.templateName, key);
        }
        SceneObject* root = Loader::LoadTemplateObject("Vehicles/" + record.templateName + "_Prefab");
        ASSERT_NE(root, nullptr) << key;
        SceneObject* model = GenericFunctionsScript::FindChild(root, record.templateName);
        ASSERT_NE(model, nullptr) << key << ": model child";
        EXPECT_NE(model->GetComponent<platform::Collider>(), nullptr) << key;
        platform::Bounds bounds;
        EXPECT_TRUE(platform::Renderer::RenderBoundsOf(*model, bounds)) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "Smoke"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "WheelLF"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, record.templateName + "WheelRB1"), nullptr) << key;
        EXPECT_NE(GenericFunctionsScript::FindChild(root, targetName->s()), nullptr)
            << key << ": the camera's target " << targetName->s();
        platform::DestroyImmediate(root);
    }
    EXPECT_EQ(templates, 19) << "the seventeen car kinds and the two tanks";
    for (const char* effect : {"Effects/VehicleSmoke_prefab", "Effects/VehicleFire_prefab"})
    {
        SceneObject* object = Loader::LoadTemplateObject(effect);
        EXPECT_NE(object, nullptr) << effect;
        if (object != nullptr)
            platform::DestroyImmediate(object);
    }
    EXPECT_NE(Loader::LoadMaterial("Effects/Debris_Material"), nullptr);
    EXPECT_NE(Loader::LoadPhysicMaterial("ObjectPhysics_Material"), nullptr);
}
} // namespace
