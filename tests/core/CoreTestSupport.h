/*
 * Gives the core tests a clean start, a throwaway content folder and a ready-made globals text.
 * The game keeps its state in statics that outlive a test, so the CoreTest fixture resets them
 * both before and after each test body, while its own engine world exists. TempContent owns a
 * folder on disk for as long as the object lives, and tests write files into it by relative path.
 * GlobalsText builds a settings document as plain text, which a test can adjust key by key.
 */
#pragma once

#include "camera/CameraManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/StartUpCode.h"
#include "core/XLocalization.h"
#include "tests/support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace core_test
{

// The game's static state back to a fresh run.
inline void ResetGameState()
{
    Scripts::Reset();
    PoolManager::Reset();
    // The holder, the visualizer and the debug flag are put back one by one, next to
    // PoolManager::Reset.
    PoolManager::poolHolder.Reset();
    PoolManager::poolVisualizer.Reset();
    PoolManager::debug = false;
    CameraManager::Reset();
    XLocalization::Reset();
    GameData::Reset();
    Data::Reset();
    StartUpCode::ResetRun();
}

// A fresh engine and a fresh game state for each test.
class CoreTest : public ::testing::Test
{
protected:
    // The world member is built before this body runs and destroyed after the destructor's body,
    // so both resets happen with a live engine.
    CoreTest() { ResetGameState(); }
    ~CoreTest() override { ResetGameState(); }

    // Index of the first log line containing aText at or after aFrom; -1 when there is none.
    int LogIndex(const std::string& aText, int aFrom = 0)
    {
        // To check the order of two messages, pass the index of the first as aFrom when looking
        // for the second. A start past the end gives -1; aFrom must not be negative, since it is
        // cast to size_t.
        const auto& entries = world.Log().entries;
        for (int i = aFrom; i < static_cast<int>(entries.size()); ++i)
            if (entries[static_cast<size_t>(i)].line.find(aText) != std::string::npos)
                return i;
        return -1;
    }

    drovik::test::TestWorld world;
};

// A content folder written by the test, removed afterwards.
class TempContent
{
public:
    TempContent()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "drovik-core-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        pFolder = pattern;
    }
    ~TempContent()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(pFolder, error);
    }
    // Each object removes its folder when it dies, so a copy would delete the files under the
    // other one.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Creates missing parent folders and replaces an earlier file of the same name. Binary mode
    // keeps line ends such as \r\n as given, and the temporary stream closes at the end of the
    // statement, so the text is on disk on return.
    void Write(const std::string& aRelativePath, const std::string& aText) const
    {
        const std::filesystem::path file = pFolder / aRelativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << aText;
    }
    std::string Folder() const { return pFolder.string(); }

private:
    std::filesystem::path pFolder;
};

// A complete globals document; anOverrides replace the value text of a key (an empty text removes the
// line).
inline std::string GlobalsText(const std::map<std::string, std::string>& anOverrides = {})
{
    // A vector rather than a map, so the lines come out in this order.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"Scene", "Menu"},
        {"VersionNumber", "1.0.0"},
        {"LoadUserData", "true"},
        {"SFX", "true"},
        {"Music", "true"},
        {"SFXVolume", "1.0"},
        {"MusicVolume", "0.8"},
        {"Quality", "Simple"},
        {"FullScreenWidth", "1280"},
        {"FullScreenHeight", "720"},
        {"TargetFrameRate", "60"},
        {"ClickLinks", "true"},
        {"Branding", "None"},
        {"Language", "English"},
        {"Platform", "PC"},
        {"Preloader", "true"},
        {"Splash", "false"},
        {"Debug", "false"},
        {"Cheats", "false"},
        {"Cash", "0"},
        {"InvertMouse", "false"},
        {"MouseSensitivity", "1.0"},
        {"Mission", "1"},
        {"MissionProgress", "Dynamic"},
        {"MissionEnds", "true"},
        {"UnlockedMissions", "1"},
        {"LoopMissionsAt", "30"},
        {"SkipMissionSelect", "false"},
        {"BoughtShopItems", "[]"},
        {"GodMode", "false"},
        {"CheatText", "letmein"},
        {"Highscore", "0"},
        {"BuildAI", "true"},
        {"AIController", "true"},
        {"CreateDestructibles", "true"},
        {"CreateVehicles", "true"},
        {"SkipGetReady", "false"},
        {"MedalProgression", "[#Medal1:0, #Medal2:0]"},
        {"SaveList", "[VersionNumber, SFX, Music, MusicVolume, Cash, MouseSensitivity, BoughtShopItems, "
                     "MedalProgression]"},
    };
    std::string text;
    for (const auto& [key, value] : lines)
    {
        // Only keys from the list above are looked up, so an override for another key has no
        // effect. For example {"Cash", "500"} gives the line "Cash 500", and {"Music", ""} leaves
        // the Music line out.
        auto it = anOverrides.find(key);
        const std::string& chosen = it != anOverrides.end() ? it->second : value;
        if (!chosen.empty())
            text += key + " " + chosen + "\n";
    }
    return text;
}

} // namespace core_test
