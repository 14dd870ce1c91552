// Anchoring, pivots and the canvas's screen scaling.
#include "platform/ui/RectTransform.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace
{
using platform::Rect;
using platform::RectTransform;
using platform::Vector2;

// One placement to check. The cases fill the fields by position, so their order matters. Tests
// that build a Layout directly leave expected empty, because MakeChild does not read it.
struct Layout
{
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected; // world rectangle inside a 400 x 300 parent centred on the origin
};

class Anchoring : public ::testing::TestWithParam<Layout>
{
protected:
    // The anchors, pivot and position keep their defaults, which centre the parent on the origin:
    // 400 x 300 spans -200 to 200 by -150 to 150.
    RectTransform* MakeParent(Vector2 aSize)
    {
        platform::SceneObject* parent = world.Spawn("Parent");
        auto* rect = parent->AddComponent<RectTransform>();
        rect->sizeDelta = aSize;
        return rect;
    }
    RectTransform* MakeChild(RectTransform* aParent, const Layout& aLayout)
    {
        platform::SceneObject* child = world.Spawn("Child");
        child->SetParent(aParent->GetSceneObject(), false);
        auto* rect = child->AddComponent<RectTransform>();
        rect->anchorMin = aLayout.anchorMin;
        rect->anchorMax = aLayout.anchorMax;
        rect->pivot = aLayout.pivot;
        rect->anchoredPosition = aLayout.anchoredPosition;
        rect->sizeDelta = aLayout.sizeDelta;
        return rect;
    }
    drovik::test::TestWorld world;
};

// Compares with a small tolerance, since scaling and rotation leave rounding errors that an exact
// comparison would trip over.
void ExpectRect(const Rect& anActual, const Rect& anExpected)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-3f);
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-3f);
    EXPECT_NEAR(anActual.width, anExpected.width, 1e-3f);
    EXPECT_NEAR(anActual.height, anExpected.height, 1e-3f);
}

TEST_P(Anchoring, PlacesTheRectangleInsideItsParent)
{
    const Layout& layout = GetParam();
    RectTransform* child = MakeChild(MakeParent({400.0f, 300.0f}), layout);
    // For RightColumnOffset the anchors sit at x = 200 and span the full height. The size is 0 +
    // 50 by 300 - 100 = 200, and the pivot lands at (200 - 60, 0 + 10) = (140, 10). Half the
    // height below that gives the corner (140, -90).
    ExpectRect(child->GetWorldRect(), layout.expected);
}

TEST_P(Anchoring, KeepsItsPlaceAgainstTheAnchorsWhenTheParentGrows)
{
    // Twice the parent: every anchor reference point doubles, offsets and fixed sizes stay.
    const Layout& layout = GetParam();
    RectTransform* parent = MakeParent({400.0f, 300.0f});
    RectTransform* child = MakeChild(parent, layout);
    // Asks for the rectangle once at the old size, so a result kept from before the parent grew
    // would make the last comparison fail.
    child->GetWorldRect();
    parent->sizeDelta = {800.0f, 600.0f};

    // The size is the part of the parent between the anchors plus sizeDelta. With both anchors at
    // the same point only sizeDelta remains, which is why such sizes do not grow.
    const Vector2 size =
        Vector2::Scale({800.0f, 600.0f}, layout.anchorMax - layout.anchorMin) + layout.sizeDelta;
    // The doubled parent is still centred on the origin, so its lower left corner is at (-400,
    // -300), and the anchor fractions are measured from there.
    const Vector2 low = Vector2(-400.0f, -300.0f) + Vector2::Scale({800.0f, 600.0f}, layout.anchorMin);
    const Vector2 high = Vector2(-400.0f, -300.0f) + Vector2::Scale({800.0f, 600.0f}, layout.anchorMax);
    // The pivot picks a point between the two anchors, and anchoredPosition is added to it. For
    // RightColumnOffset that is (400 - 60, 0 + 10) = (340, 10).
    const Vector2 pivotAt = low + Vector2::Scale(high - low, layout.pivot) + layout.anchoredPosition;
    // Steps back from the pivot to the lower left corner: with a height of 500 and a pivot of one
    // half, y = 10 - 250 = -240.
    const Vector2 origin = pivotAt - Vector2::Scale(size, layout.pivot);
    ExpectRect(child->GetWorldRect(), Rect(origin, size));
    EXPECT_EQ(child->GetAnchoredPosition(), layout.anchoredPosition);
}

// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Anchoring,
    ::testing::Values(
        Layout{
            "Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, Rect(-50, -25, 100, 50)},
        Layout{"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, Rect(-190, -130, 100, 50)},
        Layout{"TopRight", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, Rect(155, 105, 40, 40)},
        Layout{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, Rect(-190, -140, 380, 280)},
        Layout{"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, Rect(-200, 120, 400, 30)},
        Layout{"PivotBottomRight",
               {0.5f, 0.5f},
               {0.5f, 0.5f},
               {1, 0},
               {0, 0},
               {100, 100},
               Rect(-100, 0, 100, 100)},
        Layout{
            "RightColumnOffset", {1, 0}, {1, 1}, {0, 0.5f}, {-60, 10}, {50, -100}, Rect(140, -90, 50, 200)}),
    [](const auto& anInfo) { return std::string(anInfo.param.name); });

// Uses the parameterised fixture through TEST_F, so it runs once and must not call GetParam.
TEST_F(Anchoring, ScaleAndRotationOfTheTransformApplyAroundThePivot)
{
    RectTransform* child =
        MakeChild(MakeParent({400.0f, 300.0f}), {"", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {}});
    // The pivot is the bottom left corner at (-190, -130). Doubling the scale therefore leaves
    // that corner in place and only the size grows, to 200 x 100.
    child->GetTransform()->localScale = {2.0f, 2.0f, 1.0f};
    ExpectRect(child->GetWorldRect(), Rect(-190, -130, 200, 100));
    // The scale is put back first so that the next check sees the rotation alone.
    child->GetTransform()->localScale = platform::Vector3::one;
    child->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // A quarter turn about the pivot (the bottom left corner) swings the rectangle to its left.
    ExpectRect(child->GetWorldRect(), Rect(-240, -130, 50, 100));
}

TEST_F(Anchoring, TheTransformAndTheAnchoredPositionFollowEachOther)
{
    RectTransform* child =
        MakeChild(MakeParent({400.0f, 300.0f}), {"", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {}});
    // The position is that of the pivot: the parent's top right corner (200, 150) plus the offset
    // (-5, -5).
    EXPECT_EQ(child->GetPosition(), platform::Vector3(195.0f, 145.0f, 0.0f));
    // Moving the Transform (as code that knows no rectangles does) moves the anchored position.
    child->GetTransform()->localPosition = {100.0f, 100.0f, 0.0f};
    // Measured from the anchor at (200, 150): 100 - 200 = -100 and 100 - 150 = -50.
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2(-100.0f, -50.0f));
    // Writing the anchored position moves the Transform.
    child->SetAnchoredPosition({-10.0f, -20.0f});
    EXPECT_EQ(child->GetTransform()->localPosition, platform::Vector3(190.0f, 130.0f, 0.0f));
    // SetPosition has to keep the two in step as well: the origin lies (-200, -150) from the
    // anchor.
    child->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2(-200.0f, -150.0f));
}

TEST_F(Anchoring, SetSizeKeepsTheAnchors)
{
    RectTransform* child =
        MakeChild(MakeParent({400.0f, 300.0f}), {"", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 30}, {}});
    // The anchors span the parent's width but have no height between them, so the width is 400 -
    // 40 = 360 while the height is just the 30 of sizeDelta.
    EXPECT_EQ(child->GetSize(), Vector2(360.0f, 30.0f));
    child->SetSize({100.0f, 60.0f});
    // SetSize takes the anchor span off the wanted size: 100 - 400 = -300 across, and 60 - 0 = 60
    // upwards.
    EXPECT_EQ(child->sizeDelta, Vector2(-300.0f, 60.0f));
    EXPECT_EQ(child->GetSize(), Vector2(100.0f, 60.0f));
}

// A screen size and the scale expected for it against the 1280 x 720 reference. A match of 0
// follows the width, 1 follows the height, and values between blend the two.
struct ScreenCase
{
    int width, height;
    float match;
    float scale;
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase>
{
protected:
    drovik::test::TestWorld world;
};

TEST_P(CanvasScaling, StretchesTheReferenceResolutionToTheScreen)
{
    const ScreenCase& c = GetParam();
    platform::Screen::SetSize(c.width, c.height);
    platform::SceneObject* root = world.Spawn("Canvas");
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = c.match;
    // The 1280 x 1440 cases tell the modes apart: the width ratio is 1 and the height ratio 2, so
    // match 0 gives 1, match 1 gives 2, and one half gives the square root of 2.
    EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4f);

    // The canvas covers the screen; a full-stretch child too, and a corner child keeps its canvas-unit
    // offset.
    auto* rootRect = root->GetComponent<RectTransform>();
    // The test adds no RectTransform to the root itself; it comes with the canvas. The rectangle
    // starts at the origin, not centred on it.
    ExpectRect(rootRect->GetWorldRect(),
               Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)));
    platform::SceneObject* corner = world.Spawn("Corner");
    corner->SetParent(root, false);
    auto* rect = corner->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vector2(1.0f, 0.0f);
    rect->anchoredPosition = {-10.0f, 10.0f};
    rect->sizeDelta = {100.0f, 50.0f};
    // The right edge stays 10 canvas units from the side, so the left edge is 10 + 100 = 110 units
    // in. At 2560 x 1440 the scale is 2, which gives x = 2560 - 220 = 2340, y = 20 and a size of
    // 200 x 100.
    ExpectRect(rect->GetWorldRect(), Rect(static_cast<float>(c.width) - 110.0f * c.scale, 10.0f * c.scale,
                                          100.0f * c.scale, 50.0f * c.scale));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(ScreenCase{1280, 720, 0.5f, 1.0f}, ScreenCase{2560, 1440, 0.5f, 2.0f},
                      ScreenCase{1280, 1440, 0.0f, 1.0f}, ScreenCase{1280, 1440, 1.0f, 2.0f},
                      ScreenCase{1280, 1440, 0.5f, 1.41421356f}, ScreenCase{640, 360, 0.5f, 0.5f}));

TEST_F(CanvasScaling, FollowsTheScreenWhenItChangesSize)
{
    platform::SceneObject* root = world.Spawn("Canvas");
    // The reference resolution keeps its default, as a child stretched over the whole canvas
    // covers the screen at any scale.
    root->AddComponent<platform::Canvas>();
    platform::SceneObject* child = world.Spawn("Full");
    child->SetParent(root, false);
    auto* rect = child->AddComponent<RectTransform>();
    rect->anchorMin = Vector2::zero;
    rect->anchorMax = Vector2::one;
    rect->sizeDelta = Vector2::zero;
    // Settles the layout at the starting size, so that the second step has to notice the change.
    world.Step();
    platform::Screen::SetSize(1920, 1080);
    world.Step();
    ExpectRect(rect->GetWorldRect(), Rect(0, 0, 1920, 1080));
    // Checks the Transform itself and not just the computed rectangle: with its pivot in the
    // middle, the child sits at 1920 / 2 = 960.
    EXPECT_NEAR(child->GetTransform()->GetPosition().x, 960.0f, 1e-3f);
}

} // namespace
