/*
 * Builds, loads and edits triangle meshes. Mesh::Find tries the registered names first, then the
 * built-in shapes, then the mesh files of the content folder. A mesh file goes through a quick
 * scanner for its usual form and, if that declines, through the JSON reader, which can say what is
 * wrong. The setters compare attributes and triangles with the vertices present at that moment, so
 * vertices have to be set first. The registry and the caches are plain static maps without a lock,
 * so calls that use them must not overlap.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/storage/Resources.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace platform
{

namespace
{
// Starts at 1 because 0 is the version of a mesh on which nothing has been set yet.
std::atomic<uint64_t> gNextVersion{1};

// Meshes added through Mesh::Register. The transparent std::less<> lets Find search with a
// string_view without making a string. The map is created on first call, so registering from
// another static initialiser works too.
std::map<std::string, std::shared_ptr<const Mesh>, std::less<>>& Registered()
{
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
    return meshes;
}

// Meshes read from content files, by the file they came from and by content folder and name (so two content
// folders never mix).
std::map<std::string, std::shared_ptr<const Mesh>>& LoadedMeshes()
{
    // Nothing erases from this map: a mesh stays loaded until the program ends, and a file edited
    // on disk is not read again under a key that is already here.
    static std::map<std::string, std::shared_ptr<const Mesh>> meshes;
    return meshes;
}

// One flat list of numbers of a mesh file; its length must be a multiple of aGroup.
std::vector<float> ReadNumbers(const nlohmann::json& aJson, const char* aKey, std::size_t aGroup,
                               const std::string& aName)
{
    // A missing key gives an empty list, which means that the mesh lacks this attribute; it is not
    // an error here.
    std::vector<float> numbers;
    const auto it = aJson.find(aKey);
    if (it == aJson.end())
        return numbers;
    if (!it->is_array())
        throw ContentError(fmt::format("{}: {}: expected a list of numbers", aName, aKey));
    numbers.reserve(it->size());
    for (const auto& value : *it)
    {
        // Tested before get, which would throw the JSON library's own exception on a text value,
        // and LoadMeshFile catches ContentError alone.
        if (!value.is_number())
            throw ContentError(fmt::format("{}: {}: expected a list of numbers", aName, aKey));
        const double number = value.get<double>();
        // The limit lies just under the largest float, so the cast below stays within range.
        if (!std::isfinite(number) || std::fabs(number) > 3.4e38)
            throw ContentError(fmt::format("{}: {}: {} is out of range", aName, aKey, number));
        numbers.push_back(static_cast<float>(number));
    }
    if (numbers.size() % aGroup != 0)
        throw ContentError(
            fmt::format("{}: {}: {} numbers, not a multiple of {}", aName, aKey, numbers.size(), aGroup));
    return numbers;
}

// The lists of a mesh file as the JSON reader would give them.
struct MeshLists
{
    // Flat lists: vertex i owns the numbers 3i to 3i+2 here and in normals, and 2i and 2i+1 in uv.
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> uv;
    // Both readers check these to be at least 0 and below the vertex count.
    std::vector<int> indices;
};

// A plain comparison does not depend on the locale and accepts negative char values, unlike
// std::isdigit.
bool IsDigit(char aChar)
{
    return aChar >= '0' && aChar <= '9';
}

// Moves the caller's pointer past the four characters that JSON counts as white space, and stops
// at anEnd.
void SkipSpace(const char*& aAt, const char* anEnd)
{
    while (aAt < anEnd && (*aAt == ' ' || *aAt == '\n' || *aAt == '\r' || *aAt == '\t'))
        ++aAt;
}

// One JSON number: a whole one as the whole number the JSON reader keeps (so "-0" is 0), others as
// the nearest double, as it reads them.
bool PlainNumber(const char*& aAt, const char* anEnd, double& aValue, bool& aWhole)
{
    // p reads ahead, and aAt moves when the whole number has been accepted. After a failure aValue
    // and aWhole may already have changed.
    const char* start = aAt;
    const char* p = aAt;
    if (p < anEnd && *p == '-')
        ++p;
    if (p == anEnd || !IsDigit(*p))
        return false;
    // After a leading 0 no further digit is taken, as JSON demands. For "012" the number ends
    // after the 0, and ReadPlainLists then meets a 1 where it needs a comma or a bracket and gives
    // up.
    if (*p++ != '0')
        while (p < anEnd && IsDigit(*p))
            ++p;
    aWhole = true;
    if (p < anEnd && *p == '.')
    {
        // At least one digit must follow the point, so "1." is refused.
        if (++p == anEnd || !IsDigit(*p))
            return false;
        while (p < anEnd && IsDigit(*p))
            ++p;
        aWhole = false;
    }
    if (p < anEnd && (*p == 'e' || *p == 'E'))
    {
        if (++p < anEnd && (*p == '+' || *p == '-'))
            ++p;
        if (p == anEnd || !IsDigit(*p))
            return false;
        while (p < anEnd && IsDigit(*p))
            ++p;
        // An exponent makes the number a fraction even when its value is whole: "1e2" cannot serve
        // as a vertex index, just as in the JSON reader.
        aWhole = false;
    }
    if (aWhole)
    {
        long long whole = 0;
        // Up to 18 characters, sign included, fit a long long with room to spare. Longer whole
        // numbers are left to the JSON reader.
        if (p - start > 18 || std::from_chars(start, p, whole).ptr != p)
            return false;
        aValue = static_cast<double>(whole);
    }
    else
    {
        // from_chars ignores the locale, so the decimal point is a point everywhere. A value
        // outside the range of double reports an error and sends the file the long way.
        const auto [end, error] = std::from_chars(start, p, aValue);
        if (error != std::errc() || end != p)
            return false;
    }
    aAt = p;
    return true;
}

// The plain form the city's generator writes: one object of flat lists of numbers. Anything else, or
// anything the JSON reader would refuse, gives false, and the file is read the long way, which names
// the fault. The city has hundreds of these files; this takes a fraction of building a document.
bool ReadPlainLists(std::string_view aText, MeshLists& aLists)
{
    const char* p = aText.data();
    const char* end = p + aText.size();
    // Indices wait here until the end, because "triangles" may come before "vertices" and the
    // range check needs the final vertex count.
    std::vector<double> triangles;
    // One flag per entry of kKeys; a key that appears twice makes the scanner decline the file.
    bool seen[4] = {false, false, false, false};
    SkipSpace(p, end);
    if (p == end || *p++ != '{')
        return false;
    for (bool more = true; more;)
    {
        SkipSpace(p, end);
        // A key must follow the opening brace or a comma. An empty object therefore fails here and
        // goes to ReadJsonLists, which accepts it as a mesh without vertices.
        if (p == end || *p++ != '"')
            return false;
        const char* key = p;
        // Stops at a backslash as well, so a key with an escape in it is left to the JSON reader.
        while (p < end && *p != '"' && *p != '\\')
            ++p;
        if (p == end || *p != '"')
            return false;
        // The length is taken at the closing quote, and p then steps over it.
        const std::string_view name(key, static_cast<size_t>(p++ - key));
        static constexpr std::string_view kKeys[4] = {"vertices", "normals", "uv", "triangles"};
        size_t which = 0;
        while (which < 4 && kKeys[which] != name)
            ++which;
        if (which == 4 || seen[which])
            return false;
        seen[which] = true;
        SkipSpace(p, end);
        if (p == end || *p++ != ':')
            return false;
        SkipSpace(p, end);
        if (p == end || *p++ != '[')
            return false;
        // The order must match kKeys. Index 3, "triangles", has no float list, and the null
        // pointer selects the index branch below.
        std::vector<float>* floats = which == 0   ? &aLists.vertices
                                     : which == 1 ? &aLists.normals
                                     : which == 2 ? &aLists.uv
                                                  : nullptr;
        SkipSpace(p, end);
        // An empty list is accepted and counts as a missing attribute.
        if (p < end && *p == ']')
            ++p;
        else
            for (;;)
            {
                double value = 0.0;
                bool whole = false;
                if (!PlainNumber(p, end, value, whole))
                    return false;
                if (floats != nullptr)
                {
                    if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
                        return false;
                    floats->push_back(static_cast<float>(value));
                }
                else
                {
                    // Refuses fractions and negative numbers. "3.0" is not whole here either,
                    // although its value is.
                    if (!whole || value < 0.0)
                        return false;
                    triangles.push_back(value);
                }
                SkipSpace(p, end);
                if (p < end && *p == ',')
                {
                    // After a comma the loop needs another number, so "[1, 2, ]" fails in
                    // PlainNumber.
                    ++p;
                    SkipSpace(p, end);
                    continue;
                }
                if (p == end || *p++ != ']')
                    return false;
                break;
            }
        SkipSpace(p, end);
        if (p == end)
            return false;
        const char next = *p++;
        if (next != ',' && next != '}')
            return false;
        more = next == ',';
    }
    // Nothing but white space may follow the closing brace.
    SkipSpace(p, end);
    if (p != end)
        return false;
    // The same rules as in ReadJsonLists, without naming the fault. Nine vertex numbers make 3
    // vertices, so normals need 9 numbers or none, uv 6 or none, and indices run from 0 to 2.
    const size_t count = aLists.vertices.size() / 3;
    if (aLists.vertices.size() % 3 != 0 || aLists.normals.size() % 3 != 0 || aLists.uv.size() % 2 != 0 ||
        (!aLists.normals.empty() && aLists.normals.size() / 3 != count) ||
        (!aLists.uv.empty() && aLists.uv.size() / 2 != count) || triangles.size() % 3 != 0)
        return false;
    aLists.indices.reserve(triangles.size());
    for (const double index : triangles)
    {
        // By returning false here or earlier the scanner may leave aLists partly filled;
        // LoadMeshFile then replaces it with the result of ReadJsonLists.
        if (index >= static_cast<double>(count))
            return false;
        aLists.indices.push_back(static_cast<int>(index));
    }
    return true;
}

// The lists of a mesh file through the JSON reader, with the reason when it is no mesh.
MeshLists ReadJsonLists(const std::string& aText, const std::string& aName)
{
    // With exceptions switched off, bad syntax gives a discarded value, so the error thrown below
    // can carry the name of the mesh.
    const auto json = nlohmann::json::parse(aText, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw ContentError(fmt::format("{}: expected a mesh as a JSON object", aName));
    // Unknown keys are an error, so that a misspelt "normal" is reported instead of being dropped
    // silently.
    for (const auto& [key, value] : json.items())
        if (key != "vertices" && key != "normals" && key != "uv" && key != "triangles")
            throw ContentError(fmt::format("{}: {}: unknown mesh key", aName, key));
    MeshLists lists;
    lists.vertices = ReadNumbers(json, "vertices", 3, aName);
    lists.normals = ReadNumbers(json, "normals", 3, aName);
    lists.uv = ReadNumbers(json, "uv", 2, aName);
    const std::vector<float>& normals = lists.normals;
    const std::vector<float>& uv = lists.uv;
    const std::size_t count = lists.vertices.size() / 3;
    if (!normals.empty() && normals.size() / 3 != count)
        throw ContentError(fmt::format("{}: normals: {} for {} vertices", aName, normals.size() / 3, count));
    if (!uv.empty() && uv.size() / 2 != count)
        throw ContentError(fmt::format("{}: uv: {} for {} vertices", aName, uv.size() / 2, count));
    std::vector<int>& indices = lists.indices;
    // Without this key the mesh has vertices but no faces.
    if (const auto it = json.find("triangles"); it != json.end())
    {
        if (!it->is_array() || it->size() % 3 != 0)
            throw ContentError(fmt::format("{}: triangles: expected vertex indices in threes", aName));
        indices.reserve(it->size());
        for (const auto& value : *it)
        {
            // The type is tested first because get would throw a different exception on text. An
            // unsigned value too large for long long turns negative, for example
            // 18446744073709551615 into -1, and is refused as well.
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                static_cast<std::size_t>(value.get<long long>()) >= count)
                throw ContentError(
                    fmt::format("{}: triangles: {} is not a vertex index", aName, value.dump()));
            indices.push_back(static_cast<int>(value.get<long long>()));
        }
    }
    return lists;
}

// A mesh file of the content folder, or nullptr when there is none (a damaged file is logged).
std::shared_ptr<const Mesh> LoadMeshFile(std::string_view aName)
{
    if (aName.empty())
        return nullptr;
    // A city names the same few hundred meshes thousands of times: the name is looked up before the path
    // is checked on disk, which costs system calls, and first among the names of this content folder
    // alone, without building a key.
    struct StringHash
    {
        using is_transparent = void;
        // Stored strings convert to a view too, so a stored name and a looked-up view hash alike.
        size_t operator()(std::string_view aText) const { return std::hash<std::string_view>{}(aText); }
    };
    static std::string namesRoot;
    static std::unordered_map<std::string, std::shared_ptr<const Mesh>, StringHash, std::equal_to<>> names;
    // The short names hold for one content folder. After a change of folder they are dropped,
    // while LoadedMeshes keeps its entries, so changing back finds the earlier meshes again
    // without reading files.
    if (const std::string& root = ContentRoot::Get().native(); root != namesRoot)
    {
        names.clear();
        namesRoot = root;
    }
    if (auto it = names.find(aName); it != names.end())
        return it->second;
    const std::string name(aName);
    // The line break keeps folder and name apart, so that folder "a" with name "bc" and folder
    // "ab" with name "c" get different keys.
    const std::string byName = ContentRoot::Get().string() + "\n" + name;
    auto& cache = LoadedMeshes();
    if (auto it = cache.find(byName); it != cache.end())
        return names[name] = it->second;
    // A miss is not stored: the next search for this name asks the disk again and finds a file
    // that has been added since.
    if (!Resources::Exists(ResourceKind::Meshes(), aName))
        return nullptr;
    const auto file = Resources::Resolve(ResourceKind::Meshes(), aName);
    if (!file)
        return nullptr;
    // Two spellings that resolve to the same file share one mesh, which keeps the name it was
    // first loaded under. The new spelling is stored in both maps.
    if (auto it = cache.find(file->string()); it != cache.end())
        return names[name] = cache[byName] = it->second;
    try
    {
        const auto text = Resources::LoadText(ResourceKind::Meshes(), aName);
        if (!text)
            throw ContentError(fmt::format("{}: cannot be read", name));
        MeshLists lists;
        if (!ReadPlainLists(*text, lists))
            lists = ReadJsonLists(*text, name);
        const std::vector<float>& vertices = lists.vertices;
        const std::vector<float>& normals = lists.normals;
        const std::vector<float>& uv = lists.uv;
        std::vector<int>& indices = lists.indices;
        const std::size_t count = vertices.size() / 3;
        auto mesh = std::make_shared<Mesh>(name);
        std::vector<Vector3> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            points.emplace_back(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
        // The vertices go in first because SetNormals, SetUv and SetTriangles check against their
        // count.
        mesh->SetVertices(std::move(points));
        if (!normals.empty())
        {
            std::vector<Vector3> list;
            list.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                list.emplace_back(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
            mesh->SetNormals(std::move(list));
        }
        if (!uv.empty())
        {
            std::vector<Vector2> list;
            list.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                list.emplace_back(uv[2 * i], uv[2 * i + 1]);
            mesh->SetUv(std::move(list));
        }
        mesh->SetTriangles(std::move(indices));
        // Has to follow SetTriangles, since the normals are computed from the faces.
        if (normals.empty())
            mesh->RecalculateNormals();
        // Stored once the mesh is complete, so a damaged file leaves no entry in the caches. The
        // next three searches in order of cost are by name, by folder with name, and by path.
        cache[file->string()] = mesh;
        cache[byName] = mesh;
        names[name] = mesh;
        return mesh;
    }
    catch (const ContentError& e)
    {
        // The failure is not remembered, so another search for this name reads the file and logs
        // the error again.
        Log::Error(fmt::format("[Mesh] {}", e.what()));
        return nullptr;
    }
}

// Collects the lists of a primitive while it is built.
struct Builder
{
    // Add appends to the first three lists together, which keeps them equally long, as Finish
    // needs for the setters to accept them.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& aPosition, const Vector3& aNormal, const Vector2& aUv)
    {
        vertices.push_back(aPosition);
        normals.push_back(aNormal);
        uv.push_back(aUv);
        return static_cast<int>(vertices.size()) - 1;
    }

    // Appends a triangle wound so that it faces the way its vertex normals point: clockwise seen from the
    // front, i.e. Cross(b - a, c - a) along the normals.
    void Triangle(int a, int b, int c)
    {
        // Twice the area of the triangle as a length; the limit below is on its square, so it
        // drops triangles whose cross product is shorter than 1e-7.
        const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (face.SqrMagnitude() < 1e-14f)
            return; // degenerate (a pole of a ring)
        const Vector3 normal = normals[a] + normals[b] + normals[c];
        // Callers may thus pass the corners in either order. With a = (0,0,0), b = (1,0,0), c =
        // (0,1,0) the face is (0,0,1); if the normals point to -z the product is negative and b
        // and c change places.
        if (Vector3::Dot(face, normal) < 0.0f)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }

    // A flat face of half-sizes along u and v around aCenter, facing aNormal.
    void Face(const Vector3& aCenter, const Vector3& aNormal, const Vector3& aV)
    {
        // u is derived, not passed: with a unit normal at right angles to aV it has the length of
        // aV, so the face is square. Normal (1,0,0) and aV (0,0.5,0) give u = (0,0,0.5).
        const Vector3 u = Vector3::Cross(aNormal, aV);
        const int bl = Add(aCenter - u - aV, aNormal, {0.0f, 0.0f});
        const int br = Add(aCenter + u - aV, aNormal, {1.0f, 0.0f});
        const int tl = Add(aCenter - u + aV, aNormal, {0.0f, 1.0f});
        const int tr = Add(aCenter + u + aV, aNormal, {1.0f, 1.0f});
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }

    // Joins two rings of aSegments + 1 vertices each (the seam doubled for texture coordinates).
    void Strip(int aFirstRing, int aSecondRing, int aSegments)
    {
        for (int j = 0; j < aSegments; ++j)
        {
            // a and b lie on the first ring, c and d beside them on the second. Where a ring
            // shrinks to a pole, one of the two triangles has no area and Triangle leaves it out.
            const int a = aFirstRing + j, b = aFirstRing + j + 1;
            const int c = aSecondRing + j, d = aSecondRing + j + 1;
            Triangle(a, b, d);
            Triangle(a, d, c);
        }
    }

    // Moves the lists out, so a Builder makes one mesh. The vertices must be handed over before
    // the rest.
    std::shared_ptr<Mesh> Finish(const char* aName)
    {
        auto mesh = std::make_shared<Mesh>(aName);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

constexpr int kSegments = 24; // around the vertical axis
constexpr int kRings = 16;    // pole to pole on spheres

// Angle 0 points along +x and a quarter turn along +z. Radius 1 with height 0 gives a horizontal
// unit normal; sine and cosine of a polar angle give a unit normal of a sphere.
Vector3 Around(float anAngle, float aRadius, float aY)
{
    return {std::cos(anAngle) * aRadius, aY, std::sin(anAngle) * aRadius};
}

// Six faces with four vertices of their own, 24 in all: sharing corners would blend the normals
// and round off the shading at the edges.
std::shared_ptr<Mesh> BuildBox()
{
    Builder b;
    const float h = 0.5f;
    b.Face({h, 0, 0}, Vector3::right, {0, h, 0});
    b.Face({-h, 0, 0}, Vector3::left, {0, h, 0});
    b.Face({0, h, 0}, Vector3::up, {0, 0, h});
    b.Face({0, -h, 0}, Vector3::down, {0, 0, -h});
    b.Face({0, 0, h}, Vector3::forward, {0, h, 0});
    b.Face({0, 0, -h}, Vector3::back, {0, h, 0});
    return b.Finish("Box");
}

// Rings from the top pole to the bottom one; a capsule splits the sphere at the equator and moves the
// halves apart by aStretch.
std::shared_ptr<Mesh> BuildRounded(const char* aName, float aRadius, float aStretch)
{
    Builder b;
    // 1 for the sphere and 2 for the capsule with radius and stretch 0.5; it scales the texture's
    // v to the full height.
    const float totalHeight = aRadius * 2.0f + aStretch * 2.0f;
    std::vector<int> ringStart;
    auto ring = [&](float aTheta, float anOffset)
    {
        ringStart.push_back(static_cast<int>(b.vertices.size()));
        for (int j = 0; j <= kSegments; ++j)
        {
            // The last vertex of a ring repeats the place of the first, but with u = 0 instead of
            // 1, so the texture closes without running backwards across the last segment.
            const float phi = Mathf::PI * 2.0f * j / kSegments;
            const Vector3 normal = Around(phi, std::sin(aTheta), std::cos(aTheta));
            const Vector3 position = normal * aRadius + Vector3{0.0f, anOffset, 0.0f};
            // Follows the height, not the angle: on the capsule y = 1 gives 1, and the upper
            // equator at y = 0.5 gives 0.75.
            const float v = (position.y + totalHeight * 0.5f) / totalHeight;
            b.Add(position, normal, {1.0f - static_cast<float>(j) / kSegments, v});
        }
    };
    for (int i = 0; i <= kRings / 2; ++i)
        ring(Mathf::PI * i / kRings, aStretch);
    // The lower equator of a capsule; the strip between it and the upper one forms the straight
    // wall.
    if (aStretch > 0.0f)
        ring(Mathf::PI * 0.5f, -aStretch);
    // Both shapes end up with 18 rings of 25 vertices. Without stretch the equator ring, i = 8, is
    // added a second time in the same place, and Triangle drops the strip between the two because
    // it has no area.
    for (int i = kRings / 2 + (aStretch > 0.0f ? 1 : 0); i <= kRings; ++i)
        ring(Mathf::PI * i / kRings, -aStretch);
    for (size_t r = 0; r + 1 < ringStart.size(); ++r)
        b.Strip(ringStart[r], ringStart[r + 1], kSegments);
    return b.Finish(aName);
}

// The rims exist twice, once for the wall with horizontal normals and once for the caps with
// vertical ones, so that the edge stays sharp.
std::shared_ptr<Mesh> BuildCylinder()
{
    Builder b;
    const float radius = 0.5f, half = 1.0f;
    const int top = static_cast<int>(b.vertices.size());
    for (int j = 0; j <= kSegments; ++j)
    {
        const float phi = Mathf::PI * 2.0f * j / kSegments;
        b.Add(Around(phi, radius, half), Around(phi, 1.0f, 0.0f), {static_cast<float>(j) / kSegments, 1.0f});
    }
    const int bottom = static_cast<int>(b.vertices.size());
    for (int j = 0; j <= kSegments; ++j)
    {
        const float phi = Mathf::PI * 2.0f * j / kSegments;
        b.Add(Around(phi, radius, -half), Around(phi, 1.0f, 0.0f), {static_cast<float>(j) / kSegments, 0.0f});
    }
    b.Strip(top, bottom, kSegments);
    for (const float y : {half, -half})
    {
        const Vector3 normal{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
        const int centre = b.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        const int first = static_cast<int>(b.vertices.size());
        for (int j = 0; j <= kSegments; ++j)
        {
            const float phi = Mathf::PI * 2.0f * j / kSegments;
            // Maps the cap to the circle that just fits the texture, with its middle at (0.5,
            // 0.5).
            b.Add(Around(phi, radius, y), normal, {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
        }
        // Both caps list their corners in the same order; Triangle turns those of the top cap
        // round to match its normal.
        for (int j = 0; j < kSegments; ++j)
            b.Triangle(centre, first + j, first + j + 1);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> BuildPlane()
{
    Builder b;
    const int cells = 10;
    const float size = 10.0f;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
        {
            const float u = static_cast<float>(j) / cells, v = static_cast<float>(i) / cells;
            b.Add({(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, Vector3::up, {u, v});
        }
    // Strip joins grid rows as well as rings: a row has 11 vertices, so row i starts at 11 * i.
    // The result is 121 vertices and 200 triangles.
    for (int i = 0; i < cells; ++i)
        b.Strip(i * (cells + 1), (i + 1) * (cells + 1), cells);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> BuildQuad()
{
    Builder b;
    b.Face(Vector3::zero, Vector3::back, {0.0f, 0.5f, 0.0f});
    return b.Finish("Quad");
}

// Lets an empty list through, which is how a caller removes an attribute.
template <class T> bool SameCount(const std::vector<T>& aList, size_t aVertexCount, const char* aWhat)
{
    if (aList.empty() || aList.size() == aVertexCount)
        return true;
    Log::Error(fmt::format("[Mesh] {} {} given for {} vertices; ignored", aList.size(), aWhat, aVertexCount));
    return false;
}
} // namespace

// Written out so that the copy gets a version of its own; the default would copy pVersion, and a
// cache keyed by it would take two meshes for one. A new field must be added here and in
// operator=.
Mesh::Mesh(const Mesh& anOther)
    : name(anOther.name), pVertices(anOther.pVertices), pNormals(anOther.pNormals),
      pTangents(anOther.pTangents), pColors(anOther.pColors), pUv(anOther.pUv),
      pTriangles(anOther.pTriangles), pBounds(anOther.pBounds)
{
    Touch();
}

Mesh& Mesh::operator=(const Mesh& anOther)
{
    // Assigning a mesh to itself changes nothing, so its version stays.
    if (this != &anOther)
    {
        name = anOther.name;
        pVertices = anOther.pVertices;
        pNormals = anOther.pNormals;
        pTangents = anOther.pTangents;
        pColors = anOther.pColors;
        pUv = anOther.pUv;
        pTriangles = anOther.pTriangles;
        pBounds = anOther.pBounds;
        Touch();
    }
    return *this;
}

void Mesh::Touch()
{
    // One counter serves all meshes, so a number given to one mesh is not given to another, even
    // when threads touch different meshes at once.
    pVersion = gNextVersion.fetch_add(1);
}

// The other lists stay as they are. When the number of vertices changes, set them again or call
// Clear first, since RecalculateNormals and the users of the mesh index by the old triangles.
void Mesh::SetVertices(std::vector<Vector3> aVertices)
{
    pVertices = std::move(aVertices);
    RecalculateBounds();
    // Needed although RecalculateBounds also touches, because that one returns early when there
    // are no vertices.
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> aNormals)
{
    if (!SameCount(aNormals, pVertices.size(), "normals"))
        return;
    pNormals = std::move(aNormals);
    Touch();
}

void Mesh::SetTangents(std::vector<Vector4> aTangents)
{
    if (!SameCount(aTangents, pVertices.size(), "tangents"))
        return;
    pTangents = std::move(aTangents);
    Touch();
}

void Mesh::SetColors(std::vector<Color> aColors)
{
    if (!SameCount(aColors, pVertices.size(), "colours"))
        return;
    pColors = std::move(aColors);
    Touch();
}

void Mesh::SetColors(const std::vector<Color32>& aColors)
{
    std::vector<Color> colors;
    colors.reserve(aColors.size());
    for (const Color32& c : aColors)
        colors.push_back(c.ToColor());
    // The moved list selects the Color overload, which does the count check and the version
    // change.
    SetColors(std::move(colors));
}

void Mesh::SetUv(std::vector<Vector2> aUv)
{
    if (!SameCount(aUv, pVertices.size(), "texture coordinates"))
        return;
    pUv = std::move(aUv);
    Touch();
}

void Mesh::SetTriangles(std::vector<int> aTriangles)
{
    if (aTriangles.size() % 3 != 0)
    {
        Log::Error(
            fmt::format("[Mesh] {} triangle indices are not whole triangles; ignored", aTriangles.size()));
        return;
    }
    // Checks the whole list before storing it, so one bad index leaves the former triangles in
    // place.
    for (int index : aTriangles)
        if (index < 0 || index >= VertexCount())
        {
            Log::Error(fmt::format("[Mesh] Triangle index {} is out of range for {} vertices; ignored", index,
                                   VertexCount()));
            return;
        }
    pTriangles = std::move(aTriangles);
    Touch();
}

void Mesh::Clear()
{
    pVertices.clear();
    pNormals.clear();
    pTangents.clear();
    pColors.clear();
    pUv.clear();
    pTriangles.clear();
    pBounds = Bounds();
    Touch();
}

// Lasts until the next SetVertices or RecalculateBounds, which both replace it.
void Mesh::SetBounds(const Bounds& aBounds)
{
    pBounds = aBounds;
    Touch();
}

void Mesh::RecalculateBounds()
{
    if (pVertices.empty())
    {
        pBounds = Bounds();
        return;
    }
    // Starts as a point at the first vertex so that the origin is not drawn in: vertices at x = 5
    // and x = 7 give 5 to 7, not 0 to 7.
    Bounds bounds(pVertices.front(), Vector3::zero);
    for (const Vector3& v : pVertices)
        bounds.Encapsulate(v);
    pBounds = bounds;
    Touch();
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> normals(pVertices.size(), Vector3::zero);
    for (size_t t = 0; t + 2 < pTriangles.size(); t += 3)
    {
        // Indexes the vertices without a check and relies on SetTriangles having compared the
        // indices with the current vertex count.
        const int a = pTriangles[t], b = pTriangles[t + 1], c = pTriangles[t + 2];
        // Unnormalised, so larger faces weigh more.
        const Vector3 face = Vector3::Cross(pVertices[b] - pVertices[a], pVertices[c] - pVertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // Vertices at the same place but with different indices keep separate normals, so a hard edge
    // needs doubled vertices.
    for (Vector3& n : normals)
        n.Normalize();
    pNormals = std::move(normals);
    Touch();
}

const char* Mesh::PrimitiveName(PrimitiveType aType)
{
    switch (aType)
    {
    case PrimitiveType::Box:
        return "Box";
    case PrimitiveType::Sphere:
        return "Sphere";
    case PrimitiveType::Capsule:
        return "Capsule";
    case PrimitiveType::Cylinder:
        return "Cylinder";
    case PrimitiveType::Plane:
        return "Plane";
    case PrimitiveType::Quad:
        return "Quad";
    }
    // Reached for a value outside the enum; CreatePrimitive falls back to the box in the same way.
    return "Box";
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType aType)
{
    switch (aType)
    {
    case PrimitiveType::Box:
        return BuildBox();
    case PrimitiveType::Sphere:
        return BuildRounded("Sphere", 0.5f, 0.0f);
    case PrimitiveType::Capsule:
        return BuildRounded("Capsule", 0.5f, 0.5f);
    case PrimitiveType::Cylinder:
        return BuildCylinder();
    case PrimitiveType::Plane:
        return BuildPlane();
    case PrimitiveType::Quad:
        return BuildQuad();
    }
    return BuildBox();
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType aType)
{
    // Indexed by the enum value, Box = 0 to Quad = 5, so a new PrimitiveType needs a larger array
    // as well as its cases in the two switches and a name in Find.
    static std::shared_ptr<const Mesh> cache[6];
    auto& slot = cache[static_cast<int>(aType)];
    if (!slot)
        slot = CreatePrimitive(aType);
    return slot;
}

std::shared_ptr<const Mesh> Mesh::Find(std::string_view aName)
{
    static const std::pair<const char*, PrimitiveType> kNames[] = {
        {"Box", PrimitiveType::Box},           {"Cube", PrimitiveType::Box},
        {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
        {"Quad", PrimitiveType::Quad}};
    // Looked up first, so a registered mesh takes the place of a built-in shape or a file with the
    // same name.
    auto& registered = Registered();
    if (auto it = registered.find(aName); it != registered.end())
        return it->second;
    for (const auto& [name, type] : kNames)
        if (aName == name)
            return Primitive(type);
    return LoadMeshFile(aName);
}

void Mesh::Register(const std::string& aName, std::shared_ptr<const Mesh> aMesh)
{
    // Whoever already holds the former mesh keeps it; the change shows in later calls of Find.
    // Removing a registered "Box" brings the built-in one back.
    if (aMesh)
        Registered()[aName] = std::move(aMesh);
    else
        Registered().erase(aName);
}

} // namespace platform
