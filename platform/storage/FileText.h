#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform
{

// Reads a whole file as bytes (no newline translation). On failure returns nullopt and puts a short reason
// ("No such file or directory", "Is a directory", ...) in anError.
std::optional<std::string> ReadFileText(const std::filesystem::path& aFile, std::string& anError);

} // namespace platform
