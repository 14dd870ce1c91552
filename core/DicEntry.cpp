/*
 * Implements a tagged value in which three facts work together: type decides which reader is
 * accepted, pHeld records which union member is alive, and pNumber carries the bits of a bool, int
 * or float. Readers throw a SettingsError when the type does not match, while writers silently
 * ignore a value that would overwrite the entry's own slot. Changes of the live union member go
 * through pDropHeld, the pHold functions and pTakeHeld, which keep pHeld in agreement with what is
 * constructed.
 */
#include "core/DicEntry.h"

#include "core/GameErrors.h"

#include <cstring>
#include <new>

namespace
{
// The kinds that share pNumber; a write of one replaces the bits of another.
bool IsNumberKind(DicEntry::EntryType aType)
{
    return aType == DicEntry::EntryType::BOOL || aType == DicEntry::EntryType::INT ||
           aType == DicEntry::EntryType::FLOAT;
}

// The kinds that share the union, where one member at most is alive.
bool IsHeldKind(DicEntry::EntryType aType)
{
    return aType == DicEntry::EntryType::STRING || aType == DicEntry::EntryType::DICT ||
           aType == DicEntry::EntryType::LIST;
}

// Copies the bytes instead of converting the value, so no precision is lost: the int -1 becomes
// 0xFFFFFFFF and the float 1.0 becomes 0x3F800000. memcpy also avoids reading an object through a
// pointer of an unrelated type.
template <class T> std::uint32_t BitsOf(T aValue)
{
    static_assert(sizeof(T) == sizeof(std::uint32_t));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &aValue, sizeof(bits));
    return bits;
}

// The inverse of BitsOf. The bits do not say which type they came from, so i() and f() check the
// entry's type first.
template <class T> T FromBits(std::uint32_t aBits)
{
    T value;
    std::memcpy(&value, &aBits, sizeof(value));
    return value;
}
} // namespace

DicEntry::DicEntry(bool aValue) : type(EntryType::BOOL), pNumber(aValue ? 1u : 0u) {}
DicEntry::DicEntry(int aValue) : type(EntryType::INT), pNumber(BitsOf(aValue)) {}
DicEntry::DicEntry(float aValue) : type(EntryType::FLOAT), pNumber(BitsOf(aValue)) {}
DicEntry::DicEntry(std::string aValue) : type(EntryType::STRING)
{
    pHoldString(std::move(aValue));
}
// Without this overload a string literal would pick the bool constructor, because pointer to bool
// is a built-in conversion and ranks above the one to std::string. The pointer must not be null.
DicEntry::DicEntry(const char* aValue) : type(EntryType::STRING)
{
    pHoldString(aValue);
}
DicEntry::DicEntry(std::shared_ptr<Dictionary> aValue) : type(EntryType::DICT)
{
    pHoldDict(std::move(aValue));
}
DicEntry::DicEntry(std::shared_ptr<List> aValue) : type(EntryType::LIST)
{
    pHoldList(std::move(aValue));
}

DicEntry::~DicEntry()
{
    pDropHeld();
}

// The compiler does not destroy members of a union like this, so the live one is destroyed by
// hand. The choice follows pHeld, not type, because type is public and can be changed without
// touching the union.
void DicEntry::pDropHeld() noexcept
{
    switch (pHeld)
    {
    case Held::Nothing:
        break;
    case Held::String:
        _s.~basic_string();
        break;
    case Held::Dict:
        _d.~shared_ptr();
        break;
    case Held::List:
        _l.~shared_ptr();
        break;
    }
    // Marks the slot empty at once, so a repeated call does nothing and a member is not destroyed
    // twice.
    pHeld = Held::Nothing;
}

// Assigns when a string is already alive; otherwise the old member is destroyed and a string
// constructed in its place. Taking the argument by value means it stays valid even if it was
// copied from something the old member owned.
void DicEntry::pHoldString(std::string aValue)
{
    if (pHeld == Held::String)
    {
        _s = std::move(aValue);
        return;
    }
    pDropHeld();
    new (&_s) std::string(std::move(aValue));
    // Set after the construction, so pHeld does not name a member that does not exist yet.
    pHeld = Held::String;
}

// A null container would only move the failure to whoever reads it later.
void DicEntry::pHoldDict(std::shared_ptr<Dictionary> aValue)
{
    if (!aValue)
        aValue = std::make_shared<Dictionary>();
    if (pHeld == Held::Dict)
    {
        _d = std::move(aValue);
        return;
    }
    pDropHeld();
    new (&_d) std::shared_ptr<Dictionary>(std::move(aValue));
    pHeld = Held::Dict;
}

void DicEntry::pHoldList(std::shared_ptr<List> aValue)
{
    if (!aValue)
        aValue = std::make_shared<List>();
    if (pHeld == Held::List)
    {
        _l = std::move(aValue);
        return;
    }
    pDropHeld();
    new (&_l) std::shared_ptr<List>(std::move(aValue));
    pHeld = Held::List;
}

// Moves the union part alone; type and pNumber are left to the caller. The two entries must be
// different objects, as the first step destroys what this one holds.
void DicEntry::pTakeHeld(DicEntry& anOther) noexcept
{
    pDropHeld();
    switch (anOther.pHeld)
    {
    case Held::Nothing:
        break;
    case Held::String:
        new (&_s) std::string(std::move(anOther._s));
        break;
    case Held::Dict:
        new (&_d) std::shared_ptr<Dictionary>(std::move(anOther._d));
        break;
    case Held::List:
        new (&_l) std::shared_ptr<List>(std::move(anOther._l));
        break;
    }
    // The kind is copied before the source is dropped, because dropping resets it. A moved-from
    // string or pointer is still a live object and needs its destructor. The source keeps its type
    // but holds nothing, so a moved-from STRING entry reads as empty.
    pHeld = anOther.pHeld;
    anOther.pDropHeld();
}

// Allows a write of the entry's own kind, or one that lands in the slot the entry does not use.
// For an INT entry, a float is refused because it would replace the int's bits, while a string is
// accepted into the union and leaves the int intact.
bool DicEntry::pMayWrite(EntryType aKind) const
{
    if (type == aKind)
        return true;
    return IsNumberKind(aKind) ? !IsNumberKind(type) : !IsHeldKind(type);
}

// Copies just the value that matches the type, so a string stored in an INT entry is not carried
// over. A DICT or LIST entry that holds no container gets a new empty one in the copy, because the
// pHold functions replace null.
DicEntry::DicEntry(const DicEntry& anOther) : type(anOther.type)
{
    switch (anOther.type)
    {
    case EntryType::BOOL:
    case EntryType::INT:
    case EntryType::FLOAT:
        pNumber = anOther.pNumber;
        return;
    case EntryType::STRING:
        pHoldString(anOther.s());
        return;
    case EntryType::DICT:
        // Copies the pointer, so both entries then refer to one dictionary.
        pHoldDict(anOther.d());
        return;
    case EntryType::LIST:
        pHoldList(anOther.l());
        return;
    }
    throw SettingsError("Copy constructor: unknown type");
}

DicEntry::DicEntry(DicEntry&& anOther) noexcept : type(anOther.type), pNumber(anOther.pNumber)
{
    pTakeHeld(anOther);
}

DicEntry& DicEntry::operator=(const DicEntry& anOther)
{
    if (this != &anOther)
    {
        // The copy is finished before this entry changes. If it throws, the old value survives,
        // and the source may even be an element of this entry's own list, which the move then
        // releases.
        DicEntry copy(anOther);
        *this = std::move(copy);
    }
    return *this;
}

DicEntry& DicEntry::operator=(DicEntry&& anOther) noexcept
{
    // Self-assignment has to be skipped, since pTakeHeld would destroy the value before moving it.
    if (this != &anOther)
    {
        type = anOther.type;
        pNumber = anOther.pNumber;
        pTakeHeld(anOther);
    }
    return *this;
}

// A refused write is dropped without an error: b(true) on an INT entry leaves the int as it was.
void DicEntry::b(bool aValue)
{
    if (pMayWrite(EntryType::BOOL))
        pNumber = aValue ? 1u : 0u;
}
void DicEntry::i(int aValue)
{
    if (pMayWrite(EntryType::INT))
        pNumber = BitsOf(aValue);
}
void DicEntry::f(float aValue)
{
    if (pMayWrite(EntryType::FLOAT))
        pNumber = BitsOf(aValue);
}
void DicEntry::s(std::string aValue)
{
    if (pMayWrite(EntryType::STRING))
        pHoldString(std::move(aValue));
}
void DicEntry::d(std::shared_ptr<Dictionary> aValue)
{
    if (pMayWrite(EntryType::DICT))
        pHoldDict(std::move(aValue));
}
void DicEntry::l(std::shared_ptr<List> aValue)
{
    if (pMayWrite(EntryType::LIST))
        pHoldList(std::move(aValue));
}

bool DicEntry::b() const
{
    if (type != EntryType::BOOL)
        throw SettingsError("Got uninitialized boolean");
    return pNumber != 0;
}

int DicEntry::i() const
{
    if (type != EntryType::INT)
        throw SettingsError("Got uninitialized int");
    return FromBits<int>(pNumber);
}

float DicEntry::f() const
{
    if (type != EntryType::FLOAT)
        throw SettingsError("Got uninitialized float");
    return FromBits<float>(pNumber);
}

// An entry whose type was changed by hand may hold another kind's value; it reads as empty, as an unset
// field would.
const std::string& DicEntry::s() const
{
    if (type != EntryType::STRING)
        throw SettingsError("Got uninitialized string");
    static const std::string kEmpty;
    return pHeld == Held::String ? _s : kEmpty;
}

// Gives a null pointer when the type is DICT but no dictionary is alive, as after a move. The
// static null lets the function return a reference in that case too.
const std::shared_ptr<Dictionary>& DicEntry::d() const
{
    if (type != EntryType::DICT)
        throw SettingsError("Got uninitialized dictionary");
    static const std::shared_ptr<Dictionary> kNone;
    return pHeld == Held::Dict ? _d : kNone;
}

const std::shared_ptr<DicEntry::List>& DicEntry::l() const
{
    if (type != EntryType::LIST)
        throw SettingsError("Got uninitialized list");
    static const std::shared_ptr<List> kNone;
    return pHeld == Held::List ? _l : kNone;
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
    // Reached for a value outside the enumeration; the switch has no default.
    return "UNKNOWN";
}
