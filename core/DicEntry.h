#pragma once

#include "core/OrderedMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One typed value of the settings text format. Reading goes through the accessor of the entry's type
// and nothing converts: reading f of an INT entry is an error. Dictionaries and lists are shared between
// copies, so an entry copied out of a document still sees changes made through the document.
class DicEntry
{
public:
    enum class EntryType : std::uint8_t
    {
        BOOL = 1,
        INT = 2,
        FLOAT = 3,
        STRING = 4,
        DICT = 5,
        LIST = 6,
    };

    using Dictionary = OrderedMap<DicEntry>;
    using List = std::vector<DicEntry>;

    explicit DicEntry(bool aValue);
    explicit DicEntry(int aValue);
    explicit DicEntry(float aValue);
    explicit DicEntry(std::string aValue);
    explicit DicEntry(const char* aValue);
    explicit DicEntry(std::shared_ptr<Dictionary> aValue);
    explicit DicEntry(std::shared_ptr<List> aValue);
    // Copies the type and the value; a dictionary or list is shared, not duplicated.
    DicEntry(const DicEntry& anOther);
    DicEntry& operator=(const DicEntry& anOther);
    DicEntry(DicEntry&& anOther) noexcept;
    DicEntry& operator=(DicEntry&& anOther) noexcept;
    ~DicEntry();

    static DicEntry NewDictionary() { return DicEntry(std::make_shared<Dictionary>()); }
    static DicEntry NewList() { return DicEntry(std::make_shared<List>()); }

    EntryType type;

    // Readers check the type. Writers store into the field and leave the type as it is, so code that
    // overwrites a stored value writes the field that matches the entry's type.
    bool b() const;
    int i() const;
    float f() const;
    const std::string& s() const;
    const std::shared_ptr<Dictionary>& d() const;
    const std::shared_ptr<List>& l() const;
    void b(bool aValue);
    void i(int aValue);
    void f(float aValue);
    void s(std::string aValue);
    void d(std::shared_ptr<Dictionary> aValue);
    void l(std::shared_ptr<List> aValue);

    bool IsComplexProp() const { return type == EntryType::DICT || type == EntryType::LIST; }

    // "BOOL", "INT", ... as the format names them.
    static const char* TypeName(EntryType aType);

private:
    // A document holds millions of these, so an entry keeps one value, not one of each kind: the numbers
    // share a slot and so do the string and the containers. A write of another kind than the entry's type
    // could never be read back (the readers check the type), so it is dropped when it would overwrite the
    // entry's own value.
    enum class Held : std::uint8_t
    {
        Nothing,
        String,
        Dict,
        List,
    };

    void pDropHeld() noexcept;
    void pTakeHeld(DicEntry& anOther) noexcept;
    bool pMayWrite(EntryType aKind) const;
    void pHoldString(std::string aValue);
    void pHoldDict(std::shared_ptr<Dictionary> aValue);
    void pHoldList(std::shared_ptr<List> aValue);

    Held pHeld = Held::Nothing;
    // The bool, int or float, by its bits (as 0 or 1 for a bool).
    std::uint32_t pNumber = 0;
    union
    {
        std::string _s;
        std::shared_ptr<Dictionary> _d;
        std::shared_ptr<List> _l;
    };
};

using Dictionary = DicEntry::Dictionary;
