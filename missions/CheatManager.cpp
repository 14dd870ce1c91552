#include "missions/CheatManager.h"

#include "characters/Drovik.h"
#include "characters/PlayerArms.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/MissionSelectPanel.h"
#include "missions/LevelScript.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"

using platform::Input;
using platform::KeyCode;
using platform::Log;
using platform::SceneObject;

namespace
{
// More characters than this in one frame are not typing (a paste, a stuck key), so the entry starts over.
constexpr size_t kMaxTypedPerFrame = 15;
} // namespace

void CheatManager::Update()
{
    TypeCheatText();
    if (!Data::cheats)
        return;
    // Table order: the interface key, then the menu keys or the game keys.
    if (Input::GetKeyUp(KeyCode::I))
    {
        Log::Info("[CheatManager] I - Interface toggle");
        if (Scripts::interfaceScript)
            if (auto* canvas = Scripts::interfaceScript->GetSceneObject()->GetComponent<platform::Canvas>())
                canvas->SetEnabled(!canvas->IsEnabled());
    }
    if (GamePanelShown())
        GameKeys();
    else
        MenuKeys();
}

void CheatManager::TypeCheatText()
{
    if (Data::scene != "Menu" || !Input::AnyKey())
        return;
    const std::string& typed = Input::InputString();
    for (char c : typed)
    {
        if (c == '\n' || c == '\r')
        {
            if (pCheatText == GameData::cheatText)
                EnableCheats();
            pCheatText.clear();
        }
        // An entry longer than the cheat text can no longer match, so it stops growing there.
        else if (pCheatText.size() <= GameData::cheatText.size())
            pCheatText += c;
    }
    if (typed.size() >= kMaxTypedPerFrame)
        pCheatText.clear();
}

void CheatManager::EnableCheats()
{
    Data::cheats = true;
    if (GameData::cheatText.find('m') != std::string::npos)
    {
        Data::muteAllSound = false;
        Data::sfx = true;
        Data::music = true;
        if (Scripts::audioManager)
        {
            Scripts::audioManager->MuteSFX(false);
            Scripts::audioManager->MuteMusic(false);
        }
    }
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX("Interface/StopDrovikTime");
    Log::Info("[CheatManager] Cheats ENABLED!");
}

bool CheatManager::GamePanelShown()
{
    // With the interface present its heads-up display decides; without it, the display counts as shown
    // from the level's start (the level script accepts input).
    if (Scripts::interfaceScript)
        return InterfaceScript::Shown(Scripts::interfaceScript->gamePanel);
    return Scripts::levelScript && Scripts::levelScript->acceptUserInput && Data::scene == "Level";
}

void CheatManager::MenuKeys()
{
    if (Input::GetKeyUp(KeyCode::T))
    {
        Log::Info("[Cheats] T - Nearly get all medals");
        if (Scripts::medalsManager)
            Scripts::medalsManager->CheatNearlyGetAllMedals();
        // A shown medals overview restarts its sequence here once the interface exists.
    }
    if (Input::GetKeyUp(KeyCode::U))
    {
        Log::Info("[Cheats] U - Unlock 30 missions");
        GameData::unlockedMissions = 30;
        if (Scripts::interfaceScript && InterfaceScript::Shown(Scripts::interfaceScript->missionSelectPanel))
            if (auto* panel =
                    Scripts::interfaceScript->missionSelectPanel->GetComponent<MissionSelectPanel>())
                panel->ReBuildMissions();
    }
    if (Input::GetKeyUp(KeyCode::C))
    {
        Log::Info("[Cheats] C - Give 100000 cash");
        GameData::cash += 100000;
        // A shown shop rebuilds its tiles (BuildShopItems) here once the interface exists.
    }
}

void CheatManager::GameKeys()
{
    if (Input::GetKeyUp(KeyCode::G))
    {
        Log::Info("[CheatManager] G - Godmode toggle");
        GameData::godMode = !GameData::godMode;
        if (Drovik* player = Scripts::drovik.Get())
            player->characterData.godMode = GameData::godMode;
    }
    if (Input::GetKeyUp(KeyCode::K))
    {
        Log::Info("[CheatManager] K - Killed it! Victory!");
        MissionManager::CompleteMission();
    }
    if (Input::GetKeyUp(KeyCode::L))
    {
        Log::Info("[CheatManager] L - Lose mission");
        MissionManager::FailMission();
    }
    if (Input::GetKeyUp(KeyCode::R))
    {
        Log::Info("[CheatManager] R - Double rate of fire");
        // The weapon in hand only; the guns in the other slots keep their rate.
        if (Drovik* player = Scripts::drovik.Get(); player != nullptr && player->weapon != nullptr)
            player->weapon->DoubleRateOfFire();
    }
    if (Input::GetKeyUp(KeyCode::O))
    {
        Log::Info("[CheatManager] O - Oh my! Where is the Drovik?");
        if (Drovik* player = Scripts::drovik.Get())
            TogglePlayerBody(player->GetSceneObject());
    }
    if (Input::GetKeyUp(KeyCode::Keypad0))
        DropPickUp("HealthBig");
    if (Input::GetKeyUp(KeyCode::KeypadPeriod))
        DropPickUp("Explosive");
    if (Input::GetKeyUp(KeyCode::KeypadEnter))
        DropPickUp("Weapon");
    if (Input::GetKeyUp(KeyCode::KeypadPlus))
        DropPickUp("Gadget");
    if (Input::GetKeyUp(KeyCode::KeypadMinus))
        DropPickUp("CashBriefcase");
    if (Input::GetKeyUp(KeyCode::KeypadMultiply))
    {
        // The heads-up display receives the pick-up "Score" with value 10000 here once it exists.
    }
    if (Input::GetKeyUp(KeyCode::KeypadDivide) && MissionManager::missionData)
        MissionManager::missionData->time -= 10000;
    static const KeyCode kDigits[] = {KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3,
                                      KeyCode::Keypad4, KeyCode::Keypad5, KeyCode::Keypad6,
                                      KeyCode::Keypad7, KeyCode::Keypad8, KeyCode::Keypad9};
    static const char* kDrops[] = {"CashSmall", "CashMedium", "CashBig", "Silver",       "Gold",
                                   "Ruby",      "Diamond",    "ColdOne", "HiddenPackage"};
    for (int i = 0; i < 9; ++i)
        if (Input::GetKeyUp(kDigits[i]))
            DropPickUp(kDrops[i]);
}

void CheatManager::TogglePlayerBody(SceneObject* aPlayer)
{
    if (aPlayer == nullptr)
        return;
    if (SceneObject* body = GenericFunctionsScript::FindChildSimple(aPlayer, "Drovik"))
    {
        platform::Renderer* mesh = body->GetComponentInChildren<platform::SkinnedMeshRenderer>(true);
        // Stand-in models draw the body with a plain mesh renderer.
        if (mesh == nullptr)
            mesh = body->GetComponent<platform::Renderer>();
        if (mesh != nullptr)
            mesh->SetEnabled(!mesh->IsEnabled());
    }
    if (SceneObject* skeleton = GenericFunctionsScript::FindChildSimple(aPlayer, "Drovik Bip"))
        skeleton->SetActive(!skeleton->ActiveSelf());
}

platform::Vector3 CheatManager::DropPoint()
{
    const Drovik* player = Scripts::drovik.Get();
    if (player == nullptr || player->IsDead())
        return platform::Vector3::zero;
    const platform::Transform* transform = player->GetTransform();
    return transform->GetPosition() + transform->Forward() * 5.0f;
}

void CheatManager::DropPickUp(const std::string& aKind)
{
    // Made falling at the point, it drops onto the ground below.
    PickUpManager::AddPickUp(aKind, DropPoint(), true);
}
