#pragma once

#include "missions/MedalsBaseManager.h"

// The game's medals manager, made at start-up and kept in the registry for the whole run. Only
// MONEYMAN counts differently: its progress is the highest cash balance reported.
class MedalsManager : public MedalsBaseManager
{
public:
    enum Medal
    {
        FIRSTBLOOD = 1,
        MANDOWN = 2,
        REDBARRELRAGE = 3,
        THEPROFESSIONAL = 4,
        TANKBUSTER = 5,
        THEBUTCHER = 6,
        DESTROYEROFWORLDS = 7,
        POSTMAN = 8,
        MISSIONMASTER = 9,
        MONEYMAN = 10,
    };

    // The shop items bought so far, for a medal that would count them; no medal of this game does.
    int GetAllBoughtItemsCount() const { return 0; }

protected:
    std::optional<bool> IsMedalObtainedSpecific(int) override { return std::nullopt; }
    std::optional<std::string> GetMedalProgressionSpecific(int) override { return std::nullopt; }
    std::optional<float> GetMedalProgressionFloatSpecific(int) override { return std::nullopt; }
    void CheatNearlyGetAllMedalsSpecific() override {}
    std::optional<bool> UpdateMedalSpecific(int aMedal, int aValue,
                                            const std::optional<std::string>& aString) override;
};
