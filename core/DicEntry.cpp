#include "core/DicEntry.h"

#include "core/GameErrors.h"

DicEntry::DicEntry(bool aValue) : type(EntryType::BOOL), _b(aValue) {}
DicEntry::DicEntry(int aValue) : type(EntryType::INT), _i(aValue) {}
DicEntry::DicEntry(float aValue) : type(EntryType::FLOAT), _f(aValue) {}
DicEntry::DicEntry(std::string aValue) : type(EntryType::STRING), _s(std::move(aValue)) {}
DicEntry::DicEntry(const char* aValue) : type(EntryType::STRING), _s(aValue) {}
DicEntry::DicEntry(std::shared_ptr<Dictionary> aValue) : type(EntryType::DICT)
{
    d(std::move(aValue));
}
DicEntry::DicEntry(std::shared_ptr<List> aValue) : type(EntryType::LIST)
{
    l(std::move(aValue));
}

// A null container would only move the failure to whoever reads it later.
void DicEntry::d(std::shared_ptr<Dictionary> aValue)
{
    _d = aValue ? std::move(aValue) : std::make_shared<Dictionary>();
}
void DicEntry::l(std::shared_ptr<List> aValue)
{
    _l = aValue ? std::move(aValue) : std::make_shared<List>();
}

DicEntry::DicEntry(const DicEntry& anOther) : type(anOther.type)
{
    switch (anOther.type)
    {
    case EntryType::BOOL:
        _b = anOther._b;
        return;
    case EntryType::INT:
        _i = anOther._i;
        return;
    case EntryType::FLOAT:
        _f = anOther._f;
        return;
    case EntryType::STRING:
        _s = anOther._s;
        return;
    case EntryType::DICT:
        _d = anOther._d;
        return;
    case EntryType::LIST:
        _l = anOther._l;
        return;
    }
    throw SettingsError("Copy constructor: unknown type");
}

DicEntry& DicEntry::operator=(const DicEntry& anOther)
{
    if (this != &anOther)
    {
        DicEntry copy(anOther);
        *this = std::move(copy);
    }
    return *this;
}

bool DicEntry::b() const
{
    if (type != EntryType::BOOL)
        throw SettingsError("Got uninitialized boolean");
    return _b;
}

int DicEntry::i() const
{
    if (type != EntryType::INT)
        throw SettingsError("Got uninitialized int");
    return _i;
}

float DicEntry::f() const
{
    if (type != EntryType::FLOAT)
        throw SettingsError("Got uninitialized float");
    return _f;
}

const std::string& DicEntry::s() const
{
    if (type != EntryType::STRING)
        throw SettingsError("Got uninitialized string");
    return _s;
}

const std::shared_ptr<Dictionary>& DicEntry::d() const
{
    if (type != EntryType::DICT)
        throw SettingsError("Got uninitialized dictionary");
    return _d;
}

const std::shared_ptr<DicEntry::List>& DicEntry::l() const
{
    if (type != EntryType::LIST)
        throw SettingsError("Got uninitialized list");
    return _l;
}

const char* DicEntry::TypeName(EntryType aType)
{
    switch (aType)
    {
    case EntryType::BOOL:
        return "BOOL";
    case EntryType::INT:
        return "INT";
    case EntryType::FLOAT:
        return "FLOAT";
    case EntryType::STRING:
        return "STRING";
    case EntryType::DICT:
        return "DICT";
    case EntryType::LIST:
        return "LIST";
    }
    return "UNKNOWN";
}
