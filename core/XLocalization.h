#pragma once

#include "core/OrderedMap.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class SceneObject;
}

// The table of localized texts, one language file at a time ("Localization/" + language: one
// "key = text" per line). A key the table lacks reads as the key itself.
class XLocalization
{
public:
    static inline std::string filePath = "Localization/";
    static OrderedMap<std::string> dictionary;
    static inline bool localizationLoaded = false;
    static inline std::string currentLanguage = "Example";
    // Every object that asked for a text through the object form of Get; refreshed on a language change.
    static std::vector<platform::Ref<platform::SceneObject>> localizedObjects;

    static const std::string& language() { return currentLanguage; }
    // Loads the language's table, then refills every localized object that still exists.
    static void language(const std::string& aLanguage);

    static std::string Get(const std::string& aKey);
    static std::string Get(platform::SceneObject* anObject, const std::string& aKey);
    // Loads the table first if needed; an existing key keeps its place in the table's order.
    static void Set(const std::string& aKey, const std::string& aValue);

    static void Load() { LoadLocalization(); }
    static void LoadLocalization();
    // Adds the lines of a language file to the table: split at the first " = ", "\n" in a text becomes
    // a line break, the first of two equal keys wins.
    static void ReadTable(std::string_view aText);

    static void Reset();
};
