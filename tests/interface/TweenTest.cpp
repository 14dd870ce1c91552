// The tween components: each kind at its duration, curves, play styles, restarts and timing rules.
#include "interface/XGradient.h"
#include "interface/XTweenAlpha.h"
#include "interface/XTweenBlink.h"
#include "interface/XTweenColor.h"
#include "interface/XTweenFOV.h"
#include "interface/XTweenPosition.h"
#include "interface/XTweenRotation.h"
#include "interface/XTweenScale.h"
#include "interface/XTweenSize.h"
#include "interface/XTweenTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
using platform::Color;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// A canvas with a 100 x 100 image "Target" (colour (1, 0.5, 0.25, 1)) and a child image; tweens are added
// to an inactive object, configured, and the object shown, as a scene file would have it.
class Tweens : public ::testing::Test
{
public:
    // Builds the tree the tests share. The child hangs under the target, so tweens that reach down
    // to children can be checked on it.
    Tweens()
    {
        canvas = world.Spawn("Canvas");
        canvas->AddComponent<platform::Canvas>();
        target = MakeImage("Target", canvas);
        child = MakeImage("Child", target);
    }
    SceneObject* MakeImage(const std::string& aName, SceneObject* aParent)
    {
        SceneObject* object = world.Spawn(aName);
        object->SetParent(aParent, false);
        object->AddComponent<platform::RectTransform>()->sizeDelta = {100.0f, 100.0f};
        object->AddComponent<platform::Image>()->color = Color(1.0f, 0.5f, 0.25f, 1.0f);
        return object;
    }
    // Switches the object off, adds and configures the tween, then puts the old active state back.
    // Enabling a tween applies its start value at once, so one configured on a shown object would
    // first act with its defaults. aConfigure has run by the time Add returns, so it may capture
    // locals by reference.
    template <class T> T* Add(SceneObject* anObject, const std::function<void(T&)>& aConfigure)
    {
        const bool active = anObject->ActiveSelf();
        anObject->SetActive(false);
        T* tween = anObject->AddComponent<T>();
        aConfigure(*tween);
        anObject->SetActive(active);
        return tween;
    }
    platform::Image* ImageOf(SceneObject* anObject) { return anObject->GetComponent<platform::Image>(); }
    // Takes the base class, so it serves any kind of tween. Disabling first turns the second call
    // into a real change of state, which is what rewinds the tween.
    static void Restart(XTweener& aTween)
    {
        aTween.SetEnabled(false);
        aTween.SetEnabled(true);
    }

    drovik::test::TestWorld world;
    SceneObject* canvas;
    SceneObject* target;
    SceneObject* child;
};

// One kind of tween: how to add it (from its start to its end value) and what the object shows at
// interpolation factor f.
struct Kind
{
    // Becomes part of the generated test name, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    // Sets up what the kind needs on the target, adds the tween and returns it as its base class.
    // It may point t.target at another object, which expect then reads.
    std::function<XTweener*(Tweens&)> add;
    // Called with factors 0, 0.25, 0.5 and 1. The tweens keep their default curve, so the expected
    // values are straight-line blends of start and end.
    std::function<void(Tweens&, float)> expect;
};

class EveryKind : public Tweens, public ::testing::WithParamInterface<Kind>
{
};

// Vectors get a tolerance of 0.01, as they hold pixels, units and degrees; colours below get
// 0.001, as their parts run from 0 to 1.
void ExpectNear(const Vector3& anActual, const Vector3& anExpected, const char* aWhat)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-2f) << aWhat;
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-2f) << aWhat;
    EXPECT_NEAR(anActual.z, anExpected.z, 1e-2f) << aWhat;
}

void ExpectNear(const Vector2& anActual, const Vector2& anExpected, const char* aWhat)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-2f) << aWhat;
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-2f) << aWhat;
}

void ExpectNear(const Color& anActual, const Color& anExpected, const char* aWhat)
{
    EXPECT_NEAR(anActual.r, anExpected.r, 1e-3f) << aWhat;
    EXPECT_NEAR(anActual.g, anExpected.g, 1e-3f) << aWhat;
    EXPECT_NEAR(anActual.b, anExpected.b, 1e-3f) << aWhat;
    EXPECT_NEAR(anActual.a, anExpected.a, 1e-3f) << aWhat;
}

// A local static is built on the first call, so the table is ready whenever the suite's
// instantiation asks for it, whatever the order in which globals are initialised.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds{
        {"Alpha",
         [](Tweens& t)
         {
             return t.Add<XTweenAlpha>(t.target,
                                       [](XTweenAlpha& x)
                                       {
                                           x.from = 1.0f;
                                           x.to = 0.0f;
                                       });
         },
         [](Tweens& t, float f)
         {
             // The alpha tween reaches down to child images too, so target and child must fade
             // together; red, green and blue stay as they were.
             for (SceneObject* o : {t.target, t.child})
             {
                 const Color c = o->GetComponent<platform::Image>()->color;
                 EXPECT_NEAR(c.a, 1.0f - f, 1e-3f);
                 ExpectNear(Color(c.r, c.g, c.b, 1.0f), Color(1.0f, 0.5f, 0.25f, 1.0f), "colour kept");
             }
         }},
        {"Color",
         [](Tweens& t)
         {
             // The image's own alpha of 0.5 must survive: the colour tween blends red, green and
             // blue and leaves out the alpha of 1 in from and 0.2 in to.
             t.target->GetComponent<platform::Image>()->color.a = 0.5f;
             return t.Add<XTweenColor>(t.target,
                                       [](XTweenColor& x)
                                       {
                                           x.from = Color::white;
                                           x.to = Color(0.0f, 0.0f, 1.0f, 0.2f);
                                       });
         },
         [](Tweens& t, float f)
         {
             const Color c = t.target->GetComponent<platform::Image>()->color;
             ExpectNear(c, Color(1.0f - f, 1.0f - f, 1.0f, 0.5f), "colour");
         }},
        {"FOV",
         [](Tweens& t)
         {
             // 70 differs from the tween's start of 60, so the check at factor 0 shows that
             // enabling wrote the start value.
             t.target->AddComponent<platform::Camera>()->fieldOfView = 70.0f;
             return t.Add<XTweenFOV>(t.target,
                                     [](XTweenFOV& x)
                                     {
                                         x.from = 60.0f;
                                         x.to = 30.0f;
                                     });
         },
         [](Tweens& t, float f)
         { EXPECT_NEAR(t.target->GetComponent<platform::Camera>()->fieldOfView, 60.0f - 30.0f * f, 1e-2f); }},
        {"Height",
         [](Tweens& t)
         {
             return t.Add<XTweenHeight>(t.target,
                                        [](XTweenHeight& x)
                                        {
                                            x.from = 100.0f;
                                            x.to = 40.0f;
                                        });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetComponent<platform::RectTransform>()->GetSize(),
                        Vector2(100.0f, 100.0f - 60.0f * f), "size");
         }},
        {"Width",
         [](Tweens& t)
         {
             return t.Add<XTweenWidth>(t.target,
                                       [](XTweenWidth& x)
                                       {
                                           x.from = 100.0f;
                                           x.to = 300.0f;
                                       });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetComponent<platform::RectTransform>()->GetSize(),
                        Vector2(100.0f + 200.0f * f, 100.0f), "size");
         }},
        {"Size",
         [](Tweens& t)
         {
             return t.Add<XTweenSize>(t.target,
                                      [](XTweenSize& x)
                                      {
                                          x.from = {100, 100};
                                          x.to = {50, 20};
                                      });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetComponent<platform::RectTransform>()->GetSize(),
                        Vector2(100.0f - 50.0f * f, 100.0f - 80.0f * f), "size");
         }},
        {"Position",
         [](Tweens& t)
         {
             return t.Add<XTweenPosition>(t.target,
                                          [](XTweenPosition& x)
                                          {
                                              x.from = {0, 0, 0};
                                              x.to = {200, -100, 0};
                                          });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetComponent<platform::RectTransform>()->GetAnchoredPosition(),
                        Vector2(200.0f * f, -100.0f * f), "anchored position");
             // The dump shows the world position: the canvas centre plus the offset.
             ExpectNear(t.target->GetTransform()->GetPosition(),
                        Vector3(640.0f + 200.0f * f, 360.0f - 100.0f * f, 0.0f), "world position");
         }},
        {"Rotation",
         [](Tweens& t) {
             // from is left alone and stands at no rotation, so halfway the angle is 45 degrees.
             return t.Add<XTweenRotation>(t.target, [](XTweenRotation& x) { x.to = {0, 0, 90}; });
         },
         [](Tweens& t, float f) {
             ExpectNear(t.target->GetTransform()->GetEulerAngles(), Vector3(0.0f, 0.0f, 90.0f * f), "euler");
         }},
        {"Scale",
         [](Tweens& t)
         {
             return t.Add<XTweenScale>(t.target,
                                       [](XTweenScale& x)
                                       {
                                           x.from = {1, 1, 1};
                                           x.to = {2, 3, 1};
                                       });
         },
         [](Tweens& t, float f) {
             ExpectNear(t.target->GetTransform()->localScale, Vector3(1.0f + f, 1.0f + 2.0f * f, 1.0f),
                        "scale");
         }},
        {"Transform",
         [](Tweens& t)
         {
             // The start is at (640 - 300, 360 - 200) = (340, 160) and the end at (940, 460),
             // hence the distances 600 and 300 below. The start keeps MakeImage's size of 100 x
             // 100.
             SceneObject* from = t.MakeImage("From", t.canvas);
             from->GetComponent<platform::RectTransform>()->SetAnchoredPosition({-300, -200});
             SceneObject* to = t.MakeImage("To", t.canvas);
             to->GetComponent<platform::RectTransform>()->SetAnchoredPosition({300, 100});
             to->GetComponent<platform::RectTransform>()->sizeDelta = {200, 50};
             to->GetTransform()->localScale = {2, 2, 1};
             return t.Add<XTweenTransform>(t.target,
                                           [from, to](XTweenTransform& x)
                                           {
                                               x.from = from;
                                               x.to = to;
                                           });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetTransform()->GetPosition(),
                        Vector3(340.0f + 600.0f * f, 160.0f + 300.0f * f, 0.0f), "position");
             ExpectNear(t.target->GetComponent<platform::RectTransform>()->GetSize(),
                        Vector2(100.0f + 100.0f * f, 100.0f - 50.0f * f), "size");
             ExpectNear(t.target->GetTransform()->localScale, Vector3(1.0f + f, 1.0f + f, 1.0f), "scale");
         }},
        {"TransformCamera",
         [](Tweens& t)
         {
             // The start camera's far plane is not set and counts as 1000, the default; the end
             // camera's is 500, so halfway the viewer has 750.
             SceneObject* from = t.world.Spawn("FromCamera");
             from->GetTransform()->localPosition = {0, 10, 0};
             auto* a = from->AddComponent<platform::Camera>();
             a->fieldOfView = 40.0f;
             a->backgroundColor = Color::black;
             SceneObject* to = t.world.Spawn("ToCamera");
             to->GetTransform()->localPosition = {100, 10, 50};
             auto* b = to->AddComponent<platform::Camera>();
             b->fieldOfView = 80.0f;
             b->farClipPlane = 500.0f;
             b->backgroundColor = Color::white;
             SceneObject* self = t.world.Spawn("Viewer");
             self->AddComponent<platform::Camera>();
             // The shared test and expect reach the object through t.target, so the viewer takes
             // the place of the image.
             t.target = self;
             return t.Add<XTweenTransformCamera>(self,
                                                 [from, to](XTweenTransformCamera& x)
                                                 {
                                                     x.from = from;
                                                     x.to = to;
                                                 });
         },
         [](Tweens& t, float f)
         {
             ExpectNear(t.target->GetTransform()->GetPosition(), Vector3(100.0f * f, 10.0f, 50.0f * f),
                        "position");
             const auto* camera = t.target->GetComponent<platform::Camera>();
             EXPECT_NEAR(camera->fieldOfView, 40.0f + 40.0f * f, 1e-2f);
             EXPECT_NEAR(camera->farClipPlane, 1000.0f - 500.0f * f, 1e-1f);
             ExpectNear(camera->backgroundColor, Color(f, f, f, 1.0f), "background");
         }},
    };
    return kinds;
}

// Takes each kind through start, middle, end and a restart. The duration is set after add has
// enabled the tween, which works because no frame has run yet.
TEST_P(EveryKind, ReachesItsEndValueAtItsDurationAndThenStops)
{
    XTweener* tween = GetParam().add(*this);
    tween->duration = 1.0f;
    // Enabling applies the start value at once.
    GetParam().expect(*this, 0.0f);
    world.Simulate(0.5f);
    GetParam().expect(*this, 0.5f);
    world.Simulate(0.5f);
    // Two spare frames make up for rounding in the summed frame times, which could leave the timer
    // just short of 1.
    world.Step(2);
    GetParam().expect(*this, 1.0f);
    EXPECT_FALSE(tween->IsEnabled());
    EXPECT_FALSE(tween->playing);
    EXPECT_FLOAT_EQ(tween->tweenTimer, 1.0f);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);

    // Restart by disabling and enabling: from the start again.
    Restart(*tween);
    GetParam().expect(*this, 0.0f);
    world.Simulate(0.25f);
    GetParam().expect(*this, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Tweens, EveryKind, ::testing::ValuesIn(Kinds()),
                         [](const auto& anInfo) { return std::string(anInfo.param.name); });

TEST_F(Tweens, TheCurveMapsProgressToTheFactor)
{
    auto* tween =
        Add<XTweenAlpha>(target,
                         [](XTweenAlpha& x)
                         {
                             // Two keys, (0, 0) and (1, 1), with flat tangents; the cubic between
                             // them is the smooth step used below.
                             x.animationCurve = XTweenCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); // ease in and out
                         });
    world.Simulate(0.25f);
    // Smooth step at a quarter: 3t^2 - 2t^3.
    EXPECT_NEAR(ImageOf(target)->color.a, 1.0f - 0.15625f, 1e-3f);
    // At three quarters the curve gives 3 * 0.5625 - 2 * 0.421875 = 0.84375. The alpha is 1 less
    // that, as the tween's default ends are 1 and 0.
    world.Simulate(0.5f);
    EXPECT_NEAR(ImageOf(target)->color.a, 1.0f - 0.84375f, 1e-3f);
    EXPECT_TRUE(tween->IsEnabled());
}

TEST_F(Tweens, PingPongTurnsAtTheEndRunsBackWaitsOutTheOvershootAndRunsForward)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) { x.playStyle = XTweener::Style::PingPong; });
    int frames = 0;
    // Steps a frame at a time to stop on the very frame of the turn; the cap keeps a tween that
    // does not turn from hanging the test.
    while (tween->reverse != -1 && frames < 100)
    {
        world.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(tween->reverse, -1);
    // At the turn the timer is set 0.01 below the duration. After another half second it stands at
    // 0.49, so the alpha is 1 - 0.49 = 0.51.
    EXPECT_NEAR(tween->tweenTimer, 0.99f, 1e-4f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.0f, 1e-3f);
    world.Simulate(0.5f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.51f, 0.02f); // on its way back
    while (tween->reverse != 1 && frames < 200)
    {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(tween->reverse, 1);
    EXPECT_LT(tween->tweenTimer, 0.0f); // the overshoot below 0 is waited out
    EXPECT_NEAR(ImageOf(target)->color.a, 1.0f, 1e-3f);
    world.Simulate(0.5f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.5f, 0.03f); // forward again
    EXPECT_TRUE(tween->IsEnabled());
}

TEST_F(Tweens, LoopStartsOverFromTheBeginning)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) { x.playStyle = XTweener::Style::Loop; });
    world.Simulate(0.9f);
    float previous = tween->tweenTimer;
    // Stops on the frame where the timer falls back, which is the moment of the wrap; about six
    // frames are left after 0.9 seconds, and ten are allowed.
    for (int frame = 0; frame < 10 && tween->tweenTimer >= previous; ++frame)
    {
        previous = tween->tweenTimer;
        world.Step();
    }
    // The timer restarts at exactly 0, so the overshoot past the duration is dropped and not
    // carried into the next round.
    EXPECT_FLOAT_EQ(tween->tweenTimer, 0.0f);
    world.Simulate(0.25f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.75f, 0.02f);
    EXPECT_TRUE(tween->IsEnabled());
}

TEST_F(Tweens, AZeroDurationAppliesItsEndValueEveryFrameAndNeverFinishes)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) { x.duration = 0.0f; });
    world.Step();
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 0.0f);
    // Changes the alpha behind the tween's back; the next frames must overwrite it, which shows
    // that the tween is still writing.
    ImageOf(target)->color.a = 0.7f;
    world.Step(10);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 0.0f);
    EXPECT_TRUE(tween->IsEnabled());
    EXPECT_TRUE(tween->playing);
}

TEST_F(Tweens, OnlyTweensThatIgnoreTheTimeScaleRunWhileItIsBelowOne)
{
    auto* frozen = Add<XTweenAlpha>(target, [](XTweenAlpha& x) { x.ignoreTimescale = false; });
    auto* running = Add<XTweenScale>(target, [](XTweenScale& x) { x.to = {2, 2, 2}; });
    platform::Time::SetTimeScale(0.5f);
    world.Simulate(0.5f);
    // Half speed does not mean half progress here: below a scale of 1 the tween stands still.
    EXPECT_FLOAT_EQ(frozen->tweenTimer, 0.0f);
    EXPECT_NEAR(running->tweenTimer, 0.5f, 1e-3f); // real time, at any scale
    platform::Time::SetTimeScale(0.0f);
    world.Simulate(0.25f);
    EXPECT_NEAR(running->tweenTimer, 0.75f, 1e-3f);
    platform::Time::SetTimeScale(1.0f);
    world.Simulate(0.25f);
    // Of the one second simulated, only the last quarter ran at full scale, and just that counts.
    EXPECT_NEAR(frozen->tweenTimer, 0.25f, 1e-3f);
}

TEST(TweenTiming, ALongFrameAdvancesATweenByAFifthOfASecondOnly)
{
    // Each frame of this world lasts one second. A tween takes at most 0.2 of it, so a scale going
    // from 1 to 2 stands at 1.2 after one frame.
    drovik::test::TestWorld world(1.0f);
    SceneObject* object = world.Spawn("Slow");
    object->SetActive(false);
    auto* tween = object->AddComponent<XTweenScale>();
    tween->to = {2, 2, 2};
    object->SetActive(true);
    world.Step();
    EXPECT_NEAR(tween->tweenTimer, 0.2f, 1e-5f);
    EXPECT_NEAR(object->GetTransform()->localScale->x, 1.2f, 1e-5f);
}

// The sign is turned round on the first run, and the delay then counts as 2 seconds. After a
// restart the timer starts at -2 and climbs; the start value holds until it passes 0.
TEST_F(Tweens, ANegativeStartDelayBecomesADelayAtStartAndStaysForRestarts)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) { x.startDelay = -2.0f; });
    world.Step();
    EXPECT_FLOAT_EQ(tween->startDelay, 2.0f);
    world.Simulate(1.9f);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 1.0f);
    // About 2.5 seconds in total, of which 2 are delay, so the fade is halfway.
    world.Simulate(0.6f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.5f, 0.05f);
    Restart(*tween);
    EXPECT_FLOAT_EQ(tween->tweenTimer, -2.0f);
    world.Simulate(1.5f);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 1.0f);
}

TEST_F(Tweens, AOnceTweenRunBackwardEndsAtItsDurationAndAnEnableReplaysItForward)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) {});
    world.Simulate(0.5f);
    tween->PlayReverse();
    world.Simulate(1.2f);
    EXPECT_FALSE(tween->IsEnabled());
    // Though the alpha is back at its start, the timer is set to the duration, as after a forward
    // run.
    EXPECT_FLOAT_EQ(tween->tweenTimer, tween->duration);
    EXPECT_NEAR(ImageOf(target)->color.a, 1.0f, 1e-3f);
    // Enabling sets the direction forward again, so the fade runs from 1 to 0 despite the earlier
    // PlayReverse.
    Restart(*tween);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 1.0f);
    world.Simulate(0.5f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.5f, 0.02f);
    world.Simulate(0.6f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.0f, 1e-3f);
}

TEST_F(Tweens, ARelativePositionTweenCountsFromWhereTheObjectStoodEachRestart)
{
    target->GetComponent<platform::RectTransform>()->SetAnchoredPosition({50, 50});
    auto* tween = Add<XTweenPosition>(target,
                                      [](XTweenPosition& x)
                                      {
                                          // from and to now count as offsets from the place where
                                          // the object stood: with (50, 50) the run goes from (50,
                                          // 30) to (50, 150).
                                          x.relativeToObject = true;
                                          x.from = {0, -20, 0};
                                          x.to = {0, 100, 0};
                                      });
    auto* rect = target->GetComponent<platform::RectTransform>();
    world.Simulate(1.2f);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(50, 150));
    Restart(*tween);
    // The restart keeps (50, 50) as its base, since nothing but the tween has moved the object.
    // Taking the current place as base would start at (50, 130) and move the object further with
    // each restart.
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(50, 30));
    world.Simulate(1.2f);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(50, 150));
    // Moved away by something else, it counts from the new place.
    rect->SetAnchoredPosition({0, 0});
    Restart(*tween);
    world.Simulate(1.2f);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(0, 100));
}

TEST_F(Tweens, SampleAndStopTakeTheTweenOutOfPlay)
{
    auto* tween = Add<XTweenAlpha>(target, [](XTweenAlpha& x) {});
    world.Step();
    // Sample sets the object to the value at factor 0.25 and ends play, so the time simulated next
    // changes nothing.
    tween->Sample(0.25f);
    EXPECT_FALSE(tween->playing);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 0.75f);
    world.Simulate(0.5f);
    EXPECT_FLOAT_EQ(ImageOf(target)->color.a, 0.75f);
    // Playing forward runs from where it stands to the end value.
    tween->PlayForward();
    world.Simulate(0.5f);
    // PlayForward goes from the current 0.75 to 0 over the full duration, so half a second in,
    // half of 0.75 is left: 0.375.
    EXPECT_NEAR(ImageOf(target)->color.a, 0.375f, 0.02f);
    tween->Stop();
    world.Simulate(0.5f);
    EXPECT_NEAR(ImageOf(target)->color.a, 0.375f, 0.02f);
}

// One blink setup: a negative count blinks without end, 0 ends without hiding at all. restsShown
// is the state after the end and is not looked at for an endless blink.
struct BlinkCase
{
    int count;
    bool deactivateWhenDone;
    bool restsShown;
};

class Blinks : public Tweens, public ::testing::WithParamInterface<BlinkCase>
{
};

TEST_P(Blinks, CountHidesAndThenRest)
{
    const BlinkCase c = GetParam();
    auto* tween = Add<XTweenBlink>(target,
                                   [&](XTweenBlink& x)
                                   {
                                       x.count = c.count;
                                       x.deactivateWhenDone = c.deactivateWhenDone;
                                   });
    platform::Image* image = ImageOf(target);
    // Shown 0.5 s, hidden 0.75 s, ...: after `count` hides the next switch ends the blink, shown (or left
    // hidden with deactivateWhenDone).
    int hides = 0;
    bool wasShown = image->IsEnabled();
    // Six seconds at 60 frames each. Two hides fall at 0.5 and 1.75 seconds and the blink ends at
    // 2.5, well inside that time; an endless one hides about every 1.25 seconds, five times in
    // all.
    for (int frame = 0; frame < 60 * 6; ++frame)
    {
        world.Step();
        // Counts the change from shown to hidden, so a hidden stretch of many frames adds one.
        if (wasShown && !image->IsEnabled())
            ++hides;
        wasShown = image->IsEnabled();
        EXPECT_EQ(ImageOf(child)->IsEnabled(), image->IsEnabled()) << "children follow";
    }
    if (c.count < 0)
    {
        EXPECT_GE(hides, 4);
        EXPECT_TRUE(tween->playing);
        return;
    }
    EXPECT_EQ(hides, c.count);
    EXPECT_FALSE(tween->playing);
    EXPECT_EQ(image->IsEnabled(), c.restsShown);
}

INSTANTIATE_TEST_SUITE_P(Tweens, Blinks,
                         ::testing::Values(BlinkCase{2, false, true}, BlinkCase{2, true, false},
                                           BlinkCase{0, false, true}, BlinkCase{-1, false, true}));

TEST_F(Tweens, AGradientPaintsBottomToTopAndFollowsTheColourAndAlphaTweens)
{
    auto* gradient = target->AddComponent<XGradient>();
    gradient->topColor = Color::red;
    gradient->bottomColor = Color::blue;
    platform::UIMesh mesh;
    ImageOf(target)->BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Corners: bottom left, top left, top right, bottom right.
    EXPECT_EQ(mesh.vertices[0].color, platform::Color32(0, 0, 255, 255));
    EXPECT_EQ(mesh.vertices[1].color, platform::Color32(255, 0, 0, 255));

    // Start and end are the same in both tweens, so the result does not depend on how far they
    // have run.
    Add<XTweenColor>(target,
                     [](XTweenColor& x)
                     {
                         x.from = Color::green;
                         x.to = Color::green;
                     });
    Add<XTweenAlpha>(target,
                     [](XTweenAlpha& x)
                     {
                         x.from = 0.5f;
                         x.to = 0.5f;
                     });
    world.Step();
    // The same mesh is filled again and its old vertices are replaced. The colour tween now sets
    // the top colour, the bottom stays blue, and the alpha of 0.5 reaches both: 0.5 * 255 = 127.5,
    // rounded to 128.
    ImageOf(target)->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices[1].color, platform::Color32(0, 255, 0, 128));
    EXPECT_EQ(mesh.vertices[0].color, platform::Color32(0, 0, 255, 128));

    // A mesh with no height takes the top colour.
    target->GetComponent<platform::RectTransform>()->sizeDelta = {100.0f, 0.0f};
    ImageOf(target)->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices[0].color, mesh.vertices[1].color);
}

TEST_F(Tweens, MissingCamerasAreLoggedAndNothingElseHappens)
{
    // The target has no camera, and the error is logged while the tween is added and enabled,
    // before any frame runs.
    Add<XTweenFOV>(target, [](XTweenFOV& x) {});
    EXPECT_TRUE(world.Log().Contains(
        "[XTweenFOV] Target is missing a Camera, Tween requires Camera component to do it's job."));
    world.Simulate(1.2f);
    // The two counts agree when every error in the log is this one, so a follow-up error of
    // another kind during the run would fail the test.
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), world.Log().Count("is missing a Camera"));
    Add<XTweenTransformCamera>(child, [](XTweenTransformCamera& x) {});
    EXPECT_TRUE(world.Log().Contains("[XTweenTransformCamera] Missing Camera on Child"));
    EXPECT_TRUE(world.Log().Contains("[XTweenTransformCamera] Camera missing on Child"));
}

} // namespace
