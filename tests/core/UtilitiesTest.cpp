/*
 * Exercises the game's static helpers: hierarchy searches, number and time formatting, view
 * checks, asset loading, quality and full-screen settings, and link scripts. Tests that need a
 * scene build a small one in the fixture's world, call a helper and compare the returned pointer,
 * text or changed component. Several helpers read static state instead of arguments, such as the
 * active camera, the chosen quality, the platform or the link switch, so a test sets that state
 * before the call. Loader tests likewise choose a content folder before they ask for an asset.
 */
#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameErrors.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/LoaderScript.h"
#include "core/Options.h"
#include "core/SceneObjectExtensions.h"
#include "core/TransformExtensions.h"
#include "core/XLocalization.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <variant>
#include <vector>

using platform::SceneObject;
using platform::Vector3;

class UtilitiesTest : public core_test::CoreTest
{
protected:
    // Attaches a freshly spawned object as the newest child of its parent. The order of calls is
    // therefore the order of siblings, which the search tests rely on when they expect a later
    // child to win.
    SceneObject* Child(SceneObject* aParent, const std::string& aName)
    {
        SceneObject* child = world.Spawn(aName);
        child->SetParent(aParent, false);
        return child;
    }
};

// Gun starts with Muzzle, then Barrel, which holds Tip, which holds another Muzzle. The results
// pin down which of several equal names is returned.
TEST_F(UtilitiesTest, FindChildSearchesLaterChildrenAndDeeperMatchesFirst)
{
    SceneObject* gun = world.Spawn("Gun");
    SceneObject* directMuzzle = Child(gun, "Muzzle");
    SceneObject* barrel = Child(gun, "Barrel");
    SceneObject* deepMuzzle = Child(Child(barrel, "Tip"), "Muzzle");
    // The direct Muzzle comes first among the children, yet the result comes from Barrel's branch:
    // a match in a later child's branch replaces one found earlier, even when it lies deeper.
    EXPECT_EQ(GenericFunctionsScript::FindChild(gun, "Muzzle"), deepMuzzle);
    // Inside one branch, a deeper match wins over the child itself.
    SceneObject* tipMuzzle = Child(barrel, "Muzzle");
    Child(tipMuzzle, "Muzzle");
    // The new Muzzle follows Tip under Barrel, so its branch beats Tip's, and within that branch
    // its own child Muzzle beats it.
    EXPECT_EQ(GenericFunctionsScript::FindChild(gun, "Muzzle"), tipMuzzle->GetChild(0));
    // The object the search starts from is not a candidate, even when its name matches.
    EXPECT_EQ(GenericFunctionsScript::FindChild(gun, "Gun"), nullptr);
    EXPECT_EQ(GenericFunctionsScript::FindChild(gun, ""), nullptr);
    EXPECT_EQ(GenericFunctionsScript::FindChild(nullptr, "Muzzle"), nullptr);
    // Names are compared with case, so "muzzle" does not find "Muzzle".
    EXPECT_EQ(GenericFunctionsScript::FindChild(gun, "muzzle"), nullptr);

    // Only direct children, the last one first.
    SceneObject* secondDirect = Child(gun, "Muzzle");
    // Gun's direct children are now Muzzle, Barrel, Muzzle, and the third is expected.
    EXPECT_EQ(GenericFunctionsScript::FindChildSimple(gun, "Muzzle"), secondDirect);
    EXPECT_NE(GenericFunctionsScript::FindChildSimple(gun, "Muzzle"), directMuzzle);
    // Tip is a grandchild, out of reach for the simple search.
    EXPECT_EQ(GenericFunctionsScript::FindChildSimple(gun, "Tip"), nullptr);
}

TEST_F(UtilitiesTest, TopParentClimbsOnlyThroughTheSameLayer)
{
    SceneObject* root = world.Spawn("Root");
    root->layer = 0;
    SceneObject* vehicle = Child(root, "Vehicle");
    vehicle->layer = 15;
    SceneObject* body = Child(vehicle, "Body");
    body->layer = 15;
    SceneObject* wheel = Child(body, "Wheel");
    wheel->layer = 15;
    // From the wheel the climb passes the body to the vehicle and stops there, because the root
    // above is on layer 0.
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(wheel, 15), vehicle);
    // An object that is not on the layer itself, and has no parent to climb to, comes back
    // unchanged rather than as null.
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(root, 15), root);
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(vehicle, 15), vehicle);

    // A chain longer than fifteen stops where it got to.
    SceneObject* top = world.Spawn("Top");
    top->layer = 15;
    SceneObject* link = top;
    std::vector<SceneObject*> chain{top};
    for (int i = 0; i < 20; ++i)
    {
        link = Child(link, "Link");
        link->layer = 15;
        chain.push_back(link);
    }
    // The chain has 21 entries, top at index 0 and the last link at index 20. Fifteen steps up
    // from 20 end at index 5, which is 21 - 16.
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(chain.back(), 15),
              chain[chain.size() - 16]);
}

TEST_F(UtilitiesTest, TimesAndNumbersAsText)
{
    struct TimeCase
    {
        int milliseconds;
        const char* text;
    };
    // Integer arguments are milliseconds. Fractions of a second are dropped: 75400 ms is 75 whole
    // seconds, so 1:15. The minutes have one digit, so 600000 ms, which would be 10:00, is held at
    // 9:59, and negative times are held at 0:00.
    for (const TimeCase& c :
         {TimeCase{0, "0:00"}, TimeCase{999, "0:00"}, TimeCase{75400, "1:15"}, TimeCase{599999, "9:59"},
          TimeCase{600000, "9:59"}, TimeCase{3600000, "9:59"}, TimeCase{-5000, "0:00"}})
        EXPECT_EQ(GenericFunctionsScript::ConvertTimeToStringMSS(c.milliseconds), c.text) << c.milliseconds;
    struct SecondsCase
    {
        float seconds;
        const char* text;
    };
    // Float arguments select the overload that takes seconds, with the same limits. 1e9 seconds
    // would overflow an int once turned into milliseconds, so the limit has to hold before such a
    // conversion. NaN compares false with everything and needs to end at 0:00 explicitly.
    for (const SecondsCase& c :
         {SecondsCase{9.99f, "0:09"}, SecondsCase{61.0f, "1:01"}, SecondsCase{1e9f, "9:59"},
          SecondsCase{-1.0f, "0:00"}, SecondsCase{std::numeric_limits<float>::quiet_NaN(), "0:00"}})
        EXPECT_EQ(GenericFunctionsScript::ConvertTimeToStringMSS(c.seconds), c.text) << c.seconds;

    struct NumberCase
    {
        int value;
        const char* separator;
        const char* text;
    };
    // Groups of three are counted from the right and the sign is not a digit, so -100 gets no
    // separator after its minus. The smallest int is included because its magnitude, 2147483648,
    // does not fit in an int and cannot be obtained by plain negation.
    for (const NumberCase& c :
         {NumberCase{1500, ",", "1,500"}, NumberCase{999, ",", "999"}, NumberCase{1000000, ",", "1,000,000"},
          NumberCase{-1234567, ".", "-1.234.567"}, NumberCase{0, ",", "0"}, NumberCase{-100, ",", "-100"},
          NumberCase{std::numeric_limits<int>::min(), " ", "-2 147 483 648"}})
        EXPECT_EQ(GenericFunctionsScript::AddSeparatorInInt(c.value, c.separator), c.text) << c.value;
}

TEST_F(UtilitiesTest, TheObjectBelowAPointIsFoundByARayDown)
{
    SceneObject* ground = world.Spawn("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    // One unit thick and centred at y = -0.5, the box has its top face exactly at y = 0. It
    // reaches 20 units from the centre along x and z.
    ground->AddComponent<platform::BoxCollider>()->SetSize({40, 1, 40});
    world.Step();
    // Standing exactly on the surface still counts.
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({0, 0, 0}), ground->GetTransform());
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({5, 99, 5}), ground->GetTransform());
    // The ray has a limited reach: a hit from 99 units up and a miss from 150 put the limit
    // between the two.
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({5, 150, 5}), nullptr);
    // At x = 100 the point is beyond the ground's edge at x = 20, so there is nothing underneath
    // to hit.
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({100, 1, 0}), nullptr);
}

TEST_F(UtilitiesTest, ClassesByName)
{
    // Types are compared by address, so the lookup must return the class's own static type object
    // and not an equal copy.
    EXPECT_EQ(GenericFunctionsScript::GetType("LoaderScript"), &LoaderScript::StaticType());
    EXPECT_EQ(GenericFunctionsScript::GetType("NoSuchClass"), nullptr);
}

TEST_F(UtilitiesTest, HierarchyOperations)
{
    SceneObject* model = world.Spawn("Model");
    model->GetTransform()->SetPosition({10, 0, 0});
    SceneObject* body = Child(model, "Body");
    body->AddComponent<platform::MeshFilter>();
    body->GetTransform()->localPosition = {0, 1, 0};
    SceneObject* hidden = Child(body, "Hidden");
    hidden->AddComponent<platform::MeshFilter>();
    // Being inactive separates the helpers: the layer change must still reach this object, while
    // the later detaching of active mesh pieces must pass it over.
    hidden->SetActive(false);
    SceneObject* bone = Child(model, "Bone");
    auto* particles = Child(bone, "Sparks")->AddComponent<platform::ParticleSystem>();
    auto* sound = bone->AddComponent<platform::AudioSource>();

    SceneObjectExtensions::SetLayerRecursively(model, 14);
    EXPECT_EQ(hidden->layer, 14);
    EXPECT_EQ(particles->GetSceneObject()->layer, 14);

    SceneObjectExtensions::SetEmissionInChildren(model, false);
    EXPECT_FALSE(particles->emissionEnabled);
    SceneObjectExtensions::EmitInChildren(model, 5);
    // Emission was switched off just before, yet exactly five particles exist: an explicit burst
    // does not depend on the emission switch.
    EXPECT_EQ(particles->ParticleCount(), 5);
    SceneObjectExtensions::PlayInChildren(model);
    EXPECT_TRUE(particles->IsPlaying());
    SceneObjectExtensions::StopInChildren(model);
    EXPECT_FALSE(particles->IsPlaying());
    SceneObjectExtensions::SetAudioSourcesInChildren(model, false);
    EXPECT_FALSE(sound->IsEnabled());

    // Only the active mesh pieces leave; the root without a mesh stays where it is.
    const std::vector<SceneObject*> detached = SceneObjectExtensions::UnparentChildren(model, true);
    // Hidden is inactive, and Model, Bone and Sparks have no mesh filter, which leaves Body alone.
    EXPECT_EQ(detached, std::vector<SceneObject*>{body});
    EXPECT_EQ(body->GetParent(), nullptr);
    // Detaching keeps the world position: the parent's (10, 0, 0) plus the local (0, 1, 0) gives
    // (10, 1, 0).
    EXPECT_EQ(body->GetTransform()->GetPosition(), Vector3(10, 1, 0));
    EXPECT_EQ(hidden->GetParent(), body);
    // Without the flag, the mesh and active conditions do not apply and the root is in the result
    // too, listed parent before child. Body and Hidden are absent because they already left this
    // hierarchy.
    EXPECT_EQ(SceneObjectExtensions::UnparentChildren(model),
              (std::vector<SceneObject*>{model, bone, particles->GetSceneObject()}));

    SceneObject* holder = world.Spawn("Holder");
    holder->GetTransform()->SetPosition({1, 2, 3});
    holder->GetTransform()->localScale = {2, 2, 2};
    model->GetTransform()->localScale = {3, 3, 3};
    // Model arrives with its own position and a scale of 3, and both local values must be
    // overwritten. With a local position of zero it lands on the holder's (1, 2, 3), whatever the
    // holder's scale.
    TransformExtensions::ResetToParent(model->GetTransform(), holder->GetTransform());
    EXPECT_EQ(model->GetParent(), holder);
    EXPECT_EQ(model->GetTransform()->localPosition, Vector3::zero);
    EXPECT_EQ(model->GetTransform()->localScale, Vector3::one);
    EXPECT_EQ(model->GetTransform()->GetPosition(), Vector3(1, 2, 3));
}

TEST_F(UtilitiesTest, InViewMeansOnScreenAndInFrontOfTheActiveCamera)
{
    SceneObject* target = world.Spawn("Target");
    EXPECT_FALSE(SceneObjectExtensions::IsInView(target)); // no camera

    SceneObject* cameraObject = world.Spawn("Camera");
    cameraObject->AddComponent<platform::Camera>();
    // The view check takes no camera argument and reads this static, so the same target can be in
    // view only after it is set.
    CameraManager::activeCamera = cameraObject;
    struct Case
    {
        Vector3 position;
        bool inView;
    };
    // Straight behind the camera the projection lands mid-screen, yet it is not in view.
    for (const Case& c : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{100, 0, 10}, false},
                          Case{{0, -30, 10}, false}, Case{{2, 1, 20}, true}})
    {
        target->GetTransform()->SetPosition(c.position);
        EXPECT_EQ(SceneObjectExtensions::IsInView(target), c.inView)
            << c.position.x << " " << c.position.y << " " << c.position.z;
    }
}

TEST_F(UtilitiesTest, TemplatesLoadAsNewNamedClones)
{
    core_test::TempContent content;
    content.Write("Prefabs/Effects/LandSmoke_Prefab.json",
                  R"({"name": "Smoke", "children": [{"name": "Puff"}]})");
    // The template file is written before the world is pointed at its folder, and both come before
    // the first load.
    world.UseContent(content.Folder());
    SceneObject* first = Loader::LoadTemplateObject("Effects/LandSmoke_Prefab");
    SceneObject* second = Loader::LoadTemplateObject("Effects/LandSmoke_Prefab");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The clone is named after the last part of its path, not after the "Smoke" stored in the
    // file.
    EXPECT_EQ(first->name, "LandSmoke_Prefab");
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(first->ChildCount(), 1);
    EXPECT_EQ(Loader::LoadTemplateObject("Effects/Missing_Prefab"), nullptr);
    EXPECT_FALSE(Loader::LoadTextFile("Nope.txt").has_value());
}

TEST_F(UtilitiesTest, EachKindLoadsFromItsOwnFolder)
{
    world.UseRealContent();
    // Typed loaders take paths relative to their kind's folder, so this one reads from Materials.
    // Text files are the exception and are named from the content root, with their extension.
    EXPECT_NE(Loader::LoadMaterial("World/Skybox_Material"), nullptr);
    EXPECT_NE(Loader::LoadTexture("World/SkyboxDay_Texture"), nullptr);
    EXPECT_NE(Loader::LoadAudio("Music/EndGame_MSC"), nullptr);
    EXPECT_NE(Loader::LoadPhysicMaterial("ObjectPhysics_Material"), nullptr);
    EXPECT_TRUE(Loader::LoadTextFile("Settings/Globals.txt").has_value());
    // A path of another kind's folder finds nothing.
    EXPECT_EQ(Loader::LoadAudio("World/SkyboxDay_Texture"), nullptr);
}

TEST_F(UtilitiesTest, AnyAssetLoadsByItsFullPath)
{
    world.UseRealContent();
    const Loader::Asset material = Loader::LoadObject("Materials/World/Skybox_Material");
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<platform::Material>>(material));
    // The pointers are equal, not just the contents: both routes share one material, so a change
    // made through one shows through the other.
    EXPECT_EQ(std::get<std::shared_ptr<platform::Material>>(material),
              Loader::LoadMaterial("World/Skybox_Material"));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<platform::Texture2D>>(
        Loader::LoadObject("Textures/World/SkyboxDay_Texture")));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const platform::AudioClip>>(
        Loader::LoadObject("Audio/Music/EndGame_MSC")));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const platform::PhysicMaterial>>(
        Loader::LoadObject("PhysicMaterials/ObjectPhysics_Material")));
    const Loader::Asset text = Loader::LoadObject("Settings/Globals.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(text));
    // The typed loader returns an optional, so this comparison also fails if that optional is
    // empty.
    EXPECT_EQ(std::get<std::string>(text), Loader::LoadTextFile("Settings/Globals.txt"));
    // A template is its stored prototype: nothing enters the scene.
    const std::size_t roots = world.GetEngine().Roots().size();
    const Loader::Asset smoke = Loader::LoadObject("Prefabs/Cameras/DefaultCameraLQ");
    ASSERT_TRUE(std::holds_alternative<const SceneObject*>(smoke));
    // The variant holds a plain pointer to the stored prototype, unlike LoadTemplateObject, which
    // returns a fresh clone on each call. The const guards the prototype from edits that later
    // clones would inherit.
    EXPECT_EQ(std::get<const SceneObject*>(smoke), platform::Templates::Get("Cameras/DefaultCameraLQ"));
    EXPECT_EQ(world.GetEngine().Roots().size(), roots);
    // Missing assets, and an asset under another kind's folder, are none.
    for (const char* missing :
         {"Prefabs/Effects/Missing_Prefab", "Audio/World/SkyboxDay_Texture", "Nope.txt", "Materials/Nothing"})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(Loader::LoadObject(missing))) << missing;
}

TEST_F(UtilitiesTest, QualityByNameAndFullScreen)
{
    world.UseRealContent();
    struct Case
    {
        const char* quality;
        const char* platform;
        const char* level;
    };
    // On PC the quality name is also the level name, while on web "Simple" selects the separate
    // level "WebGLSimple".
    for (const Case& c : {Case{"Fastest", "PC", "Fastest"}, Case{"Fantastic", "PC", "Fantastic"},
                          Case{"Simple", "web", "WebGLSimple"}})
    {
        // The platform has to be set before SetVisuals, which picks the level from platform and
        // quality together.
        platform::Application::SetPlatform(c.platform, false);
        Data::quality = c.quality;
        Options::SetVisuals();
        EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), platform::QualitySettings::IndexOf(c.level));
        EXPECT_TRUE(world.Log().Contains(std::string("[Options] SetVisuals quality: ") + c.quality));
    }
    Data::quality = "Ultra";
    try
    {
        Options::SetVisuals();
        // Reached only when nothing was thrown. The try block is written out so that the catch can
        // check the message as well as the type.
        ADD_FAILURE() << "an unknown quality was set";
    }
    catch (const GameError& e)
    {
        EXPECT_STREQ(e.what(), "Unknown quality setting!");
    }

    // The last quality case left the platform on web, so the full-screen part starts by going back
    // to PC.
    platform::Application::SetPlatform("PC", false);
    Data::fullScreenWidth = 1920;
    Data::fullScreenHeight = 1080;
    Options::ToggleFullScreen();
    EXPECT_TRUE(platform::Screen::FullScreen());
    EXPECT_EQ(platform::Screen::Width(), 1920);
    Options::ToggleFullScreen();
    EXPECT_FALSE(platform::Screen::FullScreen());
}

TEST_F(UtilitiesTest, LinkScriptsQuoteTheAddress)
{
    struct Case
    {
        const char* address;
        const char* script;
    };
    // Each address must stay inside its double-quoted script string. A quote becomes \", so the
    // second case cannot close the call and start its own, and angle brackets become \x3C and
    // \x3E, so no closing script tag appears. The three bytes E2 80 A8 are the UTF-8 form of
    // U+2028, a line separator. That literal is split because the "e" of "end" would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        {"https://example.com/a?b=1", R"(window.open("https://example.com/a?b=1", "_blank"))"},
        {R"(x"); alert(1); (")", R"(window.open("x\"); alert(1); (\"", "_blank"))"},
        {R"(a\"b)", R"(window.open("a\\\"b", "_blank"))"},
        {"it's", R"(window.open("it\'s", "_blank"))"},
        {"line\nbreak\r", R"(window.open("line\nbreak\r", "_blank"))"},
        {"</script><script>", R"(window.open("\x3C/script\x3E\x3Cscript\x3E", "_blank"))"},
        {"tab\tnul", R"(window.open("tab\x09nul", "_blank"))"},
        {"sep\xE2\x80\xA8"
         "end",
         R"(window.open("sep\u2028end", "_blank"))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoaderScript::OpenWindowScript(c.address), c.script) << c.address;
}

TEST_F(UtilitiesTest, LinkButtonsOpenLocalizedAddressesOnlyWhenAllowed)
{
    world.UseRealContent();
    // The button's address comes from the localized texts, so the language is chosen before the
    // button is pressed.
    XLocalization::language("English (US)");
    SceneObject* object = world.Spawn("Loader");
    object->SetActive(false);
    auto* loader = object->AddComponent<LoaderScript>();
    // A button name leads to a localized address, then to OpenURL, which logs the script it
    // evaluates. The checks below follow that path through the log.
    loader->OnButton("BrandingButton");
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] OnButton received: BrandingButton"));
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] OpenURL called,  evaluate: "
                                     "window.open(\"https://velmora-games.example/\", \"_blank\")"));
    Data::clickLinks = false;
    loader->OpenURL("https://example.com");
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] OpenURL called. Globals ClickLinks was false!"));
    // The log still holds the first link's lines, so the search is for the end of the second
    // address with its closing quote, as the script would have printed it.
    EXPECT_FALSE(world.Log().Contains("example.com\""));
}
