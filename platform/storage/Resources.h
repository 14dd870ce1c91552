#pragma once

#include "platform/core/Limits.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// The content folder every resource path is relative to. Held in canonical form so containment checks
// compare like with like.
class ContentRoot
{
public:
    // False (and an error logged) when aFolder is not an existing folder; the previous root then stays.
    static bool Set(const std::filesystem::path& aFolder);
    static const std::filesystem::path& Get();
    static bool IsSet();
    static void Reset();
};

// Where a kind of resource lives under the content folder and which file endings it may carry. An empty
// folder means anywhere; an empty extension means the name as given. Files past maxBytes are refused
// when loaded.
struct ResourceKind
{
    std::string folder;
    std::vector<std::string> extensions;
    std::size_t maxBytes = limits::kMaxJsonFileBytes;

    static const ResourceKind& Templates();
    static const ResourceKind& Scenes();
    static const ResourceKind& Materials();
    static const ResourceKind& Textures();
    static const ResourceKind& Sprites();
    static const ResourceKind& Audio();
    static const ResourceKind& Text();
    static const ResourceKind& Localization();
    static const ResourceKind& PhysicMaterials();
    static const ResourceKind& Animations();
    static const ResourceKind& Meshes();
};

// Lookup of content by relative, case-sensitive path. A path that already starts with the kind's folder is
// not prefixed again. Anything that could reach outside the content folder (absolute paths, "..",
// backslashes, symbolic links leading out) is refused with a warning; a path that is simply missing gives
// nullopt silently, so callers can report it in their own words.
class Resources
{
public:
    // The file found, as content root / relative path.
    static std::optional<std::filesystem::path> Resolve(const ResourceKind& aKind, std::string_view aPath);
    static bool Exists(const ResourceKind& aKind, std::string_view aPath);
    // The whole file as bytes; nullopt (and an error naming the file) when it cannot be read or is
    // larger than the kind allows.
    static std::optional<std::string> LoadText(const ResourceKind& aKind, std::string_view aPath);
    static std::optional<std::string> LoadText(std::string_view aPath);
    // The resources directly in aSubfolder of the kind's folder, named as Resolve accepts them (relative to
    // the kind's folder, without the kind's extension), sorted and without duplicates.
    static std::vector<std::string> ListFolder(const ResourceKind& aKind, std::string_view aSubfolder = "");
};

} // namespace platform
