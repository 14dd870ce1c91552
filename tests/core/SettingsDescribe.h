/*
 * Turns settings values into one line of text, so that a test can compare a whole document as a
 * string. The entry overload calls itself for what lists and dictionaries hold, and the document
 * overload calls it for each top-level entry.
 */
#pragma once

#include "core/DicEntry.h"

#include <fmt/format.h>
#include <string>

// A compact, comparable text of a settings value: INT 7, FLOAT 0.8, STRING "a", LIST [..], DICT {k: ..}.
inline std::string Describe(const DicEntry& anEntry)
{
    switch (anEntry.type)
    {
    case DicEntry::EntryType::BOOL:
        return anEntry.b() ? "BOOL true" : "BOOL false";
    case DicEntry::EntryType::INT:
        return fmt::format("INT {}", anEntry.i());
    case DicEntry::EntryType::FLOAT:
        // The format drops trailing zeros: 2.0 gives "FLOAT 2", and only the prefix sets it apart
        // from INT 2.
        return fmt::format("FLOAT {:g}", anEntry.f());
    case DicEntry::EntryType::STRING:
        return fmt::format("STRING \"{}\"", anEntry.s());
    case DicEntry::EntryType::LIST:
    {
        std::string text = "LIST [";
        for (std::size_t i = 0; i < anEntry.l()->size(); ++i)
            text += (i > 0 ? ", " : "") + Describe((*anEntry.l())[i]);
        return text + "]";
    }
    case DicEntry::EntryType::DICT:
    {
        std::string text = "DICT {";
        bool first = true;
        for (const auto& [key, value] : *anEntry.d())
        {
            text += (first ? "" : ", ") + key + ": " + Describe(value);
            first = false;
        }
        return text + "}";
    }
    }
    // Reached only for a type without a case above, as each case returns.
    return "?";
}

// Every entry of a document, in order: "A=INT 1; B=STRING \"x\"".
inline std::string Describe(const Dictionary& aDictionary)
{
    std::string text;
    // An entry adds at least its "=", so the text is empty only before the first one.
    for (const auto& [key, value] : aDictionary)
        text += (text.empty() ? "" : "; ") + key + "=" + Describe(value);
    return text;
}
