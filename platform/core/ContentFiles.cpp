#include "platform/core/ContentFiles.h"

#include <fstream>
#include <sstream>

namespace platform
{

namespace
{
ContentResolver& Resolver()
{
    static ContentResolver resolver;
    return resolver;
}
} // namespace

void SetContentResolver(ContentResolver aResolver)
{
    Resolver() = std::move(aResolver);
}

std::optional<std::filesystem::path> ResolveContent(std::string_view aFolder, std::string_view aPath)
{
    if (!Resolver())
        return std::nullopt;
    return Resolver()(aFolder, aPath);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& aPath, std::string* aReason)
{
    auto fail = [&](std::string aWhy) -> std::optional<std::string>
    {
        if (aReason != nullptr)
            *aReason = std::move(aWhy);
        return std::nullopt;
    };
    // A folder opens as a stream that reads as empty text, which would pass for an empty file.
    std::error_code error;
    if (std::filesystem::is_directory(aPath, error))
        return fail("is a directory");
    std::ifstream in(aPath, std::ios::binary);
    if (!in)
        return fail(std::filesystem::exists(aPath, error) ? "cannot be opened" : "No such file or directory");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return fail("read error");
    return text.str();
}

} // namespace platform
