/*
 * Turns settings into typed JSON by mutual recursion between the dictionary and the entry
 * overloads, and converts byte offsets into line and column.
 */
#include "core/SettingsDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>

nlohmann::ordered_json SettingsDocument::ToJson(const Dictionary& aDictionary)
{
    // Made an object explicitly, so an empty dictionary gives {} and not null; the list case below
    // does the same with array().
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : aDictionary)
        object[key] = ToJson(value);
    return object;
}

nlohmann::ordered_json SettingsDocument::ToJson(const DicEntry& anEntry)
{
    nlohmann::ordered_json value;
    switch (anEntry.type)
    {
    case DicEntry::EntryType::BOOL:
        value = anEntry.b();
        break;
    case DicEntry::EntryType::INT:
        value = anEntry.i();
        break;
    case DicEntry::EntryType::FLOAT:
        value = anEntry.f();
        break;
    case DicEntry::EntryType::STRING:
        value = anEntry.s();
        break;
    case DicEntry::EntryType::DICT:
        value = ToJson(*anEntry.d());
        break;
    case DicEntry::EntryType::LIST:
        value = nlohmann::ordered_json::array();
        for (const DicEntry& element : *anEntry.l())
            value.push_back(ToJson(element));
        break;
    }
    // Each inner pair starts with a string, which makes the library build an object here instead
    // of an array.
    return {{"type", DicEntry::TypeName(anEntry.type)}, {"value", std::move(value)}};
}

SettingsDocument::Position SettingsDocument::PositionOf(std::string_view aText, std::size_t anOffset)
{
    anOffset = std::min(anOffset, aText.size());
    Position position;
    const std::string_view before = aText.substr(0, anOffset);
    position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    position.column = 1 + anOffset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return position;
}
