/*
 * Converts field values between JSON and objects in memory, steered by field tables that give a
 * shape and an address for untyped storage. Reading enters at ReadField, which hands over to
 * ReadValue; that recurses through records and lists, lengthening the location text as it descends
 * so an error names the exact spot. Writing mirrors it, with WriteFields and WriteValue calling
 * each other. References are the one thing reading leaves open: they are queued for the caller to
 * resolve once their targets exist. A failed read throws midway, and values stored before it stay
 * stored.
 */
#include "platform/core/FieldJson.h"

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform
{

std::optional<float> JsonFloat(const nlohmann::json& aNumber)
{
    // The range is checked on the double, before narrowing. Precision is not: 16777217 is accepted
    // and becomes 16777216, the nearest float.
    if (!aNumber.is_number())
        return std::nullopt;
    const double value = aNumber.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> JsonInt(const nlohmann::json& aNumber)
{
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // Unsigned has to be tested first, because is_number_integer is also true for unsigned
    // numbers. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check
    // below.
    if (aNumber.is_number_unsigned())
    {
        const uint64_t value = aNumber.get<uint64_t>();
        return value <= static_cast<uint64_t>(kMax) ? std::optional<int>(static_cast<int>(value))
                                                    : std::nullopt;
    }
    if (aNumber.is_number_integer())
    {
        const int64_t value = aNumber.get<int64_t>();
        return value >= kMin && value <= kMax ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    // A number written with a fraction or exponent counts when it is whole: 3.0 and 3e0 give 3,
    // while 2.5 falls through to nullopt.
    if (aNumber.is_number_float())
    {
        // Checked before the cast, which is undefined for a double outside the int range.
        const double value = aNumber.get<double>();
        if (std::isfinite(value) && std::floor(value) == value && value >= static_cast<double>(kMin) &&
            value <= static_cast<double>(kMax))
            return static_cast<int>(value);
    }
    return std::nullopt;
}

namespace
{
// Puts the location before the complaint. Being noreturn, it lets callers go on as if their check
// had passed, such as dereferencing an optional right after testing it.
[[noreturn]] void Fail(const std::string& aWhere, const std::string& aWhat)
{
    throw ContentError(fmt::format("{}: {}", aWhere, aWhat));
}

// Reads a fixed or variable-length tuple. The result holds between aMin and aMax entries, so
// callers may index up to aMin - 1 unchecked and must look at size() before going further.
std::vector<float> Numbers(const nlohmann::json& aJson, size_t aMin, size_t aMax, const std::string& aWhere,
                           const char* aType)
{
    if (!aJson.is_array() || aJson.size() < aMin || aJson.size() > aMax)
        Fail(aWhere, fmt::format("expected {} as an array of {} numbers", aType, aMin == aMax ? aMin : aMax));
    std::vector<float> out;
    for (auto& v : aJson)
    {
        // Tested apart from JsonFloat, whose nullopt would not tell a wrong type from a number
        // that is too large; the two get different error texts.
        if (!v.is_number())
            Fail(aWhere, fmt::format("expected {} as an array of numbers", aType));
        const std::optional<float> number = JsonFloat(v);
        if (!number)
            Fail(aWhere, fmt::format("{} is out of range for a float", v.dump()));
        out.push_back(*number);
    }
    return out;
}

// Returns 0 to 15, or -1 for any other character, so the caller can test the sign: 'b' and 'B'
// both give 11.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Color ReadColor(const nlohmann::json& aJson, const std::string& aWhere)
{
    if (aJson.is_string())
    {
        const std::string s = aJson.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#')
        {
            // Alpha starts at 1, so the six-digit form comes out opaque; only the eight-digit form
            // reaches parts[3].
            float parts[4] = {0, 0, 0, 1};
            // Starts after the '#' and takes two digits a step. The accepted lengths 7 and 9 leave
            // an even number of digits, so s[i + 1] stays inside the string. "#FF8000" gives 255,
            // 128 and 0, stored as 1, about 0.502, and 0.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k)
            {
                const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0)
                    Fail(aWhere, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
                parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return Color(parts[0], parts[1], parts[2], parts[3]);
        }
        Fail(aWhere, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    // The array form is taken as it stands, with no division by 255 and no clamping, so components
    // may lie outside 0 to 1.
    auto n = Numbers(aJson, 3, 4, aWhere, "a colour");
    return Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
}
} // namespace

// aValue must point to storage of the type that aShape names, since each case casts to it
// unchecked. aListField is used by the List case alone, which needs it for the element shape and
// the list operations; other shapes may pass null.
void ReadValue(const ValueShape& aShape, const FieldInfo* aListField, void* aValue,
               const nlohmann::json& aJson, const std::string& aWhere,
               std::vector<PendingReference>& aReferences)
{
    switch (aShape.type)
    {
    case FieldType::Bool:
        if (!aJson.is_boolean())
            Fail(aWhere, "expected true or false");
        *static_cast<bool*>(aValue) = aJson.get<bool>();
        break;
    case FieldType::Int:
    {
        // Separates "not whole" from "too large" in the error text: 2.5 fails here, while
        // 3000000000 passes and is refused by JsonInt below.
        if (!aJson.is_number_integer() &&
            !(aJson.is_number_float() && std::floor(aJson.get<double>()) == aJson.get<double>()))
            Fail(aWhere, "expected a whole number");
        const std::optional<int> number = JsonInt(aJson);
        if (!number)
            Fail(aWhere, fmt::format("{} is out of range for a whole number (-2147483648 to 2147483647)",
                                     aJson.dump()));
        *static_cast<int*>(aValue) = *number;
        break;
    }
    case FieldType::Float:
    {
        if (!aJson.is_number())
            Fail(aWhere, "expected a number");
        const std::optional<float> number = JsonFloat(aJson);
        if (!number)
            Fail(aWhere, fmt::format("{} is out of range for a float", aJson.dump()));
        *static_cast<float*>(aValue) = *number;
        break;
    }
    case FieldType::String:
        if (!aJson.is_string())
            Fail(aWhere, "expected a string");
        *static_cast<std::string*>(aValue) = aJson.get<std::string>();
        break;
    case FieldType::Vector2:
    {
        auto n = Numbers(aJson, 2, 2, aWhere, "a Vector2");
        *static_cast<Vector2*>(aValue) = Vector2(n[0], n[1]);
        break;
    }
    case FieldType::Vector3:
    {
        auto n = Numbers(aJson, 3, 3, aWhere, "a Vector3");
        *static_cast<Vector3*>(aValue) = Vector3(n[0], n[1], n[2]);
        break;
    }
    case FieldType::Vector4:
    {
        auto n = Numbers(aJson, 4, 4, aWhere, "a Vector4");
        *static_cast<Vector4*>(aValue) = Vector4(n[0], n[1], n[2], n[3]);
        break;
    }
    case FieldType::Quaternion:
    {
        // Three numbers are Euler angles, four the quaternion itself.
        auto n = Numbers(aJson, 3, 4, aWhere, "a rotation");
        *static_cast<Quaternion*>(aValue) =
            n.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion(n[0], n[1], n[2], n[3]);
        break;
    }
    case FieldType::Color:
        *static_cast<Color*>(aValue) = ReadColor(aJson, aWhere);
        break;
    case FieldType::Enum:
    {
        // A string must be a known value name. An integer is stored without being looked up among
        // the names, which lets values that WriteValue had to write as numbers be read back. A
        // number in float form, such as 2.0, is refused.
        int64_t value = 0;
        if (aJson.is_string())
        {
            if (!aShape.enumInfo->ValueOf(aJson.get<std::string>(), value))
                Fail(aWhere, fmt::format("\"{}\" is not a value of {}", aJson.get<std::string>(),
                                         aShape.enumInfo->name));
        }
        else if (aJson.is_number_integer() && JsonInt(aJson))
            value = *JsonInt(aJson);
        else
            Fail(aWhere, fmt::format("expected a value name of {}", aShape.enumInfo->name));
        aShape.setEnum(aValue, value);
        break;
    }
    case FieldType::ObjectRef:
    case FieldType::ComponentRef:
        // Null or an empty string means no target: nothing is queued and the field keeps what it
        // held before.
        if (aJson.is_null() || (aJson.is_string() && aJson.get<std::string>().empty()))
            break;
        if (!aJson.is_string())
            Fail(aWhere, "expected a reference as an object path within the file");
        // The queue holds the raw address of the field, so the owning object, and any list around
        // it, must not move or be resized until the reference is resolved.
        aReferences.push_back({aShape, aValue, aJson.get<std::string>(), aWhere});
        break;
    case FieldType::Curve:
    {
        // Keys as [time, value] or [time, value, inTangent, outTangent].
        if (!aJson.is_array())
            Fail(aWhere, "expected a curve as a list of keys");
        // Keys are gathered first and handed over in one call, so a bad key throws before the
        // curve is changed. A key of [0.5, 2] gets zero for both tangents.
        std::vector<AnimationCurve::Keyframe> keys;
        for (size_t i = 0; i < aJson.size(); ++i)
        {
            auto n = Numbers(aJson[i], 2, 4, fmt::format("{}[{}]", aWhere, i), "a curve key");
            if (n.size() == 3)
                Fail(fmt::format("{}[{}]", aWhere, i), "a curve key has two or four numbers");
            keys.push_back({n[0], n[1], n.size() == 4 ? n[2] : 0.0f, n.size() == 4 ? n[3] : 0.0f});
        }
        static_cast<AnimationCurve*>(aValue)->SetKeys(std::move(keys));
        break;
    }
    case FieldType::Record:
    {
        if (!aJson.is_object())
            Fail(aWhere, fmt::format("expected {} as an object", aShape.refType->name));
        // Driven by the keys in the JSON, not by the table: fields that are not mentioned keep
        // their current values, and an unknown key is an error, which catches misspellings.
        for (auto& [key, value] : aJson.items())
        {
            const FieldInfo* field = aShape.refType->FindField(key);
            if (field == nullptr)
                Fail(aWhere, fmt::format("{} has no field \"{}\"", aShape.refType->name, key));
            ReadField(*field, aValue, value, aWhere + "." + key, aReferences);
        }
        break;
    }
    case FieldType::List:
    {
        if (!aJson.is_array())
            Fail(aWhere, "expected a list");
        // Sized once before any element is read, because references inside the elements record
        // addresses within the list.
        aListField->listOps.resize(aValue, aJson.size());
        for (size_t i = 0; i < aJson.size(); ++i)
            ReadValue(aListField->element, nullptr, aListField->listOps.at(aValue, i), aJson[i],
                      fmt::format("{}[{}]", aWhere, i), aReferences);
        break;
    }
    }
}

// Passes the field itself along as the list field, so that a list finds its element shape and
// operations.
void ReadField(const FieldInfo& aField, void* anObject, const nlohmann::json& aJson,
               const std::string& aWhere, std::vector<PendingReference>& aReferences)
{
    ReadValue(aField.shape, &aField, aField.address(anObject), aJson, aWhere, aReferences);
}

// Produces forms that ReadValue accepts. aShape, aListField and aValue carry the same
// preconditions as there.
nlohmann::ordered_json WriteValue(const ValueShape& aShape, const FieldInfo* aListField, void* aValue)
{
    switch (aShape.type)
    {
    case FieldType::Bool:
        return *static_cast<bool*>(aValue);
    case FieldType::Int:
        return *static_cast<int*>(aValue);
    case FieldType::Float:
        return *static_cast<float*>(aValue);
    case FieldType::String:
        return *static_cast<std::string*>(aValue);
    case FieldType::Vector2:
    {
        auto& v = *static_cast<Vector2*>(aValue);
        // A braced list of numbers becomes a JSON array, here and in the cases below.
        return {v.x, v.y};
    }
    case FieldType::Vector3:
    {
        auto& v = *static_cast<Vector3*>(aValue);
        return {v.x, v.y, v.z};
    }
    case FieldType::Vector4:
    {
        auto& v = *static_cast<Vector4*>(aValue);
        return {v.x, v.y, v.z, v.w};
    }
    case FieldType::Quaternion:
    {
        // Written as three Euler angles, which the reader tells from a raw quaternion by the
        // count.
        Vector3 e = static_cast<Quaternion*>(aValue)->EulerAngles();
        return {e.x, e.y, e.z};
    }
    case FieldType::Color:
    {
        auto& c = *static_cast<Color*>(aValue);
        return {c.r, c.g, c.b, c.a};
    }
    case FieldType::Enum:
    {
        const int64_t value = aShape.getEnum(aValue);
        if (const std::string* name = aShape.enumInfo->NameOf(value))
            return *name;
        return value;
    }
    case FieldType::ObjectRef:
    {
        auto* o = static_cast<SceneObject*>(aShape.getRef(aValue));
        // A default-constructed JSON value is null, which the reader takes as no target.
        return o != nullptr ? nlohmann::ordered_json(o->Path()) : nlohmann::ordered_json();
    }
    case FieldType::ComponentRef:
    {
        auto* c = static_cast<Component*>(aShape.getRef(aValue));
        // Only the path of the owning object is written; nothing in the output says which of its
        // components was meant.
        return c != nullptr ? nlohmann::ordered_json(c->GetSceneObject()->Path()) : nlohmann::ordered_json();
    }
    case FieldType::Curve:
    {
        nlohmann::ordered_json keys = nlohmann::ordered_json::array();
        // All four numbers are written even when the tangents are zero, so the short key form does
        // not survive a round trip.
        for (const auto& k : static_cast<AnimationCurve*>(aValue)->Keys())
            keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
        return keys;
    }
    case FieldType::Record:
        return WriteFields(*aShape.refType, aValue);
    case FieldType::List:
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (size_t i = 0, n = aListField->listOps.size(aValue); i < n; ++i)
            list.push_back(WriteValue(aListField->element, nullptr, aListField->listOps.at(aValue, i)));
        return list;
    }
    }
    return nullptr;
}

nlohmann::ordered_json WriteFields(const TypeInfo& aType, void* anObject)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the output follows the order of the field table.
    for (const FieldInfo& f : aType.fields)
        out[f.name] = WriteValue(f.shape, &f, f.address(anObject));
    return out;
}

} // namespace platform
