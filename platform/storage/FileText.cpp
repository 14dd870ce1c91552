#include "platform/storage/FileText.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform
{

namespace
{
std::string ErrnoText(int anError)
{
    return std::error_code(anError, std::generic_category()).message();
}
} // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& aFile, std::string& anError)
{
    std::FILE* file = std::fopen(aFile.c_str(), "rb");
    if (file == nullptr)
    {
        anError = ErrnoText(errno);
        return std::nullopt;
    }
    errno = 0;
    std::string text;
    char buffer[16 * 1024];
    for (;;)
    {
        const std::size_t count = std::fread(buffer, 1, sizeof(buffer), file);
        text.append(buffer, count);
        if (count < sizeof(buffer))
            break;
    }
    // fopen succeeds on a folder; the read is what fails, so check the stream rather than the open.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
    {
        anError = error != 0 ? ErrnoText(error) : std::string("read error");
        return std::nullopt;
    }
    return text;
}

} // namespace platform
