// Which element a pointer hits: topmost first, through inactive and disabled elements.
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/ui/UiTestScene.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
using drovik::test::UiTestScene;
using platform::SceneObject;

// Keeps the order of the input, so a comparison with the result checks the stacking order as well
// as which objects were hit.
std::vector<std::string> Names(const std::vector<SceneObject*>& anObjects)
{
    std::vector<std::string> names;
    for (const SceneObject* o : anObjects)
        names.push_back(o->name);
    return names;
}

// Back (a big panel), Front (a later sibling overlapping it) with a child Badge; all meet at (150, 150).
class HitTest : public ::testing::Test
{
protected:
    // Offsets count from the parent's lower left corner. On screen Back covers 0 to 400 on both
    // axes, Front 100 to 300, and Badge 100 + 20 = 120 to 180. The probe points in the tests rely
    // on these ranges.
    HitTest()
    {
        back = scene.AddImage("Back", 0, 0, 400, 400);
        front = scene.AddImage("Front", 100, 100, 200, 200);
        badge = scene.AddImage("Badge", 20, 20, 60, 60, front);
    }
    std::vector<std::string> At(float anX, float aY)
    {
        // The query is static and takes a screen position, so these tests need neither a mouse
        // event nor a frame step.
        return Names(platform::EventSystem::RaycastAll({anX, aY}));
    }
    UiTestScene scene;
    SceneObject* back;
    SceneObject* front;
    SceneObject* badge;
};

TEST_F(HitTest, LaterInTheHierarchyIsOnTop)
{
    EXPECT_EQ(At(150, 150), (std::vector<std::string>{"Badge", "Front", "Back"}));
    EXPECT_EQ(At(250, 250), (std::vector<std::string>{"Front", "Back"}));
    // Only Back reaches this point, since Front starts at 100.
    EXPECT_EQ(At(50, 50), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(At(500, 500).empty());
    // Minimum edges inside, maximum edges outside.
    EXPECT_EQ(At(100, 100), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(At(300, 300), (std::vector<std::string>{"Back"}));
}

TEST_F(HitTest, LeavesOutWhatIsNotThere)
{
    // One way of taking something out of the hit list, with the names still expected at (150,
    // 150), topmost first.
    struct Case
    {
        const char* what;
        std::function<void()> hide;
        std::vector<std::string> expected;
    };
    // Deactivating Front takes its child Badge with it, but disabling only Front's Image leaves
    // Badge hittable. Zero scale also reaches the child, because Badge is placed through Front's
    // transform.
    const std::vector<Case> cases{
        {"inactive parent", [&] { front->SetActive(false); }, {"Back"}},
        {"inactive child", [&] { badge->SetActive(false); }, {"Front", "Back"}},
        {"disabled image",
         [&] { front->GetComponent<platform::Image>()->SetEnabled(false); },
         {"Badge", "Back"}},
        {"not a raycast target",
         [&] { badge->GetComponent<platform::Image>()->raycastTarget = false; },
         {"Front", "Back"}},
        {"disabled canvas", [&] { scene.canvas->SetEnabled(false); }, {}},
        {"zero scale", [&] { front->GetTransform()->localScale = platform::Vector3::zero; }, {"Back"}},
    };
    for (const Case& c : cases)
    {
        c.hide();
        EXPECT_EQ(At(150, 150), c.expected) << c.what;
        // Undo.
        front->SetActive(true);
        // Every change is undone whichever case ran, so each case starts from the full stack of
        // three. A new case needs its own undo here.
        badge->SetActive(true);
        front->GetComponent<platform::Image>()->SetEnabled(true);
        badge->GetComponent<platform::Image>()->raycastTarget = true;
        scene.canvas->SetEnabled(true);
        front->GetTransform()->localScale = platform::Vector3::one;
    }
}

TEST_F(HitTest, AHigherSortingOrderCanvasIsOnTopAndANestedDisabledCanvasHidesItsPart)
{
    SceneObject* overlayRoot = scene.world.Spawn("Overlay");
    // The canvas sits on a separate root, so its sorting order competes with that of the scene's
    // canvas.
    overlayRoot->AddComponent<platform::Canvas>()->sortingOrder = 5;
    scene.AddImage("Popup", 140, 140, 20, 20, overlayRoot);
    EXPECT_EQ(At(150, 150), (std::vector<std::string>{"Popup", "Badge", "Front", "Back"}));
    // The first canvas outranks the overlay now, although it comes earlier in the hierarchy.
    scene.canvas->sortingOrder = 10;
    EXPECT_EQ(At(150, 150), (std::vector<std::string>{"Badge", "Front", "Back", "Popup"}));

    // Front now carries a canvas of its own. Disabling it removes Front and Badge but leaves Back,
    // which belongs to the outer canvas.
    front->AddComponent<platform::Canvas>()->SetEnabled(false);
    EXPECT_EQ(At(150, 150), (std::vector<std::string>{"Back", "Popup"}));
}

TEST_F(HitTest, TheDrawListFollowsTheSameOrderInScreenPixels)
{
    // The draw list runs from back to front, the reverse of the raycast order, so what is painted
    // last is hit first.
    const std::vector<platform::UIDrawItem> items = platform::UISystem::Get().CollectDrawList();
    // An assertion that stops the test, because the lines below index up to items[2].
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic->GetSceneObject(), back);
    EXPECT_EQ(items[1].graphic->GetSceneObject(), front);
    EXPECT_EQ(items[2].graphic->GetSceneObject(), badge);
    // The badge sits at 20, 20 inside Front at 100, 100.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const platform::UIVertex& v : items[2].mesh.vertices)
    {
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_FLOAT_EQ(minX, 120.0f);
    EXPECT_FLOAT_EQ(minY, 120.0f);
    EXPECT_FLOAT_EQ(maxX, 180.0f);
    EXPECT_FLOAT_EQ(maxY, 180.0f);
    // Two triangles of three indices each make up the plain rectangle.
    EXPECT_EQ(items[2].mesh.indices.size(), 6u);
}

} // namespace
