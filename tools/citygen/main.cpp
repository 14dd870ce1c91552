// drovik-citygen CONTENT_DIR [--seed N]: builds the city of the "Game" scene and writes it under CONTENT_DIR:
//   Prefabs/Level/<Root>_Prefab.json   one template per level root (Street, Buildings, Misc, PlayerUnitsMain,
//                                      PlayerUnits, DrovikSpawnDefault, OutfitSigns, ParkingSigns, Map,
//                                      WorldBounds), each named by Scenes/Game.json;
//   Meshes/City/*.json                 building and prop meshes (building heights live in the mesh, so its
//                                      bounds give the height a collapsing building sinks by);
//   Materials/City/*.json, Textures/City/*.png   facades, road surfaces, the prop colour sheet, the map
//   picture; Scenes/Game.json                   only the lines of "Mission1" ... "Mission30" are rewritten,
//                                      with each mission's spawn point, hidden package spawner, target
//                                      vehicles, enemy spawners and, for the boss missions, the arena with
//                                      its "BossMission<n>" stages.
// The same seed always gives the same files. It prints what it made.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace
{

// Layout, in metres. The grid has kBlocks x kBlocks blocks; street centre lines lie on multiples of kPitch.
constexpr int kBlocks = 15;
constexpr float kPitch = 80.0f;
constexpr float kRoadWidth = 10.0f;          // kerb to kerb
constexpr float kSlab = kPitch - kRoadWidth; // a block with its pavement ring
constexpr float kLot = 64.0f;                // the part of a block that carries buildings
constexpr float kSlabHeight = 0.25f;         // pavement top above the road
constexpr float kHalfCity = kBlocks * kPitch * 0.5f;
constexpr float kWorldHalf = kHalfCity + 60.0f; // the walls stand this far out
constexpr float kFloor = 3.5f;
constexpr float kBay = 4.0f;

// Own generator so the files never depend on a standard library's distributions.
class Rng
{
public:
    explicit Rng(uint64_t aSeed) : pState(aSeed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next()
    {
        pState ^= pState >> 12;
        pState ^= pState << 25;
        pState ^= pState >> 27;
        return pState * 0x2545F4914F6CDD1Dull;
    }
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float aLow, float aHigh) { return aLow + (aHigh - aLow) * Unit(); }
    int Int(int aLow, int aHighExclusive)
    {
        return aLow + static_cast<int>(Next() % static_cast<uint64_t>(aHighExclusive - aLow));
    }
    bool Chance(float aP) { return Unit() < aP; }

private:
    uint64_t pState;
};

std::string Num(float aValue)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(aValue));
    std::string s = text;
    if (s == "-0.00")
        s = "0.00";
    // Trim trailing zeros but keep a point, so every value reads as a float.
    while (s.size() > 3 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    return s;
}

std::string Vec(float x, float y, float z)
{
    return "[" + Num(x) + ", " + Num(y) + ", " + Num(z) + "]";
}

std::string Numbered(const std::string& aKey, int aNumber)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", aNumber);
    return aKey + "_" + text;
}

// ---------------------------------------------------------------------------------------------------------
// Meshes

struct V3
{
    float x, y, z;
};

V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 Sub(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct MeshOut
{
    std::vector<V3> vertices, normals;
    std::vector<std::array<float, 2>> uv;
    std::vector<int> triangles;

    // A quad of corners a, b, c, d (in order round it) facing n; front faces wind clockwise seen from the
    // front, as the engine's primitives do.
    void Quad(V3 a, V3 b, V3 c, V3 d, V3 n, std::array<std::array<float, 2>, 4> t)
    {
        const int base = static_cast<int>(vertices.size());
        for (const V3& p : {a, b, c, d})
        {
            vertices.push_back(p);
            normals.push_back(n);
        }
        for (const auto& uvp : t)
            uv.push_back(uvp);
        auto tri = [&](int i, int j, int k)
        {
            if (Dot(Cross(Sub(vertices[base + j], vertices[base + i]),
                          Sub(vertices[base + k], vertices[base + i])),
                    n) < 0.0f)
                std::swap(j, k);
            triangles.insert(triangles.end(), {base + i, base + j, base + k});
        };
        tri(0, 1, 2);
        tri(0, 2, 3);
    }

    // A box from (x0, y0, z0) to (x1, y1, z1). Walls either repeat the facade tile (one bay by one floor)
    // or, like the top and bottom, all sit on one texel (aSolid), which is how props pick a colour from
    // their sheet and roofs take the wall colour.
    void Box(float x0, float y0, float z0, float x1, float y1, float z1, bool aTiledWalls,
             std::array<float, 2> aSolid)
    {
        auto solid = std::array<std::array<float, 2>, 4>{aSolid, aSolid, aSolid, aSolid};
        auto wall = [&](float aLength, float aBottom, float aTop)
        {
            if (!aTiledWalls)
                return solid;
            const float u = aLength / kBay, v0 = aBottom / kFloor, v1 = aTop / kFloor;
            return std::array<std::array<float, 2>, 4>{{{0.0f, v0}, {u, v0}, {u, v1}, {0.0f, v1}}};
        };
        // +x, -x, +z, -z walls, then the top and the bottom.
        Quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {1, 0, 0}, wall(z1 - z0, y0, y1));
        Quad({x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {-1, 0, 0}, wall(z1 - z0, y0, y1));
        Quad({x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {0, 0, 1}, wall(x1 - x0, y0, y1));
        Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1}, wall(x1 - x0, y0, y1));
        Quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0}, solid);
        Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}, {0, -1, 0}, solid);
    }

    std::string Json() const
    {
        std::ostringstream out;
        out << "{\"vertices\": [";
        for (size_t i = 0; i < vertices.size(); ++i)
            out << (i ? ", " : "") << Num(vertices[i].x) << ", " << Num(vertices[i].y) << ", "
                << Num(vertices[i].z);
        out << "],\n \"normals\": [";
        for (size_t i = 0; i < normals.size(); ++i)
            out << (i ? ", " : "") << Num(normals[i].x) << ", " << Num(normals[i].y) << ", "
                << Num(normals[i].z);
        out << "],\n \"uv\": [";
        for (size_t i = 0; i < uv.size(); ++i)
        {
            char text[48];
            std::snprintf(text, sizeof text, "%.4g, %.4g", static_cast<double>(uv[i][0]),
                          static_cast<double>(uv[i][1]));
            out << (i ? ", " : "") << text;
        }
        out << "],\n \"triangles\": [";
        for (size_t i = 0; i < triangles.size(); ++i)
            out << (i ? ", " : "") << triangles[i];
        out << "]}\n";
        return out.str();
    }
};

// The prop colour sheet: 4 x 4 swatches of 8 x 8 texels; a swatch's centre as texture coordinates.
enum Swatch
{
    kDarkGrey,
    kSteel,
    kWood,
    kRed,
    kAmber,
    kGreen,
    kBinGreen,
    kSafeGrey,
    kMachineRed,
    kMachineWhite,
    kYellow,
    kBlue,
    kWhite,
    kLampGlow,
    kBlack,
    kOrange,
};
const std::array<std::array<uint8_t, 3>, 16> kSwatchColours = {{{58, 60, 64},
                                                                {140, 144, 150},
                                                                {122, 82, 48},
                                                                {200, 28, 24},
                                                                {235, 160, 20},
                                                                {40, 200, 70},
                                                                {38, 82, 52},
                                                                {86, 96, 92},
                                                                {190, 20, 30},
                                                                {235, 235, 235},
                                                                {230, 200, 30},
                                                                {30, 80, 190},
                                                                {250, 250, 250},
                                                                {255, 240, 190},
                                                                {20, 20, 22},
                                                                {230, 110, 20}}};

std::array<float, 2> SwatchUv(Swatch aSwatch)
{
    const int i = static_cast<int>(aSwatch);
    return {((i % 4) * 8 + 4) / 32.0f, 1.0f - ((i / 4) * 8 + 4) / 32.0f};
}

// ---------------------------------------------------------------------------------------------------------
// Pictures

struct Picture
{
    int width, height;
    std::vector<uint8_t> rgb;
    Picture(int aWidth, int aHeight)
        : width(aWidth), height(aHeight), rgb(static_cast<size_t>(aWidth * aHeight * 3))
    {
    }
    void Set(int x, int y, std::array<int, 3> c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        for (int k = 0; k < 3; ++k)
            rgb[static_cast<size_t>((y * width + x) * 3 + k)] =
                static_cast<uint8_t>(std::clamp(c[k], 0, 255));
    }
    void Fill(int x0, int y0, int x1, int y1, std::array<int, 3> c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    bool Write(const fs::path& aFile) const
    {
        return stbi_write_png(aFile.string().c_str(), width, height, 3, rgb.data(), width * 3) != 0;
    }
};

std::array<int, 3> Jitter(std::array<int, 3> c, Rng& aRng, int aAmount)
{
    const int d = aRng.Int(-aAmount, aAmount + 1);
    return {c[0] + d, c[1] + d, c[2] + d};
}

// One facade tile: a bay four metres wide and one floor high (rows top down as PNG has them). The texel in
// the bottom-left corner is plain wall: roofs sample it.
struct FacadeStyle
{
    const char* name;
    std::array<int, 3> wall;
    std::array<int, 3> glass;
    int windowLeft, windowRight, windowTop, windowBottom; // in the 32 x 28 tile
    bool band;                                            // glass runs across the whole bay
};

const FacadeStyle kFacades[] = {
    {"FacadeBrick", {150, 72, 52}, {50, 62, 78}, 9, 23, 6, 20, false},
    {"FacadeConcrete", {160, 158, 150}, {60, 74, 90}, 5, 27, 7, 21, false},
    {"FacadeSandstone", {196, 176, 136}, {58, 66, 80}, 10, 22, 5, 21, false},
    {"FacadeGlass", {70, 84, 96}, {88, 128, 160}, 1, 31, 3, 26, true},
    {"FacadePlaster", {214, 210, 198}, {64, 80, 96}, 8, 24, 6, 20, false},
    {"FacadeDark", {64, 64, 72}, {150, 170, 180}, 2, 30, 8, 19, true},
};

Picture FacadePicture(const FacadeStyle& aStyle, Rng& aRng)
{
    Picture p(32, 28);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.Set(x, y, Jitter(aStyle.wall, aRng, 5));
    // Floor line.
    p.Fill(0, 0, 32, 1, {aStyle.wall[0] - 25, aStyle.wall[1] - 25, aStyle.wall[2] - 25});
    // Window with a frame and a lighter pane top.
    p.Fill(aStyle.windowLeft - 1, aStyle.windowTop - 1, aStyle.windowRight + 1, aStyle.windowBottom + 1,
           {aStyle.wall[0] - 40, aStyle.wall[1] - 40, aStyle.wall[2] - 40});
    for (int y = aStyle.windowTop; y < aStyle.windowBottom; ++y)
        for (int x = aStyle.windowLeft; x < aStyle.windowRight; ++x)
        {
            const int lift = (aStyle.windowBottom - y) * 3;
            p.Set(x, y, {aStyle.glass[0] + lift, aStyle.glass[1] + lift, aStyle.glass[2] + lift});
        }
    if (!aStyle.band)
    {
        const int mid = (aStyle.windowLeft + aStyle.windowRight) / 2;
        p.Fill(mid, aStyle.windowTop, mid + 1, aStyle.windowBottom,
               {aStyle.wall[0] - 30, aStyle.wall[1] - 30, aStyle.wall[2] - 30});
    }
    // Plain wall where roofs sample (bottom-left, i.e. the last rows of the PNG).
    p.Fill(0, 26, 3, 28, aStyle.wall);
    return p;
}

// ---------------------------------------------------------------------------------------------------------
// Output helpers

struct Files
{
    fs::path root;
    int written = 0;
    void Text(const fs::path& aRelative, const std::string& aText)
    {
        const fs::path file = root / aRelative;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << aText;
        if (!out)
        {
            std::fprintf(stderr, "drovik-citygen: cannot write %s\n", file.string().c_str());
            std::exit(1);
        }
        ++written;
    }
    void Png(const fs::path& aRelative, const Picture& aPicture)
    {
        const fs::path file = root / aRelative;
        fs::create_directories(file.parent_path());
        if (!aPicture.Write(file))
        {
            std::fprintf(stderr, "drovik-citygen: cannot write %s\n", file.string().c_str());
            std::exit(1);
        }
        ++written;
    }
};

std::string Material(const char* aShader, const std::string& aTexture, float aScaleU = 1.0f,
                     float aScaleV = 1.0f)
{
    std::string s = std::string("{\"shader\": \"") + aShader + "\", \"color\": [1.0, 1.0, 1.0, 1.0]";
    if (!aTexture.empty())
        s += ", \"mainTexture\": \"" + aTexture + "\"";
    if (aScaleU != 1.0f || aScaleV != 1.0f)
        s += ", \"mainTextureScale\": [" + Num(aScaleU) + ", " + Num(aScaleV) + "]";
    return s + "}\n";
}

// One scene object on one line.
struct Obj
{
    explicit Obj(std::string aName) : name(std::move(aName)) {}

    std::string name;
    std::string layer;
    V3 position{0, 0, 0};
    float yaw = 0.0f;
    V3 scale{1, 1, 1};
    std::string mesh, material;
    std::string collider; // "" none, "Box"
    bool shadows = true;
    std::vector<std::string> extraComponents;
    std::vector<Obj> children;
    bool active = true;

    std::string Json(int anIndent) const
    {
        const std::string pad(static_cast<size_t>(anIndent), ' ');
        std::string s = pad + "{\"name\": \"" + name + "\"";
        if (!active)
            s += ", \"active\": false";
        if (!layer.empty())
            s += ", \"layer\": \"" + layer + "\"";
        if (position.x != 0.0f || position.y != 0.0f || position.z != 0.0f)
            s += ", \"position\": " + Vec(position.x, position.y, position.z);
        if (yaw != 0.0f)
            s += ", \"rotation\": " + Vec(0, yaw, 0);
        if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
            s += ", \"scale\": " + Vec(scale.x, scale.y, scale.z);
        std::vector<std::string> components;
        if (!mesh.empty())
        {
            components.push_back("{\"type\": \"MeshFilter\", \"mesh\": \"" + mesh + "\"}");
            std::string r = "{\"type\": \"MeshRenderer\", \"material\": \"" + material + "\"";
            if (!shadows)
                r += ", \"castShadows\": false";
            components.push_back(r + "}");
        }
        if (collider == "Box")
            components.push_back("{\"type\": \"BoxCollider\"}");
        for (const auto& c : extraComponents)
            components.push_back(c);
        if (!components.empty())
        {
            s += ", \"components\": [";
            for (size_t i = 0; i < components.size(); ++i)
                s += (i ? ", " : "") + components[i];
            s += "]";
        }
        if (!children.empty())
        {
            s += ", \"children\": [\n";
            for (size_t i = 0; i < children.size(); ++i)
                s += children[i].Json(anIndent + 2) + (i + 1 < children.size() ? ",\n" : "\n");
            s += pad + "]";
        }
        return s + "}";
    }
};

std::string Template(const Obj& aRoot)
{
    return aRoot.Json(0) + "\n";
}

// ---------------------------------------------------------------------------------------------------------
// The city

struct Block
{
    int i, j;     // grid cell
    float cx, cz; // centre
    bool park = false;
};

struct Spot
{
    V3 position;
    float yaw;
};

class City
{
public:
    explicit City(uint64_t aSeed) : pRng(aSeed), pSeed(aSeed) {}

    void Build(Files& aFiles);

private:
    float Centre(int anIndex) const { return -kHalfCity + (static_cast<float>(anIndex) + 0.5f) * kPitch; }
    float Line(int anIndex) const { return -kHalfCity + static_cast<float>(anIndex) * kPitch; }
    int Next(const std::string& aKey) { return ++pCounters[aKey]; }

    void Textures(Files& aFiles);
    void PropMeshes(Files& aFiles);
    Obj Streets();
    Obj Buildings(Files& aFiles);
    Obj Props();
    Obj MapRoot(Files& aFiles);
    Obj WorldBounds();
    Obj Prop(const std::string& aKey, const std::string& aMesh, V3 aPosition, float aYaw);
    Spot RoadSpot(float aMinRadius, float aMaxRadius, float aLane);
    Spot SpotAlong(const Spot& aStreet, float aDistance, float aLane);
    Spot SpotAround(const Spot& aFrom, float aNear, float aFar, float aLane);
    void EnemySpawners(Obj& aMission, int aNumber, const Spot& aSpawn, int anAmount);
    void BossArena(Obj& aMission, int aNumber, const std::string& aBoss, const Spot& aSpawn);
    void Missions(Files& aFiles);

    Rng pRng;
    uint64_t pSeed;
    std::vector<Block> pBlocks;
    std::map<std::string, int> pCounters;
    std::map<std::string, MeshOut> pBuildingMeshes;
    struct Footprint
    {
        float x0, z0, x1, z1, height;
    };
    std::vector<Footprint> pFootprints;
    int pBuildingCount = 0;
    int pPropCount = 0;
    int pStreetCount = 0;
};

void City::Textures(Files& aFiles)
{
    Rng rng(pSeed + 11);
    for (const FacadeStyle& style : kFacades)
    {
        aFiles.Png(fs::path("Textures/City") / (std::string(style.name) + "_Texture.png"),
                   FacadePicture(style, rng));
        aFiles.Text(fs::path("Materials/City") / (std::string(style.name) + "_Material.json"),
                    Material("Standard", std::string("Textures/City/") + style.name + "_Texture"));
    }
    const std::array<int, 3> asphalt = {62, 63, 66};
    // Road: one dash period (7 m along, the full 10 m across).
    {
        Picture p(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                p.Set(x, y, Jitter(asphalt, rng, 6));
        p.Fill(0, 3, 64, 5, {220, 220, 215});
        p.Fill(0, 59, 64, 61, {220, 220, 215});
        p.Fill(0, 31, 30, 33, {225, 190, 40});
        aFiles.Png("Textures/City/Road_Texture.png", p);
        aFiles.Text("Materials/City/Road_Material.json",
                    Material("Standard", "Textures/City/Road_Texture", 10.0f, 1.0f));
    }
    {
        Picture p(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                p.Set(x, y, Jitter(asphalt, rng, 6));
        aFiles.Png("Textures/City/Junction_Texture.png", p);
        aFiles.Text("Materials/City/Junction_Material.json",
                    Material("Standard", "Textures/City/Junction_Texture"));
    }
    // Crossing: eight white stripes across the road.
    {
        Picture p(8, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 8; ++x)
                p.Set(x, y, ((y / 4) % 2 == 0) ? Jitter({232, 232, 228}, rng, 4) : Jitter(asphalt, rng, 6));
        aFiles.Png("Textures/City/Crossing_Texture.png", p);
        aFiles.Text("Materials/City/Crossing_Material.json",
                    Material("Standard", "Textures/City/Crossing_Texture"));
    }
    // Pavement tiles, two metres each.
    {
        Picture p(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                p.Set(x, y,
                      (x % 16 == 0 || y % 16 == 0) ? std::array<int, 3>{120, 118, 112}
                                                   : Jitter({172, 168, 160}, rng, 5));
        aFiles.Png("Textures/City/Pavement_Texture.png", p);
        aFiles.Text("Materials/City/Pavement_Material.json",
                    Material("Standard", "Textures/City/Pavement_Texture", kSlab / 4.0f, kSlab / 4.0f));
    }
    {
        Picture p(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                p.Set(x, y, Jitter({70, 120, 52}, rng, 10));
        aFiles.Png("Textures/City/Grass_Texture.png", p);
        aFiles.Text("Materials/City/Park_Material.json",
                    Material("Standard", "Textures/City/Grass_Texture", 12.0f, 12.0f));
        aFiles.Text("Materials/City/Ground_Material.json",
                    Material("Standard", "Textures/City/Grass_Texture", 200.0f, 200.0f));
    }
    {
        Picture p(32, 32);
        for (int s = 0; s < 16; ++s)
        {
            const auto& c = kSwatchColours[static_cast<size_t>(s)];
            p.Fill((s % 4) * 8, (s / 4) * 8, (s % 4) * 8 + 8, (s / 4) * 8 + 8, {c[0], c[1], c[2]});
        }
        aFiles.Png("Textures/City/Props_Texture.png", p);
        aFiles.Text("Materials/City/Props_Material.json",
                    Material("Standard", "Textures/City/Props_Texture"));
    }
}

void City::PropMeshes(Files& aFiles)
{
    auto write = [&](const char* aName, const MeshOut& aMesh)
    { aFiles.Text(fs::path("Meshes/City") / (std::string(aName) + ".json"), aMesh.Json()); };
    {
        MeshOut m; // street lamp: pole, arm over the road (+x), lamp head
        m.Box(-0.08f, 0, -0.08f, 0.08f, 5.2f, 0.08f, false, SwatchUv(kDarkGrey));
        m.Box(0.0f, 5.05f, -0.05f, 1.4f, 5.17f, 0.05f, false, SwatchUv(kDarkGrey));
        m.Box(1.1f, 4.85f, -0.16f, 1.7f, 5.05f, 0.16f, false, SwatchUv(kLampGlow));
        write("Lamp", m);
    }
    {
        MeshOut m; // bench facing -x
        m.Box(-0.25f, 0.42f, -0.9f, 0.25f, 0.5f, 0.9f, false, SwatchUv(kWood));
        m.Box(0.2f, 0.5f, -0.9f, 0.28f, 0.95f, 0.9f, false, SwatchUv(kWood));
        m.Box(-0.22f, 0, -0.8f, 0.25f, 0.42f, -0.7f, false, SwatchUv(kDarkGrey));
        m.Box(-0.22f, 0, 0.7f, 0.25f, 0.42f, 0.8f, false, SwatchUv(kDarkGrey));
        write("Bench", m);
    }
    {
        MeshOut m; // fire hydrant
        m.Box(-0.15f, 0, -0.15f, 0.15f, 0.65f, 0.15f, false, SwatchUv(kRed));
        m.Box(-0.11f, 0.65f, -0.11f, 0.11f, 0.8f, 0.11f, false, SwatchUv(kRed));
        m.Box(-0.26f, 0.4f, -0.06f, 0.26f, 0.52f, 0.06f, false, SwatchUv(kSteel));
        write("Hydrant", m);
    }
    {
        MeshOut m; // litter bin
        m.Box(-0.25f, 0, -0.25f, 0.25f, 0.9f, 0.25f, false, SwatchUv(kBinGreen));
        m.Box(-0.28f, 0.9f, -0.28f, 0.28f, 0.98f, 0.28f, false, SwatchUv(kDarkGrey));
        write("Bin", m);
    }
    {
        MeshOut m; // oil drum: two stacked boxes give it a rim
        m.Box(-0.3f, 0, -0.3f, 0.3f, 0.9f, 0.3f, false, SwatchUv(kRed));
        m.Box(-0.32f, 0.42f, -0.32f, 0.32f, 0.48f, 0.32f, false, SwatchUv(kOrange));
        write("RedBarrel", m);
    }
    {
        MeshOut m; // safe, door to -x
        m.Box(-0.45f, 0, -0.45f, 0.45f, 1.1f, 0.45f, false, SwatchUv(kSafeGrey));
        m.Box(-0.5f, 0.1f, -0.35f, -0.45f, 1.0f, 0.35f, false, SwatchUv(kSteel));
        m.Box(-0.56f, 0.5f, -0.08f, -0.5f, 0.62f, 0.08f, false, SwatchUv(kYellow));
        write("BankSafe", m);
    }
    {
        MeshOut m; // drinks machine, front to -x
        m.Box(-0.4f, 0, -0.5f, 0.4f, 1.9f, 0.5f, false, SwatchUv(kMachineRed));
        m.Box(-0.43f, 0.9f, -0.4f, -0.4f, 1.75f, 0.15f, false, SwatchUv(kMachineWhite));
        m.Box(-0.43f, 0.2f, -0.4f, -0.4f, 0.45f, 0.4f, false, SwatchUv(kBlack));
        write("BeverageMachine", m);
    }
    {
        MeshOut m; // traffic light, lamps to -x
        m.Box(-0.08f, 0, -0.08f, 0.08f, 3.0f, 0.08f, false, SwatchUv(kDarkGrey));
        m.Box(-0.2f, 3.0f, -0.18f, 0.15f, 4.0f, 0.18f, false, SwatchUv(kBlack));
        m.Box(-0.26f, 3.7f, -0.1f, -0.2f, 3.9f, 0.1f, false, SwatchUv(kRed));
        m.Box(-0.26f, 3.42f, -0.1f, -0.2f, 3.62f, 0.1f, false, SwatchUv(kAmber));
        m.Box(-0.26f, 3.12f, -0.1f, -0.2f, 3.32f, 0.1f, false, SwatchUv(kGreen));
        write("TrafficLight", m);
    }
    {
        MeshOut m; // shop sign: two posts and a board
        m.Box(-1.3f, 0, -0.06f, -1.18f, 2.2f, 0.06f, false, SwatchUv(kSteel));
        m.Box(1.18f, 0, -0.06f, 1.3f, 2.2f, 0.06f, false, SwatchUv(kSteel));
        m.Box(-1.5f, 2.2f, -0.08f, 1.5f, 3.6f, 0.08f, false, SwatchUv(kBlue));
        write("Sign", m);
    }
}

Obj City::Streets()
{
    Obj street{"Street"};
    auto add = [&](const std::string& aName, const std::string& aMesh, const std::string& aMaterial, V3 p,
                   float yaw, V3 s)
    {
        Obj o{aName};
        o.position = p;
        o.yaw = yaw;
        o.scale = s;
        o.mesh = aMesh;
        o.material = aMaterial;
        o.collider = "Box";
        o.shadows = false;
        street.children.push_back(o);
        ++pStreetCount;
    };
    const float segment = kPitch - kRoadWidth;
    for (int line = 0; line <= kBlocks; ++line)
        for (int cell = 0; cell < kBlocks; ++cell)
        {
            const float a = Line(line), b = Centre(cell);
            // Along x (a street running east-west at z = a), then along z.
            add(Numbered("Street", Next("Street")), "Box", "Materials/City/Road_Material", {b, -0.05f, a},
                0.0f, {segment, 0.2f, kRoadWidth});
            add(Numbered("Street", Next("Street")), "Box", "Materials/City/Road_Material", {a, -0.05f, b},
                90.0f, {segment, 0.2f, kRoadWidth});
            for (float end : {-1.0f, 1.0f})
            {
                const float at = b + end * (segment * 0.5f - 2.5f);
                add(Numbered("StreetCrossing", Next("StreetCrossing")), "Box",
                    "Materials/City/Crossing_Material", {at, -0.04f, a}, 0.0f, {3.0f, 0.2f, kRoadWidth});
                add(Numbered("StreetCrossing", Next("StreetCrossing")), "Box",
                    "Materials/City/Crossing_Material", {a, -0.04f, at}, 90.0f, {3.0f, 0.2f, kRoadWidth});
            }
        }
    for (int i = 0; i <= kBlocks; ++i)
        for (int j = 0; j <= kBlocks; ++j)
            add(Numbered("StreetJunction", Next("StreetJunction")), "Box", "Materials/City/Junction_Material",
                {Line(i), -0.05f, Line(j)}, 0.0f, {kRoadWidth, 0.2f, kRoadWidth});
    for (const Block& block : pBlocks)
    {
        if (block.park)
        {
            add(Numbered("StreetPavement", Next("StreetPavement")), "Box", "Materials/City/Pavement_Material",
                {block.cx, kSlabHeight * 0.5f - 0.05f, block.cz}, 0.0f, {kSlab, kSlabHeight + 0.1f, kSlab});
            add(Numbered("StreetPark", Next("StreetPark")), "Box", "Materials/City/Park_Material",
                {block.cx, kSlabHeight + 0.01f, block.cz}, 0.0f, {kLot - 6.0f, 0.04f, kLot - 6.0f});
        }
        else
            add(Numbered("StreetPavement", Next("StreetPavement")), "Box", "Materials/City/Pavement_Material",
                {block.cx, kSlabHeight * 0.5f - 0.05f, block.cz}, 0.0f, {kSlab, kSlabHeight + 0.1f, kSlab});
    }
    return street;
}

Obj City::Buildings(Files& aFiles)
{
    Obj root{"Buildings"};
    static const int kSizes[] = {12, 16, 20, 24, 28};
    static const int kFloors[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 26, 30, 36};
    const float maxDistance = kHalfCity * 1.41f;
    // Splits kLot into pieces of the catalogue sizes, the rest shared out as alleys between them.
    auto split = [&]()
    {
        std::vector<float> sizes;
        float used = 0.0f;
        for (;;)
        {
            std::vector<int> fits;
            for (int s : kSizes)
                if (used + static_cast<float>(s) <= kLot)
                    fits.push_back(s);
            if (fits.empty())
                break;
            const int s = fits[static_cast<size_t>(pRng.Int(0, static_cast<int>(fits.size())))];
            sizes.push_back(static_cast<float>(s));
            used += static_cast<float>(s);
        }
        std::vector<std::pair<float, float>> spans;
        const float gap = (kLot - used) / static_cast<float>(sizes.size() > 1 ? sizes.size() - 1 : 1);
        float at = sizes.size() > 1 ? -kLot * 0.5f : -used * 0.5f;
        for (float s : sizes)
        {
            spans.push_back({at, at + s});
            at += s + gap;
        }
        return spans;
    };
    for (const Block& block : pBlocks)
    {
        if (block.park)
            continue;
        const float distance = std::sqrt(block.cx * block.cx + block.cz * block.cz) / maxDistance;
        const float downtown = std::max(0.0f, 1.0f - distance * 1.6f);
        const auto columns = split();
        for (const auto& [x0, x1] : columns)
        {
            const auto rows = split();
            for (const auto& [z0, z1] : rows)
            {
                const float w = x1 - x0, d = z1 - z0;
                // Taller towards the middle, with the odd tower anywhere.
                float t = pRng.Unit() * (0.25f + 0.75f * downtown);
                if (pRng.Chance(0.03f))
                    t = 0.6f + 0.4f * pRng.Unit();
                const int floors = kFloors[std::min<size_t>(
                    std::size(kFloors) - 1, static_cast<size_t>(t * static_cast<float>(std::size(kFloors))))];
                const float height = static_cast<float>(floors) * kFloor;
                char meshName[64];
                std::snprintf(meshName, sizeof meshName, "Building_%dx%dx%d", static_cast<int>(w),
                              static_cast<int>(d), floors);
                if (!pBuildingMeshes.count(meshName))
                {
                    MeshOut m;
                    m.Box(-w * 0.5f, 0, -d * 0.5f, w * 0.5f, height, d * 0.5f, true, {0.03f, 0.03f});
                    if (floors >= 8) // a plant room on the roof
                        m.Box(-w * 0.2f, height, -d * 0.15f, w * 0.15f, height + 3.0f, d * 0.2f, false,
                              {0.03f, 0.03f});
                    else // a parapet lip all round
                        m.Box(-w * 0.5f - 0.2f, height, -d * 0.5f - 0.2f, w * 0.5f + 0.2f, height + 0.4f,
                              d * 0.5f + 0.2f, false, {0.03f, 0.03f});
                    pBuildingMeshes[meshName] = m;
                }
                // Glass and dark towers downtown, brick and plaster lower down.
                int style;
                if (floors >= 15)
                    style = pRng.Chance(0.55f) ? 3 : (pRng.Chance(0.5f) ? 5 : 1);
                else
                    style = std::array<int, 5>{0, 1, 2, 4, 0}[static_cast<size_t>(pRng.Int(0, 5))];
                Obj b{Numbered("Building", Next("Building"))};
                b.layer = "Buildings";
                b.position = {block.cx + (x0 + x1) * 0.5f, kSlabHeight, block.cz + (z0 + z1) * 0.5f};
                b.mesh = std::string("City/") + meshName;
                b.material = std::string("Materials/City/") + kFacades[style].name + "_Material";
                b.collider = "Box";
                root.children.push_back(b);
                pFootprints.push_back({b.position.x - w * 0.5f, b.position.z - d * 0.5f,
                                       b.position.x + w * 0.5f, b.position.z + d * 0.5f, height});
                ++pBuildingCount;
            }
        }
    }
    for (const auto& [name, mesh] : pBuildingMeshes)
        aFiles.Text(fs::path("Meshes/City") / (name + ".json"), mesh.Json());
    return root;
}

Obj City::Prop(const std::string& aKey, const std::string& aMesh, V3 aPosition, float aYaw)
{
    Obj o{Numbered(aKey, Next(aKey))};
    o.layer = "Destructibles";
    o.position = aPosition;
    o.yaw = aYaw;
    o.mesh = "City/" + aMesh;
    o.material = "Materials/City/Props_Material";
    o.collider = "Box";
    ++pPropCount;
    return o;
}

Obj City::Props()
{
    Obj misc{"Misc"};
    const float kerb = kSlab * 0.5f - 0.6f; // props stand this far from a block's centre
    const float y = kSlabHeight;
    for (const Block& block : pBlocks)
    {
        // Each side: its outward direction (dx, dz) and the yaw that turns a prop's -x face to the street.
        struct Side
        {
            float dx, dz, faceStreet;
        };
        for (const Side& side : {Side{1, 0, 180}, Side{-1, 0, 0}, Side{0, 1, 90}, Side{0, -1, 270}})
        {
            const float tx = -side.dz, tz = side.dx; // along the side
            auto at = [&](float anOut, float anAlong) -> V3 {
                return {block.cx + side.dx * anOut + tx * anAlong, y,
                        block.cz + side.dz * anOut + tz * anAlong};
            };
            // Lamps every 20 m, their arms over the road (the mesh's arm points to +x).
            // What stands along the kerb, as (along, half its length along): a bin is kept clear of it,
            // since bins are loose bodies that start asleep where they stand.
            std::vector<std::pair<float, float>> kerbside;
            for (float along = -16.0f; along <= 16.0f; along += 32.0f)
            {
                misc.children.push_back(Prop("Lamp", "Lamp", at(kerb, along), side.faceStreet + 180.0f));
                kerbside.push_back({along, 0.16f});
            }
            const float inner = kSlab * 0.5f - 2.2f; // against the buildings' line
            if (pRng.Chance(0.5f))
            {
                const float along = pRng.Range(-20, 20);
                misc.children.push_back(
                    Prop("Bench", "Bench", at(kerb - 0.4f, along), side.faceStreet + 180.0f));
                kerbside.push_back({along, 0.9f});
            }
            if (pRng.Chance(0.35f))
            {
                const float along = pRng.Range(-30, 30);
                misc.children.push_back(Prop("Hydrant", "Hydrant", at(kerb + 0.1f, along), 0.0f));
                kerbside.push_back({along, 0.26f});
            }
            if (pRng.Chance(0.6f))
            {
                float along = pRng.Range(-28, 28);
                const float half = 0.28f + 0.05f; // the bin's, and a gap
                // Moved on one way past whatever it meets, so it ends clear of all of them.
                float way = 0.0f;
                for (bool moved = true; moved;)
                {
                    moved = false;
                    for (const auto& [spot, extent] : kerbside)
                        if (std::fabs(along - spot) < half + extent)
                        {
                            if (way == 0.0f)
                                way = along >= spot ? 1.0f : -1.0f;
                            along = spot + way * (half + extent + 0.01f);
                            moved = true;
                        }
                }
                misc.children.push_back(Prop("Bin", "Bin", at(kerb - 0.2f, along), 0.0f));
            }
            if (!block.park && pRng.Chance(0.09f))
                misc.children.push_back(Prop("BeverageMachine", "BeverageMachine",
                                             at(inner + 0.3f, pRng.Range(-26, 26)), side.faceStreet));
            if (!block.park && pRng.Chance(0.03f))
                misc.children.push_back(
                    Prop("BankSafe", "BankSafe", at(inner + 0.4f, pRng.Range(-26, 26)), side.faceStreet));
            if (pRng.Chance(0.07f))
            {
                const float along = pRng.Range(-26, 26);
                const int count = pRng.Int(2, 6);
                // Far enough apart that two turned any way do not touch (0.32 m half a side, turned by
                // up to 45 degrees reaches 0.45 m): they start asleep where they stand.
                const float spacing = 0.95f;
                for (int k = 0; k < count; ++k)
                    misc.children.push_back(Prop("RedBarrel", "RedBarrel",
                                                 at(inner + 0.3f - spacing * static_cast<float>(k % 2),
                                                    along + spacing * static_cast<float>(k / 2)),
                                                 pRng.Range(0, 90)));
            }
        }
        // Traffic lights on two opposite corners, facing the crossing roads.
        const float c = kSlab * 0.5f - 0.5f;
        misc.children.push_back(Prop("TrafficLight", "TrafficLight", {block.cx + c, y, block.cz + c}, 90.0f));
        misc.children.push_back(
            Prop("TrafficLight", "TrafficLight", {block.cx - c, y, block.cz - c}, 270.0f));
        if (block.park)
        {
            for (int k = 0; k < 6; ++k)
            {
                const float a = static_cast<float>(k) * 60.0f * 3.14159265f / 180.0f;
                misc.children.push_back(Prop(
                    "Bench", "Bench", {block.cx + 12.0f * std::cos(a), y, block.cz + 12.0f * std::sin(a)},
                    -static_cast<float>(k) * 60.0f));
            }
            for (float dx : {-20.0f, 20.0f})
                for (float dz : {-20.0f, 20.0f})
                    misc.children.push_back(Prop("Lamp", "Lamp", {block.cx + dx, y, block.cz + dz}, 45.0f));
        }
    }
    // Every key the settings give a character of its own is there at least a few times.
    return misc;
}

Spot City::RoadSpot(float aMinRadius, float aMaxRadius, float aLane)
{
    for (;;)
    {
        const int line = pRng.Int(1, kBlocks);
        const int cell = pRng.Int(0, kBlocks);
        const float along = Centre(cell) + pRng.Range(-20.0f, 20.0f);
        const bool eastWest = pRng.Chance(0.5f);
        const float lane = pRng.Chance(0.5f) ? aLane : -aLane;
        V3 p = eastWest ? V3{along, 0.1f, Line(line) + lane} : V3{Line(line) + lane, 0.1f, along};
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        if (r < aMinRadius || r > aMaxRadius)
            continue;
        float yaw = eastWest ? (lane > 0 ? 90.0f : 270.0f) : (lane > 0 ? 0.0f : 180.0f);
        return {p, yaw};
    }
}

Obj City::MapRoot(Files& aFiles)
{
    // The top-down picture: north (+z) at the top, west (-x) on the left.
    const int size = 512;
    Picture p(size, size);
    const float metresPerPixel = 2.0f * kWorldHalf / static_cast<float>(size);
    auto toPixel = [&](float x, float z)
    {
        return std::pair<int, int>{static_cast<int>((x + kWorldHalf) / metresPerPixel),
                                   static_cast<int>((kWorldHalf - z) / metresPerPixel)};
    };
    p.Fill(0, 0, size, size, {64, 96, 56});
    {
        auto [x0, y0] = toPixel(-kHalfCity - kRoadWidth, kHalfCity + kRoadWidth);
        auto [x1, y1] = toPixel(kHalfCity + kRoadWidth, -kHalfCity - kRoadWidth);
        p.Fill(x0, y0, x1, y1, {70, 72, 78});
    }
    for (const Block& block : pBlocks)
    {
        auto [x0, y0] = toPixel(block.cx - kSlab * 0.5f, block.cz + kSlab * 0.5f);
        auto [x1, y1] = toPixel(block.cx + kSlab * 0.5f, block.cz - kSlab * 0.5f);
        p.Fill(x0, y0, x1, y1,
               block.park ? std::array<int, 3>{88, 150, 70} : std::array<int, 3>{170, 168, 160});
    }
    for (const Footprint& f : pFootprints)
    {
        auto [x0, y0] = toPixel(f.x0, f.z1);
        auto [x1, y1] = toPixel(f.x1, f.z0);
        const int shade = 200 + static_cast<int>(std::min(50.0f, f.height * 0.4f));
        p.Fill(x0, y0, x1, y1, {shade - 20, shade - 15, shade});
    }
    aFiles.Png("Textures/City/Map_Texture.png", p);
    aFiles.Text("Materials/City/Map_Material.json", Material("Unlit", "Textures/City/Map_Texture"));

    // The map camera looks straight down from the map's own height; icons lie 1 to 99 above the plane,
    // so the plane sits 150 below the camera. All of it far under the ground, on the map layer only.
    Obj map{"Map"};
    map.layer = "Map";
    map.position = {0, -400.0f, 0};
    Obj plane{"MapPlane"};
    plane.layer = "Map";
    plane.position = {0, -150.0f, 0};
    plane.scale = {2.0f * kWorldHalf / 10.0f, 1.0f, 2.0f * kWorldHalf / 10.0f};
    plane.mesh = "Plane";
    plane.material = "Materials/City/Map_Material";
    plane.shadows = false;
    // The Map component follows the player and draws only the map layer through this camera, in the
    // top-right corner of the screen.
    map.extraComponents.push_back(R"({"type": "Map"})");
    Obj camera{"MapCamera"};
    camera.layer = "Map";
    camera.extraComponents.push_back(
        R"({"type": "Camera", "orthographic": true, "orthographicSize": 70.0, "nearClipPlane": 1.0, )"
        R"("farClipPlane": 300.0, "depth": 2.0, "clearFlags": "SolidColor", )"
        R"("backgroundColor": [0.1, 0.12, 0.11, 1.0], "cullingMask": 131072, "rect": [0.8, 0.64, 0.18, 0.32]})");
    Obj icons{"MapIcons"};
    icons.layer = "Map";
    icons.position = {0, -150.0f, 0};
    map.children = {plane, camera, icons};
    return map;
}

Obj City::WorldBounds()
{
    Obj bounds{"WorldBounds"};
    Obj ground{"Ground"};
    ground.position = {0, -1.0f, 0};
    ground.scale = {2.0f * kWorldHalf, 1.9f, 2.0f * kWorldHalf};
    ground.mesh = "Box";
    ground.material = "Materials/City/Ground_Material";
    ground.collider = "Box";
    ground.shadows = false;
    bounds.children.push_back(ground);
    const float wallHeight = 400.0f;
    const float thick = 4.0f;
    struct W
    {
        const char* name;
        float x, z, sx, sz;
    };
    for (const W& w : {W{"WallNorth", 0, kWorldHalf + thick * 0.5f, 2 * kWorldHalf + 2 * thick, thick},
                       W{"WallSouth", 0, -kWorldHalf - thick * 0.5f, 2 * kWorldHalf + 2 * thick, thick},
                       W{"WallEast", kWorldHalf + thick * 0.5f, 0, thick, 2 * kWorldHalf},
                       W{"WallWest", -kWorldHalf - thick * 0.5f, 0, thick, 2 * kWorldHalf}})
    {
        Obj wall{w.name};
        wall.position = {w.x, wallHeight * 0.5f - 2.0f, w.z};
        // No renderer: an invisible box collider of the wall's size.
        wall.extraComponents.push_back(
            "{\"type\": \"BoxCollider\", \"size\": " + Vec(w.sx, wallHeight, w.sz) + "}");
        bounds.children.push_back(wall);
    }
    return bounds;
}

// Replaces the line of every "Mission<n>" object in the scene text with the generated one.
bool PatchMissions(const fs::path& aScene, const std::map<int, std::string>& aLines)
{
    std::ifstream in(aScene, std::ios::binary);
    if (!in)
        return false;
    std::string line, out;
    int replaced = 0;
    while (std::getline(in, line))
    {
        const size_t start = line.find_first_not_of(' ');
        bool done = false;
        if (start != std::string::npos)
            for (const auto& [number, text] : aLines)
            {
                const std::string head = "{\"name\": \"Mission" + std::to_string(number) + "\",";
                if (line.compare(start, head.size(), head) == 0)
                {
                    const bool comma = !line.empty() && line.back() == ',';
                    out += line.substr(0, start) + text + (comma ? "," : "") + "\n";
                    ++replaced;
                    done = true;
                    break;
                }
            }
        if (!done)
            out += line + "\n";
    }
    in.close();
    if (replaced != static_cast<int>(aLines.size()))
    {
        std::fprintf(stderr, "drovik-citygen: %s holds %d of the %zu mission lines\n",
                     aScene.string().c_str(), replaced, aLines.size());
        return false;
    }
    std::ofstream o(aScene, std::ios::binary);
    o << out;
    return static_cast<bool>(o);
}

struct MissionPlan
{
    const char* target;
    int amount;
};

// Matches the "Missions" settings: what each mission's target needs placed.
const MissionPlan kMissions[30] = {
    {"Enemy", 5},         {"Enemy", 8},      {"Traffic", 4},  {"Enemy", 12},      {"Traffic", 8},
    {"Unit", 3},          {"Enemy", 20},     {"Tank", 1},     {"Unit", 5},        {"EnemyKatie", 1},
    {"Traffic", 12},      {"Helicopter", 2}, {"Enemy", 30},   {"Building", 3},    {"Unit", 8},
    {"Tank", 3},          {"Enemy", 40},     {"Traffic", 20}, {"Turret", 4},      {"EnemyJuggernaut", 1},
    {"Unit", 12},         {"Apache", 2},     {"Enemy", 50},   {"MammothTank", 1}, {"Traffic", 30},
    {"MissileTurret", 3}, {"Enemy", 60},     {"F22", 1},      {"Unit", 16},       {"EnemyBigBoss", 1},
};

// A placed spawner: an object with a Spawner naming its "Spawners" entry.
Obj SpawnerObj(const std::string& aName, const std::string& anEntry, V3 aPosition, float aYaw)
{
    Obj o{aName};
    o.position = aPosition;
    o.yaw = aYaw;
    o.extraComponents.push_back("{\"type\": \"Spawner\", \"spawner\": \"" + anEntry + "\"}");
    return o;
}

// The enemy groups of the "Spawners" settings and what each brings in; later missions mix in the harder
// ones.
struct EnemyGroup
{
    const char* entry;
    int amount;
};
const EnemyGroup kEnemyGroups[] = {
    {"EnemySuitGroup", 5}, {"EnemySwatGroup", 4}, {"EnemySoldierGroup", 4}, {"EnemyArmoredGroup", 3}};

// A spot on aStreet's own street, aDistance along it either way, aLane off its centre line.
Spot City::SpotAlong(const Spot& aStreet, float aDistance, float aLane)
{
    // Streets run along x where the spot faces along x (90 or 270), along z otherwise.
    const bool alongX = std::fabs(std::sin(aStreet.yaw * 0.0174532925f)) > 0.5f;
    float d = pRng.Chance(0.5f) ? aDistance : -aDistance;
    const float from = alongX ? aStreet.position.x : aStreet.position.z;
    if (std::fabs(from + d) > kHalfCity - 10.0f)
        d = -d;
    const float line =
        std::round(((alongX ? aStreet.position.z : aStreet.position.x) + kHalfCity) / kPitch) * kPitch -
        kHalfCity;
    const float lane = pRng.Chance(0.5f) ? aLane : -aLane;
    Spot s = aStreet;
    if (alongX)
        s.position = {from + d, aStreet.position.y, line + lane};
    else
        s.position = {line + lane, aStreet.position.y, from + d};
    return s;
}

// A street spot between aNear and aFar from aFrom (on aFrom's own street when no other comes up).
Spot City::SpotAround(const Spot& aFrom, float aNear, float aFar, float aLane)
{
    for (int tries = 0; tries < 2000; ++tries)
    {
        const Spot s = RoadSpot(0.0f, 560.0f, aLane);
        const float dx = s.position.x - aFrom.position.x, dz = s.position.z - aFrom.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d >= aNear && d <= aFar)
            return s;
    }
    return SpotAlong(aFrom, pRng.Range(aNear, aFar), aLane);
}

// The spawners that bring in a mission's enemies: enough groups to give the target a quarter more than
// it needs, on the streets round the player's spawn, the first one close by.
void City::EnemySpawners(Obj& aMission, int aNumber, const Spot& aSpawn, int anAmount)
{
    const int wanted = (anAmount * 5 + 3) / 4;
    // Suits only at first; every later mission adds the next harder group to the mix.
    const int kinds = std::min(4, 1 + aNumber / 5);
    int total = 0;
    for (int k = 0; total < wanted; ++k)
    {
        const EnemyGroup& group = kEnemyGroups[k % kinds];
        // Rings round the spawn, the first within the groups' range of it; big missions go round again.
        const float near = 20.0f + 18.0f * static_cast<float>(k % 10);
        const Spot s = SpotAround(aSpawn, near, near + 25.0f, 4.0f);
        aMission.children.push_back(SpawnerObj(Numbered(group.entry, k + 1), group.entry, s.position, s.yaw));
        total += group.amount;
        // A first-aid kit where every fourth group comes in: a long fight needs more than the one at the
        // start.
        if (k % 4 == 3)
            aMission.children.push_back(
                SpawnerObj(Numbered("HealthDrop", k / 4 + 2), "HealthDrop", s.position, s.yaw));
    }
}

// A boss mission's arena: the boss's spawner, the trigger volume that wakes it on the way there, and the
// "BossMission<n>" tree of stages whose dummies the boss works through (move, fire, call in the waves
// placed under the "SpawnEnemies" dummies, taunt, wait for the player), each stage ending at its health
// threshold.
void City::BossArena(Obj& aMission, int aNumber, const std::string& aBoss, const Spot& aSpawn)
{
    static const std::map<std::string, std::string> kBossSpawners = {
        {"EnemyKatie", "Katie"}, {"EnemyJuggernaut", "Juggernaut"}, {"EnemyBigBoss", "BigBoss"}};
    const Spot arena = SpotAround(aSpawn, 60.0f, 90.0f, 0.0f);
    aMission.children.push_back(
        SpawnerObj("BossSpawner", kBossSpawners.at(aBoss), arena.position, arena.yaw));

    // The trigger wraps the arena itself, so whichever street the player comes in by wakes the boss about
    // 35 m out (halfway from the spawn could fall inside a block no one can walk into).
    Obj trigger{"BossTrigger"};
    trigger.layer = "Ignore Raycast";
    trigger.position = {arena.position.x, 1.5f, arena.position.z};
    trigger.extraComponents.push_back(
        "{\"type\": \"BoxCollider\", \"isTrigger\": true, \"size\": " + Vec(70.0f, 6.0f, 70.0f) + "}");
    trigger.extraComponents.push_back("{\"type\": \"BossActivationTrigger\"}");
    aMission.children.push_back(trigger);
    // First-aid kits at both ends of the arena's street, a new one every while for the long fight.
    const bool arenaAlongX = std::fabs(std::sin(arena.yaw * 0.0174532925f)) > 0.5f;
    for (int side = 0; side < 2; ++side)
    {
        const float along = side == 0 ? 28.0f : -28.0f;
        const V3 at{arena.position.x + (arenaAlongX ? along : 3.0f), arena.position.y,
                    arena.position.z + (arenaAlongX ? 3.0f : along)};
        aMission.children.push_back(
            SpawnerObj("ArenaHealthDrop_00" + std::to_string(side + 1), "ArenaHealthDrop", at, arena.yaw));
    }

    // One behaviour word per dummy, repeated round the arena; a stage is left only by its threshold.
    static const char* kScript[] = {"Move", "Attack", "SpawnEnemies", "Jump",   "Attack", "Taunt",
                                    "Move", "Attack", "Wait",         "Attack", "Move",   "Attack"};
    static const char* kWaves[] = {"BossWaveSuit", "BossWaveSwat", "BossWaveSoldier"};
    static const int kThresholds[] = {66, 33, 0};
    Obj boss{"BossMission" + std::to_string(aNumber)};
    Obj dummies{"BossDummies"};
    for (int stage = 1; stage <= 3; ++stage)
    {
        Obj st{"Stage" + std::to_string(stage)};
        st.children.push_back(Obj{"StageSwitchHealth" + std::to_string(kThresholds[stage - 1])});
        const int count = static_cast<int>(std::size(kScript));
        for (int k = 1; k <= count; ++k)
        {
            const std::string word = kScript[k - 1];
            // Up and down the arena's street, a little further each stage; the buildings stay clear.
            const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(count) +
                                0.7f * static_cast<float>(stage);
            const float along = (14.0f + 4.0f * static_cast<float>(stage)) * std::cos(angle);
            const float across = 3.0f * std::sin(angle);
            const bool alongX = std::fabs(std::sin(arena.yaw * 0.0174532925f)) > 0.5f;
            Obj dummy{"Dummy" + std::to_string(k) + word};
            dummy.position = {arena.position.x + (alongX ? along : across), 1.0f,
                              arena.position.z + (alongX ? across : along)};
            if (word == "SpawnEnemies")
            {
                const char* wave = kWaves[(stage - 1) % std::size(kWaves)];
                for (int w = 0; w < stage; ++w)
                {
                    Obj spawner = SpawnerObj(std::string("Wave") + std::to_string(w + 1), wave,
                                             {2.0f * static_cast<float>(w) - 1.0f, 0.0f, 3.0f}, 0.0f);
                    dummy.children.push_back(spawner);
                }
            }
            st.children.push_back(dummy);
        }
        dummies.children.push_back(st);
    }
    boss.children.push_back(dummies);
    aMission.children.push_back(boss);
}

void City::Missions(Files& aFiles)
{
    static const char* kTraffic[] = {"TrafficSportsCar", "TrafficSchoolBus", "TrafficTruckGasTrailer"};
    static const char* kUnits[] = {"Tank",          "Helicopter",  "Turret", "Apache",
                                   "MissileTurret", "MammothTank", "F22"};
    // The mixed-unit missions leave the jet out: it patrols higher than a tank's gun reaches, and it has
    // a mission of its own.
    constexpr size_t kMixedUnits = std::size(kUnits) - 1;
    std::map<int, std::string> lines;
    for (int n = 1; n <= 30; ++n)
    {
        const MissionPlan& plan = kMissions[n - 1];
        const Spot spawn = RoadSpot(40.0f, 320.0f, 2.5f);
        Obj mission{"Mission" + std::to_string(n)};
        mission.active = false;
        Obj units{"Units"};
        Obj misc{"Misc"};
        const std::string target = plan.target;
        const bool unitKind = target == "Unit";
        bool vehicleTarget = unitKind;
        for (const char* key : kUnits)
            vehicleTarget = vehicleTarget || target == key;
        if (vehicleTarget)
            for (int k = 0; k < plan.amount; ++k)
            {
                const std::string key = unitKind ? kUnits[k % kMixedUnits] : target;
                Spot s = RoadSpot(0.0f, 520.0f, 2.5f);
                // Far enough from the spawn to be found, not so far the clock runs out.
                for (int tries = 0; tries < 200; ++tries)
                {
                    const float dx = s.position.x - spawn.position.x, dz = s.position.z - spawn.position.z;
                    const float d = std::sqrt(dx * dx + dz * dz);
                    if (d > 80.0f && d < 400.0f)
                        break;
                    s = RoadSpot(0.0f, 520.0f, 2.5f);
                }
                Obj u{key + "_Prefab"};
                u.position = s.position;
                u.yaw = s.yaw;
                units.children.push_back(u);
            }
        mission.children = {units, misc};
        // Machines and buildings are fought from armour: a tank parked just down the street from the
        // player, and a helicopter beside it where the targets fly.
        const bool armour = vehicleTarget || target == "Building";
        if (armour)
        {
            // Under the mission's "Traffic", which holds its parked vehicles (no controller).
            Obj parked{"Traffic"};
            const bool alongX = std::fabs(std::sin(spawn.yaw * 0.0174532925f)) > 0.5f;
            auto along = [&](float aDistance)
            {
                V3 p = spawn.position;
                float& coordinate = alongX ? p.x : p.z;
                // Towards the middle of the city, so it never stands past the last street.
                coordinate += coordinate > 0.0f ? -aDistance : aDistance;
                return p;
            };
            Obj tank{"Tank_Prefab"};
            tank.position = along(14.0f);
            tank.yaw = spawn.yaw;
            parked.children.push_back(tank);
            // Mixed units with some that fly are fought from the air too: a tank's gun cannot look up to
            // them. (The first helicopters fall to the pistol and need no armour of their own.)
            bool airborne = false;
            for (const Obj& u : units.children)
                airborne = airborne || u.name == "Helicopter_Prefab" || u.name == "Apache_Prefab";
            if (target == "Apache" || target == "F22" || (unitKind && airborne))
            {
                Obj helicopter{"Helicopter_Prefab"};
                helicopter.position = along(-16.0f);
                helicopter.yaw = spawn.yaw;
                parked.children.push_back(helicopter);
            }
            mission.children.push_back(parked);
        }
        if (target == "Traffic")
        {
            Obj traffic{"Traffic"};
            for (int k = 0; k < plan.amount; ++k)
            {
                Spot s = RoadSpot(0.0f, 450.0f, 2.5f);
                Obj t{std::string(kTraffic[k % std::size(kTraffic)]) + "_Prefab"};
                t.position = s.position;
                t.yaw = s.yaw;
                traffic.children.push_back(t);
            }
            mission.children.push_back(traffic);
        }
        Obj drovik{"DrovikSpawn"};
        drovik.position = spawn.position;
        // The player is turned to face the spawn's -x axis: along the street, like the cars.
        drovik.yaw = std::fmod(spawn.yaw + 90.0f, 360.0f);
        mission.children.push_back(drovik);
        // Placed spawner of the mission's package: on a pavement corner some way off.
        const Block& hide = pBlocks[static_cast<size_t>(pRng.Int(0, static_cast<int>(pBlocks.size())))];
        const float corner = kSlab * 0.5f - 1.5f;
        Obj package = SpawnerObj("HiddenPackage", "HiddenPackage",
                                 {hide.cx + (pRng.Chance(0.5f) ? corner : -corner), kSlabHeight + 0.3f,
                                  hide.cz + (pRng.Chance(0.5f) ? corner : -corner)},
                                 0.0f);
        mission.children.push_back(package);
        if (target == "Enemy")
        {
            EnemySpawners(mission, n, spawn, plan.amount);
            // A first-aid kit down the street for the fight.
            const Spot s = SpotAlong(spawn, pRng.Range(8.0f, 15.0f), 3.0f);
            mission.children.push_back(SpawnerObj("HealthDrop_001", "HealthDrop", s.position, s.yaw));
        }
        else if (target.rfind("Enemy", 0) == 0)
            BossArena(mission, n, target, spawn);
        else
        {
            // Some opposition on the way to the vehicles, props and buildings.
            const Spot s = SpotAround(spawn, 50.0f, 120.0f, 4.0f);
            mission.children.push_back(SpawnerObj("EnemySuitGroup_001", "EnemySuitGroup", s.position, s.yaw));
        }
        // One line per mission.
        std::string text = mission.Json(0);
        std::string flat;
        for (char c : text)
            if (c != '\n')
                flat += c;
        // Drop the indentation the nesting added.
        std::string squeezed;
        for (size_t i = 0; i < flat.size(); ++i)
        {
            // Nor before the bracket that closes a list of children, as the interface generator writes it.
            if (flat[i] == ' ' && i > 0 &&
                (flat[i - 1] == ' ' || flat[i - 1] == '[' ||
                 flat.find_first_not_of(' ', i) == flat.find(']', i)))
                continue;
            squeezed += flat[i];
        }
        lines[n] = squeezed;
    }
    if (!PatchMissions(aFiles.root / "Scenes/Game.json", lines))
        std::exit(1);
}

void City::Build(Files& aFiles)
{
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j)
        {
            Block b{i, j, Centre(i), Centre(j), false};
            // The middle block is a square, and a few parks are scattered about.
            b.park = (i == kBlocks / 2 && j == kBlocks / 2) || pRng.Chance(0.06f);
            pBlocks.push_back(b);
        }
    Textures(aFiles);
    PropMeshes(aFiles);
    const Obj street = Streets();
    const Obj buildings = Buildings(aFiles);
    const Obj misc = Props();
    aFiles.Text("Prefabs/Level/Street_Prefab.json", Template(street));
    aFiles.Text("Prefabs/Level/Buildings_Prefab.json", Template(buildings));
    aFiles.Text("Prefabs/Level/Misc_Prefab.json", Template(misc));

    // The square in the middle: the default spawn, the parked vehicles and the shop signs.
    const float sx = Centre(kBlocks / 2), sz = Centre(kBlocks / 2);
    Obj spawn{"DrovikSpawnDefault"};
    spawn.position = {sx - kPitch * 0.5f, 0.1f, sz - 10.0f};
    spawn.yaw = 90.0f;
    aFiles.Text("Prefabs/Level/DrovikSpawnDefault_Prefab.json", Template(spawn));

    auto vehicle = [](const std::string& aKey, V3 p, float yaw)
    {
        Obj o{aKey + "_Prefab"};
        o.position = p;
        o.yaw = yaw;
        return o;
    };
    Obj main{"PlayerUnitsMain"};
    main.children = {vehicle("Tank", {sx - 12.0f, kSlabHeight, sz + 14.0f}, 0.0f),
                     vehicle("Helicopter", {sx + 14.0f, kSlabHeight, sz + 14.0f}, 0.0f),
                     vehicle("TrafficSportsCar", {sx - kPitch * 0.5f + 2.5f, 0.1f, sz + 8.0f}, 0.0f),
                     vehicle("TrafficSportsCar", {sx + kPitch * 0.5f - 2.5f, 0.1f, sz - 8.0f}, 180.0f)};
    aFiles.Text("Prefabs/Level/PlayerUnitsMain_Prefab.json", Template(main));
    Obj more{"PlayerUnits"};
    for (int k = 0; k < 8; ++k)
    {
        static const char* kKeys[] = {"TrafficSportsCar", "TrafficSchoolBus",      "Tank",
                                      "Apache",           "TrafficSportsCar",      "MammothTank",
                                      "Helicopter",       "TrafficTruckGasTrailer"};
        const Spot s = RoadSpot(120.0f, 520.0f, 3.0f);
        more.children.push_back(vehicle(kKeys[k], s.position, s.yaw));
    }
    aFiles.Text("Prefabs/Level/PlayerUnits_Prefab.json", Template(more));

    auto signRoot = [&](const char* aRoot, const char* aSign, V3 p, std::vector<Obj> someChildren)
    {
        Obj root{aRoot};
        Obj sign{aSign};
        sign.active = false;
        sign.position = p;
        Obj board{std::string(aSign) + "Board"};
        board.mesh = "City/Sign";
        board.material = "Materials/City/Props_Material";
        board.collider = "Box";
        sign.children.push_back(board);
        for (auto& c : someChildren)
            sign.children.push_back(c);
        root.children.push_back(sign);
        return root;
    };
    aFiles.Text("Prefabs/Level/OutfitSigns_Prefab.json",
                Template(signRoot("OutfitSigns", "OutfitSign", {sx - 20.0f, kSlabHeight, sz - 20.0f},
                                  {SpawnerObj("OutfitTommy", "OutfitTommy", {-3.0f, 0.3f, 2.0f}, 0.0f),
                                   SpawnerObj("OutfitSonny", "OutfitSonny", {-1.0f, 0.3f, 2.0f}, 0.0f),
                                   SpawnerObj("OutfitArnold", "OutfitArnold", {1.0f, 0.3f, 2.0f}, 0.0f),
                                   SpawnerObj("OutfitBruce", "OutfitBruce", {3.0f, 0.3f, 2.0f}, 0.0f)})));
    aFiles.Text("Prefabs/Level/ParkingSigns_Prefab.json",
                Template(signRoot("ParkingSigns", "ParkingSign", {sx + 20.0f, kSlabHeight, sz - 20.0f},
                                  {vehicle("TrafficSportsCar", {4.0f, 0, 6.0f}, 0.0f),
                                   vehicle("Tank", {-6.0f, 0, 8.0f}, 0.0f)})));
    aFiles.Text("Prefabs/Level/Map_Prefab.json", Template(MapRoot(aFiles)));
    aFiles.Text("Prefabs/Level/WorldBounds_Prefab.json", Template(WorldBounds()));
    Missions(aFiles);

    std::printf("drovik-citygen: %d x %d blocks, %d street pieces, %d buildings (%zu meshes), %d props",
                kBlocks, kBlocks, pStreetCount, pBuildingCount, pBuildingMeshes.size(), pPropCount);
    for (const auto& [key, count] : pCounters)
        if (key.rfind("Street", 0) != 0 && key != "Building")
            std::printf(", %d %s", count, key.c_str());
    std::printf("; %d files\n", aFiles.written + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "--help")
    {
        std::fprintf(stderr, "usage: drovik-citygen CONTENT_DIR [--seed N]\n");
        return 2;
    }
    uint64_t seed = 20;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed")
            seed = std::stoull(argv[i + 1]);
    Files files{argv[1]};
    if (!fs::is_directory(files.root / "Scenes"))
    {
        std::fprintf(stderr, "drovik-citygen: %s is not a content folder\n", argv[1]);
        return 1;
    }
    City city(seed);
    city.Build(files);
    return 0;
}
