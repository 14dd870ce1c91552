#pragma once

#include "core/OrderedMap.h"

#include <memory>
#include <string>
#include <vector>

// One typed value of the settings text format. Reading goes through the accessor of the entry's type
// and nothing converts: reading f of an INT entry is an error. Dictionaries and lists are shared between
// copies, so an entry copied out of a document still sees changes made through the document.
class DicEntry
{
public:
    enum class EntryType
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
    DicEntry(DicEntry&& anOther) noexcept = default;
    DicEntry& operator=(DicEntry&& anOther) noexcept = default;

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
    void b(bool aValue) { _b = aValue; }
    void i(int aValue) { _i = aValue; }
    void f(float aValue) { _f = aValue; }
    void s(std::string aValue) { _s = std::move(aValue); }
    void d(std::shared_ptr<Dictionary> aValue);
    void l(std::shared_ptr<List> aValue);

    bool IsComplexProp() const { return type == EntryType::DICT || type == EntryType::LIST; }

    // "BOOL", "INT", ... as the format names them.
    static const char* TypeName(EntryType aType);

private:
    bool _b = false;
    int _i = 0;
    float _f = 0.0f;
    std::string _s;
    std::shared_ptr<Dictionary> _d;
    std::shared_ptr<List> _l;
};

using Dictionary = DicEntry::Dictionary;
