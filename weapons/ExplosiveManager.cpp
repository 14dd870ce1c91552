#include "weapons/ExplosiveManager.h"

#include "weapons/Explosive.h"

template <> const platform::EnumInfo& platform::EnumInfoOf<ExplosiveManager::EXPLOSIVES>()
{
    static const EnumInfo info{"ExplosiveManager.EXPLOSIVES", {{"Grenade", 0}}};
    return info;
}

std::unique_ptr<Explosive> ExplosiveManager::CreateExplosive(const std::string& aClassName)
{
    // The throwable classes by name, until plain classes register themselves with the engine's class
    // registry.
    if (aClassName == "ExplosiveGrenade")
        return std::make_unique<ExplosiveGrenade>();
    if (aClassName == "ExplosiveNone")
        return std::make_unique<ExplosiveNone>();
    if (aClassName == "NoneExplosive")
        return std::make_unique<NoneExplosive>();
    return nullptr;
}
