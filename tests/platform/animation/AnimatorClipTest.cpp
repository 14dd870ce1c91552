// States playing clips onto the hierarchy: sampling in state time, loops, cross-fades, blends by two
// float parameters, an upper layer over the base by its weight, and events beside the poses.
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using drovik::test::TestWorld;

namespace
{
// Collects the arguments of animation events. An event names its function as text, so PlaySFX has
// to be registered under that name to be reached.
class StepCatcher : public Behaviour
{
    DROVIK_COMPONENT(StepCatcher, Behaviour)
    std::vector<std::string> heard;
    void PlaySFX(std::string aName) { heard.push_back(aName); }
};
DROVIK_REGISTER_COMPONENT(StepCatcher, [](auto& t) { t.Method("PlaySFX", &StepCatcher::PlaySFX); });

// A clip moving "Body/Arm" along x from aFrom to aTo over one second; turning it about y when aTurn.
std::shared_ptr<const AnimationClip> Slide(const std::string& aName, float aFrom, float aTo,
                                           float aTurn = 0.0f)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->name = aName;
    clip->length = 1.0f;
    AnimationTrack move;
    move.path = "Body/Arm";
    move.property = AnimationTrack::Property::Position;
    // Times and values are matched by index: aFrom belongs to 0 seconds and aTo to 1, so halfway
    // through Slide("Forward", 0, 1) the arm is at 0.5.
    move.times = {0.0f, 1.0f};
    move.vectors = {{aFrom, 0.0f, 0.0f}, {aTo, 0.0f, 0.0f}};
    clip->tracks.push_back(move);
    // Without a turn the clip gets no rotation track at all and leaves the arm's rotation alone,
    // which the layer test depends on.
    if (aTurn != 0.0f)
    {
        AnimationTrack turn;
        turn.path = "Body/Arm";
        turn.property = AnimationTrack::Property::Rotation;
        // A single key holds the same turn for the whole clip.
        turn.times = {0.0f};
        turn.rotations = {Quaternion::Euler(0.0f, aTurn, 0.0f)};
        clip->tracks.push_back(turn);
    }
    return clip;
}

// Each test calls Build once with its controller as JSON and then steps the world at 0.1 seconds a
// frame, so Step(5) is half a second. The arm's x shows which clips were played and in what
// proportion.
class AnimatorClipTest : public ::testing::Test
{
protected:
    void Build(const std::string& aController)
    {
        object = world.Spawn("Walker");
        // The names must match the track path "Body/Arm", which starts below the object that holds
        // the Animator.
        SceneObject* body = SceneObject::Create("Body");
        body->SetParent(object, false);
        arm = SceneObject::Create("Arm");
        arm->SetParent(body, false);
        catcher = object->AddComponent<StepCatcher>();
        animator = object->AddComponent<Animator>();
        // The constant clips sit at 5 and 10, well away from the range -1 to 1 of the moving ones,
        // so a blended x tells which clips took part.
        animator->SetClips({Slide("Forward", 0.0f, 1.0f), Slide("Back", 0.0f, -1.0f),
                            Slide("Still", 5.0f, 5.0f), Slide("Aim", 10.0f, 10.0f, 90.0f)});
        animator->SetController(AnimatorController::Parse(aController, "test"));
    }
    float ArmX() const { return arm->GetTransform()->localPosition->x; }

    TestWorld world{0.1f};
    SceneObject* object = nullptr;
    SceneObject* arm = nullptr;
    StepCatcher* catcher = nullptr;
    Animator* animator = nullptr;
};
} // namespace

TEST_F(AnimatorClipTest, AStateStretchesItsClipOverItsLengthLoopsAndFiresItsEvents)
{
    // The clip lasts one second and the state two, so the clip plays at half speed. The event time
    // counts in seconds of the state, which is why 0.6 seconds is already past it.
    Build(R"({"layers": [{"states": [{"name": "Walk", "clip": "Forward", "length": 2, "loop": true,
               "events": [{"time": 0.5, "function": "PlaySFX", "argument": "Step"}]}]}]})");
    world.Step(6); // 0.6 s of the two-second state: 0.3 of the clip, past the event
    EXPECT_NEAR(ArmX(), 0.3f, 1e-4f);
    EXPECT_EQ(catcher->heard, (std::vector<std::string>{"Step"}));
    world.Step(20); // once round, to the same place
    EXPECT_NEAR(ArmX(), 0.3f, 1e-3f);
    EXPECT_EQ(catcher->heard.size(), 2u);
}

TEST_F(AnimatorClipTest, ChangingStateCrossFadesForTheNewStatesFadeTime)
{
    // "Hit" names itself as next, so it stays in its end pose when its length has run out and does
    // not fall back to "Stand".
    Build(R"({"parameters": [{"name": "Hit", "type": "bool"}],
              "layers": [{"defaultState": "Stand", "states": [
                {"name": "Stand", "clip": "Still", "loop": true},
                {"name": "Hit", "clip": "Back", "enterOn": "Hit", "length": 1, "fade": 0.4, "next": "Hit"}]}]})");
    world.Step(2);
    EXPECT_FLOAT_EQ(ArmX(), 5.0f);
    animator->SetBool("Hit", true);
    world.Step(2); // 0.2 s into the 0.4 s fade: half each, the hit clip at -0.2
    // That is 2.5 - 0.1 = 2.4; the old state still gives its pose while it fades out.
    EXPECT_NEAR(ArmX(), 0.5f * 5.0f + 0.5f * -0.2f, 1e-3f);
    world.Step(3);
    EXPECT_NEAR(ArmX(), -0.5f, 1e-3f) << "the fade is over";
    // By now 1.5 seconds have gone in a state of length 1.
    world.Step(10);
    EXPECT_NEAR(ArmX(), -1.0f, 1e-3f) << "a state that follows itself holds its last pose";
}

TEST_F(AnimatorClipTest, ABlendStateWeighsItsMotionsByTheTwoParameters)
{
    // The motions lie on the vertical axis, at standing, one forward and one back. The first
    // parameter moves the point sideways, away from all three.
    Build(R"({"parameters": [{"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"}],
              "layers": [{"states": [{"name": "Move", "length": 1, "loop": true, "blend": {
                "x": "Horizontal", "y": "Vertical", "motions": [
                  {"clip": "Still", "position": [0, 0]}, {"clip": "Forward", "position": [0, 1]},
                  {"clip": "Back", "position": [0, -1]}]}}]}]})");
    struct Case
    {
        float horizontal, vertical, x; // x at half a second into the state
    };
    const Case cases[] = {
        {0.0f, 0.0f, 5.0f},                      // standing
        {0.0f, 1.0f, 0.5f},                      // forward only
        {0.0f, -1.0f, -0.5f},                    // back only
        {0.0f, 0.5f, 0.5f * 5.0f + 0.5f * 0.5f}, // half way
        {0.0f, 3.0f, 0.5f},                      // past the edge: as at it
        {5.0f, 0.0f, 5.0f},                      // a unit or more from every motion: the nearest alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.horizontal << ", " << c.vertical);
        // Restarts the state at its beginning, so the five steps end at 0.5 seconds in each case,
        // where Forward gives 0.5 and Back -0.5. The half-way case is then 2.5 + 0.25 = 2.75.
        animator->Play("Move", 0, 0.0f);
        animator->SetFloat("Horizontal", c.horizontal);
        animator->SetFloat("Vertical", c.vertical);
        world.Step(5);
        EXPECT_NEAR(ArmX(), c.x, 1e-3f);
    }
}

TEST_F(AnimatorClipTest, AnUpperLayerOverridesWhatItAnimatesByItsWeight)
{
    Build(R"({"layers": [{"states": [{"name": "Walk", "clip": "Forward", "loop": true}]},
                         {"name": "Upper", "weight": 0.25, "states": [{"name": "Aim", "clip": "Aim", "loop": true}]}]})");
    world.Step(5);
    // The base is at 0.5 after five frames and the aim clip is constantly at 10, so x is 0.375 +
    // 2.5 = 2.875.
    EXPECT_NEAR(ArmX(), 0.75f * 0.5f + 0.25f * 10.0f, 1e-3f);
    // Only the upper layer turns the arm: its turn is the whole of it, whatever the weight.
    EXPECT_NEAR(Quaternion::Angle(arm->GetTransform()->localRotation, Quaternion::Euler(0.0f, 90.0f, 0.0f)),
                0.0f, 0.01f);
    // The base went on while it was partly covered: the sixth frame finds it at 0.6.
    animator->SetLayerWeight(1, 0.0f);
    world.Step();
    EXPECT_NEAR(ArmX(), 0.6f, 1e-3f) << "at weight 0 the base alone";
}

TEST_F(AnimatorClipTest, AStateWhoseClipIsMissingHoldsThePoseAndWarnsOnce)
{
    // The state gives no "clip", and the warning below shows that its own name is used to look for
    // one.
    Build(R"({"layers": [{"states": [{"name": "Dance", "loop": true}]}]})");
    // A value that no clip produces, so any write to the arm would be seen.
    arm->GetTransform()->localPosition = Vector3(7.0f, 0.0f, 0.0f);
    world.Step(5);
    EXPECT_FLOAT_EQ(ArmX(), 7.0f);
    EXPECT_EQ(world.Log().Count("[Animator] No clip \"Dance\" in \"\" for \"Walker\""), 1);
}

TEST_F(AnimatorClipTest, FarFromTheMainCameraOrBehindItThePoseIsWrittenLessOften)
{
    // With a length of 10 the clip moves by only 0.01 a frame and does not come round in 2.4
    // seconds. Each written pose therefore differs from the one before, and the event can fire
    // only once.
    Build(R"({"layers": [{"states": [{"name": "Walk", "clip": "Forward", "length": 10, "loop": true,
               "events": [{"time": 0.05, "function": "PlaySFX", "argument": "Step"}]}]}]})");
    struct Case
    {
        const char* where;
        bool camera;
        Vector3 position; // the camera stands at the origin looking along +z
        // Writing every frame, every second, every fourth or every eighth gives 24, 12, 6 or 3. As
        // 24 is a multiple of 8, the count is the same wherever in its cycle the animator starts.
        int changes;      // of the pose over 24 frames
    };
    // Half a unit beyond the limit; the case at z = -1 shows that merely being behind the camera's
    // plane does not lower the rate.
    const float behind = -Animator::kBehindCamera - 0.5f;
    const Case cases[] = {
        {"no main camera", false, {}, 24},
        {"near the camera", true, {Animator::kFullRateDistance - 1.0f, 0.0f, 0.0f}, 24},
        {"near, just behind the camera's plane", true, {1.0f, 0.0f, -1.0f}, 24},
        {"far from the camera", true, {Animator::kFullRateDistance + 1.0f, 0.0f, 0.0f}, 12},
        {"farther still", true, {0.0f, 0.0f, Animator::kQuarterRateDistance + 1.0f}, 6},
        {"near but behind the camera", true, {0.0f, 0.0f, behind}, 3},
        {"far and behind the camera", true, {0.0f, 0.0f, -Animator::kQuarterRateDistance - 1.0f}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        SceneObject* view = nullptr;
        if (c.camera)
        {
            view = SceneObject::Create("View");
            view->tag = "MainCamera";
            view->AddComponent<Camera>();
        }
        // The walker moves and the camera stays, and Play then starts the state again, so the
        // cases do not build on one another.
        object->GetTransform()->SetPosition(c.position);
        catcher->heard.clear();
        animator->Play("Walk");
        int changes = 0;
        for (int i = 0; i < 24; ++i)
        {
            // A change in x stands for a pose written in this frame.
            const float before = ArmX();
            world.Step();
            changes += ArmX() != before ? 1 : 0;
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(catcher->heard.size(), 1u) << "the state steps every frame all the same";
        EXPECT_NEAR(animator->GetCurrentStateInfo(0).time, 2.4f, 1e-4f);
        // Removed at once, so that the next case does not find this camera still tagged as the
        // main one.
        if (view != nullptr)
            DestroyImmediate(view);
    }
}

TEST_F(AnimatorClipTest, APoseLeftUnwrittenIsCaughtUpOnlyWhenBehind)
{
    Build(R"({"layers": [{"states": [{"name": "Walk", "clip": "Forward", "length": 10, "loop": true}]}]})");
    SceneObject* view = SceneObject::Create("View");
    view->tag = "MainCamera";
    view->AddComponent<Camera>();
    // Far enough for the pose to be written only every fourth frame, so frames with a pose left
    // behind must occur.
    object->GetTransform()->SetPosition({0.0f, 0.0f, Animator::kQuarterRateDistance + 1.0f});
    animator->Play("Walk");
    world.Step();
    // Three of every four frames skip the write, so four further steps are enough to meet one,
    // whatever the starting point.
    for (int i = 0; i < 4 && !animator->IsPoseBehind(); ++i)
        world.Step();
    ASSERT_TRUE(animator->IsPoseBehind());
    const float stale = ArmX();
    animator->CatchUpPose();
    EXPECT_FALSE(animator->IsPoseBehind());
    const float caught = ArmX();
    EXPECT_NE(caught, stale);
    // Sample writes the pose for the state's present time; an unchanged x proves that CatchUpPose
    // had used that same time.
    animator->Sample();
    EXPECT_FLOAT_EQ(ArmX(), caught) << "the pose of the state's own time, as a full-rate step writes it";
    // Up to date, it leaves the bones to whoever moved them since.
    arm->GetTransform()->localPosition = Vector3(7.0f, 0.0f, 0.0f);
    animator->CatchUpPose();
    EXPECT_FLOAT_EQ(ArmX(), 7.0f);
    DestroyImmediate(view);
}
