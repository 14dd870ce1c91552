// The shipped settings against the templates the projectiles load: every model a "Projectiles" entry
// names, the trails, and the blasts the rockets name; every gun's model, effects, shot and sound.
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "tests/weapons/WeaponsTestSupport.h"
#include "weapons/ProjectileManager.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Keeps the world and managers of WeaponsWorld but replaces its short settings with the shipped
// ones, so the loops below visit every entry the game ships.
class WeaponsContent : public WeaponsWorld
{
protected:
    void SetUp() override
    {
        // Has to come first: the base clears Data and loads its own text, which would discard the
        // shipped settings if they were already in place.
        WeaponsWorld::SetUp();
        std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // A new dictionary, so that no entry of the test settings is left to hide one missing from
        // the shipped file.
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
        // "None" marks a type without a model of its own, such as AreaDamage in the test settings.
        if (model != "None")
        {
            // Loading puts a real object in the scene, so each clone is destroyed at once. A
            // missing model is reported without ending the loop, and the remaining types are still
            // checked.
            platform::SceneObject* clone = Loader::LoadTemplateObject("Projectiles/" + model + "_Prefab");
            EXPECT_NE(clone, nullptr) << "no model " << model;
            if (clone != nullptr)
                platform::DestroyImmediate(clone);
        }
        for (const char* key : {"explosion", "areaDamage"})
        {
            // Both keys are optional, so Find is used, which gives null for an absent key. In the
            // test settings RpgRocket names DefaultSmall and Small, while DefaultBullet has
            // neither key.
            const DicEntry* name = fields.Find(key);
            const Dictionary& section = std::string(key) == "explosion" ? explosions : areas;
            EXPECT_TRUE(name == nullptr || name->s() == "None" || section.Contains(name->s()))
                << key << " " << name->s();
        }
        // Every type fired by name gets a flight that is built in.
        EXPECT_TRUE(type == "AreaDamage" ||
                    GenericFunctionsScript::GetType(ProjectileManager::BehaviourName(type)) != nullptr);
    }
    // These paths are listed by hand because this test reads no trail names from the settings.
    for (const char* trail : {"Effects/MissileTrail_Prefab", "Effects/RocketTrail_Prefab",
                              "Effects/MammothTankGrenadeTrail_Prefab"})
    {
        SCOPED_TRACE(trail);
        platform::SceneObject* clone = Loader::LoadTemplateObject(trail);
        // An assert, since the next line uses the clone.
        ASSERT_NE(clone, nullptr);
        EXPECT_FALSE(clone->GetComponentsInChildren<platform::ParticleSystem>(true).empty());
        platform::DestroyImmediate(clone);
    }
}

// Follows each gun's entry to everything it names: the projectile section, the sound file, the
// effect templates and the model with its markers.
TEST_F(WeaponsContent, EveryGunHasItsModelMarkersEffectsShotAndSound)
{
    const Dictionary& projectiles = *Data::Shared->At("Projectiles").d();
    for (const auto& [type, entry] : *Data::Shared->At("Weapons").d())
    {
        SCOPED_TRACE(type);
        const Dictionary& fields = *entry.d();
        EXPECT_TRUE(projectiles.Contains(fields.At("Projectile").s()));
        // Opening the file is the whole check; the sound is not decoded.
        EXPECT_TRUE(std::ifstream(std::string(DROVIK_CONTENT_DIR) + "/Audio/SFX/Weapons/" +
                                  fields.At("Sound").s() + "_SFX.wav")
                        .good());
        const std::string shell = fields.At("Shell").s();
        const std::string model = fields.At("Prefab").s();
        // A muzzle flash is required of every gun, while the shell may be "None". The path is put
        // together from the name: Rifle gives Effects/RifleMuzzleFlash_Prefab.
        std::vector<std::string> effects{"Effects/" + fields.At("MuzzleFlash").s() + "MuzzleFlash_Prefab"};
        if (shell != "None")
            effects.push_back("Effects/" + shell + "Shell_Prefab");
        for (const std::string& effect : effects)
        {
            platform::SceneObject* clone = Loader::LoadTemplateObject(effect);
            // A failure here ends the whole test, so guns later in the section go unchecked until
            // it is mended.
            ASSERT_NE(clone, nullptr) << effect;
            EXPECT_FALSE(clone->GetComponentsInChildren<platform::ParticleSystem>(true).empty()) << effect;
            platform::DestroyImmediate(clone);
        }
        // Guns built into a character's model come with the character.
        if (model == "ModelAvailable")
            continue;
        platform::SceneObject* gun = Loader::LoadTemplateObject("Weapons/" + model + "_Prefab");
        ASSERT_NE(gun, nullptr);
        // Marker names start with the model's name, not the entry's: model AK47 needs a child
        // AK47Fire1_Dummy. Renaming a model means renaming its markers too.
        EXPECT_NE(gun->FindChild(model + "Fire1_Dummy"), nullptr);
        if (shell != "None")
        {
            // The casing port is required only of guns that throw out casings.
            EXPECT_NE(gun->FindChild(model + "Shell1_Dummy"), nullptr);
        }
        platform::DestroyImmediate(gun);
    }
    // The pistol upgrade uses the model that takes the pistol's pose.
    EXPECT_EQ(Data::Shared->At("Weapons").d()->At("Magnum").d()->At("Prefab").s(), "Magnum");
    // The hand grenade needs an entry in two sections, one for throwing it and one for its flight.
    EXPECT_TRUE(Data::Shared->At("Explosives").d()->Contains("Grenade"));
    EXPECT_TRUE(projectiles.Contains("Grenade"));
}
