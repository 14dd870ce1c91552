#pragma once

#include "platform/core/TypeInfo.h"

#include <functional>
#include <nlohmann/json.hpp>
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

// Every field of a table as a JSON object; references as name paths of their targets (null when none).
nlohmann::ordered_json WriteFields(const TypeInfo& aType, void* anObject);
nlohmann::ordered_json WriteValue(const ValueShape& aShape, const FieldInfo* aListField, void* aValue);

} // namespace platform
