/*
 * Loads physic materials from JSON resources and combines the surface values of two touching
 * colliders. Load returns null when the path resolves to no file and throws ContentError when the
 * file cannot be read or its content is rejected. Each file is parsed once and then shared from a
 * cache until ClearCache.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/core/Errors.h"
#include "platform/core/FieldJson.h"
#include "platform/core/JsonRead.h"
#include "platform/storage/Resources.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<PhysicMaterialCombine>()
{
    static const EnumInfo info{"PhysicMaterialCombine",
                               {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}}};
    return info;
}

// These names are the keys a material file may use, besides the "friction" shorthand. The
// material's name is not among them; Load takes it from the path.
DROVIK_REGISTER_RECORD(PhysicMaterial, void,
                       [](auto& t)
                       {
                           t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
                           t.Field("staticFriction", &PhysicMaterial::staticFriction);
                           t.Field("bounciness", &PhysicMaterial::bounciness);
                           t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
                           t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
                       });

namespace
{
// Keyed by the resolved file, so pointing the content root elsewhere never serves a stale material.
std::map<std::string, std::shared_ptr<const PhysicMaterial>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const PhysicMaterial>> cache;
    return cache;
}
} // namespace

std::shared_ptr<const PhysicMaterial> PhysicMaterial::Load(std::string_view aPath)
{
    const auto file = Resources::Resolve(ResourceKind::PhysicMaterials(), aPath);
    if (!file)
        return nullptr;
    const std::string key = file->string();
    if (auto it = Cache().find(key); it != Cache().end())
        return it->second;

    const auto text = Resources::LoadText(ResourceKind::PhysicMaterials(), aPath);
    const std::string where = fmt::format("{}", file->filename().string());
    if (!text)
        throw ContentError(fmt::format("{}: cannot be read", where));
    const nlohmann::json json = ParseJson(*text, where);
    if (!json.is_object())
        throw ContentError(fmt::format("{}: not a physic material (expected a JSON object)", where));

    auto material = std::make_shared<PhysicMaterial>();
    material->name = std::string(aPath);
    std::vector<PendingReference> references;
    const TypeInfo& type = StaticType();
    for (auto& [key2, value] : json.items())
    {
        // Handled before the field lookup, which would reject it as unknown.
        if (key2 == "friction")
        {
            // Shorthand for both frictions.
            if (!value.is_number())
                throw ContentError(fmt::format("{}: friction: expected a number", where));
            material->dynamicFriction = material->staticFriction = value.get<float>();
            continue;
        }
        const FieldInfo* field = type.FindField(key2);
        if (field == nullptr)
            throw ContentError(fmt::format("{}: unknown field \"{}\"", where, key2));
        ReadField(*field, material.get(), value, fmt::format("{}: {}", where, key2), references);
    }
    // Limits are applied before the material is shared: a bounciness of 1.5 becomes 1 and a
    // friction of -0.2 becomes 0. Friction has no upper limit.
    material->bounciness = std::clamp(material->bounciness, 0.0f, 1.0f);
    material->dynamicFriction = std::max(0.0f, material->dynamicFriction);
    material->staticFriction = std::max(0.0f, material->staticFriction);
    // Reached only when nothing threw, so a faulty file is read and reported again on the next
    // call.
    Cache()[key] = material;
    return material;
}

void PhysicMaterial::ClearCache()
{
    // Materials still held elsewhere live on through their shared pointers; only later loads read
    // the files again.
    Cache().clear();
}

float PhysicMaterial::Combine(float aValue, PhysicMaterialCombine aMode, float anOtherValue,
                              PhysicMaterialCombine anOtherMode)
{
    // The mode with the higher value decides, so the order of the two sides does not matter and
    // Average applies only when both ask for it. Values 0.2 with Average and 0.8 with Multiply
    // give 0.16.
    switch (std::max(aMode, anOtherMode))
    {
    case PhysicMaterialCombine::Minimum:
        return std::min(aValue, anOtherValue);
    case PhysicMaterialCombine::Multiply:
        return aValue * anOtherValue;
    case PhysicMaterialCombine::Maximum:
        return std::max(aValue, anOtherValue);
    case PhysicMaterialCombine::Average:
        break;
    }
    return (aValue + anOtherValue) * 0.5f;
}

} // namespace platform
