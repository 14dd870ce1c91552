#include "platform/core/TypeInfo.h"

#include <map>

namespace platform
{

const char* FieldTypeName(FieldType aType)
{
    switch (aType)
    {
    case FieldType::Bool:
        return "bool";
    case FieldType::Int:
        return "int";
    case FieldType::Float:
        return "float";
    case FieldType::String:
        return "string";
    case FieldType::Vector2:
        return "Vector2";
    case FieldType::Vector3:
        return "Vector3";
    case FieldType::Vector4:
        return "Vector4";
    case FieldType::Quaternion:
        return "Quaternion";
    case FieldType::Color:
        return "Color";
    case FieldType::Enum:
        return "enum";
    case FieldType::ObjectRef:
        return "object";
    case FieldType::ComponentRef:
        return "component";
    case FieldType::Curve:
        return "curve";
    case FieldType::Record:
        return "record";
    case FieldType::List:
        return "list";
    }
    return "?";
}

const std::string* EnumInfo::NameOf(int64_t aValue) const
{
    for (const auto& [n, v] : values)
        if (v == aValue)
            return &n;
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view aName, int64_t& aValue) const
{
    for (const auto& [n, v] : values)
        if (n == aName)
        {
            aValue = v;
            return true;
        }
    return false;
}

bool TypeInfo::IsA(const TypeInfo& anOther) const
{
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == &anOther)
            return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view aName) const
{
    for (const FieldInfo& f : fields)
        if (f.name == aName)
            return &f;
    return nullptr;
}

const MethodHandler* TypeInfo::FindMethod(const std::string& aName) const
{
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
    {
        auto it = t->methods.find(aName);
        if (it != t->methods.end())
            return &it->second;
    }
    return nullptr;
}

namespace
{
std::map<std::string, const TypeInfo*, std::less<>>& Registry()
{
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
} // namespace

bool TypeRegistry::Register(const TypeInfo& anInfo)
{
    Registry()[anInfo.name] = &anInfo;
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view aName)
{
    auto& r = Registry();
    auto it = r.find(aName);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    std::vector<const TypeInfo*> all;
    for (auto& [n, t] : Registry())
        all.push_back(t);
    return all;
}

} // namespace platform
