// Desktop events as SDL delivers them, through the front-end's translation into the engine's devices.
// No window is needed: the events are built here the way SDL fills them in.
#include "frontend/window/SdlInput.h"

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "tests/support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
using platform::Input;
using platform::KeyCode;
using platform::Vector2;

// Builds SDL events by hand, passes them to the front-end's input translator and reads back what
// the engine's Input reports. The fixture's helpers each fill in one kind of event and hand it to
// Handle, while the tests build text and wheel events themselves. What was handled is read after
// world.Step(), which starts the frame that shows it, so every check follows the order event,
// step, expectation. Positions depend on the surface last given to SetSurface, which starts at 800
// x 600 with a scale of 1.
class SdlInputTest : public ::testing::Test
{
protected:
    void SetUp() override { input.SetSurface(800, 600, 1.0f, 1.0f); }

    // A key event must be reported as handled. The assertion sits in a void helper, so its failure
    // ends the helper and the test body carries on.
    void Key(SDL_Keycode aKey, bool aDown, bool aRepeat = false)
    {
        SDL_Event e{};
        e.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = aKey;
        e.key.repeat = aRepeat ? 1 : 0;
        ASSERT_TRUE(input.Handle(e));
    }
    // A plain mouse has which = 0 here; passing SDL_TOUCH_MOUSEID instead marks the motion as one
    // SDL made up from a touch.
    void Motion(int anX, int aY, Uint32 aWhich = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = aWhich;
        e.motion.x = anX;
        e.motion.y = aY;
        input.Handle(e);
    }
    void Button(Uint8 aButton, bool aDown)
    {
        SDL_Event e{};
        e.type = aDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = aButton;
        input.Handle(e);
    }
    // Finger coordinates are fractions of the window from 0 to 1 with y pointing down, unlike the
    // mouse's window units. The touch device is the same for all fingers, so they differ by
    // fingerId alone.
    void Finger(Uint32 aType, SDL_FingerID anId, float anX, float aY)
    {
        SDL_Event e{};
        e.type = aType;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = anId;
        e.tfinger.x = anX;
        e.tfinger.y = aY;
        input.Handle(e);
    }

    // Declared before input, so it is built first and destroyed last.
    drovik::test::TestWorld world;
    frontend::SdlInput input;
};

TEST_F(SdlInputTest, KeysArriveByWhatTheyShowInTheNextFrame)
{
    struct Case
    {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
        {SDLK_F12, KeyCode::F12},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_p, KeyCode::P},
    };
    // Each key goes through press, repeat and release with a step after each, and ends released,
    // so no case leaves a key held for the next one.
    for (const Case& c : cases)
    {
        Key(c.sdl, true);
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << platform::KeyCodeName(c.key);
        // The desktop's auto-repeat is no new press.
        Key(c.sdl, true, true);
        world.Step();
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << platform::KeyCodeName(c.key);
        EXPECT_TRUE(Input::GetKey(c.key)) << platform::KeyCodeName(c.key);
        Key(c.sdl, false);
        world.Step();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << platform::KeyCodeName(c.key);
    }
}

TEST_F(SdlInputTest, TypedTextKeepsItsOrderAndEnterTypesALineEnd)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "id", sizeof(text.text.text));
    input.Handle(text);
    Key(SDLK_RETURN, true);
    // The same event is refilled after it was handled, so the expected string also needs Handle to
    // have taken "id" out before returning. The two bytes are one UTF-8 character and must come
    // through unchanged.
    SDL_strlcpy(text.text.text, "\xc3\xa9", sizeof(text.text.text)); // é
    input.Handle(text);
    world.Step();
    EXPECT_EQ(Input::InputString(), "id\n\xc3\xa9");
    // Typed text lasts one frame: a step without new text leaves the string empty.
    world.Step();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(SdlInputTest, PointerComesInScreenPixelsFromTheBottomLeft)
{
    Motion(10, 20);
    world.Step();
    // The y axis is flipped by pixel index: 600 - 1 - 20 = 579, so the bottom row is 0 and the top
    // row 599.
    EXPECT_EQ(Input::MousePosition(), Vector2(10.0f, 579.0f));

    // Touches also arrive as mouse events from SDL; only the touch copy counts.
    Motion(300, 300, SDL_TOUCH_MOUSEID);
    world.Step();
    // Had the touch's mouse copy been let through, the position would now be (300, 299).
    EXPECT_EQ(Input::MousePosition(), Vector2(10.0f, 579.0f));

    // A high-density display: the window reports half the drawable's pixels.
    input.SetSurface(1600, 1200, 2.0f, 2.0f);
    Motion(10, 20);
    world.Step();
    // Scaling comes before the flip: x is 10 * 2 = 20, and y is 1200 - 1 - 20 * 2 = 1159.
    EXPECT_EQ(Input::MousePosition(), Vector2(20.0f, 1159.0f));

    // SDL counts left, middle, right; the engine left, right, middle.
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The amount is set in preciseY and the whole-step field y is left alone, so the result has to
    // come from the precise value. The flipped direction then turns 1 into -1.
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.Handle(wheel);
    world.Step();
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0.0f, -1.0f));
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndScreenPixels)
{
    Finger(SDL_FINGERDOWN, 123456, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 99, 0.0f, 1.0f);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].fingerId, 0);
    // x is 0.5 * 800 = 400 and y is (1 - 0.25) * 600 = 450. Touches are flipped without the
    // mouse's one-pixel step, so a finger at y = 1 lands on exactly 0.
    EXPECT_EQ(Input::Touches()[0].position, Vector2(400.0f, 450.0f));
    EXPECT_EQ(Input::Touches()[1].fingerId, 1);
    EXPECT_EQ(Input::Touches()[1].position, Vector2(0.0f, 0.0f));

    Finger(SDL_FINGERUP, 123456, 0.5f, 0.25f);
    world.Step();
    // A lifted finger stays in the list for one more frame with the phase Ended, so the count is
    // still 2.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, platform::TouchPhase::Ended);

    // The freed id is handed out again; the finger still down keeps its own.
    Finger(SDL_FINGERDOWN, 7, 1.0f, 0.0f);
    Finger(SDL_FINGERMOTION, 99, 0.25f, 0.5f);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // The list follows the order in which fingers came down, not their ids: finger 99 with id 1
    // now leads, and the new finger 7 follows with the freed id 0. Look touches up by fingerId,
    // not by index.
    EXPECT_EQ(Input::Touches()[0].fingerId, 1);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(200.0f, 300.0f));
    EXPECT_EQ(Input::Touches()[1].fingerId, 0);
    EXPECT_EQ(Input::Touches()[1].position, Vector2(800.0f, 600.0f));
}

} // namespace
