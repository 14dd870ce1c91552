#include "missions/MedalsManager.h"

#include <algorithm>

std::optional<bool> MedalsManager::UpdateMedalSpecific(int aMedal, int aValue,
                                                       const std::optional<std::string>&)
{
    if (aMedal != MONEYMAN)
        return std::nullopt;
    // The report is the whole current balance: the best balance held counts.
    SetProgress(aMedal, std::min(std::max(Progress(aMedal), aValue), Target(aMedal)));
    return true;
}
