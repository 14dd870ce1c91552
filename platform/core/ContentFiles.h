#pragma once

#include "platform/core/Limits.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// How the scene and template readers find files under content/. The storage area installs the real
// lookup (with its folder and path-safety rules); until then nothing is found.
using ContentResolver =
    std::function<std::optional<std::filesystem::path>(std::string_view aFolder, std::string_view aPath)>;

void SetContentResolver(ContentResolver aResolver);
std::optional<std::filesystem::path> ResolveContent(std::string_view aFolder, std::string_view aPath);
// Whole file as bytes (no newline translation); nullopt when it cannot be read, with a short reason
// ("No such file or directory", "Is a directory", "larger than ... bytes") in aReason. A file past
// aMaxBytes is refused before it is read, so a damaged or hostile file cannot take the memory.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& aPath, std::string* aReason = nullptr,
                                         std::size_t aMaxBytes = limits::kMaxJsonFileBytes);

} // namespace platform
