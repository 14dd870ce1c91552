/*
 * Holds one language's texts in static fields and hands them out by key. Choosing a language
 * clears the loaded flag, reads that language's resource through LoadLocalization and ReadTable,
 * then calls LoadKey on the remembered objects, which brings them back into Get. Get itself does
 * not load: until a load has succeeded it answers with the key.
 */
#include "core/XLocalization.h"

#include "core/XLocalize.h"
#include "platform/core/Limits.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Resources.h"

#include <algorithm>
#include <fmt/format.h>

using platform::Log;

OrderedMap<std::string> XLocalization::dictionary;
std::vector<platform::Ref<platform::SceneObject>> XLocalization::localizedObjects;

namespace
{
// Turns the two characters backslash and n into one line break, so the four characters a\nb become
// three. A backslash before another character, or at the very end, is kept as it stands.
std::string WithLineBreaks(std::string_view aText)
{
    std::string result;
    result.reserve(aText.size());
    for (std::size_t i = 0; i < aText.size(); ++i)
    {
        if (aText[i] == '\\' && i + 1 < aText.size() && aText[i + 1] == 'n')
        {
            result += '\n';
            ++i;
        }
        else
            result += aText[i];
    }
    return result;
}
} // namespace

void XLocalization::language(const std::string& aLanguage)
{
    currentLanguage = aLanguage;
    // Without clearing the flag, LoadLocalization would return at once and keep the old language's
    // table.
    localizationLoaded = false;
    LoadLocalization();
    // Refilling may add objects to the list; walk a copy.
    const auto objects = localizedObjects;
    for (const auto& object : objects)
        if (platform::SceneObject* o = object.Get())
            if (XLocalize* localize = o->GetComponent<XLocalize>())
                localize->LoadKey();
}

std::string XLocalization::Get(const std::string& aKey)
{
    if (!localizationLoaded)
    {
        Log::Warning("[Localization] Localization hasn't been loaded yet.");
        return aKey;
    }
    if (const std::string* value = dictionary.Find(aKey))
        return *value;
    Log::Warning("[Localization] Could not find the key " + aKey);
    return aKey;
}

std::string XLocalization::Get(platform::SceneObject* anObject, const std::string& aKey)
{
    if (anObject != nullptr)
    {
        // Objects of unloaded scenes would only ever be skipped; dropping them keeps the list short.
        std::erase_if(localizedObjects, [](const auto& o) { return !o; });
        // Each object is listed once, so a language change refills it once. It is listed even when
        // its key is missing, since another language may have it.
        if (std::none_of(localizedObjects.begin(), localizedObjects.end(),
                         [&](auto& o) { return o == anObject; }))
            localizedObjects.emplace_back(anObject);
    }
    return Get(aKey);
}

void XLocalization::Set(const std::string& aKey, const std::string& aValue)
{
    // Loading clears the table, so it has to come before the new entry is set.
    if (!localizationLoaded)
        LoadLocalization();
    dictionary.Set(aKey, aValue);
}

void XLocalization::LoadLocalization()
{
    if (localizationLoaded)
        return;
    // Cleared before the file is looked up: when the file is missing or too large, the table stays
    // empty and the flag false, so the next call tries again.
    dictionary.Clear();
    const std::string path = filePath + currentLanguage;
    const std::optional<std::string> text =
        platform::Resources::LoadText(platform::ResourceKind::Localization(), path);
    if (!text)
    {
        Log::Warning("[Localization] Localization not found: " + path);
        return;
    }
    if (text->size() > platform::limits::kMaxSettingsFileBytes)
    {
        Log::Error(fmt::format("[Localization] {} has {} bytes, more than the {} a language file may have",
                               path, text->size(), platform::limits::kMaxSettingsFileBytes));
        return;
    }
    ReadTable(*text);
    localizationLoaded = true;
}

void XLocalization::ReadTable(std::string_view aText)
{
    static constexpr std::string_view kSeparator = " = ";
    std::size_t start = 0;
    // With <=, a text ending in a line break yields one last empty line, which has no separator
    // and is skipped.
    while (start <= aText.size())
    {
        std::size_t end = aText.find('\n', start);
        if (end == std::string_view::npos)
            end = aText.size();
        const std::string_view line = aText.substr(start, end - start);
        // Only the first separator splits: "Title = A = B" gives the key "Title" and the text "A =
        // B". Lines without one are ignored.
        const std::size_t separator = line.find(kSeparator);
        if (separator != std::string_view::npos)
        {
            const std::string key(line.substr(0, separator));
            if (dictionary.Contains(key))
                Log::Warning("[Localization] Identical keys (" + key + ") found while loading localization");
            else
                dictionary.Set(key, WithLineBreaks(line.substr(separator + kSeparator.size())));
        }
        start = end + 1;
    }
}

void XLocalization::Reset()
{
    filePath = "Localization/";
    dictionary.Clear();
    localizationLoaded = false;
    currentLanguage = "Example";
    localizedObjects.clear();
}
