#include "core/Loader.h"

#include "platform/core/SceneObject.h"
#include "platform/core/SceneReader.h"
#include "platform/storage/Resources.h"

platform::SceneObject* Loader::LoadTemplateObject(const std::string& aPath)
{
    const platform::SceneObject* prototype = platform::Templates::Get("Prefabs/" + aPath);
    if (prototype == nullptr)
        return nullptr;
    platform::SceneObject* clone = platform::Instantiate(*prototype);
    // Every path in use is folder/name; one without a folder is named after itself.
    const std::size_t slash = aPath.find('/');
    std::string name = slash == std::string::npos ? aPath : aPath.substr(slash + 1);
    name = name.substr(0, name.find('/'));
    clone->name = name;
    return clone;
}

std::optional<std::string> Loader::LoadTextFile(const std::string& aPath)
{
    return platform::Resources::LoadText(aPath);
}
