#pragma once

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/InputManager.h"
#include "core/Scripts.h"
#include "missions/LevelScript.h"
#include "missions/MedalsManager.h"
#include "missions/MissionManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/core/CoreTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace missions_test
{

inline std::string ReadContent(const std::string& aRelativePath)
{
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/" + aRelativePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void ResetMissionState()
{
    core_test::ResetGameState();
    MissionManager::Reset();
    MedalsBaseManager::displayAchievement = nullptr;
    InputManager::pauseGame = nullptr;
    InputManager::unPauseGame = nullptr;
    AudioManager::driveItself = true;
    platform::Input::Reset();
}

// A small level on the real settings: the start-up object (so the level script stays), the mission
// holder with its thirty children, and the level script; the service and medals managers made as the
// start-up makes them.
class MissionTest : public ::testing::Test
{
protected:
    MissionTest()
    {
        ResetMissionState();
        world.UseRealContent();
        Data::Initialize(ReadContent("Settings/Globals.txt"), ReadContent("Settings/SharedData.txt"));
        GameData::medalProgression = Data::Globals->At("MedalProgression").d();
        Scripts::Initialize();
        Scripts::medalsManager = std::make_unique<MedalsManager>();
        platform::SceneObject::Create("StartUp");
        platform::SceneObject* holder = platform::SceneObject::Create("Mission");
        for (int i = 1; i <= 30; ++i)
        {
            platform::SceneObject* mission = platform::SceneObject::Create("Mission" + std::to_string(i));
            mission->SetParent(holder);
            platform::SceneObject::Create("Units")->SetParent(mission);
            platform::SceneObject::Create("Misc")->SetParent(mission);
        }
        level = platform::SceneObject::Create("Level")->AddComponent<LevelScript>();
        world.Step();
        MedalsBaseManager::displayAchievement = [this](int aMedal) { banners.push_back(aMedal); };
    }
    ~MissionTest() override { ResetMissionState(); }

    // The mission's settings entry, with these values.
    static void SetMission(int aMission, const std::string& aTarget, int anAmount)
    {
        Dictionary& entry = *Data::Shared->At("Missions").d()->At("Mission" + std::to_string(aMission)).d();
        entry.Set("target", DicEntry(aTarget));
        entry.Set("targetAmount", DicEntry(anAmount));
    }
    // Set up and started, as the game start and the end of the display's intro do it.
    void Play(int aMission)
    {
        GameData::mission = aMission;
        level->StartLevel();
        MissionManager::StartMission();
    }
    static int Medal(int aMedal)
    {
        return GameData::medalProgression->At("Medal" + std::to_string(aMedal)).i();
    }
    int Count(const std::string& aText) const
    {
        int count = 0;
        for (const auto& entry : const_cast<MissionTest*>(this)->world.Log().entries)
            if (entry.line.find(aText) != std::string::npos)
                ++count;
        return count;
    }

    drovik::test::TestWorld world;
    LevelScript* level = nullptr;
    std::vector<int> banners;
};

} // namespace missions_test
