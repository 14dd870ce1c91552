#pragma once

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
// Whole file as text; nullopt when it cannot be read, with the reason ("is a directory", "No such file or
// directory", ...) in aReason when one is given.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& aPath, std::string* aReason = nullptr);

} // namespace platform
