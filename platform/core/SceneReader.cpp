#include "platform/core/SceneReader.h"

#include "platform/core/Component.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldJson.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <fmt/format.h>
#include <map>

namespace platform
{

namespace
{
using json = nlohmann::json;

struct ReadContext
{
    std::string file;
    std::vector<PendingReference> references;
    std::vector<SceneObject*> roots;
};

[[noreturn]] void Fail(const ReadContext& aContext, const std::string& aPath, const std::string& aWhat)
{
    throw ContentError(fmt::format("{}: {}: {}", aContext.file, aPath.empty() ? "(root)" : aPath, aWhat));
}

Vector3 ReadVector(const json& aJson, const ReadContext& aContext, const std::string& aPath, const char* aKey)
{
    if (!aJson.is_array() || aJson.size() != 3 || !aJson[0].is_number() || !aJson[1].is_number() ||
        !aJson[2].is_number())
        Fail(aContext, aPath, fmt::format("\"{}\" must be an array of three numbers", aKey));
    float parts[3] = {};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::optional<float> number = JsonFloat(aJson[i]);
        if (!number)
            Fail(aContext, aPath,
                 fmt::format("\"{}\": {} is out of range for a float", aKey, aJson[i].dump()));
        parts[i] = *number;
    }
    return Vector3(parts[0], parts[1], parts[2]);
}

void ApplyComponents(SceneObject& anObject, const json& aList, ReadContext& aContext,
                     const std::string& aPath, bool aMergeIntoExisting)
{
    if (!aList.is_array())
        Fail(aContext, aPath, "\"components\" must be an array");
    for (const json& entry : aList)
    {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail(aContext, aPath, "each component needs a \"type\" name");
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (type == nullptr || !type->isComponent)
            Fail(aContext, aPath, fmt::format("component type \"{}\" is not registered", typeName));
        Component* component = nullptr;
        if (typeName == "Transform")
            component = anObject.GetTransform();
        else if (aMergeIntoExisting)
            component = anObject.GetComponent(*type);
        if (component == nullptr)
        {
            if (!type->create)
                Fail(aContext, aPath, fmt::format("component type \"{}\" cannot be added", typeName));
            component = anObject.AttachComponent(type->create());
        }
        void* self = type->fromComponent(component);
        auto readField = [&](const std::string& aKey, const json& aValue)
        {
            const FieldInfo* field = type->FindField(aKey);
            if (field == nullptr)
                Fail(aContext, aPath, fmt::format("{} has no field \"{}\"", typeName, aKey));
            ReadField(*field, self, aValue,
                      fmt::format("{}: {}: {}.{}", aContext.file, aPath, typeName, aKey),
                      aContext.references);
        };
        for (auto& [key, value] : entry.items())
        {
            if (key == "type")
                continue;
            if (key == "fields")
            {
                // The form dumps use; it also reaches fields named "type" or "enabled".
                if (!value.is_object())
                    Fail(aContext, aPath, fmt::format("{}.fields must be an object", typeName));
                for (auto& [fieldKey, fieldValue] : value.items())
                    readField(fieldKey, fieldValue);
                continue;
            }
            if (key == "enabled")
            {
                if (!value.is_boolean())
                    Fail(aContext, aPath, fmt::format("{}.enabled must be true or false", typeName));
                component->SetEnabled(value.get<bool>());
                continue;
            }
            readField(key, value);
        }
    }
}

void ApplyPlacement(SceneObject& anObject, const json& aNode, ReadContext& aContext, const std::string& aPath)
{
    if (aNode.contains("name"))
    {
        if (!aNode["name"].is_string())
            Fail(aContext, aPath, "\"name\" must be a string");
        anObject.name = aNode["name"].get<std::string>();
    }
    if (aNode.contains("tag"))
    {
        if (!aNode["tag"].is_string())
            Fail(aContext, aPath, "\"tag\" must be a string");
        anObject.tag = aNode["tag"].get<std::string>();
    }
    if (aNode.contains("layer"))
    {
        const json& layer = aNode["layer"];
        int number = -1;
        if (layer.is_number_integer())
            number = JsonInt(layer).value_or(-1);
        else if (layer.is_string())
            number = LayerMask::NameToLayer(layer.get<std::string>());
        if (number < 0 || number > 31)
            Fail(aContext, aPath,
                 fmt::format("unknown layer {}", layer.dump(-1, ' ', false, json::error_handler_t::replace)));
        anObject.layer = number;
    }
    Transform* t = anObject.GetTransform();
    if (aNode.contains("position"))
        t->localPosition = ReadVector(aNode["position"], aContext, aPath, "position");
    if (aNode.contains("rotation"))
        t->localRotation = Quaternion::Euler(ReadVector(aNode["rotation"], aContext, aPath, "rotation"));
    if (aNode.contains("scale"))
        t->localScale = ReadVector(aNode["scale"], aContext, aPath, "scale");
    if (aNode.contains("active"))
    {
        if (!aNode["active"].is_boolean())
            Fail(aContext, aPath, "\"active\" must be true or false");
        anObject.SetActive(aNode["active"].get<bool>());
    }
    if (aNode.contains("survive") && aNode["survive"].is_boolean() && aNode["survive"].get<bool>())
        Lifecycle::MarkSurvives(anObject);
}

std::unique_ptr<SceneObject> ReadObject(const json& aNode, const std::string& aParentPath,
                                        ReadContext& aContext)
{
    if (!aNode.is_object())
        Fail(aContext, aParentPath, "each object must be a JSON object");
    static const char* known[] = {"name",   "tag",     "layer",    "position",   "rotation", "scale",
                                  "active", "survive", "template", "components", "children", "overrides"};
    std::string name =
        aNode.contains("name") && aNode["name"].is_string() ? aNode["name"].get<std::string>() : "";
    std::unique_ptr<SceneObject> object;
    const bool fromTemplate = aNode.contains("template");
    if (fromTemplate)
    {
        if (!aNode["template"].is_string())
            Fail(aContext, aParentPath, "\"template\" must be a resource path");
        const std::string templatePath = aNode["template"].get<std::string>();
        const SceneObject* prototype = Templates::Get(templatePath);
        if (prototype == nullptr)
            Fail(aContext, aParentPath.empty() ? name : aParentPath + "/" + name,
                 fmt::format("template \"{}\" not found", templatePath));
        object = prototype->CloneDetached();
        if (name.empty())
            name = object->name;
    }
    else
        object = SceneObject::CreateDetached(name.empty() ? "Object" : name);
    const std::string path = aParentPath.empty() ? name : aParentPath + "/" + name;
    for (auto& [key, value] : aNode.items())
    {
        bool ok = false;
        for (const char* k : known)
            ok = ok || key == k;
        if (!ok)
            Fail(aContext, path, fmt::format("unknown key \"{}\"", key));
    }
    ApplyPlacement(*object, aNode, aContext, path);
    if (aNode.contains("components"))
        ApplyComponents(*object, aNode["components"], aContext, path, fromTemplate);
    if (aNode.contains("children"))
    {
        if (!aNode["children"].is_array())
            Fail(aContext, path, "\"children\" must be an array");
        for (const json& child : aNode["children"])
            object->AdoptDetachedChild(ReadObject(child, path, aContext));
    }
    if (aNode.contains("overrides"))
    {
        if (!fromTemplate || !aNode["overrides"].is_object())
            Fail(aContext, path, "\"overrides\" is an object of child paths, on template instances only");
        for (auto& [childPath, change] : aNode["overrides"].items())
        {
            SceneObject* target = object->FindChild(childPath);
            if (target == nullptr)
                Fail(aContext, path, fmt::format("override target \"{}\" not found", childPath));
            const std::string targetPath = path + "/" + childPath;
            ApplyPlacement(*target, change, aContext, targetPath);
            if (change.contains("components"))
                ApplyComponents(*target, change["components"], aContext, targetPath, true);
        }
    }
    return object;
}

SceneObject* FindInFile(const ReadContext& aContext, const std::string& aPath)
{
    const size_t slash = aPath.find('/');
    const std::string rootName = aPath.substr(0, slash);
    for (SceneObject* root : aContext.roots)
    {
        if (root->name != rootName)
            continue;
        if (slash == std::string::npos)
            return root;
        if (SceneObject* found = root->FindChild(aPath.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

void ResolveReferences(ReadContext& aContext)
{
    for (PendingReference& ref : aContext.references)
    {
        SceneObject* target = FindInFile(aContext, ref.path);
        if (target == nullptr)
            throw ContentError(fmt::format("{}: no object at \"{}\" in this file", ref.where, ref.path));
        if (ref.shape.type == FieldType::ObjectRef)
            ref.shape.setRef(ref.address, target);
        else
        {
            Component* component = target->GetComponent(*ref.shape.refType);
            if (component == nullptr)
                throw ContentError(fmt::format("{}: \"{}\" has no {} component", ref.where, ref.path,
                                               ref.shape.refType->name));
            ref.shape.setRef(ref.address, component);
        }
    }
}

json Parse(const std::string& aText, const std::string& aFileName)
{
    try
    {
        return json::parse(aText);
    }
    catch (const json::exception& e)
    {
        throw ContentError(fmt::format("{}: {}", aFileName, e.what()));
    }
}
} // namespace

std::vector<std::unique_ptr<SceneObject>> SceneReader::ReadScene(const std::string& aText,
                                                                 const std::string& aFileName)
{
    const json doc = Parse(aText, aFileName);
    ReadContext context{aFileName, {}, {}};
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(fmt::format("{}: a scene is an object with an \"objects\" array", aFileName));
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const json& node : doc["objects"])
    {
        roots.push_back(ReadObject(node, "", context));
        context.roots.push_back(roots.back().get());
    }
    ResolveReferences(context);
    return roots;
}

std::unique_ptr<SceneObject> SceneReader::ReadTemplate(const std::string& aText, const std::string& aFileName)
{
    const json doc = Parse(aText, aFileName);
    ReadContext context{aFileName, {}, {}};
    const json& node = doc.is_object() && doc.contains("object") ? doc["object"] : doc;
    auto root = ReadObject(node, "", context);
    context.roots.push_back(root.get());
    ResolveReferences(context);
    return root;
}

namespace
{
std::map<std::string, std::unique_ptr<SceneObject>, std::less<>>& TemplateCache()
{
    static std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> cache;
    return cache;
}
} // namespace

const SceneObject* Templates::Get(std::string_view aPath)
{
    // Keyed by the file found, so "Prefabs/X" and "X" share one prototype.
    auto& cache = TemplateCache();
    auto file = ResolveContent("Prefabs", aPath);
    if (!file)
        return nullptr;
    const std::string key = file->lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    std::string reason;
    auto text = ReadWholeFile(*file, &reason);
    if (!text)
        throw ContentError(fmt::format("{}: cannot read the template: {}", std::string(aPath), reason));
    // Insert a placeholder first so a template that contains itself is refused instead of recursing.
    cache.emplace(key, nullptr);
    std::unique_ptr<SceneObject> prototype;
    try
    {
        prototype = SceneReader::ReadTemplate(*text, std::string(aPath));
    }
    catch (...)
    {
        cache.erase(key);
        throw;
    }
    const SceneObject* raw = prototype.get();
    cache[key] = std::move(prototype);
    return raw;
}

void Templates::Clear()
{
    TemplateCache().clear();
}

} // namespace platform
