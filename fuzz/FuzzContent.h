#pragma once

// A private copy of the real content folder for the fuzzers that read through the resource lookup: each
// input is written into it as a file, so it is found, resolved and read as the game would, next to real
// textures and templates it can refer to.
#include "platform/core/ProjectSettings.h"
#include "platform/storage/ContentLookup.h"
#include "platform/storage/Resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz_content
{

inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = []
    {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path copy = base / ("drovik-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(DROVIK_CONTENT_DIR, copy, fs::copy_options::recursive);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        if (!platform::ContentRoot::Set(copy))
            std::abort();
        platform::InstallContentLookup();
        platform::ProjectSettings::Load((copy / "project.json").string());
        return copy;
    }();
    return folder;
}

// Replaces the file at aRelative (under the content copy) with the bytes.
inline void Write(const std::string& aRelative, const uint8_t* aData, size_t aSize)
{
    std::ofstream out(Folder() / aRelative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    if (!out)
        std::abort();
}

} // namespace fuzz_content
