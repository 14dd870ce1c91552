#include "platform/core/ContentFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fmt/format.h>
#include <system_error>

namespace platform
{

namespace
{
ContentResolver& Resolver()
{
    static ContentResolver resolver;
    return resolver;
}

std::string ErrnoText(int anError)
{
    return std::error_code(anError, std::generic_category()).message();
}

std::string TooLarge(std::size_t aMaxBytes)
{
    return fmt::format("larger than {} bytes, the limit for this kind of file", aMaxBytes);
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

std::optional<std::string> ReadWholeFile(const std::filesystem::path& aPath, std::string* aReason,
                                         std::size_t aMaxBytes)
{
    std::string scratch;
    std::string& reason = aReason != nullptr ? *aReason : scratch;
    // The size on disk first, so an oversized file is refused without reading it; the count while
    // reading catches what has no size (pipes, devices) or grows meanwhile.
    std::error_code sizeError;
    if (std::filesystem::is_regular_file(aPath, sizeError))
        if (const std::uintmax_t size = std::filesystem::file_size(aPath, sizeError);
            !sizeError && size > aMaxBytes)
        {
            reason = TooLarge(aMaxBytes);
            return std::nullopt;
        }
    std::FILE* file = std::fopen(aPath.c_str(), "rb");
    if (file == nullptr)
    {
        reason = ErrnoText(errno);
        return std::nullopt;
    }
    errno = 0;
    std::string text;
    char buffer[16 * 1024];
    bool tooLarge = false;
    for (;;)
    {
        const std::size_t count = std::fread(buffer, 1, sizeof(buffer), file);
        if (count > aMaxBytes - text.size())
        {
            tooLarge = true;
            break;
        }
        text.append(buffer, count);
        if (count < sizeof(buffer))
            break;
    }
    // fopen succeeds on a folder; the read is what fails, so check the stream rather than the open.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (tooLarge)
    {
        reason = TooLarge(aMaxBytes);
        return std::nullopt;
    }
    if (failed)
    {
        reason = error != 0 ? ErrnoText(error) : std::string("read error");
        return std::nullopt;
    }
    return text;
}

} // namespace platform
