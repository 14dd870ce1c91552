#pragma once

#include <functional>
#include <optional>
#include <string>

// The medal rules: progress in the saved globals ("MedalProgression", "Medal" + number), targets in the
// shared "Medals" section (key "Data"). A derived manager may answer any "Specific" question itself;
// declining (an empty answer) leaves the base rule in charge.
class MedalsBaseManager
{
public:
    virtual ~MedalsBaseManager() = default;

    bool IsMedalObtained(int aMedal);
    // "3/10".
    std::string GetMedalProgression(int aMedal);
    float GetMedalProgressionFloat(int aMedal);
    void UpdateMedal(int aMedal, int aValue, const std::optional<std::string>& aString);
    void UpdateMedal(int aMedal, int aValue) { UpdateMedal(aMedal, aValue, std::nullopt); }
    void UpdateMedal(int aMedal, const std::string& aString) { UpdateMedal(aMedal, -999, aString); }
    // Every medal one report short of its target; announces nothing.
    void CheatNearlyGetAllMedals();

    // Adaptor until the interface controller exists: it installs its banner here on creation. Empty
    // means no interface controller is present, and an obtained medal is only logged.
    static inline std::function<void(int)> displayAchievement;

protected:
    virtual std::optional<bool> IsMedalObtainedSpecific(int aMedal) = 0;
    virtual std::optional<std::string> GetMedalProgressionSpecific(int aMedal) = 0;
    virtual std::optional<float> GetMedalProgressionFloatSpecific(int aMedal) = 0;
    virtual void CheatNearlyGetAllMedalsSpecific() = 0;
    virtual std::optional<bool> UpdateMedalSpecific(int aMedal, int aValue,
                                                    const std::optional<std::string>& aString) = 0;
    virtual void MedalObtained(int aMedal) {}

    // The stored progress entry and the configured target; missing or mistyped ones raise the settings
    // store's errors.
    static int Progress(int aMedal);
    static void SetProgress(int aMedal, int aValue);
    static int Target(int aMedal);
    static int Target(const std::string& aKey);
};
