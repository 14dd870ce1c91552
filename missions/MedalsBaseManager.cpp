/*
 * Decides how far each medal has come and when it is obtained. The questions go first to the
 * derived manager's "Specific" hooks, and an empty answer falls through to the stored progress and
 * the configured target. UpdateMedal ties these together: it drops reports for a medal already
 * held, stores the new progress, then asks again and announces the medal if that report completed
 * it.
 */
#include "missions/MedalsBaseManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "platform/core/Log.h"

#include <algorithm>

using platform::Log;

namespace
{
std::string Key(int aMedal)
{
    return "Medal" + std::to_string(aMedal);
}

Dictionary& Store()
{
    if (!GameData::medalProgression)
        throw SettingsError("[MedalsBaseManager] No medal progress: the globals hold no MedalProgression");
    return *GameData::medalProgression;
}
} // namespace

int MedalsBaseManager::Progress(int aMedal)
{
    return Store().At(Key(aMedal)).i();
}

void MedalsBaseManager::SetProgress(int aMedal, int aValue)
{
    Store().At(Key(aMedal)).i(aValue);
}

int MedalsBaseManager::Target(int aMedal)
{
    return Target(Key(aMedal));
}

int MedalsBaseManager::Target(const std::string& aKey)
{
    return Data::Shared->At("Medals").d()->At(aKey).d()->At("Data").i();
}

bool MedalsBaseManager::IsMedalObtained(int aMedal)
{
    if (const std::optional<bool> answer = IsMedalObtainedSpecific(aMedal))
        return *answer;
    // Tests equality, so whatever writes progress has to cap it at the target.
    return Progress(aMedal) == Target(aMedal);
}

std::string MedalsBaseManager::GetMedalProgression(int aMedal)
{
    if (std::optional<std::string> answer = GetMedalProgressionSpecific(aMedal))
        return *answer;
    return std::to_string(Progress(aMedal)) + "/" + std::to_string(Target(aMedal));
}

float MedalsBaseManager::GetMedalProgressionFloat(int aMedal)
{
    if (const std::optional<float> answer = GetMedalProgressionFloatSpecific(aMedal))
        return *answer;
    // Both sides are converted first, since an integer division would turn 3 of 10 into 0 instead
    // of 0.3.
    return static_cast<float>(Progress(aMedal)) / static_cast<float>(Target(aMedal));
}

void MedalsBaseManager::UpdateMedal(int aMedal, int aValue, const std::optional<std::string>& aString)
{
    if (IsMedalObtained(aMedal))
        return;
    // Only the presence of an answer counts here: an optional holding false still means the report
    // was handled.
    if (!UpdateMedalSpecific(aMedal, aValue, aString))
    {
        if (aString)
            throw GameError("UpdateMedal called with string value must be handled by child!");
        // Widened so a huge report cannot overflow past the cap.
        const long long progress = static_cast<long long>(Progress(aMedal)) + aValue;
        // With 9 stored, a target of 10 and a report of 5, the sum 14 is stored as 10.
        SetProgress(aMedal, static_cast<int>(std::min<long long>(progress, Target(aMedal))));
    }
    if (!IsMedalObtained(aMedal))
        return;
    MedalObtained(aMedal);
    if (displayAchievement)
    {
        Log::Info("[MedalsBaseManager] Trying to notify InterfaceScript! Medal: " + std::to_string(aMedal));
        displayAchievement(aMedal);
    }
    else
        Log::Error("[MedalsBaseManager] InterfaceScript not existent while awarding medal");
}

void MedalsBaseManager::CheatNearlyGetAllMedals()
{
    for (auto& [key, entry] : Store())
        if (entry.type == DicEntry::EntryType::INT)
            entry.i(Target(key) - 1);
    CheatNearlyGetAllMedalsSpecific();
}
