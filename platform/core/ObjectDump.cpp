/*
 * Turns scene objects into JSON. DumpWorld passes each root of the current engine to DumpTree,
 * which appends one flat entry per object through DumpObject, so nesting shows only in the paths.
 * Inactive objects are listed too. ordered_json keeps keys in the order they are written here,
 * which makes that order part of the output.
 */
#include "platform/core/ObjectDump.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldJson.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform
{

namespace
{
nlohmann::ordered_json Triple(const Vector3& v)
{
    return nlohmann::ordered_json::array({v.x, v.y, v.z});
}

// Depth first in scene order, without recursion.
void DumpTree(const SceneObject& anObject, nlohmann::ordered_json& aList)
{
    std::vector<const SceneObject*> pending{&anObject};
    while (!pending.empty())
    {
        const SceneObject* o = pending.back();
        pending.pop_back();
        aList.push_back(DumpObject(*o));
        const size_t mark = pending.size();
        for (auto& child : o->Children())
            pending.push_back(child.get());
        // The stack pops from its end, so the new children are reversed to come out in scene
        // order. With children A and B it ends in B, A: A and its whole subtree are listed before
        // B. Entries below mark keep their places.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}
} // namespace

nlohmann::ordered_json DumpObject(const SceneObject& anObject)
{
    nlohmann::ordered_json entry;
    entry["path"] = anObject.Path();
    entry["activeSelf"] = anObject.ActiveSelf();
    entry["activeInHierarchy"] = anObject.ActiveInHierarchy();
    entry["layer"] = anObject.layer.Value();
    entry["tag"] = anObject.tag;
    const Transform* t = anObject.GetTransform();
    // All three in world space.
    entry["position"] = Triple(t->GetPosition());
    entry["rotation"] = Triple(t->GetEulerAngles());
    entry["scale"] = Triple(t->GetLossyScale());
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (auto& c : anObject.Components())
    {
        // The transform's pose is already in the entry, so it is not listed again as a component.
        if (c.get() == t)
            continue;
        const TypeInfo& type = c->GetTypeInfo();
        nlohmann::ordered_json component;
        component["type"] = type.name;
        component["enabled"] = c->IsEnabled();
        component["fields"] = WriteFields(type, type.fromComponent(c.get()));
        components.push_back(std::move(component));
    }
    entry["components"] = std::move(components);
    return entry;
}

nlohmann::ordered_json DumpWorld()
{
    nlohmann::ordered_json doc;
    doc["scene"] = SceneManager::GetActiveScene().name;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    // Without an engine the objects array is still written, but empty.
    if (Engine* engine = Engine::Current())
        for (auto& root : engine->Roots())
            DumpTree(*root, objects);
    doc["objects"] = std::move(objects);
    return doc;
}

} // namespace platform
