// Reading "SharedData.txt" with the game's settings reader, against nlohmann-json reading the same
// entries written as JSON (dictionaries as objects, lists as arrays, values as JSON scalars).
#include "core/DicEntry.h"
#include "core/TextLoader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
// Copies the whole file into one string through the stream buffer. Binary mode keeps the bytes as
// stored, so the sizes used for throughput are those of the file itself.
std::string SharedDataText()
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/Settings/SharedData.txt", std::ios::binary);
    // An unopened file would otherwise come back as an empty string and be timed as if it were the
    // settings.
    if (!in)
        throw std::runtime_error("SharedData.txt not found");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks the entry tree recursively, building a JSON node for each dictionary or list from its
// converted elements. The ordered type keeps members as they are added, so the JSON lists entries
// in the order the dictionary yields them.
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
    // Reached only by a type value outside the cases above; nullptr becomes a JSON null.
    return nullptr;
}

// The file is read on the first successful call and the string kept for the rest of the run, so
// callers may hold the reference and fetch it before their timed loop.
const std::string& Settings()
{
    static const std::string text = SharedDataText();
    return text;
}

const std::string& SettingsAsJson()
{
    // Built once from the parsed settings, so both parsers are given the same entries. dump()
    // without an indent writes compact JSON, with no layout whitespace to skip.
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
        // A new dictionary each time, so no pass loads into entries left by the one before. Its
        // destruction at the end of the iteration is timed too.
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
    // Counts bytes of JSON, while the text loader's case counts bytes of settings text. For the
    // same entries, compare time per iteration rather than bytes per second.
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

// Memory: the shared document repeated (sets renamed so none replaces another) to about 8 MB, read once per
// iteration. "heapPerTextByte" is the heap the read document holds per byte of its text, the figure that
// decides how large a document the game can afford; the nlohmann case reads the same entries as JSON.
std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

const std::string& LargeSettings()
{
    // The size is checked only between copies, so the text ends on a whole copy and may pass 8 MiB
    // by up to one copy.
    static const std::string text = []
    {
        std::string out;
        for (int copy = 0; out.size() < (8u << 20); ++copy)
        {
            std::istringstream lines(Settings());
            for (std::string line; std::getline(lines, line);)
            {
                const std::size_t begin = line.find("_Begin");
                const std::size_t end = line.find("_End");
                // The copy number goes in front of the marker: in copy 3, "Foo_Begin" becomes
                // "Foo3_Begin" and "Foo_End" becomes "Foo3_End", so the pair still matches.
                const std::size_t at = begin != std::string::npos ? begin : end;
                if (at != std::string::npos && line.find("//") == std::string::npos)
                    line.insert(at, std::to_string(copy));
                out += line;
                out += '\n';
            }
        }
        return out;
    }();
    return text;
}

void BM_TextLoaderHeapForALargeDocument(benchmark::State& aState)
{
    // Fetched before the first heap reading, so building the text is not counted as part of the
    // document.
    const std::string& text = LargeSettings();
    double perByte = 0.0;
    for (auto _ : aState)
    {
        const std::size_t before = HeapInUse();
        auto document = std::make_unique<Dictionary>();
        TextLoader::LoadText(text, *document);
        // Read while the document is still alive. Each iteration overwrites the figure, so the
        // counter reports the last one, not an average.
        perByte = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
        benchmark::DoNotOptimize(document);
    }
    aState.counters["heapPerTextByte"] = perByte;
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations() * text.size()));
}
BENCHMARK(BM_TextLoaderHeapForALargeDocument)->Unit(benchmark::kMillisecond);

void BM_NlohmannOrderedJsonHeapForALargeDocument(benchmark::State& aState)
{
    // Also builds LargeSettings() ahead of the loop. The dictionary and JSON tree used for the
    // conversion are gone once the lambda returns, before any heap reading.
    static const std::string json = []
    {
        Dictionary document;
        TextLoader::LoadText(LargeSettings(), document);
        return AsJson(DicEntry(std::make_shared<Dictionary>(document))).dump();
    }();
    double perByte = 0.0;
    for (auto _ : aState)
    {
        const std::size_t before = HeapInUse();
        auto document = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::parse(json));
        // Per byte of the settings text, so the two figures compare the same entries.
        perByte = static_cast<double>(HeapInUse() - before) / static_cast<double>(LargeSettings().size());
        benchmark::DoNotOptimize(document);
    }
    aState.counters["heapPerTextByte"] = perByte;
}
BENCHMARK(BM_NlohmannOrderedJsonHeapForALargeDocument)->Unit(benchmark::kMillisecond);
} // namespace
