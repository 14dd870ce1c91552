#pragma once

#include "platform/core/Limits.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform
{

// Reads a whole file as bytes (no newline translation). On failure returns nullopt and puts a short reason
// ("No such file or directory", "Is a directory", "larger than ... bytes", ...) in anError. Files past
// aMaxBytes are refused before they are read.
std::optional<std::string> ReadFileText(const std::filesystem::path& aFile, std::string& anError,
                                        std::size_t aMaxBytes = limits::kMaxJsonFileBytes);

} // namespace platform
