// Feeds arbitrary text to the mission progress reader: it must either refuse the text (no progress) or
// read records that write back to a text it reads to the same records.
#include "core/Data.h"
#include "core/DicEntry.h"
#include "missions/MissionManager.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The "Missions" section the reader binds from: thirty entries, as the game has.
void MakeSettings()
{
    platform::Log::ClearSinks();
    Data::Shared = std::make_shared<Dictionary>();
    auto missions = std::make_shared<Dictionary>();
    for (int i = 1; i <= 30; ++i)
    {
        auto entry = std::make_shared<Dictionary>();
        entry->Set("target", DicEntry("Enemy"));
        missions->Set("Mission" + std::to_string(i), DicEntry(entry));
    }
    Data::Shared->Set("Missions", DicEntry(missions));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    static const bool ready = (MakeSettings(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    if (!MissionManager::LoadMissionProgress(text))
    {
        if (!MissionManager::missionProgress.empty())
            std::abort();
        return 0;
    }
    const std::string written = MissionManager::MissionProgressText();
    if (written.find(',') != std::string::npos)
        std::abort();
    const auto first = MissionManager::missionProgress;
    if (!MissionManager::LoadMissionProgress(written) ||
        MissionManager::missionProgress.size() != first.size())
        std::abort();
    for (size_t i = 0; i < first.size(); ++i)
    {
        const MissionData& a = *first[i];
        const MissionData& b = *MissionManager::missionProgress[i];
        if (a.mission != b.mission || a.completed != b.completed || a.totalTime != b.totalTime ||
            a.totalScore != b.totalScore || a.hiddenPackage != b.hiddenPackage)
            std::abort();
    }
    if (MissionManager::MissionProgressText() != written)
        std::abort();
    return 0;
}
