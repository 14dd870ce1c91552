#pragma once

#include "core/GameErrors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A dictionary from text to V that keeps its entries in insertion order. Assigning to an existing key
// keeps the key's place; the settings writer and the language table rely on that order.
template <class V> class OrderedMap
{
public:
    using Entry = std::pair<std::string, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Adds the key at the end, or replaces the value of an existing key in place.
    V& Set(const std::string& aKey, V aValue)
    {
        if (V* existing = Find(aKey))
        {
            *existing = std::move(aValue);
            return *existing;
        }
        pEntries.emplace_back(aKey, std::move(aValue));
        if (!pSlots.empty() && pEntries.size() * 2 <= pSlots.size())
            Place(pEntries.size() - 1);
        else if (pEntries.size() > kLinearLimit)
            Reindex();
        return pEntries.back().second;
    }

    V* Find(const std::string& aKey)
    {
        const std::size_t slot = Slot(aKey);
        return slot == npos ? nullptr : &pEntries[slot].second;
    }
    const V* Find(const std::string& aKey) const
    {
        const std::size_t slot = Slot(aKey);
        return slot == npos ? nullptr : &pEntries[slot].second;
    }
    bool Contains(const std::string& aKey) const { return Slot(aKey) != npos; }

    // The value of a key the caller requires; a missing key is a settings error.
    V& At(const std::string& aKey)
    {
        if (V* value = Find(aKey))
            return *value;
        throw SettingsError(MissingKeyText(aKey));
    }
    const V& At(const std::string& aKey) const
    {
        if (const V* value = Find(aKey))
            return *value;
        throw SettingsError(MissingKeyText(aKey));
    }

    bool Erase(const std::string& aKey)
    {
        const std::size_t slot = Slot(aKey);
        if (slot == npos)
            return false;
        pEntries.erase(pEntries.begin() + static_cast<std::ptrdiff_t>(slot));
        if (!pSlots.empty())
            Reindex();
        return true;
    }
    void Clear()
    {
        pEntries.clear();
        pSlots.clear();
    }

    // Gives back the room kept for growth, for maps that are complete once read.
    void ShrinkToFit() { pEntries.shrink_to_fit(); }

    std::size_t Size() const { return pEntries.size(); }
    bool Empty() const { return pEntries.empty(); }
    iterator begin() { return pEntries.begin(); }
    iterator end() { return pEntries.end(); }
    const_iterator begin() const { return pEntries.begin(); }
    const_iterator end() const { return pEntries.end(); }

    static std::string MissingKeyText(const std::string& aKey)
    {
        return "The given key '" + aKey + "' was not present in the dictionary.";
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Most settings dictionaries hold a handful of keys: a scan beats hashing there.
    static constexpr std::size_t kLinearLimit = 12;

    std::size_t Slot(const std::string& aKey) const
    {
        if (pSlots.empty())
        {
            for (std::size_t i = 0; i < pEntries.size(); ++i)
                if (pEntries[i].first == aKey)
                    return i;
            return npos;
        }
        const std::size_t mask = pSlots.size() - 1;
        for (std::size_t at = Hash(aKey) & mask;; at = (at + 1) & mask)
        {
            const std::uint32_t slot = pSlots[at];
            if (slot == 0)
                return npos;
            if (pEntries[slot - 1].first == aKey)
                return slot - 1;
        }
    }
    static std::size_t Hash(const std::string& aKey) { return std::hash<std::string>{}(aKey); }
    // Open addressing over entry numbers (plus one; 0 is a free slot), at most half full: the keys live in
    // the entries only, so an index costs a few bytes per entry instead of a second copy of every key.
    void Place(std::size_t anEntry)
    {
        const std::size_t mask = pSlots.size() - 1;
        std::size_t at = Hash(pEntries[anEntry].first) & mask;
        while (pSlots[at] != 0)
            at = (at + 1) & mask;
        pSlots[at] = static_cast<std::uint32_t>(anEntry + 1);
    }
    void Reindex()
    {
        pSlots.clear();
        if (pEntries.size() <= kLinearLimit)
            return;
        std::size_t size = 32;
        while (size < pEntries.size() * 4)
            size *= 2;
        pSlots.assign(size, 0);
        for (std::size_t i = 0; i < pEntries.size(); ++i)
            Place(i);
    }

    std::vector<Entry> pEntries;
    std::vector<std::uint32_t> pSlots;
};
