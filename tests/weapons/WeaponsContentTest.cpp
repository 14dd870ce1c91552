// The shipped settings against the templates the projectiles load: every model a "Projectiles" entry
// names, the trails, and the blasts the rockets name.
#include "core/Data.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/ProjectileManager.h"

#include <fstream>
#include <iterator>

namespace
{
class WeaponsContent : public WeaponsWorld
{
protected:
    void SetUp() override
    {
        WeaponsWorld::SetUp();
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        Data::Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(text, *Data::Shared);
    }
};
} // namespace

TEST_F(WeaponsContent, EveryProjectileHasItsModelAndEveryBlastItNamesExists)
{
    const Dictionary& projectiles = *Data::Shared->At("Projectiles").d();
    const Dictionary& explosions = *Data::Shared->At("Explosions").d();
    const Dictionary& areas = *Data::Shared->At("AreaDamage").d();
    for (const auto& [type, entry] : projectiles)
    {
        SCOPED_TRACE(type);
        const Dictionary& fields = *entry.d();
        const std::string model = fields.At("templateName").s();
        if (model != "None")
        {
            platform::SceneObject* clone = Loader::LoadTemplateObject("Projectiles/" + model + "_Prefab");
            EXPECT_NE(clone, nullptr) << "no model " << model;
            if (clone != nullptr)
                platform::DestroyImmediate(clone);
        }
        for (const char* key : {"explosion", "areaDamage"})
        {
            const DicEntry* name = fields.Find(key);
            const Dictionary& section = std::string(key) == "explosion" ? explosions : areas;
            EXPECT_TRUE(name == nullptr || name->s() == "None" || section.Contains(name->s()))
                << key << " " << name->s();
        }
        // Types fired by name get a flight, except the grenade, whose behaviour comes with the explosives.
        EXPECT_TRUE(type == "AreaDamage" || type == "Grenade" ||
                    !ProjectileManager::BehaviourName(type).empty());
    }
    for (const char* trail : {"Effects/MissileTrail_Prefab", "Effects/RocketTrail_Prefab",
                              "Effects/MammothTankGrenadeTrail_Prefab"})
    {
        SCOPED_TRACE(trail);
        platform::SceneObject* clone = Loader::LoadTemplateObject(trail);
        ASSERT_NE(clone, nullptr);
        EXPECT_FALSE(clone->GetComponentsInChildren<platform::ParticleSystem>(true).empty());
        platform::DestroyImmediate(clone);
    }
}
