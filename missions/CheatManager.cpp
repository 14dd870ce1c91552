/*
 * Turns key releases into changes of the game's global state, once typing has switched cheats on.
 * Each update first collects typed characters, then, with cheats on, handles the interface key and
 * after it either the game keys or the menu keys, depending on whether the heads-up display is
 * shown. The actions write to GameData, the mission, the player or the pick-ups directly, and the
 * objects reached through Scripts are tested first, as they may be absent. The list of stale keys
 * links the two halves: typing fills it and KeyUp uses it up.
 */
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
#include "interface/ShopPanel.h"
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

#include <algorithm>

using platform::Input;
using platform::KeyCode;
using platform::Log;
using platform::SceneObject;

namespace
{
// More characters than this in one frame are not typing (a paste, a stuck key), so the entry starts over.
constexpr size_t kMaxTypedPerFrame = 15;
// Every key a cheat acts on.
constexpr KeyCode kCheatKeys[] = {KeyCode::C,
                                  KeyCode::G,
                                  KeyCode::I,
                                  KeyCode::K,
                                  KeyCode::L,
                                  KeyCode::O,
                                  KeyCode::R,
                                  KeyCode::T,
                                  KeyCode::U,
                                  KeyCode::Keypad0,
                                  KeyCode::KeypadDivide,
                                  KeyCode::KeypadEnter,
                                  KeyCode::KeypadMinus,
                                  KeyCode::KeypadMultiply,
                                  KeyCode::KeypadPeriod,
                                  KeyCode::KeypadPlus};
} // namespace

void CheatManager::Update()
{
    // Typing comes first, so an Enter that switches cheats on has already filled pStale when the
    // keys are queried later in the same update.
    TypeCheatText();
    if (!Data::cheats)
        return;
    // Table order: the interface key, then the menu keys or the game keys.
    if (KeyUp(KeyCode::I))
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

// A stale mark swallows one release and is then gone, so the next press and release of that key
// counts. Query a key at most once per update: after the mark is erased, a second query in the
// same frame would return true for the very release that was just swallowed.
bool CheatManager::KeyUp(KeyCode aKey)
{
    if (!Input::GetKeyUp(aKey))
        return false;
    const auto stale = std::find(pStale.begin(), pStale.end(), aKey);
    if (stale == pStale.end())
        return true;
    pStale.erase(stale);
    return false;
}

void CheatManager::TypeCheatText()
{
    // Characters count only in the "Menu" scene. An unfinished entry is not cleared on leaving it,
    // so it is still there when that scene comes back.
    if (Data::scene != "Menu" || !Input::AnyKey())
        return;
    const std::string& typed = Input::InputString();
    for (char c : typed)
    {
        // Either line-end character closes the entry. The comparison is exact, including upper and
        // lower case, and the entry is cleared whether it matched or not.
        if (c == '\n' || c == '\r')
        {
            if (pCheatText == GameData::cheatText)
            {
                EnableCheats();
                // The cheat text's own letters are still coming up; those releases are typing, not cheats.
                pStale.clear();
                // GetKey finds the keys still held, and GetKeyUp those released in this very
                // frame, which Update would otherwise act on straight after this method returns.
                for (KeyCode key : kCheatKeys)
                    if (Input::GetKey(key) || Input::GetKeyUp(key))
                        pStale.push_back(key);
            }
            pCheatText.clear();
        }
        // An entry longer than the cheat text can no longer match, so it stops growing there.
        else if (pCheatText.size() <= GameData::cheatText.size())
            pCheatText += c;
    }
    // Runs after the loop, so an Enter within the burst has already been compared, and only what
    // is left over is dropped. 14 characters in a frame are kept, 15 are not.
    if (typed.size() >= kMaxTypedPerFrame)
        pCheatText.clear();
}

// Works without an instance and so leaves pStale alone; TypeCheatText fills that list itself after
// the call.
void CheatManager::EnableCheats()
{
    Data::cheats = true;
    // A cheat text containing a lower-case m also brings the sound back. The flags are set even
    // without an audio manager, which is told separately if it exists.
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
    // Comes after the unmuting above, so that the confirmation sound is not started while effects
    // are still muted.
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

// The stored value changes before the panel is rebuilt, because a rebuild done first would still
// show the old state. A hidden panel is left alone.
void CheatManager::MenuKeys()
{
    if (KeyUp(KeyCode::T))
    {
        Log::Info("[Cheats] T - Nearly get all medals");
        if (Scripts::medalsManager)
            Scripts::medalsManager->CheatNearlyGetAllMedals();
        // A shown medals overview restarts its sequence here once the interface exists.
    }
    if (KeyUp(KeyCode::U))
    {
        Log::Info("[Cheats] U - Unlock 30 missions");
        // Sets the count outright, whatever it was before, while the cash below is added: 2500
        // becomes 102500, and another release adds the same again.
        GameData::unlockedMissions = 30;
        if (Scripts::interfaceScript && InterfaceScript::Shown(Scripts::interfaceScript->missionSelectPanel))
            if (auto* panel =
                    Scripts::interfaceScript->missionSelectPanel->GetComponent<MissionSelectPanel>())
                panel->ReBuildMissions();
    }
    if (KeyUp(KeyCode::C))
    {
        Log::Info("[Cheats] C - Give 100000 cash");
        GameData::cash += 100000;
        if (Scripts::interfaceScript && InterfaceScript::Shown(Scripts::interfaceScript->shopPanel))
            if (auto* panel = Scripts::interfaceScript->shopPanel->GetComponent<ShopPanel>())
                panel->BuildShopItems();
    }
}

// The checks are independent of one another, so several keys released in the same frame all take
// effect, in the order written here.
void CheatManager::GameKeys()
{
    if (KeyUp(KeyCode::G))
    {
        Log::Info("[CheatManager] G - Godmode toggle");
        GameData::godMode = !GameData::godMode;
        // The player receives a copy of the new global flag rather than having his own flipped, so
        // the two agree afterwards even if they differed before. Without a player only the global
        // flag changes.
        if (Drovik* player = Scripts::drovik.Get())
            player->characterData.godMode = GameData::godMode;
    }
    if (KeyUp(KeyCode::K))
    {
        Log::Info("[CheatManager] K - Killed it! Victory!");
        MissionManager::CompleteMission();
    }
    if (KeyUp(KeyCode::L))
    {
        Log::Info("[CheatManager] L - Lose mission");
        MissionManager::FailMission();
    }
    if (KeyUp(KeyCode::R))
    {
        Log::Info("[CheatManager] R - Double rate of fire");
        // The weapon in hand only; the guns in the other slots keep their rate.
        if (Drovik* player = Scripts::drovik.Get(); player != nullptr && player->weapon != nullptr)
            player->weapon->DoubleRateOfFire();
    }
    if (KeyUp(KeyCode::O))
    {
        Log::Info("[CheatManager] O - Oh my! Where is the Drovik?");
        if (Drovik* player = Scripts::drovik.Get())
            TogglePlayerBody(player->GetSceneObject());
    }
    if (KeyUp(KeyCode::Keypad0))
        DropPickUp("HealthBig");
    if (KeyUp(KeyCode::KeypadPeriod))
        DropPickUp("Explosive");
    if (KeyUp(KeyCode::KeypadEnter))
        DropPickUp("Weapon");
    if (KeyUp(KeyCode::KeypadPlus))
        DropPickUp("Gadget");
    if (KeyUp(KeyCode::KeypadMinus))
        DropPickUp("CashBriefcase");
    if (KeyUp(KeyCode::KeypadMultiply))
    {
        // The heads-up display receives the pick-up "Score" with value 10000 here once it exists.
    }
    // KeyUp is asked first, so a stale mark on this key is used up even when no mission data
    // exists.
    if (KeyUp(KeyCode::KeypadDivide) && MissionManager::missionData)
        MissionManager::missionData->time -= 10000;
    static const KeyCode kDigits[] = {KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3,
                                      KeyCode::Keypad4, KeyCode::Keypad5, KeyCode::Keypad6,
                                      KeyCode::Keypad7, KeyCode::Keypad8, KeyCode::Keypad9};
    // Paired with kDigits by position: Keypad1 drops "CashSmall", Keypad5 "Gold" and Keypad9
    // "HiddenPackage". A new entry has to go into both arrays at the same place, and the loop's 9
    // has to grow with them.
    static const char* kDrops[] = {"CashSmall", "CashMedium", "CashBig", "Silver",       "Gold",
                                   "Ruby",      "Diamond",    "ColdOne", "HiddenPackage"};
    for (int i = 0; i < 9; ++i)
        if (Input::GetKeyUp(kDigits[i]))
            DropPickUp(kDrops[i]);
}

// Mesh and skeleton are each flipped from their own current state, so they change together only if
// they started alike. A child that is not found is skipped and the other is still toggled.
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
        // Only the renderer is switched here, so the body object stays active; the skeleton below
        // is switched as a whole object.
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
    // A player at (10, 0, 20) with a forward direction of (0, 0, 1) gives (10, 0, 25).
    return transform->GetPosition() + transform->Forward() * 5.0f;
}

// The kind is passed on unchanged, so the strings used in GameKeys have to be ones AddPickUp
// knows.
void CheatManager::DropPickUp(const std::string& aKind)
{
    // Made falling at the point, it drops onto the ground below.
    PickUpManager::AddPickUp(aKind, DropPoint(), true);
}
