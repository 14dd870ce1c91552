// Materials, textures and meshes from content, and render components set up by scene files.
#include "platform/render/Material.h"

#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/core/ObjectDump.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

using namespace platform;

namespace
{
const std::string kContent = std::string(DROVIK_SOURCE_DIR) + "/tests/platform/render/fixtures/content";

class RenderContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.UseContent(kContent);
        Material::ClearCache();
        Texture2D::ClearCache();
    }
    void TearDown() override
    {
        Material::ClearCache();
        Texture2D::ClearCache();
    }
    drovik::test::TestWorld world;
};
} // namespace

TEST_F(RenderContent, PngRowsComeBottomUp)
{
    // The fixture holds red, green over blue, half-clear white.
    const auto texture = Texture2D::Load("Pattern");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->GetPixel32(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(texture->GetPixel32(1, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(texture->GetPixel32(1, 0), Color32(255, 255, 255, 128));
    // One decoded picture per file, whichever way the path is written.
    EXPECT_EQ(Texture2D::Load("Textures/Pattern"), texture);
    EXPECT_EQ(Texture2D::Load("Nothing"), nullptr);
    std::string error;
    EXPECT_EQ(Texture2D::FromPng("not a png", "Junk", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

namespace
{
std::string Be32(uint32_t aValue)
{
    return {static_cast<char>(aValue >> 24), static_cast<char>(aValue >> 16), static_cast<char>(aValue >> 8),
            static_cast<char>(aValue)};
}

// A PNG of one RGBA image chunk (the decoder does not check chunk sums).
std::string Png(uint32_t aWidth, uint32_t aHeight, const std::string& anImageData)
{
    auto chunk = [](const char* aType, const std::string& aData)
    { return Be32(static_cast<uint32_t>(aData.size())) + aType + aData + Be32(0); };
    const std::string header = Be32(aWidth) + Be32(aHeight) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", anImageData) +
           chunk("IEND", "");
}

// Deflate data that inflates to aRepeats * 258 zero bytes: a fixed-code block of one literal and copies.
std::string InflatesTo(int aRepeats)
{
    std::string out = "\x78\x01";
    uint32_t pending = 0;
    int count = 0;
    auto bit = [&](uint32_t aBit)
    {
        pending |= aBit << count;
        if (++count == 8)
        {
            out += static_cast<char>(pending);
            pending = 0;
            count = 0;
        }
    };
    auto code = [&](uint32_t aCode, int aLength) // Huffman codes go most significant bit first
    {
        for (int i = aLength - 1; i >= 0; --i)
            bit((aCode >> i) & 1u);
    };
    bit(1); // last block
    bit(1); // fixed codes (type 1, low bit first)
    bit(0);
    code(0x30, 8); // literal 0
    for (int i = 0; i < aRepeats; ++i)
    {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    code(0, 7); // end of block
    if (count > 0)
        out += static_cast<char>(pending);
    return out + Be32(0);
}
} // namespace

TEST(Textures, HostilePicturesAreRefusedBeforeTheyAreDecoded)
{
    struct Case
    {
        std::string bytes;
        std::string error;
    };
    std::string oversized = Png(2, 2, "");
    oversized.resize(limits::kMaxImageFileBytes + 1);
    const Case cases[] = {
        // A header of a few bytes claiming a gigabyte of pixels.
        {Png(16384, 16384, InflatesTo(1)), "16384x16384 pixels is larger than a texture may be"},
        {Png(8192, 8192, InflatesTo(1)), "larger than a texture may be"},
        {Png(100000, 1, InflatesTo(1)), "larger than a texture may be"},
        {oversized, "larger than 33554432 bytes, the limit for a picture"},
        // One pixel whose data inflates to 2 MB: the decoder stops near what one pixel needs.
        {Png(1, 1, InflatesTo(8000)), "its compressed data expands past what its size needs"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(Texture2D::FromPng(c.bytes, "Hostile", &error), nullptr) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
    static_assert(limits::kMaxImageFileBytes == 33554432, "the text above names the limit");
}

TEST(DeepContent, MaterialsAndPhysicMaterialsNestedPastTheLimitAreRefusedNamingTheFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("drovik-deep-materials-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Materials");
    std::filesystem::create_directories(folder / "PhysicMaterials");
    const std::string deep = "{\"a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    std::ofstream(folder / "Materials/Deep.json") << deep;
    std::ofstream(folder / "PhysicMaterials/Deep.json") << deep;
    drovik::test::TestWorld world;
    world.UseContent(folder.string());
    Material::ClearCache();
    EXPECT_EQ(Material::Load("Deep"), nullptr);
    EXPECT_TRUE(world.Log().Contains(":1: nested deeper than 256 levels")) << "material";
    try
    {
        PhysicMaterial::Load("Deep");
        ADD_FAILURE() << "physic material read";
    }
    catch (const ContentError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Deep.json:1: nested deeper than 256 levels"), std::string::npos)
            << e.what();
    }
    Material::ClearCache();
    std::filesystem::remove_all(folder);
}

// The decoder copies each IDAT chunk into a buffer it allocates on the first non-empty one: an empty one
// before that was a copy into a null pointer (the fuzzer's file). Empty chunks hold nothing, so the
// picture is the same with them.
TEST(Texture2DFile, EmptyDataChunksChangeNothing)
{
    auto read = [](const std::string& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string original =
        read(std::string(DROVIK_CONTENT_DIR) + "/Textures/World/SkyboxHaze_Texture.png");
    const size_t firstData = original.find("IDAT") - 4;
    const std::string emptyData("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    const auto plain = Texture2D::FromPng(original, "plain");
    const auto padded = Texture2D::FromPng(
        original.substr(0, firstData) + emptyData + emptyData + original.substr(firstData), "padded");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->Pixels(), plain->Pixels());

    std::string error;
    EXPECT_EQ(Texture2D::FromPng(read(std::string(DROVIK_SOURCE_DIR) +
                                      "/tests/fixtures/fuzz/png_texture/empty-first-idat.png"),
                                 "found", &error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(RenderContent, MaterialsAreSharedPerFileAndCopiedOnDemand)
{
    const auto tread = Material::Load("Materials/Effects/Tread_Material");
    ASSERT_TRUE(tread);
    EXPECT_EQ(tread->name, "Materials/Effects/Tread_Material");
    EXPECT_EQ(tread->color, Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(tread->mainTextureOffset, Vector2(0.0f, 0.5f));
    EXPECT_EQ(tread->mainTextureScale, Vector2(2.0f, 1.0f));
    ASSERT_TRUE(tread->mainTexture);
    EXPECT_EQ(tread->mainTexture->Width(), 2);
    EXPECT_EQ(Material::Load("Effects/Tread_Material"), tread);

    // A renderer's own material is a copy: scrolling it leaves the shared one alone.
    SceneObject* tank = world.Spawn("Tank");
    auto* renderer = tank->AddComponent<MeshRenderer>();
    renderer->material = "Materials/Effects/Tread_Material";
    EXPECT_EQ(renderer->GetSharedMaterial(), tread);
    const auto own = renderer->GetMaterial();
    EXPECT_NE(own, tread);
    own->mainTextureOffset.y -= 0.25f;
    EXPECT_EQ(tread->mainTextureOffset, Vector2(0.0f, 0.5f));
    EXPECT_EQ(renderer->GetMaterial(), own);
    EXPECT_EQ(own->mainTexture, tread->mainTexture);
    // The copy goes with a clone, as a copy of its own.
    const auto cloneMaterial = Instantiate(*tank)->GetComponent<MeshRenderer>()->GetSharedMaterial();
    EXPECT_NE(cloneMaterial, own);
    EXPECT_EQ(cloneMaterial->mainTextureOffset, own->mainTextureOffset);
}

TEST_F(RenderContent, UnreadableMaterialsAreReported)
{
    EXPECT_EQ(Material::Load("Effects/Broken_Material"), nullptr);
    EXPECT_TRUE(world.Log().Contains("[Material] Materials/Effects/Broken_Material: color"));
    EXPECT_EQ(Material::Load("Effects/Absent_Material"), nullptr);
    EXPECT_TRUE(world.Log().Contains("[Material] No material \"Effects/Absent_Material\""));
    const auto noPicture = Material::Load("Effects/NoPicture_Material");
    ASSERT_TRUE(noPicture);
    EXPECT_EQ(noPicture->mainTexture, nullptr);
    EXPECT_EQ(noPicture->color, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_TRUE(world.Log().Contains("no texture \"Missing_Texture\""));
}

TEST_F(RenderContent, SceneFilesSetUpRenderComponents)
{
    ASSERT_TRUE(world.LoadScene("Rendered"));
    auto* crate = FindObject("Crate")->GetComponent<MeshRenderer>();
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(crate->castShadows);
    EXPECT_EQ(crate->GetSharedMaterial()->name, "Materials/Effects/Tread_Material");
    EXPECT_EQ(crate->GetBounds().center, Vector3(0, 0.5f, 0));

    auto lights = Light::All();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->type, LightType::Directional);
    EXPECT_EQ(lights[0]->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(lights[0]->shadowBias, 0.15f);

    Camera* view = Camera::Main();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->fieldOfView, 50.0f);
    EXPECT_EQ(view->GetRect(), Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(view->clearFlags, CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(view->EffectiveCullDistance(11), 150.0f);
    // A short table is padded with "the far plane".
    ASSERT_EQ(view->layerCullDistances.size(), 32u);
    EXPECT_FLOAT_EQ(view->EffectiveCullDistance(20), 300.0f);
    SceneObject* viewObject = view->GetSceneObject();
    EXPECT_FALSE(viewObject->GetComponent<BloomEffect>()->IsEnabled());
    EXPECT_EQ(viewObject->GetComponents<PostProcessingEffect>().size(), 2u);
    EXPECT_FLOAT_EQ(viewObject->GetComponent<AmbientOcclusionEffect>()->radius, 0.5f);

    // The dump shows what the scene set.
    const auto dump = DumpObject(*viewObject);
    EXPECT_EQ(dump["components"][0]["type"], "Camera");
    EXPECT_EQ(dump["components"][0]["fields"]["fieldOfView"], 50.0);
    EXPECT_EQ(DumpObject(*FindObject("Crate"))["components"][0]["fields"]["mesh"], "Box");
}

TEST(RenderSettings, FogValuesStayWhileFogIsOff)
{
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 50.0f;
    RenderSettings::fogEndDistance = 150.0f;
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(25.0f), 0.0f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100.0f), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(400.0f), 1.0f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.01f;
    EXPECT_NEAR(RenderSettings::FogFactor(100.0f), 1.0f - std::exp(-1.0f), 1e-5f);
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
}

// The plain files the city's generator writes are read by a quick path of their own; a file with the same
// numbers that only the JSON reader takes (an escaped key) must come out bit for bit the same.
TEST_F(RenderContent, MeshFileNumbersReadAsTheJsonReaderReadsThem)
{
    const auto quick = Mesh::Find("Spellings");
    const auto reader = Mesh::Find("SpellingsByTheReader");
    ASSERT_TRUE(quick);
    ASSERT_TRUE(reader);
    ASSERT_EQ(quick->VertexCount(), 4);
    ASSERT_EQ(reader->VertexCount(), 4);
    auto bits = [](float aValue)
    {
        uint32_t b = 0;
        std::memcpy(&b, &aValue, sizeof b);
        return b;
    };
    for (size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(bits(quick->Vertices()[i][k]), bits(reader->Vertices()[i][k])) << i << "," << k;
    for (size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(bits(quick->Uv()[i][k]), bits(reader->Uv()[i][k])) << i << "," << k;
    EXPECT_EQ(quick->Triangles(), reader->Triangles());
    // "-0" is the whole number 0, "-0.0" the float below zero.
    EXPECT_FALSE(std::signbit(quick->Vertices()[0].y));
    EXPECT_TRUE(std::signbit(quick->Vertices()[0].z));
    EXPECT_EQ(quick->Vertices()[1].y, 250.0f);
}

TEST_F(RenderContent, MeshFilesAreReadOncePerFileAndRefusedWhenDamaged)
{
    const auto wedge = Mesh::Find("Wedge");
    ASSERT_TRUE(wedge);
    EXPECT_EQ(wedge->VertexCount(), 3);
    EXPECT_EQ(wedge->Triangles().size(), 3u);
    // Its own bounds carry its size (a collapsing building sinks by this height); normals were worked out.
    EXPECT_EQ(wedge->GetBounds().Size(), Vector3(2.0f, 4.0f, 0.0f));
    ASSERT_EQ(wedge->Normals().size(), 3u);
    EXPECT_NEAR(std::abs(wedge->Normals()[0].z), 1.0f, 1e-5f);
    EXPECT_EQ(Mesh::Find("Meshes/Wedge"), wedge);
    // A filter names it like a primitive.
    SceneObject* holder = world.Spawn("Holder");
    auto* filter = holder->AddComponent<MeshFilter>();
    filter->mesh = "Wedge";
    EXPECT_EQ(filter->GetSharedMesh(), wedge);

    EXPECT_EQ(Mesh::Find("Absent"), nullptr);
    const struct
    {
        const char* file;
        const char* reason;
    } damaged[] = {{"PastTheEnd", "triangles: 3 is not a vertex index"},
                   {"Negative", "triangles: -2 is not a vertex index"},
                   {"Uneven", "vertices: 8 numbers, not a multiple of 3"},
                   {"ShortUv", "uv: 1 for 3 vertices"},
                   {"UnknownKey", "colours: unknown mesh key"},
                   {"LeadingZero", "expected a mesh as a JSON object"}};
    for (const auto& c : damaged)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Mesh::Find(c.file), nullptr);
        EXPECT_TRUE(world.Log().Contains(std::string("[Mesh] ") + c.file + ": " + c.reason));
    }
}
