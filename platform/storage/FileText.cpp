/*
 * Passes the read to the core's whole-file reader, adapting the error reference to the pointer
 * that reader takes.
 */
#include "platform/storage/FileText.h"

#include "platform/core/ContentFiles.h"

namespace platform
{

std::optional<std::string> ReadFileText(const std::filesystem::path& aFile, std::string& anError,
                                        std::size_t aMaxBytes)
{
    return ReadWholeFile(aFile, &anError, aMaxBytes);
}

} // namespace platform
