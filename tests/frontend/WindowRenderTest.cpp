// The real program in a window under a virtual X display (Xvfb with Mesa's software renderer): what it
// draws must land where the engine's camera maths puts it.
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using platform::Vector3;

const std::string kDrovik = std::string(DROVIK_BINARY_DIR) + "/app/drovik/drovik";
const std::string kFixtureContent = std::string(DROVIK_SOURCE_DIR) + "/tests/frontend/fixtures/content";
const std::string kLeakSuppressions = std::string(DROVIK_SOURCE_DIR) + "/tests/frontend/lsan.supp";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Environment for a child run of the program. In the sanitizer build the system's graphics libraries
// need two allowances: what they keep until exit is suppressed by library name, and Mesa's software
// driver is loaded from the start, because when it is unloaded as the window closes, what it leaves
// behind has no library name left to match. Ordinary builds need neither.
std::string ChildEnvironment()
{
    if (!kAddressSanitizer)
        return {};
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string asan = options != nullptr ? options : "";
    const std::string environment =
        "env ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") +
        "verify_asan_link_order=0 LSAN_OPTIONS=suppressions=" + kLeakSuppressions + ":print_suppressions=0 ";
    std::error_code error;
    for (const char* lib : {"/usr/lib", "/usr/lib64"})
        for (const auto& entry : fs::directory_iterator(lib, error))
            for (const fs::path& driver :
                 {entry.path() / "dri" / "swrast_dri.so", entry.path() / "swrast_dri.so"})
                if (fs::exists(driver, error))
                    return environment + "LD_PRELOAD=" + driver.string() + " ";
    return environment;
}

using RunResult = drovik::test::ProgramRun;
using drovik::test::RunProgram;

// How to get a display: a private virtual one when xvfb-run exists (as in CI), else the desktop's.
// Empty when there is neither.
std::string DisplayPrefix()
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        // Test programs run side by side: each starts its search for a free display number elsewhere.
        return "xvfb-run -a -n " + std::to_string(100 + getpid() % 400) + " -s '-screen 0 1280x1024x24' ";
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0')
        return " ";
    return {};
}

struct Picture
{
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    // Screen pixels as the engine counts them: origin bottom left.
    std::array<int, 3> At(int anX, int aY) const
    {
        if (anX < 0 || anX >= width || aY < 0 || aY >= height)
            return {-1, -1, -1};
        const unsigned char* p = pixels.get() + (static_cast<size_t>(height - 1 - aY) * width + anX) * 3;
        return {p[0], p[1], p[2]};
    }
};

Picture Load(const fs::path& aFile)
{
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(aFile.c_str(), &picture.width, &picture.height, &channels, 3));
    return picture;
}

// World position of an object of the loaded scene.
Vector3 CentreOf(const char* aPath)
{
    return platform::FindObject(aPath)->GetTransform()->GetPosition();
}

// g++ 12 at -O3 reports a -Wrestrict overlap inside std::string's operator+ here that cannot happen (a known
// false positive of its inlined char_traits::copy); silenced for this function only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string Describe(const std::array<int, 3>& aColor)
{
    return "(" + std::to_string(aColor[0]) + ", " + std::to_string(aColor[1]) + ", " +
           std::to_string(aColor[2]) + ")";
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool Near(const std::array<int, 3>& aColor, const std::array<int, 3>& anExpected, int aTolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(aColor[i] - anExpected[i]) > aTolerance)
            return false;
    return true;
}

std::array<int, 3> Bytes(float aRed, float aGreen, float aBlue)
{
    auto byte = [](float aValue)
    { return static_cast<int>(std::lround(std::clamp(aValue, 0.0f, 1.0f) * 255.0f)); };
    return {byte(aRed), byte(aGreen), byte(aBlue)};
}

class WindowRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefix = DisplayPrefix();
        if (prefix.empty())
            GTEST_SKIP() << "no display and no xvfb-run: nothing to draw into";
        folder = fs::temp_directory_path() /
                 ("drovik-window-" + std::to_string(getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The pictures stay in the build tree after the run, for people to look at.
        shots = fs::path(DROVIK_BINARY_DIR) / "tests" / "frontend-screenshots";
        fs::create_directories(shots);
    }
    void TearDown() override
    {
        if (!folder.empty() && !HasFailure())
            fs::remove_all(folder);
    }

    RunResult Drovik(const std::string& anArguments) const
    {
        return RunProgram(prefix + ChildEnvironment() + kDrovik + " --window --save-dir " +
                          (folder / "saves").string() + " " + anArguments);
    }

    std::string prefix;
    fs::path folder;
    fs::path shots;
};

// The fixture scene: a sky camera under the main one, a top-down map camera in the top right corner, boxes
// in known places and colours, a box on a layer the main camera leaves out and one beyond its layer's
// culling distance, a lit box and a particle burst.
TEST_F(WindowRender, ShapesLandWhereTheCameraMathsPutsThem)
{
    const fs::path shot = shots / "shapes.png";
    const RunResult run =
        Drovik("--content " + kFixtureContent + " --scene Shapes --frames 30 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("errors logged 0"), std::string::npos) << run.output;
    const Picture picture = Load(shot);
    ASSERT_NE(picture.pixels, nullptr) << "no PNG at " << shot << "\n" << run.output;
    ASSERT_GT(picture.width, 0);

    // Where the engine says things are, for a screen of the picture's size.
    drovik::test::TestWorld world;
    world.UseContent(kFixtureContent);
    platform::Screen::SetSize(picture.width, picture.height);
    ASSERT_TRUE(world.LoadScene("Shapes"));
    world.Step(); // lays the interface out
    const platform::Camera* main = platform::FindObject("MainCamera")->GetComponent<platform::Camera>();
    const platform::Camera* map = platform::FindObject("MapCamera")->GetComponent<platform::Camera>();

    const std::array<int, 3> sky = Bytes(0.4f, 0.6f, 0.9f);
    const std::array<int, 3> mapBackground = Bytes(0.1f, 0.1f, 0.1f);
    const platform::Color ambient = platform::RenderSettings::ambientLight;
    struct Case
    {
        const char* what;
        const platform::Camera* camera;
        Vector3 world;
        std::array<int, 3> expected;
        int tolerance;
    };
    const Case cases[] = {
        {"red box in the middle", main, CentreOf("RedBox"), {255, 0, 0}, 2},
        // A mirrored projection would put it on the left.
        {"green box right of the middle", main, CentreOf("GreenBox"), {0, 255, 0}, 2},
        {"box on a layer outside the culling mask", main, CentreOf("HiddenBox"), sky, 3},
        {"near box on the layer with a 20 m culling distance", main, CentreOf("NearEnemy"), {255, 255, 0}, 2},
        {"far box on that layer", main, CentreOf("FarEnemy"), sky, 3},
        // The sun shines along +z, straight onto the face towards the camera, at intensity 0.5.
        {"lit box, face to the sun", main, CentreOf("LitBox") + Vector3(0, 0, -0.75f),
         Bytes(ambient.r + 0.5f, ambient.g + 0.5f, ambient.b + 0.5f), 4},
        {"lit box, top in ambient light only", main, CentreOf("LitBox") + Vector3(0, 0.75f, 0),
         Bytes(ambient.r, ambient.g, ambient.b), 4},
        {"particle burst", main, CentreOf("Sparks"), {255, 128, 0}, 8},
        // A 2 x 2 texture (bottom row red, green; top row blue, white) on two quads, the second with its
        // texture offset by half its width, so the picture repeats around.
        {"texture, bottom left", main, CentreOf("Checker") + Vector3(-0.5f, -0.5f, 0), {255, 0, 0}, 6},
        {"texture, top right", main, CentreOf("Checker") + Vector3(0.5f, 0.5f, 0), {255, 255, 255}, 6},
        {"offset texture, bottom left",
         main,
         CentreOf("CheckerShifted") + Vector3(-0.5f, -0.5f, 0),
         {0, 255, 0},
         6},
        {"offset texture, top right",
         main,
         CentreOf("CheckerShifted") + Vector3(0.5f, 0.5f, 0),
         {0, 0, 255},
         6},
        {"map camera sees the red box from above", map, CentreOf("RedBox"), {255, 0, 0}, 2},
        {"map camera's own background", map, Vector3(-7.0f, 0.0f, -4.0f), mapBackground, 2},
    };
    for (const Case& c : cases)
    {
        const Vector3 screen = c.camera->WorldToScreenPoint(c.world);
        const int x = static_cast<int>(std::floor(screen.x));
        const int y = static_cast<int>(std::floor(screen.y));
        ASSERT_TRUE(x >= 0 && x < picture.width && y >= 0 && y < picture.height) << c.what;
        const auto color = picture.At(x, y);
        EXPECT_TRUE(Near(color, c.expected, c.tolerance))
            << c.what << " at (" << x << ", " << y << "): " << Describe(color) << ", expected "
            << Describe(c.expected);
    }
    // The main camera clears depth only, so the sky camera's picture shows in every corner it leaves.
    for (const auto& [x, y] :
         {std::pair{2, 2}, std::pair{picture.width - 3, 2}, std::pair{2, picture.height - 3}})
        EXPECT_TRUE(Near(picture.At(x, y), sky, 3))
            << "corner (" << x << ", " << y << "): " << Describe(picture.At(x, y));
    // The map viewport is a quarter of each side, in the top right corner: just outside it is the main view.
    const platform::Rect mapRect = map->PixelRect();
    EXPECT_TRUE(Near(picture.At(static_cast<int>(mapRect.x) - 3, picture.height - 3), sky, 3));
    EXPECT_TRUE(Near(picture.At(static_cast<int>(mapRect.x) + 3, picture.height - 3), mapBackground, 2));

    // The interface over it all, later graphics over earlier ones, blended by their alpha.
    auto rectOf = [](const char* aName)
    { return platform::FindObject(aName)->GetComponent<platform::RectTransform>()->GetWorldRect(); };
    const platform::Rect badge = rectOf("Interface/Badge");
    const platform::Rect over = rectOf("Interface/Over");
    const platform::Rect icon = rectOf("Interface/Icon");
    auto blend = [](const std::array<int, 3>& aBelow, const std::array<int, 3>& anAbove, float anAlpha)
    {
        std::array<int, 3> result{};
        for (int i = 0; i < 3; ++i)
            result[i] = static_cast<int>(std::lround(aBelow[i] * (1.0f - anAlpha) + anAbove[i] * anAlpha));
        return result;
    };
    const int middleY = static_cast<int>(badge.Center().y);
    const struct
    {
        const char* what;
        int x;
        std::array<int, 3> expected;
    } flat[] = {
        {"image", static_cast<int>(badge.x) + 5, {0, 255, 255}},
        {"half-transparent image over the image", static_cast<int>((over.x + badge.XMax()) / 2),
         blend({0, 255, 255}, {255, 0, 0}, 0.5f)},
        {"half-transparent image over the sky", static_cast<int>(over.XMax()) - 5,
         blend(sky, {255, 0, 0}, 0.5f)},
        {"image with a sprite: the green corner of its sheet",
         static_cast<int>(icon.Center().x),
         {0, 255, 0}},
    };
    for (const auto& c : flat)
        EXPECT_TRUE(Near(picture.At(c.x, middleY), c.expected, 3))
            << c.what << " at (" << c.x << ", " << middleY << "): " << Describe(picture.At(c.x, middleY))
            << ", expected " << Describe(c.expected);

    // White letters with a black outline inside the label's rectangle, and nothing of either outside it.
    const platform::Rect label = rectOf("Interface/Label");
    int white[2] = {0, 0}; // outside, inside
    int black[2] = {0, 0};
    for (int y = static_cast<int>(label.y) - 10; y < static_cast<int>(label.YMax()) + 10; ++y)
        for (int x = static_cast<int>(label.x) - 10; x < static_cast<int>(label.XMax()) + 10; ++x)
        {
            const int inside =
                label.Contains(platform::Vector2(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
            const auto color = picture.At(x, y);
            white[inside] += Near(color, {255, 255, 255}, 10) ? 1 : 0;
            black[inside] += Near(color, {0, 0, 0}, 10) ? 1 : 0;
        }
    EXPECT_GT(white[1], 200) << "letters";
    EXPECT_GT(black[1], 50) << "outline";
    EXPECT_EQ(white[0] + black[0], 0) << "text outside its rectangle";
}

// 250 walking characters of six rigid parts each, in front of a wall of still boxes: the parts draw
// instanced (one draw per part mesh and look, however many characters) and the wall, once it has stood
// still, as one merged draw, a mirrored box among them; the picture shows both.
TEST_F(WindowRender, CrowdOfMultiPartCharactersDrawsInAFewCalls)
{
    const fs::path shot = shots / "crowd.png";
    const RunResult run =
        Drovik("--content " + kFixtureContent + " --scene Crowd --frames 60 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("errors logged 0"), std::string::npos) << run.output;
    int meshes = 0;
    int merged = 0;
    int calls = 0;
    const size_t last = run.output.find("last frame ");
    ASSERT_NE(last, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + last, "last frame %*d cameras, %d meshes (%d merged)", &meshes,
                          &merged),
              2)
        << run.output;
    const size_t drawCalls = run.output.find(" draw calls (", last);
    ASSERT_NE(drawCalls, std::string::npos) << run.output;
    const size_t numberStart = run.output.rfind(' ', drawCalls - 1) + 1;
    calls = std::atoi(run.output.c_str() + numberStart);
    EXPECT_EQ(meshes, 250 * 6 + 20);
    EXPECT_EQ(merged, 20) << "the wall";
    // Three part looks, the wall's two patches of ground, no more.
    EXPECT_LE(calls, 6) << run.output;

    const Picture picture = Load(shot);
    ASSERT_NE(picture.pixels, nullptr) << run.output;
    // The scene's camera (the walkers move by a game behaviour, which this test program does not have).
    drovik::test::TestWorld world;
    platform::Screen::SetSize(picture.width, picture.height);
    platform::SceneObject* eye = world.Spawn("MainCamera");
    eye->GetTransform()->SetPosition({0, 6, -14});
    eye->GetTransform()->SetEulerAngles({15, 0, 0});
    auto* camera = eye->AddComponent<platform::Camera>();
    camera->farClipPlane = 200.0f;
    // The wall's top edge rises over the crowd's heads, the mirrored box's as any other.
    for (float x : {-15.0f, -5.0f, 5.0f, 15.0f})
    {
        const Vector3 screen = camera->WorldToScreenPoint(Vector3(x, 3.7f, 29.5f));
        const auto color = picture.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_TRUE(Near(color, {128, 128, 128}, 2)) << "wall at x " << x << ": " << Describe(color);
    }
    int skin = 0;
    int cloth = 0;
    for (int y = 0; y < picture.height; y += 2)
        for (int x = 0; x < picture.width; x += 2)
        {
            skin += Near(picture.At(x, y), {255, 204, 153}, 2) ? 1 : 0;
            cloth += Near(picture.At(x, y), {0, 0, 255}, 2) ? 1 : 0;
        }
    EXPECT_GT(skin, 2000) << "heads and arms";
    EXPECT_GT(cloth, 2000) << "bodies and legs";
}

// A camera's distance-fog effect applies the render settings' fog (here their defaults) to what the camera
// draws, by depth along its view; sky objects stay clear of it.
TEST_F(WindowRender, DistanceFogThickensWithDepthAndLeavesTheSkyClear)
{
    const fs::path shot = shots / "fog.png";
    const RunResult run =
        Drovik("--content " + kFixtureContent + " --scene Fog --frames 5 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture = Load(shot);
    ASSERT_NE(picture.pixels, nullptr) << run.output;

    drovik::test::TestWorld world;
    world.UseContent(kFixtureContent);
    platform::Screen::SetSize(picture.width, picture.height);
    ASSERT_TRUE(world.LoadScene("Fog"));
    const platform::Camera* camera = platform::FindObject("Camera")->GetComponent<platform::Camera>();
    const platform::Color fog = platform::RenderSettings::fogColor;
    float previous = 0.0f;
    for (const char* name : {"Near", "Middle", "Far"})
    {
        const platform::Transform* box = platform::FindObject(name)->GetTransform();
        // The middle of the face towards the camera.
        const Vector3 screen =
            camera->WorldToScreenPoint(box->GetPosition() - Vector3(0, 0, box->localScale->z * 0.5f));
        const float amount = platform::RenderSettings::FogFactor(screen.z);
        EXPECT_GT(amount, previous + 0.02f) << name << ": the boxes are too close together to tell";
        previous = amount;
        const auto expected = Bytes(1.0f + (fog.r - 1.0f) * amount, 1.0f + (fog.g - 1.0f) * amount,
                                    1.0f + (fog.b - 1.0f) * amount);
        const auto color = picture.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_TRUE(Near(color, expected, 3)) << name << " at depth " << screen.z << ": " << Describe(color)
                                              << ", expected " << Describe(expected);
    }
    const Vector3 sky = camera->WorldToScreenPoint(CentreOf("SkyPatch"));
    const auto color = picture.At(static_cast<int>(sky.x), static_cast<int>(sky.y));
    EXPECT_TRUE(Near(color, Bytes(0.4f, 0.6f, 0.9f), 2)) << "sky " << Describe(color);
}

// The game's own scene, as a player would first see it: the run keeps going for its frames, writes the last
// one, and reports the renderer's figures.
TEST_F(WindowRender, GameSceneRunsInTheWindowAndWritesItsLastFrame)
{
    const fs::path shot = shots / "game.png";
    const fs::path dump = folder / "game.json";
    const RunResult run =
        Drovik("--scene Game --frames 300 --screenshot " + shot.string() + " --dump " + dump.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("drovik: frames 300,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frame time mean"), std::string::npos) << run.output;
    const Picture picture = Load(shot);
    ASSERT_NE(picture.pixels, nullptr) << run.output;
    // The picture is the whole window, whatever size the game left it at.
    int width = 0;
    int height = 0;
    const size_t figures = run.output.find("drovik: window ");
    ASSERT_NE(figures, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + figures, "drovik: window %dx%d", &width, &height), 2);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);

    // Once the level has a camera, something must show; before that the window stays black.
    std::ifstream in(dump);
    const auto world = nlohmann::json::parse(in);
    bool hasCamera = false;
    for (const auto& object : world["objects"])
        for (const auto& component : object["components"])
            hasCamera = hasCamera || (component["type"] == "Camera" && component["enabled"].get<bool>() &&
                                      object["activeInHierarchy"].get<bool>());
    if (!hasCamera)
        return;
    bool drawn = false;
    for (int y = 0; y < picture.height && !drawn; y += 7)
        for (int x = 0; x < picture.width && !drawn; x += 7)
            drawn = picture.At(x, y) != std::array<int, 3>{0, 0, 0};
    EXPECT_TRUE(drawn) << "the Game scene has a camera but the picture is black";
}

// A machine whose display cannot be opened still runs the game, headless, and says why.
TEST(WindowFallback, NoDisplayFallsBackToHeadlessWithAClearMessage)
{
    const fs::path saves = fs::temp_directory_path() / ("drovik-window-fallback-" + std::to_string(getpid()));
    const RunResult run = RunProgram(ChildEnvironment() + "env SDL_VIDEODRIVER=x11 DISPLAY=:7357 " + kDrovik +
                                     " --window --frames 3 --screenshot " + (saves / "never.png").string() +
                                     " --save-dir " + saves.string());
    fs::remove_all(saves);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[drovik] No window ("), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("running headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("drovik: frames 3, simulated 0.05 s"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(saves / "never.png"));
}

} // namespace
