// Reading "SharedData.txt" with the game's settings reader, against nlohmann-json reading the same
// entries written as JSON (dictionaries as objects, lists as arrays, values as JSON scalars).
#include "core/DicEntry.h"
#include "core/TextLoader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    if (!in)
        throw std::runtime_error("SharedData.txt not found");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::ordered_json AsJson(const DicEntry& anEntry)
{
    switch (anEntry.type)
    {
    case DicEntry::EntryType::BOOL:
        return anEntry.b();
    case DicEntry::EntryType::INT:
        return anEntry.i();
    case DicEntry::EntryType::FLOAT:
        return anEntry.f();
    case DicEntry::EntryType::STRING:
        return anEntry.s();
    case DicEntry::EntryType::DICT:
    {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *anEntry.d())
            object[key] = AsJson(value);
        return object;
    }
    case DicEntry::EntryType::LIST:
    {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const DicEntry& element : *anEntry.l())
            array.push_back(AsJson(element));
        return array;
    }
    }
    return nullptr;
}

const std::string& Settings()
{
    static const std::string text = SharedDataText();
    return text;
}

const std::string& SettingsAsJson()
{
    static const std::string json = []
    {
        Dictionary document;
        TextLoader::LoadText(Settings(), document);
        return AsJson(DicEntry(std::make_shared<Dictionary>(document))).dump();
    }();
    return json;
}

void BM_TextLoaderReadsSharedData(benchmark::State& aState)
{
    const std::string& text = Settings();
    for (auto _ : aState)
    {
        Dictionary document;
        TextLoader::LoadText(text, document);
        benchmark::DoNotOptimize(document);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations() * text.size()));
}
BENCHMARK(BM_TextLoaderReadsSharedData);

void BM_NlohmannJsonReadsSharedData(benchmark::State& aState)
{
    const std::string& json = SettingsAsJson();
    for (auto _ : aState)
    {
        nlohmann::json document = nlohmann::json::parse(json);
        benchmark::DoNotOptimize(document);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations() * json.size()));
}
BENCHMARK(BM_NlohmannJsonReadsSharedData);

// The same with insertion order kept, as the settings dictionaries keep it.
void BM_NlohmannOrderedJsonReadsSharedData(benchmark::State& aState)
{
    const std::string& json = SettingsAsJson();
    for (auto _ : aState)
    {
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(json);
        benchmark::DoNotOptimize(document);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations() * json.size()));
}
BENCHMARK(BM_NlohmannOrderedJsonReadsSharedData);
} // namespace
