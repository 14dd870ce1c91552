/*
 * Reads the project settings and answers queries about scenes, layers, quality levels, tags and
 * gravity. ProjectSettings and LayerMask share one Settings object behind Current(), which holds
 * built-in defaults until a load succeeds. Load hands the text to LoadFromText, which fills a
 * separate Settings and puts it in place only at the end, so a bad file leaves the old values
 * standing. Several accessors return references into the shared object, so elements taken from
 * them must not be kept across a Load or Reset.
 */
#include "platform/core/ProjectSettings.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"

#include <fmt/format.h>

namespace platform
{

namespace
{
struct Settings
{
    std::vector<std::string> scenes{"StartUp", "Loading", "Game"};
    std::array<std::string, 32> layers{};
    std::array<uint32_t, 32> collide{};
    std::vector<QualityLevel> quality;
    std::vector<std::string> tags{"Untagged", "MainCamera", "Player"};
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    nlohmann::json raw = nlohmann::json::object();

    Settings()
    {
        // Slot 3 and slots 6..31 stay unnamed, which an empty string marks.
        const char* names[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
        for (int i = 0; i < 6; ++i)
            layers[static_cast<size_t>(i)] = names[i];
        // All bits set: every pair of layers collides until something clears it.
        collide.fill(0xFFFFFFFFu);
        for (const char* q : {"Fastest", "Simple", "Fantastic"})
            quality.push_back({q, nlohmann::json::object()});
    }
};

Settings& Current()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static Settings settings;
    return settings;
}

int LayerFromJson(const nlohmann::json& aValue, const Settings& aSettings, const std::string& aFile)
{
    // An integer outside 0..31 falls through to the throw below, as does a value that is neither
    // integer nor string.
    if (aValue.is_number_integer())
    {
        const int n = aValue.get<int>();
        if (n >= 0 && n < 32)
            return n;
    }
    else if (aValue.is_string())
    {
        for (int i = 0; i < 32; ++i)
            if (aSettings.layers[static_cast<size_t>(i)] == aValue.get<std::string>())
                return i;
    }
    throw ContentError(fmt::format("{}: collisionMatrix: unknown layer {}", aFile,
                                   aValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}
} // namespace

void ProjectSettings::Reset()
{
    Current() = Settings();
}

void ProjectSettings::Load(const std::string& aFile)
{
    std::string reason;
    auto text = ReadWholeFile(aFile, &reason);
    if (!text)
        throw ContentError(fmt::format("{}: cannot read the project settings: {}", aFile, reason));
    LoadFromText(*text, aFile);
}

void ProjectSettings::LoadFromText(const std::string& aText, const std::string& aFile)
{
    const nlohmann::json doc = ParseJson(aText, aFile);
    if (!doc.is_object())
        throw ContentError(fmt::format("{}: the project settings must be a JSON object", aFile));

    // Starting from the defaults means a section the file leaves out gets its built-in value, not
    // that of an earlier load.
    Settings s;
    s.raw = doc;
    try
    {
        if (doc.contains("scenes"))
        {
            s.scenes = doc["scenes"].get<std::vector<std::string>>();
            // The game starts at build index 0.
            if (s.scenes.empty())
                throw ContentError(fmt::format("{}: scenes: the build list needs at least one scene", aFile));
        }
        if (doc.contains("layers"))
        {
            // A layers section replaces the whole table: indices it skips become unnamed, even
            // those with a default name.
            s.layers.fill("");
            for (auto& [key, value] : doc["layers"].items())
            {
                const int index = std::stoi(key);
                if (index < 0 || index >= 32)
                    throw ContentError(fmt::format("{}: layers: index {} is outside 0..31", aFile, key));
                s.layers[static_cast<size_t>(index)] = value.get<std::string>();
            }
        }
        // Must come after layers, since names are looked up in the table just read. The pairs
        // listed are those that do not collide. Both entries change to keep the matrix symmetric:
        // for layers 4 and 5, entry 4 loses bit 5 and becomes 0xFFFFFFDF, and entry 5 loses bit 4
        // and becomes 0xFFFFFFEF.
        if (doc.contains("collisionMatrix"))
            for (auto& pair : doc["collisionMatrix"])
            {
                if (!pair.is_array() || pair.size() != 2)
                    throw ContentError(
                        fmt::format("{}: collisionMatrix: each entry is a pair of layers", aFile));
                const int a = LayerFromJson(pair[0], s, aFile);
                const int b = LayerFromJson(pair[1], s, aFile);
                s.collide[static_cast<size_t>(a)] &= ~(1u << b);
                s.collide[static_cast<size_t>(b)] &= ~(1u << a);
            }
        if (doc.contains("qualityLevels"))
        {
            s.quality.clear();
            for (auto& level : doc["qualityLevels"])
            {
                QualityLevel q;
                q.name = level.at("name").get<std::string>();
                // Keeps the whole level, its name included. A level without a name has already
                // thrown in at(), which the handler below turns into a ContentError.
                q.values = level;
                s.quality.push_back(std::move(q));
            }
        }
        if (doc.contains("tags"))
            s.tags = doc["tags"].get<std::vector<std::string>>();
        // doc is const, where operator[] needs an existing key, so contains is asked first.
        if (doc.contains("physics") && doc["physics"].contains("gravity"))
        {
            auto g = doc["physics"]["gravity"].get<std::vector<float>>();
            if (g.size() != 3)
                throw ContentError(fmt::format("{}: physics.gravity needs three numbers", aFile));
            s.gravity = Vector3(g[0], g[1], g[2]);
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        throw ContentError(fmt::format("{}: {}", aFile, e.what()));
    }
    catch (const std::logic_error&) // std::stoi: not a number, or out of range
    {
        throw ContentError(fmt::format("{}: layers: keys must be layer numbers", aFile));
    }
    Current() = std::move(s);
}

const std::vector<std::string>& ProjectSettings::BuildScenes()
{
    return Current().scenes;
}

int ProjectSettings::SceneBuildIndex(std::string_view aName)
{
    const auto& scenes = Current().scenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == aName)
            return static_cast<int>(i);
    return -1;
}

const std::vector<QualityLevel>& ProjectSettings::QualityLevels()
{
    return Current().quality;
}

const std::vector<std::string>& ProjectSettings::Tags()
{
    return Current().tags;
}

Vector3 ProjectSettings::Gravity()
{
    return Current().gravity;
}

const nlohmann::json& ProjectSettings::Section(std::string_view aName)
{
    // Static, so the reference returned for an absent section outlives the call.
    static const nlohmann::json none;
    const auto& raw = Current().raw;
    auto it = raw.find(aName);
    return it == raw.end() ? none : *it;
}

int LayerMask::NameToLayer(std::string_view aName)
{
    // Unnamed slots hold an empty string, so without this check an empty name would match the
    // first of them, slot 3 in the defaults.
    if (aName.empty())
        return -1;
    const auto& layers = Current().layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == aName)
            return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int aLayer)
{
    if (aLayer < 0 || aLayer >= 32)
        return "";
    return Current().layers[static_cast<size_t>(aLayer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> aNames)
{
    uint32_t mask = 0;
    // Unknown names add nothing. With the default layers, Water and UI give 16 + 32 = 48.
    for (std::string_view name : aNames)
        if (int layer = NameToLayer(name); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

bool LayerMask::LayersCollide(int aLayerA, int aLayerB)
{
    if (aLayerA < 0 || aLayerA >= 32 || aLayerB < 0 || aLayerB >= 32)
        return false;
    // One lookup is enough because both places that change pairs update the two entries together.
    return (Current().collide[static_cast<size_t>(aLayerA)] >> aLayerB) & 1u;
}

void LayerMask::SetLayersCollide(int aLayerA, int aLayerB, bool aCollide)
{
    if (aLayerA < 0 || aLayerA >= 32 || aLayerB < 0 || aLayerB >= 32)
        return;
    // The change is made in memory only and lasts until the next successful load or Reset.
    auto& c = Current().collide;
    if (aCollide)
    {
        c[static_cast<size_t>(aLayerA)] |= 1u << aLayerB;
        c[static_cast<size_t>(aLayerB)] |= 1u << aLayerA;
    }
    else
    {
        c[static_cast<size_t>(aLayerA)] &= ~(1u << aLayerB);
        c[static_cast<size_t>(aLayerB)] &= ~(1u << aLayerA);
    }
}

// Returns a copy, so later calls to SetLayersCollide do not show in it.
std::array<uint32_t, 32> LayerMask::CollisionMatrix()
{
    return Current().collide;
}

} // namespace platform
