/*
 * Holds helpers that keep no state between calls: searches through the object tree, a downward
 * ray, a component type lookup, text formatting and the binding of settings onto records.
 * ParseDictionaryToClass is the link between the settings documents and typed objects; it walks
 * the reflected fields of a type and uses the vector readers below it for list values. The
 * searches and lookups report failure with null, whereas malformed settings raise a SettingsError.
 */
#include "core/GenericFunctionsScript.h"

#include "core/GameErrors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <vector>

using platform::FieldType;
using platform::SceneObject;

namespace
{
// Checks a minimum; extra values are accepted, and the vector readers ignore them.
void RequireEntries(const DicEntry::List& aList, std::size_t aCount, const char* aWhat)
{
    if (aList.size() < aCount)
        throw SettingsError(
            fmt::format("{} needs {} values in its list, got {}", aWhat, aCount, aList.size()));
}

// Keeps the text to one minute digit by clamping: -5 gives "0:00", 65 gives "1:05", and 600 or
// more gives "9:59".
std::string MinutesSeconds(int64_t aSeconds)
{
    if (aSeconds < 0)
        aSeconds = 0;
    if (aSeconds >= 600)
        return "9:59";
    return fmt::format("{}:{:02}", aSeconds / 60, aSeconds % 60);
}
} // namespace

// Searches the whole subtree depth first, from the last child to the first, and looks inside a
// child before testing the child itself. With duplicate names, a match deep in the last child
// therefore wins over that child and over its earlier siblings. The starting object is not tested.
SceneObject* GenericFunctionsScript::FindChild(SceneObject* anObject, const std::string& aName)
{
    if (anObject == nullptr || aName.empty())
        return nullptr;
    for (int i = anObject->ChildCount() - 1; i >= 0; --i)
    {
        SceneObject* child = anObject->GetChild(i);
        if (SceneObject* found = FindChild(child, aName))
            return found;
        if (child->name == aName)
            return child;
    }
    return nullptr;
}

// Looks at direct children and does not descend. Among equal names the one with the highest index
// wins.
SceneObject* GenericFunctionsScript::FindChildSimple(SceneObject* anObject, const std::string& aName)
{
    if (anObject == nullptr)
        return nullptr;
    for (int i = anObject->ChildCount() - 1; i >= 0; --i)
        if (anObject->GetChild(i)->name == aName)
            return anObject->GetChild(i);
    return nullptr;
}

// Climbs while the parent is in aLayer and returns the last object reached. With root (layer 0) >
// A (11) > B (11) > C and aLayer 11, starting at C gives A. The object's own layer is not
// examined, so if its parent is in another layer the object itself comes back.
SceneObject* GenericFunctionsScript::FindTopParentInCurrentLayer(SceneObject* anObject, int aLayer)
{
    if (anObject == nullptr)
        return nullptr;
    SceneObject* root = anObject->GetRoot();
    SceneObject* current = anObject;
    // Stopping at the root keeps GetParent from being asked for a parent that does not exist.
    // After 15 steps the climb ends wherever it is.
    for (int climbs = 0; climbs < 15 && current != root; ++climbs)
    {
        SceneObject* parent = current->GetParent();
        if (parent->layer != aLayer)
            return current;
        current = parent;
    }
    return current;
}

// Gives the transform of the collider that the ray hits, not a parent in the object tree. Null
// means nothing was hit within 100 units or the hit has no collider.
platform::Transform* GenericFunctionsScript::GetParentBelow(const platform::Vector3& aPosition)
{
    // Started a little above the point, so an object standing exactly on a surface still finds it.
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(aPosition + platform::Vector3(0.0f, 0.025f, 0.0f),
                                    platform::Vector3::down, hit, 100.0f, platform::Physics::kAllLayers))
        return nullptr;
    platform::Collider* collider = hit.GetCollider();
    return collider != nullptr ? collider->GetTransform() : nullptr;
}

// A registered type that is not a component gives null, just like an unknown name.
const platform::TypeInfo* GenericFunctionsScript::GetType(const std::string& aName)
{
    const platform::TypeInfo* type = platform::TypeRegistry::Find(aName);
    return type != nullptr && type->isComponent ? type : nullptr;
}

// Integer division drops the part second, so 59999 ms shows as "0:59".
std::string GenericFunctionsScript::ConvertTimeToStringMSS(int aMilliseconds)
{
    return MinutesSeconds(aMilliseconds / 1000);
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(float aSeconds)
{
    // Not a number, and negative times, show as nothing elapsed.
    if (!(aSeconds >= 0.0f))
        return MinutesSeconds(0);
    // Capped before the cast, because converting a float too large for the integer type, or
    // infinity, is undefined. The cap itself prints as "9:59".
    if (aSeconds >= 600.0f)
        return MinutesSeconds(600);
    return MinutesSeconds(static_cast<int64_t>(std::floor(aSeconds)));
}

std::string GenericFunctionsScript::AddSeparatorInInt(int aValue, const std::string& aSeparator)
{
    // Widened first, since the lowest int has no positive counterpart in 32 bits and negating it
    // would overflow.
    const int64_t wide = aValue;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string text = wide < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // A separator goes where the number of digits left is a multiple of three. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving "1,234,567" with a comma. The
        // sign is kept out of the digits, so it does not shift the groups.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += aSeparator;
        text += digits[i];
    }
    return text;
}

// aRecord must point to an object of the type that aType describes, because the members are
// written through untyped addresses. A bad value throws part-way, and the fields bound before it
// stay changed.
void GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& aDictionary,
                                                    const platform::TypeInfo& aType, void* aRecord)
{
    for (const platform::FieldInfo& field : aType.fields)
    {
        const DicEntry* entry = aDictionary.Find(field.name);
        // The walk is over the fields, so a key missing from the dictionary leaves the record's
        // default, and a key without a field goes unnoticed.
        if (entry == nullptr)
            continue;
        void* member = field.address(aRecord);
        switch (field.Type())
        {
        case FieldType::Bool:
            *static_cast<bool*>(member) = entry->b();
            break;
        case FieldType::Int:
            *static_cast<int*>(member) = entry->i();
            break;
        // No conversion takes place: an INT entry for a float field throws.
        case FieldType::Float:
            *static_cast<float*>(member) = entry->f();
            break;
        case FieldType::String:
            *static_cast<std::string*>(member) = entry->s();
            break;
        case FieldType::Vector3:
            *static_cast<platform::Vector3*>(member) = VectorFromList(*entry->l());
            break;
        case FieldType::Vector2:
            *static_cast<platform::Vector2*>(member) = Vector2FromList(*entry->l());
            break;
        case FieldType::Enum:
        {
            const std::string& name = entry->s();
            int64_t value = 0;
            if (!field.shape.enumInfo->ValueOf(name, value))
                throw SettingsError("Requested value '" + name + "' was not found.");
            // The looked-up value is an int64_t whatever the enum, so the field's own setter
            // stores it instead of a cast to a type not known here.
            field.shape.setEnum(member, value);
            break;
        }
        case FieldType::List:
            // Lists of other element types are skipped without an error, and the member keeps its
            // value.
            if (field.element.type == FieldType::String)
            {
                std::vector<std::string> strings;
                for (const DicEntry& element : *entry->l())
                    strings.push_back(element.s());
                *static_cast<std::vector<std::string>*>(member) = std::move(strings);
            }
            break;
        default:
            // Objects, curves, colours and the like are not settings values.
            break;
        }
    }
}

// The elements must be FLOAT entries; an INT among them throws.
platform::Vector3 GenericFunctionsScript::VectorFromList(const DicEntry::List& aList)
{
    RequireEntries(aList, 3, "A 3-vector");
    return {aList[0].f(), aList[1].f(), aList[2].f()};
}

platform::Vector2 GenericFunctionsScript::Vector2FromList(const DicEntry::List& aList)
{
    RequireEntries(aList, 2, "A 2-vector");
    return {aList[0].f(), aList[1].f()};
}

// Accepts three or four values, with alpha 1.0 when the fourth is absent. Values after the fourth
// are ignored.
platform::Color GenericFunctionsScript::ColorFromList(const DicEntry::List& aList)
{
    RequireEntries(aList, 3, "A colour");
    const bool withAlpha = aList.size() > 3;
    // The first element decides how the rest are read, so a list must not mix kinds: a FLOAT
    // followed by an INT throws. Floats are taken as they stand, while ints are scaled by
    // COLORINTTOFLOAT.
    if (aList[0].type == DicEntry::EntryType::FLOAT)
        return {aList[0].f(), aList[1].f(), aList[2].f(), withAlpha ? aList[3].f() : 1.0f};
    return {aList[0].i() * COLORINTTOFLOAT, aList[1].i() * COLORINTTOFLOAT, aList[2].i() * COLORINTTOFLOAT,
            withAlpha ? aList[3].i() * COLORINTTOFLOAT : 1.0f};
}
