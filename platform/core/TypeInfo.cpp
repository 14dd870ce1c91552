/*
 * Implements lookups in run-time type descriptions, the registry that finds them by class name,
 * and the loose conversion of message arguments. Classes register while static objects are being
 * initialised, and later lookups return the same TypeInfo objects, which the registry points to
 * but does not own. The conversion helpers serve the method handlers built in the header: they try
 * a number or a text, check integer ranges, and throw an error naming the method when nothing
 * fits.
 */
#include "platform/core/TypeInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fmt/format.h>
#include <map>
#include <stdexcept>
#include <string_view>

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
    // Reached only by a value outside the enumeration, since every enumerator returns above.
    return "?";
}

const std::string* EnumInfo::NameOf(int64_t aValue) const
{
    // When two names share a value, the one listed first is returned. The pointer leads into the
    // table itself.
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
    // aValue is left untouched when the name is unknown.
    return false;
}

bool TypeInfo::IsA(const TypeInfo& anOther) const
{
    // Types are compared by address, which works because each class has a single static TypeInfo.
    // A type is also itself.
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == &anOther)
            return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view aName) const
{
    // No walk through the bases is needed, as their fields were copied into this table. Those come
    // first, so a base field wins over a derived one of the same name.
    for (const FieldInfo& f : fields)
        if (f.name == aName)
            return &f;
    return nullptr;
}

const MethodHandler* TypeInfo::FindMethod(const std::string& aName) const
{
    // Methods are not copied from the bases, so the chain is walked; the most derived handler
    // under a name wins.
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
    // Built on first use, because registrations from other source files may run before this file's
    // own statics are initialised. The transparent comparison lets Find search by string_view
    // without making a string.
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
} // namespace

namespace
{
std::string CppName(const std::type_info* aType)
{
    if (aType == nullptr)
        return "a class of unknown name";
    int status = 0;
    char* readable = abi::__cxa_demangle(aType->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : aType->name();
    // The demangled name is allocated with malloc, so it needs free, after the copy into name. On
    // failure the pointer is null, which free accepts.
    std::free(readable);
    return name;
}
} // namespace

bool TypeRegistry::Register(const TypeInfo& anInfo)
{
    // An existing entry is kept, and registering the same TypeInfo again is harmless. Only the
    // address is stored, so the description must live as long as the registry is used.
    auto [it, added] = Registry().try_emplace(anInfo.name, &anInfo);
    if (!added && it->second != &anInfo)
    {
        // Registration runs before any log sink exists, and a silent choice between the two would
        // depend on link order: stop with both named.
        std::fprintf(
            stderr, "error: [TypeRegistry] Class name \"%s\" is taken by %s; %s cannot have it too\n",
            anInfo.name.c_str(), CppName(it->second->cppType).c_str(), CppName(anInfo.cppType).c_str());
        std::abort();
    }
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view aName)
{
    auto& r = Registry();
    auto it = r.find(aName);
    return it == r.end() ? nullptr : it->second;
}

namespace detail
{
bool AnyAsNumber(const std::any& aValue, double& aNumber)
{
    const std::type_info& type = aValue.type();
    // std::any matches exact types only, so each numeric kind is tried in turn; one not listed,
    // such as char, is refused. 64-bit integers beyond 2^53 may be rounded in the double.
    auto take = [&](auto aKind) -> bool
    {
        using K = decltype(aKind);
        if (type != typeid(K))
            return false;
        aNumber = static_cast<double>(std::any_cast<K>(aValue));
        return true;
    };
    return take(float{}) || take(double{}) || take(int{}) || take(bool{}) || take(long{}) || take(0LL) ||
           take(0U) || take(0UL) || take(0ULL) || take(short{}) || take(static_cast<unsigned short>(0));
}

bool AnyAsText(const std::any& aValue, std::string& aText)
{
    // A null C string is not taken as text and ends in false, with aText unchanged.
    if (const auto* text = std::any_cast<const char*>(&aValue); text != nullptr && *text != nullptr)
        aText = *text;
    else if (const auto* view = std::any_cast<std::string_view>(&aValue))
        aText = std::string(*view);
    else if (const auto* owned = std::any_cast<std::string>(&aValue))
        aText = *owned;
    else
        return false;
    return true;
}

bool FitsInteger(double aNumber, double aLowest, int aDigits)
{
    // The upper bound is exclusive: with 31 digits, 2147483647 fits and 2147483648 does not. NaN
    // and infinities fail the first test.
    return std::isfinite(aNumber) && std::trunc(aNumber) == aNumber && aNumber >= aLowest &&
           aNumber < std::ldexp(1.0, aDigits);
}

void ThrowArgumentMismatch(const std::string& aMethod, const std::any& aValue, const char* aParameter)
{
    std::string given;
    double number = 0.0;
    std::string text;
    // Shows the value itself where it can, otherwise its type. A method Fire with an integer
    // parameter, given 2.5, reports "Fire takes an integer, not 2.5".
    if (AnyAsText(aValue, text))
        given = "the text \"" + text + "\"";
    else if (AnyAsNumber(aValue, number))
        given = fmt::format("{}", number);
    else
        given = "a " + CppName(&aValue.type());
    throw std::invalid_argument(fmt::format("{} takes {}, not {}", aMethod, aParameter, given));
}
} // namespace detail

std::vector<const TypeInfo*> TypeRegistry::All()
{
    std::vector<const TypeInfo*> all;
    // The map is sorted, so the types come out in name order, whatever order they registered in.
    for (auto& [n, t] : Registry())
        all.push_back(t);
    return all;
}

} // namespace platform
