// drovik-data: checks, shows and writes the game's settings documents.
//   check FILE          the reader's verdict; on an error its text with line and column, exit status 1
//   dump FILE           every entry with its type, as JSON, in the document's order
//   save FILE KEY...    the writer's text for those keys (exit status 1 when one is missing)
#include "core/GameErrors.h"
#include "core/SettingsDocument.h"
#include "core/TextLoader.h"
#include "platform/core/Limits.h"
#include "platform/core/Log.h"
#include "platform/storage/FileText.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Reads the document; reports a failure and returns its exit status, or 0 when it read.
int Load(const std::string& aPath, Dictionary& aDictionary)
{
    // Checked before reading, so a huge file is refused without being held in memory first.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(aPath, sizeError);
    if (!sizeError && size > platform::limits::kMaxSettingsFileBytes)
    {
        std::fprintf(stderr,
                     "drovik-data: \"%s\" is larger than the %zu bytes a settings document may have\n",
                     aPath.c_str(), platform::limits::kMaxSettingsFileBytes);
        return 2;
    }
    std::string reason;
    const std::optional<std::string> text = platform::ReadFileText(aPath, reason);
    if (!text)
    {
        std::fprintf(stderr, "drovik-data: cannot read \"%s\": %s\n", aPath.c_str(), reason.c_str());
        return 2;
    }
    try
    {
        TextLoader::LoadText(*text, aDictionary);
    }
    catch (const SettingsSyntaxError& e)
    {
        const SettingsDocument::Position at = SettingsDocument::PositionOf(*text, e.position);
        std::fprintf(stderr, "%s:%zu:%zu: %s\n", aPath.c_str(), at.line, at.column, e.what());
        return 1;
    }
    return 0;
}

// Counts the error lines the writer logs for missing keys.
class ErrorCounter final : public platform::LogSink
{
public:
    void Write(platform::LogLevel aLevel, std::string_view) override
    {
        errors += aLevel == platform::LogLevel::Error;
    }
    int errors = 0;
};
} // namespace

int main(int argc, char** argv)
{
    platform::Log::AddSink(std::make_shared<platform::StderrLogSink>());
    auto errors = std::make_shared<ErrorCounter>();
    platform::Log::AddSink(errors);

    CLI::App app{"drovik-data: check, dump and write the game's settings documents"};
    app.require_subcommand(1);
    std::string file;
    std::vector<std::string> keys;
    CLI::App* check = app.add_subcommand("check", "Read a settings document and report the first error");
    check->add_option("FILE", file, "Settings document")->required();
    CLI::App* dump = app.add_subcommand("dump", "Print every entry with its type as JSON");
    dump->add_option("FILE", file, "Settings document")->required();
    CLI::App* save = app.add_subcommand("save", "Print the writer's text for the given keys");
    save->add_option("FILE", file, "Settings document")->required();
    save->add_option("KEY", keys, "Entries to write, in this order")->required();
    CLI11_PARSE(app, argc, argv);

    Dictionary document;
    if (const int status = Load(file, document); status != 0)
        return status;
    if (check->parsed())
    {
        std::printf("%s: OK, %zu entries\n", file.c_str(), document.Size());
        return 0;
    }
    if (dump->parsed())
    {
        std::cout << SettingsDocument::ToJson(document).dump(2, ' ', false,
                                                             nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return 0;
    }
    try
    {
        const std::string text = TextLoader::SaveText(document, keys);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    catch (const SettingsError& e)
    {
        std::fprintf(stderr, "drovik-data: %s\n", e.what());
        return 1;
    }
    return errors->errors > 0 ? 1 : 0;
}
