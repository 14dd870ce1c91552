#pragma once

#include "platform/core/Vector3.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

struct QualityLevel
{
    std::string name;
    nlohmann::json values; // everything else the level sets (shadows, draw distance...)
};

// content/project.json: build list, layers and collision matrix, quality levels, tags, input map.
class ProjectSettings
{
public:
    // Throws ContentError naming the file when it cannot be read.
    static void Load(const std::string& aFile);
    static void LoadFromText(const std::string& aText, const std::string& aFileName);
    // Back to the built-in defaults (the layer table without a file), for tests.
    static void Reset();

    static const std::vector<std::string>& BuildScenes();
    static int SceneBuildIndex(std::string_view aName); // -1 when not in the build list
    static const std::vector<QualityLevel>& QualityLevels();
    static const std::vector<std::string>& Tags();
    static Vector3 Gravity();
    // Sections other areas read for themselves ("input", ...). Null when absent.
    static const nlohmann::json& Section(std::string_view aName);
};

// Layers 0..31 by name and the pairs of layers that ignore each other.
class LayerMask
{
public:
    static int NameToLayer(std::string_view aName); // -1 when unknown
    static std::string LayerToName(int aLayer);     // "" when unnamed
    static uint32_t GetMask(std::initializer_list<std::string_view> aNames);
    static bool LayersCollide(int aLayerA, int aLayerB);
    static void SetLayersCollide(int aLayerA, int aLayerB, bool aCollide);
    // Bit b of entry a set when layers a and b collide.
    static std::array<uint32_t, 32> CollisionMatrix();
};

} // namespace platform
