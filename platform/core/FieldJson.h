#pragma once

#include "platform/core/TypeInfo.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace platform
{

// A reference field waiting for its target: the path is looked up once the whole file is built.
struct PendingReference
{
    ValueShape shape;
    void* address = nullptr; // the Ref<...> member
    std::string path;
    std::string where; // "file: object path: field" for error texts
};

// Reads one value of a field table from JSON into aValue. Throws ContentError with aWhere in the text.
// References are not resolved here: they are appended to aReferences.
void ReadValue(const ValueShape& aShape, const FieldInfo* aListField, void* aValue,
               const nlohmann::json& aJson, const std::string& aWhere,
               std::vector<PendingReference>& aReferences);
void ReadField(const FieldInfo& aField, void* anObject, const nlohmann::json& aJson,
               const std::string& aWhere, std::vector<PendingReference>& aReferences);

// A JSON number as a float or an int when that type holds it, else nullopt: JSON numbers are doubles and
// 64-bit integers, and narrowing them silently would turn 1e39 into infinity and 2^32 into 0.
std::optional<float> JsonFloat(const nlohmann::json& aNumber);
std::optional<int> JsonInt(const nlohmann::json& aNumber);

// Every field of a table as a JSON object; references as name paths of their targets (null when none).
nlohmann::ordered_json WriteFields(const TypeInfo& aType, void* anObject);
nlohmann::ordered_json WriteValue(const ValueShape& aShape, const FieldInfo* aListField, void* aValue);

} // namespace platform
