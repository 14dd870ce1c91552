#pragma once

#include "core/DicEntry.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform
{
class SceneObject;
class Transform;
struct TypeInfo;
} // namespace platform

// Small shared operations: finding objects in a hierarchy, classes by name, time and number texts, and
// binding settings dictionaries onto settings records.
class GenericFunctionsScript
{
public:
    static constexpr float COLORINTTOFLOAT = 1.0f / 255.0f;

    // The first object named aName below anObject (not anObject itself): children from the last to the
    // first, each child's own branch searched before the child itself.
    static platform::SceneObject* FindChild(platform::SceneObject* anObject, const std::string& aName);
    // The direct child named aName, searching from the last child to the first.
    static platform::SceneObject* FindChildSimple(platform::SceneObject* anObject, const std::string& aName);
    // The highest ancestor reachable through parents that are all on aLayer (at most 15 steps up).
    static platform::SceneObject* FindTopParentInCurrentLayer(platform::SceneObject* anObject, int aLayer);
    // The placement of the collider straight below a point (within 100 units), or nullptr.
    static platform::Transform* GetParentBelow(const platform::Vector3& aPosition);
    // The component class of that name, or nullptr; the classes named in the settings are made through it.
    static const platform::TypeInfo* GetType(const std::string& aName);

    // "m:ss", at most "9:59".
    static std::string ConvertTimeToStringMSS(int aMilliseconds);
    static std::string ConvertTimeToStringMSS(float aSeconds);
    // 1500 and "," give "1,500".
    static std::string AddSeparatorInInt(int aValue, const std::string& aSeparator);

    // Fills the record's fields (own and inherited, in field-table order) from the dictionary keys of
    // the same name. A value of the wrong type raises at that field: the fields before it are set, the
    // ones after it are not. Fields without a key keep their defaults.
    template <class R> static R& ParseDictionaryToClass(const Dictionary& aDictionary, R& aRecord)
    {
        ParseDictionaryToClass(aDictionary, R::StaticType(), &aRecord);
        return aRecord;
    }
    // aRecord points at an object of the class described by aType.
    static void ParseDictionaryToClass(const Dictionary& aDictionary, const platform::TypeInfo& aType,
                                       void* aRecord);

    // From the first three (two) entries of a list, each a FLOAT.
    static platform::Vector3 VectorFromList(const DicEntry::List& aList);
    static platform::Vector2 Vector2FromList(const DicEntry::List& aList);
    // Three or four FLOATs used as they are, or INTs from 0 to 255.
    static platform::Color ColorFromList(const DicEntry::List& aList);
};
