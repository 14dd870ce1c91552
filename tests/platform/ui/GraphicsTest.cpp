// Meshes of images, texts and effects; sprite sheets; the font.
#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <stb/stb_image_write.h>
#include <unistd.h>

namespace
{
using drovik::test::UiTestScene;
using platform::UIMesh;
using platform::Vector2;

// Paints every vertex of its graphic one colour: the mesh hook an effect uses.
class PaintEffect : public platform::MeshEffect
{
    DROVIK_COMPONENT(PaintEffect, platform::MeshEffect)
    platform::Color32 paint{10, 20, 30, 255};
    // Counts the runs, so a test can tell a skipped effect from one that ran.
    int calls = 0;
    void ModifyMesh(UIMesh& aMesh) override
    {
        ++calls;
        for (platform::UIVertex& v : aMesh.vertices)
            v.color = paint;
    }
};
DROVIK_REGISTER_COMPONENT(PaintEffect, DROVIK_NO_FIELDS);

// Area covered by a mesh's triangles.
float Area(const UIMesh& aMesh)
{
    float area = 0.0f;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap round for an empty
    // mesh, which has to give an area of 0.
    for (size_t i = 0; i + 2 < aMesh.indices.size(); i += 3)
    {
        const auto& a = aMesh.vertices[aMesh.indices[i]].position;
        const auto& b = aMesh.vertices[aMesh.indices[i + 1]].position;
        const auto& c = aMesh.vertices[aMesh.indices[i + 2]].position;
        // Half the cross product of two edges: corners (0,0), (4,0), (0,3) give 12 * 0.5 = 6. The
        // absolute value makes the winding irrelevant, and triangles that overlap are counted
        // twice, so a mesh covering a place twice fails the area checks too.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

class Graphics : public ::testing::Test
{
protected:
    UiTestScene scene;
};

TEST_F(Graphics, FilledImagesCoverTheirFillAmount)
{
    auto* image = scene.AddImage("Bar", 0, 0, 200, 100)->GetComponent<platform::Image>();
    image->type = platform::ImageType::Filled;
    struct Case
    {
        platform::FillMethod method;
        int origin;
        float amount;
    };
    // The bar is 200 by 100, so an amount of 0.25 must cover 5000 of its 20000. The table includes
    // the two ends: an amount of 0 covers nothing and a full radial turn covers the whole
    // rectangle.
    for (const Case& c :
         {Case{platform::FillMethod::Horizontal, 0, 0.25f}, Case{platform::FillMethod::Horizontal, 1, 0.5f},
          Case{platform::FillMethod::Vertical, 0, 0.75f}, Case{platform::FillMethod::Vertical, 1, 0.0f},
          Case{platform::FillMethod::Radial360, 1, 1.0f}})
    {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        UIMesh mesh;
        image->BuildMesh(mesh);
        EXPECT_NEAR(Area(mesh), 20000.0f * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    }
    // The right-origin horizontal fill keeps the right end.
    image->fillMethod = platform::FillMethod::Horizontal;
    image->fillOrigin = 1;
    image->fillAmount = 0.5f;
    UIMesh half;
    image->BuildMesh(half);
    // Half of 200 measured from the right starts at x = 100. The u there is 0.5 as well, so the
    // picture is cut off and not squeezed into the smaller width.
    EXPECT_EQ(half.vertices[0].position.x, 100.0f);
    EXPECT_EQ(half.vertices[0].uv.x, 0.5f);
    // Radial sweeps of a square cover their share of the area: an eighth of the turn is an eighth.
    auto* square = scene.AddImage("Square", 300, 0, 100, 100)->GetComponent<platform::Image>();
    square->type = platform::ImageType::Filled;
    square->fillMethod = platform::FillMethod::Radial360;
    // The amounts are multiples of an eighth because area and turn agree just there: each eighth
    // is a triangle with legs of 50 and 50, or 1250 of 10000. A sixteenth would cover about 518,
    // not 625.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.875f})
    {
        square->fillAmount = amount;
        UIMesh mesh;
        square->BuildMesh(mesh);
        EXPECT_NEAR(Area(mesh), 10000.0f * amount, 1.0f) << amount;
    }
}

TEST_F(Graphics, MeshEffectsRewriteTheMeshInComponentOrderWhileEnabled)
{
    platform::SceneObject* object = scene.AddImage("Panel", 0, 0, 100, 100);
    auto* image = object->GetComponent<platform::Image>();
    image->color = platform::Color(1.0f, 0.0f, 0.0f, 0.5f);
    UIMesh mesh;
    image->BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // An alpha of 0.5 becomes 127.5 on the byte scale and is rounded up to 128.
    EXPECT_EQ(mesh.vertices[0].color, platform::Color32(255, 0, 0, 128));

    auto* paint = object->AddComponent<PaintEffect>();
    // The same mesh object is passed again without being cleared; BuildMesh has to replace its
    // contents, or the last check would still find painted vertices at index 2.
    image->BuildMesh(mesh);
    EXPECT_EQ(paint->calls, 1);
    EXPECT_EQ(mesh.vertices[2].color, platform::Color32(10, 20, 30, 255));
    paint->SetEnabled(false);
    // With the effect disabled the call count stays at 1 and the image's own red returns.
    image->BuildMesh(mesh);
    EXPECT_EQ(paint->calls, 1);
    EXPECT_EQ(mesh.vertices[2].color, platform::Color32(255, 0, 0, 128));
}

TEST_F(Graphics, AnOutlineDrawsFourOffsetCopiesBehindTheGraphic)
{
    platform::SceneObject* object = scene.AddImage("Label", 0, 0, 100, 100);
    auto* outline = object->AddComponent<platform::Outline>();
    outline->effectColor = platform::Color(0.0f, 0.0f, 0.0f, 1.0f);
    outline->effectDistance = {2.0f, -2.0f};
    object->GetComponent<platform::Image>()->color.a = 0.5f;
    UIMesh mesh;
    object->GetComponent<platform::Image>()->BuildMesh(mesh);
    // Four copies and the graphic itself make five quads: 5 * 4 = 20 vertices and 5 * 6 = 30
    // indices.
    ASSERT_EQ(mesh.vertices.size(), 20u);
    ASSERT_EQ(mesh.indices.size(), 30u);
    // The copies stand before the graphic in the mesh so that it is drawn over them; its own
    // vertices therefore start at 4 * 4 = 16. The first copy is shifted by effectDistance as
    // given.
    EXPECT_EQ(mesh.vertices[0].position, platform::Vector3(2.0f, -2.0f, 0.0f));
    EXPECT_EQ(mesh.vertices[0].color, platform::Color32(0, 0, 0, 128)); // the graphic's own alpha applies
    EXPECT_EQ(mesh.vertices[16].color, platform::Color32(255, 255, 255, 128));
    EXPECT_EQ(mesh.vertices[16].position, platform::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(Graphics, TextsBreakAtNewlinesAndWrapAtTheWidth)
{
    platform::SceneObject* object = scene.world.Spawn("Label");
    object->SetParent(scene.canvasObject, false);
    auto* text = object->AddComponent<platform::Text>();
    text->GetRectTransform()->sizeDelta = {200.0f, 300.0f};
    text->fontSize = 20;
    text->text = "Mission 3\nBeat the time\r\n";
    std::vector<platform::Text::Line> lines = text->LayoutLines();
    // The carriage return is dropped, and the newline at the end opens a third line that is empty.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].codes, U"Mission 3");
    EXPECT_EQ(lines[1].codes, U"Beat the time");
    EXPECT_TRUE(lines[2].codes.empty());

    text->text = "one two three four five six seven eight nine ten";
    lines = text->LayoutLines();
    // This text has no newline, so more than one line can come only from wrapping at the width of
    // 200.
    EXPECT_GT(lines.size(), 1u);
    for (const auto& line : lines)
    {
        EXPECT_LE(line.width, 200.0f);
        // The space at a break belongs to neither line; kept, it would widen the line and shift
        // aligned text.
        EXPECT_NE(line.codes.front(), U' ');
        EXPECT_NE(line.codes.back(), U' ');
    }
    // This setting stays in force below, where the four lines come from the newlines alone.
    text->horizontalOverflow = platform::HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->LayoutLines().size(), 1u);
    // Truncation keeps the lines that fit below each other.
    text->text = "a\nb\nc\nd";
    text->verticalOverflow = platform::VerticalWrapMode::Truncate;
    text->GetRectTransform()->sizeDelta = {200.0f, 50.0f};
    // A height of 50 holds two lines at font size 20, and a third would go past it.
    EXPECT_EQ(text->LayoutLines().size(), 2u);
}

TEST_F(Graphics, TextMeshesHaveAQuadPerVisibleGlyphInsideTheAlignedRectangle)
{
    // Without outlines there are no glyphs to draw, so the quad count below would mean nothing on
    // a machine that lacks the font.
    if (!platform::Font::Default()->HasOutlines())
        GTEST_SKIP() << "no interface font installed";
    platform::SceneObject* object = scene.world.Spawn("Label");
    object->SetParent(scene.canvasObject, false);
    auto* text = object->AddComponent<platform::Text>();
    text->GetRectTransform()->sizeDelta = {400.0f, 100.0f};
    text->fontSize = 24;
    text->text = "GET READY !";
    text->alignment = platform::TextAnchor::MiddleCenter;
    UIMesh mesh;
    text->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 9u * 4u); // eleven characters, two spaces
    ASSERT_TRUE(mesh.texture);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : mesh.vertices)
    {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.y, 1.0f);
    }
    // Centred: as much room left as right.
    EXPECT_NEAR(minX + maxX, 0.0f, 3.0f);
    const float width = text->GetPreferredSize().x;
    // The bounds are wide because the exact width depends on the font that is installed.
    EXPECT_GT(width, 100.0f);
    EXPECT_LT(width, 250.0f);
}

TEST(Font, AMissingFontMeasuresWithFallbackMetricsAndWarnsOnce)
{
    drovik::test::TestWorld world;
    // The default path is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::string original = platform::Font::DefaultPath();
    platform::Font::SetDefaultPath("/nonexistent/font.ttf");
    const std::shared_ptr<platform::Font> font = platform::Font::Default();
    EXPECT_FALSE(font->HasOutlines());
    // The fallback counts half the font size per character: 4 * 20 * 0.5 = 40.
    EXPECT_FLOAT_EQ(font->MeasureLine(U"abcd", 20.0f), 40.0f);
    EXPECT_EQ(font->GetAtlas(20), nullptr);
    // Asked for a second time so that the count below shows the failed read is not reported again.
    platform::Font::Default();
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Warning), 1);
    EXPECT_TRUE(world.Log().Contains("[Font] Cannot read the font /nonexistent/font.ttf"));
    platform::Font::SetDefaultPath(original);
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes)
{
    // One, two and three byte sequences. C3 A9 gives 3 * 64 + 41 = 233, which is 0xE9; E2 82 AC
    // gives 2 * 4096 + 2 * 64 + 44 = 8364, which is 0x20AC.
    EXPECT_EQ(platform::Font::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'A', 0xE9, 0x20AC}));
    // A lead byte with nothing after it becomes one replacement character, and the decoder must
    // not read past the end for the missing byte.
    EXPECT_EQ(platform::Font::DecodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    // The literal is split because b is a hex digit and would otherwise become part of the escape.
    // 0xFF cannot occur in UTF-8, and the letter after it must survive.
    EXPECT_EQ(platform::Font::DecodeUtf8("\xFF"
                                         "b"),
              (std::u32string{0xFFFD, U'b'}));
}

// A content folder with one sprite sheet: a 64 x 32 picture whose left half is red and right half blue.
class SpriteSheets : public ::testing::Test
{
protected:
    SpriteSheets()
    {
        // One folder per test and process: ctest runs the tests of this fixture side by side.
        folder = std::filesystem::temp_directory_path() /
                 ("drovik-ui-sprites-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Sprites");
        std::vector<unsigned char> pixels(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Four bytes per pixel, with row 0 at the top as PNG stores it.
                unsigned char* p = &pixels[static_cast<size_t>((y * 64 + x) * 4)];
                p[0] = x < 32 ? 255 : 0;
                p[2] = x < 32 ? 0 : 255;
                p[1] = y < 8 ? 255 : 0; // a green band along the top
                p[3] = 255;
            }
        stbi_write_png((folder / "Sprites/Test.png").c_str(), 64, 32, 4, pixels.data(), 64 * 4);
        // The first two entries are valid. "Broken" reaches 60 + 10 = 70, past the width of 64,
        // and the last entry has no name. The temporary stream closes at the end of the statement,
        // so the file is complete before a test loads it.
        std::ofstream(folder / "Sprites/Test.json")
            << R"({"sprites": [{"name": "Red", "rect": [0, 0, 32, 32]}, {"name": "Blue", "rect": [32, 8, 32, 24]},
                              {"name": "Broken", "rect": [60, 0, 10, 10]}, {"rect": [0, 0, 1, 1]}]})";
        scene.world.UseContent(folder.string());
        // Loaded sheets are kept between tests under their name, so without this a test could get
        // the "Test" sheet of another test's folder. The destructor clears them again for the same
        // reason.
        platform::SpriteSheet::ClearCache();
    }
    ~SpriteSheets() override
    {
        platform::SpriteSheet::ClearCache();
        std::filesystem::remove_all(folder);
    }
    UiTestScene scene;
    std::filesystem::path folder;
};

TEST_F(SpriteSheets, LoadNamedRectanglesCountedFromTheTopLeft)
{
    const auto& sprites = platform::SpriteSheet::Load("Sprites/Test");
    ASSERT_EQ(sprites.size(), 2u); // the broken entries are skipped with warnings
    EXPECT_EQ(scene.world.Log().CountAtLevel(platform::LogLevel::Warning), 2);
    EXPECT_EQ(sprites[0]->name, "Red");
    EXPECT_EQ(sprites[1]->name, "Blue");
    // "Blue" starts 8 rows below the top: in the texture (bottom row first) it is the bottom 24 rows.
    EXPECT_EQ(sprites[1]->rect, platform::Rect(32, 0, 32, 24));
    // The texture counts rows from the bottom: row 10 is row 21 from the top, below the green
    // band, so it is plain blue. Row 28 in the next check is row 3 from the top, where green over
    // red gives yellow.
    EXPECT_EQ(sprites[1]->texture->GetPixel32(40, 10), platform::Color32(0, 0, 255, 255));
    EXPECT_EQ(sprites[0]->texture->GetPixel32(10, 28), platform::Color32(255, 255, 0, 255));
    // In shares of the 64 by 32 sheet: x and width are 32 / 64 = 0.5, and the height is 24 / 32 =
    // 0.75.
    EXPECT_EQ(sprites[1]->UvRect(), platform::Rect(0.5f, 0.0f, 0.5f, 0.75f));
    // Shared: a second load reads nothing.
    EXPECT_EQ(&platform::SpriteSheet::Load("Test"), &sprites);
    EXPECT_EQ(platform::SpriteSheet::Find("Test/Blue"), sprites[1]);
    // Sprite names are matched with their case.
    EXPECT_EQ(platform::SpriteSheet::Find("Test/blue"), nullptr);
}

TEST_F(SpriteSheets, ImagesShowSpritesByNameAndTakeTheirNativeSize)
{
    auto* image = scene.AddImage("Icon", 0, 0, 10, 10)->GetComponent<platform::Image>();
    // Setting the name is enough; the sprite is looked up when the image is asked for it.
    image->spriteName = "Test/Blue";
    ASSERT_TRUE(image->HasSprite());
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->GetSize(), Vector2(32.0f, 24.0f));
    UIMesh mesh;
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh.texture, image->GetSprite()->texture);
    // Vertex 2 is the top right corner: u is 0.5 + 0.5 = 1, and v ends at 0.75 because the sprite
    // leaves out the sheet's top 8 rows.
    EXPECT_EQ(mesh.vertices[2].uv, Vector2(1.0f, 0.75f));

    image->SetSprite(platform::SpriteSheet::Find("Test/Red"));
    // SetSprite keeps the name in step with the sprite, and a null sprite empties it.
    EXPECT_EQ(image->spriteName, "Test/Red");
    image->SetSprite(nullptr);
    EXPECT_FALSE(image->HasSprite());
    EXPECT_TRUE(image->spriteName.empty());
    image->spriteName = "Test/Missing";
    // A changed name is looked up afresh, so the sprite shown before must not linger; the warning
    // names both the sprite and the object.
    EXPECT_FALSE(image->HasSprite());
    EXPECT_TRUE(scene.world.Log().Contains("[Image] No sprite Test/Missing for Icon"));
}

// A sliced image keeps its border at its size in the sprite's pixels and stretches only the middle; a
// rectangle narrower than two borders shrinks them alike, and no border draws the plain quad. The quads
// cover the rectangle exactly, and each cut sits at the same place in the sprite whatever the size.
TEST_F(SpriteSheets, SlicedImagesKeepTheirBorderAndStretchTheMiddle)
{
    auto* image = scene.AddImage("Panel", 0, 0, 10, 10)->GetComponent<platform::Image>();
    image->spriteName = "Test/Blue"; // 32 x 24 pixels at u 0.5..1, v 0..0.75 of a 64 x 32 sheet
    image->type = platform::ImageType::Sliced;
    using Span = std::array<float, 4>; // from, to (from the rectangle's corner); the sheet's from, to
    // Worked out for a 100 by 60 rectangle and borders of 4, 2, 6 and 8 pixels. Left ends at u =
    // 0.5 + 4 / 64 = 0.5625 and right starts at 1 - 6 / 64 = 0.90625, at x = 100 - 6 = 94. Bottom
    // ends at v = 2 / 32 = 0.0625 and top starts at 0.75 - 8 / 32 = 0.5, at y = 60 - 8 = 52.
    const Span left{0, 4, 0.5f, 0.5625f}, right{94, 100, 0.90625f, 1.0f};
    const Span bottom{0, 2, 0.0f, 0.0625f}, top{52, 60, 0.5f, 0.75f};
    const struct
    {
        Vector2 size;
        platform::Vector4 border; // left, bottom, right, top
        // Sets drop repeats: nine quads in a three by three grid leave three spans along each
        // axis. In the narrow case the borders of 4 and 6 shrink to 2 and 3 and meet at x = 2,
        // while their places in the sheet stay the same.
        std::set<Span> columns, rows;
    } cases[] = {
        {{100, 60},
         {4, 2, 6, 8},
         {left, {4, 94, 0.5625f, 0.90625f}, right},
         {bottom, {2, 52, 0.0625f, 0.5f}, top}},
        // 10 across in 5: the borders halve and meet, and the middle column goes.
        {{5, 60},
         {4, 2, 6, 8},
         {{0, 2, 0.5f, 0.5625f}, {2, 5, 0.90625f, 1.0f}},
         {bottom, {2, 52, 0.0625f, 0.5f}, top}},
        {{100, 60}, {0, 0, 0, 0}, {{0, 100, 0.5f, 1.0f}}, {{0, 60, 0.0f, 0.75f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size.x << " wide, border " << c.border.x);
        image->GetRectTransform()->SetSize(c.size);
        image->border = c.border;
        // Positions are measured from this corner below, so the expected spans do not depend on
        // where the pivot lies.
        const platform::Rect rect = image->GetRectTransform()->GetRect();
        UIMesh mesh;
        image->BuildMesh(mesh);
        EXPECT_NEAR(Area(mesh), c.size.x * c.size.y, 0.01f);
        // Checked before the loop, which steps four vertices at a time and reads the third of each
        // group. The full grid has 4 * 3 * 3 = 36 vertices, the narrow one 4 * 2 * 3 = 24 and the
        // plain quad 4, so a column of no width must not be emitted.
        ASSERT_EQ(mesh.vertices.size(), 4 * c.columns.size() * c.rows.size());
        std::set<Span> columns, rows;
        for (size_t quad = 0; quad < mesh.vertices.size(); quad += 4)
        {
            const platform::UIVertex& from = mesh.vertices[quad];   // bottom left
            const platform::UIVertex& to = mesh.vertices[quad + 2]; // top right
            columns.insert({from.position.x - rect.x, to.position.x - rect.x, from.uv.x, to.uv.x});
            rows.insert({from.position.y - rect.y, to.position.y - rect.y, from.uv.y, to.uv.y});
        }
        // The floats are compared exactly, which works because the chosen sizes and sheet
        // positions have exact binary values.
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(SpriteSheets, HostileSheetsAreRefusedAndLoggedInShort)
{
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // The picture is supplied so that the nesting, and not a missing image, is what makes the
    // sheet fail.
    std::filesystem::copy_file(folder / "Sprites/Test.png", folder / "Sprites/Deep.png");
    std::ofstream(folder / "Sprites/Deep.json") << R"({"sprites": [)" << deep << "]}";
    // The depth limit rejects the whole sheet, unlike a single bad entry, which is skipped while
    // the others load.
    EXPECT_TRUE(platform::SpriteSheet::Load("Deep").empty());
    EXPECT_TRUE(
        scene.world.Log().Contains("[SpriteSheet] Sprites/Deep.json:1: nested deeper than 256 levels"));

    // A skipped entry is shown in part, however large it is.
    std::filesystem::copy_file(folder / "Sprites/Test.png", folder / "Sprites/Long.png");
    // "Junk" has a name but no rect, so it is skipped; "Red" comes after it and must still load.
    std::ofstream(folder / "Sprites/Long.json")
        << R"({"sprites": [{"name": "Junk", "notes": ")" << std::string(100'000, 'x')
        << R"("}, {"name": "Red", "rect": [0, 0, 32, 32]}]})";
    // Drops the message about Deep.json, so that the single entry expected below is the one for
    // Long.json.
    scene.world.Log().Clear();
    EXPECT_EQ(platform::SpriteSheet::Load("Long").size(), 1u);
    ASSERT_EQ(scene.world.Log().entries.size(), 1u);
    const std::string& line = scene.world.Log().entries[0].line;
    EXPECT_NE(line.find("skipped an entry without a name and a rect"), std::string::npos) << line;
    // The skipped entry is over 100,000 characters long, so a line under 400 proves that it was
    // cut.
    EXPECT_LT(line.size(), 400u);
}

TEST_F(SpriteSheets, AMissingSheetIsEmptyWithAWarning)
{
    // A sheet that is not there gives an empty list and no exception, and the warning repeats the
    // name as it was asked for.
    EXPECT_TRUE(platform::SpriteSheet::Load("Sprites/Nothing").empty());
    EXPECT_TRUE(scene.world.Log().Contains("[SpriteSheet] No sprite sheet at Sprites/Nothing"));
}

} // namespace
