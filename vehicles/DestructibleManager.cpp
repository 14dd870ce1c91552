/*
 * Turns objects of a level into things that break, by adding a component chosen from the object's
 * kind and name and filling it from the "Destructibles" settings. AddDestructiblesFromChildren
 * gathers the mesh objects below a parent and hands them to AddDestructible, which picks the
 * entry, builds the data, adds the component and asks for a map icon. The debris holder and the
 * two layer numbers are static, shared state that Initialize and Reset clear, so debrisHolder is
 * filled once Initialize has run.
 */
#include "vehicles/DestructibleManager.h"

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "interface/Map.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "vehicles/Destructible.h"
#include "vehicles/DestructibleData.h"

#include <vector>

using platform::SceneObject;

platform::Ref<SceneObject> DestructibleManager::debrisHolder;

namespace
{
void CollectMeshObjects(const SceneObject* anObject, std::vector<platform::Ref<SceneObject>>& aFound)
{
    for (const auto& child : anObject->Children())
    {
        // A child that is inactive or about to be destroyed is skipped with its whole branch, so
        // nothing below it is listed.
        if (!child->ActiveInHierarchy() || child->IsPendingDestroy())
            continue;
        if (child->GetComponent<platform::MeshRenderer>() != nullptr)
            aFound.emplace_back(child.get());
        CollectMeshObjects(child.get(), aFound);
    }
}
} // namespace

void DestructibleManager::pClear()
{
    debrisHolder.Reset();
    destructibleLayer = -1;
    buildingLayer = -1;
}

void DestructibleManager::Initialize()
{
    pClear();
    SceneObject* holder = platform::FindObject("Debris");
    if (holder == nullptr)
        holder = SceneObject::Create("Debris");
    debrisHolder = holder;
}

void DestructibleManager::Reset()
{
    pClear();
}

int DestructibleManager::DestructibleLayer()
{
    // A negative number means not looked up yet; pClear puts it back, and the next call asks by
    // name again.
    if (destructibleLayer < 0)
        destructibleLayer = platform::LayerMask::NameToLayer("Destructibles");
    return destructibleLayer;
}

int DestructibleManager::BuildingLayer()
{
    if (buildingLayer < 0)
        buildingLayer = platform::LayerMask::NameToLayer("Buildings");
    return buildingLayer;
}

void DestructibleManager::AddDestructiblesFromChildren(SceneObject* aParent, const std::string& aKind,
                                                       const std::string& anExclusion,
                                                       const std::string& aComponent, bool aReParent)
{
    if (!GameData::createDestructibles || aParent == nullptr)
        return;
    // Listed first: re-parenting moves objects about the tree while it is worked through.
    std::vector<platform::Ref<SceneObject>> objects;
    CollectMeshObjects(aParent, objects);
    for (const auto& object : objects)
        if (SceneObject* o = object.Get())
            AddDestructible(o, aKind, anExclusion, aComponent, aReParent);
}

Destructible* DestructibleManager::AddDestructible(SceneObject* anObject, const std::string& aKind,
                                                   const std::string& anExclusion,
                                                   const std::string& aComponent, bool aReParent)
{
    if (!GameData::createDestructibles || anObject == nullptr)
        return nullptr;
    // One per object: a level set up twice in the same scene must not count its props twice.
    if (anObject->GetComponent<Destructible>() != nullptr)
        return nullptr;

    const std::string& name = anObject->name;
    // "Crate_02" gives "Crate"; a name without "_" is taken whole, since substr accepts npos as
    // its length.
    const std::string key = name.substr(0, name.find('_'));
    std::string component = aComponent;
    // The odd object of the buildings group that is no building is a plain prop.
    if (aKind == "Building" && name.find("Building") == std::string::npos)
        component = "Destructible";

    const Dictionary& section = *Data::Shared->At("Destructibles").d();
    std::string entry = "Default";
    // Component and entry are chosen apart: "Crate_02" of kind "Building" becomes a plain
    // "Destructible", yet with no "Crate" entry it still takes the "Building" settings if the
    // section has them.
    if (section.Find(key) != nullptr)
        entry = key;
    else if (aKind != "Dynamic" && section.Find(aKind) != nullptr)
        entry = aKind;
    if (entry == "Default" && name.find(anExclusion) != std::string::npos)
        return nullptr;

    DestructibleData data;
    data.type = entry;
    GenericFunctionsScript::ParseDictionaryToClass(*section.At(entry).d(), data);
    // Set after the parse, so the caller's choice wins over anything read from the settings.
    data.reParent = aReParent;

    const platform::TypeInfo* type = GenericFunctionsScript::GetType(component);
    // Checked before the component is added: the result of the cast below is used without a null
    // test, and a wrong name leaves the object as it was.
    if (type == nullptr || !type->IsA(Destructible::StaticType()))
    {
        platform::Log::Error("[DestructibleManager] " + component + " is no destructible kind");
        return nullptr;
    }
    auto* destructible = dynamic_cast<Destructible*>(anObject->AddComponent(component));
    destructible->Initialize(data);
    Map::CreateIconFor(anObject, entry);
    return destructible;
}
