#pragma once

#include "platform/core/TypeInfo.h"

#include <memory>
#include <string>

class Explosive;

// The throwable kinds, and making throwables by class name.
class ExplosiveManager
{
public:
    // The class of each kind is "Explosive" + its name.
    enum class EXPLOSIVES
    {
        Grenade = 0,
    };

    // Nothing to set up: throwables keep their state themselves.
    static void Initialize() {}
    // A new throwable of the class named aClassName ("ExplosiveGrenade", "ExplosiveNone",
    // "NoneExplosive"; the same as platform::Create<Explosive>), not yet initialized; nullptr for a name
    // that is no throwable class.
    static std::unique_ptr<Explosive> CreateExplosive(const std::string& aClassName);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<ExplosiveManager::EXPLOSIVES>();
