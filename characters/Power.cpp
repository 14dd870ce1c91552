/*
 * Steps the player's powers by a fixed factor per call and makes them by class name. The two time
 * powers keep no state: they read the global time scale and write it back. The jump power keeps
 * its charge between calls and passes it to the motor of the Drovik found during initialization,
 * so Initialize must come before Update.
 */
#include "characters/Power.h"

#include "characters/CharacterMotor.h"
#include "characters/Drovik.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

DROVIK_REGISTER_CLASS(Power, Power);
DROVIK_REGISTER_CLASS(PowerNone, Power);
DROVIK_REGISTER_CLASS(PowerFastMo, Power);
DROVIK_REGISTER_CLASS(PowerSlowMo, Power);
DROVIK_REGISTER_CLASS(PowerSuperJump, Power);

template <> const platform::EnumInfo& platform::EnumInfoOf<PowerManager::POWERS>()
{
    static const EnumInfo info{"PowerManager.POWERS",
                               {{"None", 0}, {"FastMo", 1}, {"SlowMo", 2}, {"SuperJump", 3}}};
    return info;
}

namespace Mathf = platform::Mathf;
using platform::Time;

void Power::Initialize(platform::SceneObject* aParent)
{
    type = ClassName();
    InitializeSpecific(aParent);
}

bool PowerFastMo::Update(bool aPowerOn)
{
    // Held from 1.0 the scale runs 1.1, 1.21 and so on, reaching the limit of 3 on the twelfth
    // call.
    Time::SetTimeScale(Mathf::Clamp(Time::TimeScale() * (aPowerOn ? 1.1f : 0.9f), 1.0f, 3.0f));
    return aPowerOn;
}

bool PowerSlowMo::Update(bool aPowerOn)
{
    Time::SetTimeScale(Mathf::Clamp(Time::TimeScale() * (aPowerOn ? 0.9f : 1.1f), 0.3f, 1.0f));
    return aPowerOn;
}

void PowerSuperJump::InitializeSpecific(platform::SceneObject* aParent)
{
    parentScript = aParent != nullptr ? aParent->GetComponent<Drovik>() : nullptr;
}

bool PowerSuperJump::Update(bool aPowerOn)
{
    // The added 0.001 gets the charge off zero: 0, 0.001, 0.00215.
    jumpboost = aPowerOn ? jumpboost * 1.15f + 0.001f : jumpboost * 0.9f;
    jumpboost = Mathf::Clamp(jumpboost, 0.001f, 100.0f);
    Drovik* owner = parentScript.Get();
    CharacterMotor* motor = owner != nullptr ? owner->characterMotor.Get() : nullptr;
    // Only the first call after a release jumps, so previousOn must be read before it is updated
    // below.
    if (motor != nullptr && !aPowerOn && previousOn)
        motor->inputJump = true;
    previousOn = aPowerOn;
    if (motor != nullptr)
        motor->jumping.baseHeight = owner->characterData.jumpHeight + jumpboost;
    return aPowerOn;
}

std::unique_ptr<Power> PowerManager::CreatePower(const std::string& aClassName)
{
    return platform::Create<Power>(aClassName);
}
