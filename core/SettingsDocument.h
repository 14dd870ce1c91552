#pragma once

#include "core/DicEntry.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Whole settings documents for tools: their JSON form and positions in their text.
class SettingsDocument
{
public:
    struct Position
    {
        std::size_t line = 1;   // from 1
        std::size_t column = 1; // from 1, in bytes
    };

    // Every entry as {"type": "INT", "value": 7}; dictionaries (sets too) as JSON objects of such entries
    // and lists as arrays of them, in the document's order.
    static nlohmann::ordered_json ToJson(const Dictionary& aDictionary);
    static nlohmann::ordered_json ToJson(const DicEntry& anEntry);
    // Line and column of a byte offset (as a syntax error reports it); lines end at LF.
    static Position PositionOf(std::string_view aText, std::size_t anOffset);
};
