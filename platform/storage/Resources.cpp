/*
 * Turns a resource kind and a relative path into a file below one process-wide content root, then
 * reads or lists it. A lookup first checks the path as text, refusing anything that could climb
 * out, and then resolves symbolic links on disk and compares the real location with the root. The
 * root has to be set first; until then lookups log an error and find nothing. It is stored in
 * canonical form, which the comparison depends on.
 */
#include "platform/storage/Resources.h"

#include "platform/core/Log.h"
#include "platform/storage/FileText.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace platform
{

namespace fs = std::filesystem;

namespace
{
fs::path& RootFolder()
{
    // An empty path means that no root is set.
    static fs::path root;
    return root;
}

// The components of a content-relative path, or nullopt when the text could name something outside the
// content folder. Empty and "." components are dropped so "A//B" and "./A/B" mean "A/B".
std::optional<std::vector<std::string>> SplitRelative(std::string_view aPath)
{
    if (!aPath.empty() && aPath.front() == '/')
        return std::nullopt;
    // A backslash is an ordinary name character here but a separator elsewhere; a NUL ends the name early
    // for the system. Neither belongs in a content path.
    if (aPath.find('\\') != std::string_view::npos || aPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes the end of the text, so the last component needs no special case. For
    // "A/", start reaches 2, the size, yielding an empty part that is dropped; start then becomes
    // 3 and the loop ends.
    while (start <= aPath.size())
    {
        std::size_t end = aPath.find('/', start);
        if (end == std::string_view::npos)
            end = aPath.size();
        const std::string_view part = aPath.substr(start, end - start);
        // Refused even where it would stay inside, as in "A/../B".
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// A caller's path placed under a kind's folder. It is worked out from text alone, so the file need
// not exist.
struct KindPath
{
    fs::path relative; // to the content root, kind folder included
    std::string inner; // to the kind's folder, '/'-separated
    bool empty = true; // the caller's path named nothing below the kind's folder
};

// Accepts the path with or without the kind's folder: for textures, "Textures/World/Sky" and
// "World/Sky" both give the relative path "Textures/World/Sky" and the inner path "World/Sky".
std::optional<KindPath> MakeKindPath(const ResourceKind& aKind, std::string_view aPath)
{
    std::optional<std::vector<std::string>> parts = SplitRelative(aPath);
    if (!parts)
        return std::nullopt;
    const std::vector<std::string> folder = SplitRelative(aKind.folder).value_or(std::vector<std::string>{});
    // Whole components are compared, so "TexturesOld/A" does not count as carrying "Textures". A
    // kind with no folder matches trivially and keeps the full path.
    const bool hasFolder =
        parts->size() >= folder.size() && std::equal(folder.begin(), folder.end(), parts->begin());

    KindPath result;
    for (const std::string& part : folder)
        result.relative /= part;
    for (std::size_t index = hasFolder ? folder.size() : 0; index < parts->size(); ++index)
    {
        const std::string& part = (*parts)[index];
        result.relative /= part;
        if (!result.inner.empty())
            result.inner += '/';
        result.inner += part;
        result.empty = false;
    }
    return result;
}

// Needs a canonical path and a root that is set, since an empty root would match everything.
// Comparing by component keeps "/data/content2" out of "/data/content", which a plain text prefix
// would let in.
bool IsInsideRoot(const fs::path& aCanonical)
{
    const fs::path& root = RootFolder();
    return std::mismatch(root.begin(), root.end(), aCanonical.begin(), aCanonical.end()).first == root.end();
}

void Refuse(std::string_view aPath)
{
    Log::Warning("[Resources] Refused path outside the content folder: " + std::string(aPath));
}

bool CheckRootSet(std::string_view aPath)
{
    if (ContentRoot::IsSet())
        return true;
    Log::Error("[Resources] No content folder set; cannot look up " + std::string(aPath));
    return false;
}

ResourceKind MakeKind(std::string aFolder, std::vector<std::string> anExtensions,
                      std::size_t aMaxBytes = limits::kMaxJsonFileBytes)
{
    return ResourceKind{std::move(aFolder), std::move(anExtensions), aMaxBytes};
}
} // namespace

bool ContentRoot::Set(const fs::path& aFolder)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(aFolder, error);
    // canonical fails on a path that does not exist. On either failure the previous root stays in
    // force.
    if (error || !fs::is_directory(canonical, error))
    {
        Log::Error("[ContentRoot] Not a content folder: " + aFolder.string());
        return false;
    }
    RootFolder() = canonical;
    return true;
}

const fs::path& ContentRoot::Get()
{
    // Refers to the live root, so a later Set or Reset changes what the caller sees.
    return RootFolder();
}

bool ContentRoot::IsSet()
{
    return !RootFolder().empty();
}

void ContentRoot::Reset()
{
    RootFolder().clear();
}

const ResourceKind& ResourceKind::Templates()
{
    static const ResourceKind kind = MakeKind("Prefabs", {".json"});
    return kind;
}
const ResourceKind& ResourceKind::Scenes()
{
    static const ResourceKind kind = MakeKind("Scenes", {".json"});
    return kind;
}
const ResourceKind& ResourceKind::Materials()
{
    static const ResourceKind kind = MakeKind("Materials", {".json"});
    return kind;
}
const ResourceKind& ResourceKind::Textures()
{
    static const ResourceKind kind = MakeKind("Textures", {".png"}, limits::kMaxImageFileBytes);
    return kind;
}
const ResourceKind& ResourceKind::Sprites()
{
    // Extensions are tried in this order, so for "Coin" a Coin.png is found before a Coin.json.
    static const ResourceKind kind = MakeKind("Sprites", {".png", ".json"}, limits::kMaxImageFileBytes);
    return kind;
}
const ResourceKind& ResourceKind::Audio()
{
    static const ResourceKind kind = MakeKind("Audio", {".wav"}, limits::kMaxSoundFileBytes);
    return kind;
}
const ResourceKind& ResourceKind::Text()
{
    // The empty folder means the content root itself. The empty extension matters to ListFolder,
    // which then accepts files of any name; Resolve tries the exact name for every kind.
    static const ResourceKind kind = MakeKind("", {"", ".txt", ".json"}, limits::kMaxSettingsFileBytes);
    return kind;
}
const ResourceKind& ResourceKind::Localization()
{
    static const ResourceKind kind = MakeKind("Localization", {"", ".txt"}, limits::kMaxSettingsFileBytes);
    return kind;
}
const ResourceKind& ResourceKind::PhysicMaterials()
{
    static const ResourceKind kind = MakeKind("PhysicMaterials", {".json"});
    return kind;
}
const ResourceKind& ResourceKind::Animations()
{
    static const ResourceKind kind = MakeKind("Animations", {".json"});
    return kind;
}
const ResourceKind& ResourceKind::Meshes()
{
    static const ResourceKind kind = MakeKind("Meshes", {".json"});
    return kind;
}

std::optional<fs::path> Resources::Resolve(const ResourceKind& aKind, std::string_view aPath)
{
    if (!CheckRootSet(aPath))
        return std::nullopt;
    const std::optional<KindPath> kindPath = MakeKindPath(aKind, aPath);
    if (!kindPath)
    {
        Refuse(aPath);
        return std::nullopt;
    }
    // The path named only the kind's folder, such as "" or "Textures". That is no file, but
    // nothing to warn about either.
    if (kindPath->empty)
        return std::nullopt;

    // The name as written comes first, so a path that already has its extension works.
    std::vector<fs::path> candidates{RootFolder() / kindPath->relative};
    for (const std::string& extension : aKind.extensions)
    {
        if (extension.empty())
            continue;
        fs::path candidate = candidates.front();
        // Appended, not replaced, so "door.v2" becomes "door.v2.json" and keeps its dot.
        candidate += extension;
        candidates.push_back(std::move(candidate));
    }
    for (const fs::path& candidate : candidates)
    {
        std::error_code error;
        if (!fs::is_regular_file(candidate, error))
            continue;
        // The text was harmless, but a symbolic link on the way may still lead out.
        const fs::path canonical = fs::canonical(candidate, error);
        if (error)
            continue;
        // A link that leads out ends the whole lookup; the remaining extensions are not tried.
        if (!IsInsideRoot(canonical))
        {
            Refuse(aPath);
            return std::nullopt;
        }
        // The path under the root is returned, not the link's target. Texture2D keys its cache on
        // it, so a picture reached through two names is held twice.
        return candidate;
    }
    return std::nullopt;
}

bool Resources::Exists(const ResourceKind& aKind, std::string_view aPath)
{
    return Resolve(aKind, aPath).has_value();
}

std::optional<std::string> Resources::LoadText(const ResourceKind& aKind, std::string_view aPath)
{
    const std::optional<fs::path> file = Resolve(aKind, aPath);
    if (!file)
        return std::nullopt;
    std::string error;
    std::optional<std::string> text = ReadFileText(*file, error, aKind.maxBytes);
    // Only a file that was found but could not be read is logged here; a missing one is quietly
    // nullopt.
    if (!text)
        Log::Error("[Resources] Cannot read " + file->string() + ": " + error);
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view aPath)
{
    return LoadText(ResourceKind::Text(), aPath);
}

// Lists one folder, without its subfolders, as names that can be passed back to Resolve with the
// same kind.
std::vector<std::string> Resources::ListFolder(const ResourceKind& aKind, std::string_view aSubfolder)
{
    if (!CheckRootSet(aSubfolder))
        return {};
    const std::optional<KindPath> kindPath = MakeKindPath(aKind, aSubfolder);
    if (!kindPath)
    {
        Refuse(aSubfolder);
        return {};
    }
    std::error_code error;
    const fs::path folder = fs::canonical(RootFolder() / kindPath->relative, error);
    if (error || !fs::is_directory(folder, error))
        return {};
    if (!IsInsideRoot(folder))
    {
        Refuse(aSubfolder);
        return {};
    }

    const bool acceptsAnyName =
        std::find(aKind.extensions.begin(), aKind.extensions.end(), "") != aKind.extensions.end();
    // Keeps names relative to the kind's folder: Sky.png in the textures subfolder "World" is
    // listed as "World/Sky".
    const std::string prefix = kindPath->inner.empty() ? std::string() : kindPath->inner + "/";
    // Directory order is unspecified, so the set sorts the names; it also merges Coin.png and
    // Coin.json into one "Coin".
    std::set<std::string> names;
    // An error part-way ends the loop, and the names gathered so far are still returned.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        std::error_code entryError;
        if (!entry->is_regular_file(entryError))
            continue;
        const fs::path canonical = fs::canonical(entry->path(), entryError);
        if (entryError || !IsInsideRoot(canonical))
            continue; // Resolve would refuse it
        const std::string fileName = entry->path().filename().string();
        std::optional<std::string> name;
        for (const std::string& extension : aKind.extensions)
        {
            // The size must be greater, not equal, so that a file called just ".json" does not
            // yield an empty name.
            if (!extension.empty() && fileName.size() > extension.size() && fileName.ends_with(extension))
            {
                name = fileName.substr(0, fileName.size() - extension.size());
                break;
            }
        }
        // For the text kind "notes.txt" is listed as "notes", while "notes.md" matches no
        // extension and keeps its full name.
        if (!name && acceptsAnyName)
            name = fileName;
        if (name)
            names.insert(prefix + *name);
    }
    return {names.begin(), names.end()};
}

} // namespace platform
