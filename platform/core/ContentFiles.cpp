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

std::optional<std::string> ReadWholeFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

} // namespace platform
