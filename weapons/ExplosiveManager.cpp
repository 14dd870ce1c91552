/*
 * Lists the throwable kinds for lookup by name and creates throwables through the platform's class
 * registry, leaving Initialize to the caller.
 */
#include "weapons/ExplosiveManager.h"

#include "weapons/Explosive.h"

template <> const platform::EnumInfo& platform::EnumInfoOf<ExplosiveManager::EXPLOSIVES>()
{
    static const EnumInfo info{"ExplosiveManager.EXPLOSIVES", {{"Grenade", 0}}};
    return info;
}

std::unique_ptr<Explosive> ExplosiveManager::CreateExplosive(const std::string& aClassName)
{
    return platform::Create<Explosive>(aClassName);
}
