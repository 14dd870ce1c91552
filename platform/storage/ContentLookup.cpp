/*
 * Gives the core a resolver that treats the requested folder as a resource kind, trying a name as
 * written, then with ".json".
 */
#include "platform/storage/ContentLookup.h"

#include "platform/core/ContentFiles.h"
#include "platform/storage/Resources.h"

namespace platform
{

void InstallContentLookup()
{
    SetContentResolver(
        [](std::string_view aFolder, std::string_view aPath)
        {
            ResourceKind kind{std::string(aFolder), {".json", ""}};
            return Resources::Resolve(kind, aPath);
        });
}

} // namespace platform
