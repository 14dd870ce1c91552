/*
 * Mirrors the game's part of the globals document in typed static fields and runs the last stage
 * of start-up. Init must come before either copy, because both dereference the Globals pointer it
 * sets. The copies work key by key on the dictionary shared with Data, so values written back are
 * visible there at once. Reset restores the defaults and releases the shared objects, after which
 * Init is needed again.
 */
#include "core/GameData.h"

#include "core/Data.h"
#include "core/Languages.h"
#include "core/Options.h"
#include "core/Scripts.h"
#include "missions/MedalsManager.h"
#include "platform/core/Application.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

// Null until Init, and again after Reset.
std::shared_ptr<Dictionary> GameData::Globals;
std::shared_ptr<Dictionary> GameData::medalProgression;
platform::Ref<platform::SceneObject> GameData::currentObjectUnderMouse;

namespace
{
// A negative result means the project has no layer of that name, and the fallback is used; 0 is
// accepted as a real layer. If "Drovik" is unknown, for example, drovikLayer becomes 10.
int LayerOr(const char* aName, int aFallback)
{
    const int layer = platform::LayerMask::NameToLayer(aName);
    return layer >= 0 ? layer : aFallback;
}
} // namespace

void GameData::Init()
{
    // Shares the dictionary instead of copying it. When Data replaces its document, this pointer
    // still refers to the old one until Init runs again.
    Globals = Data::GetGlobals();
    drovikLayer = LayerOr("Drovik", 10);
    enemiesLayer = LayerOr("Enemies", 11);
    projectilesLayer = LayerOr("Projectiles", 12);
    buildingsLayer = LayerOr("Buildings", 13);
    destructiblesLayer = LayerOr("Destructibles", 14);
    vehiclesLayer = LayerOr("Vehicles", 15);
    pickUpsLayer = LayerOr("PickUps", 16);
    mapLayer = LayerOr("Map", 17);
    unitsLayer = LayerOr("Units", 18);
}

// Runs as the last step of Data::CopyFromGlobalsToData. A missing key or wrong type throws and
// leaves the later fields at their previous values.
void GameData::CopyFromGlobalsToGameData()
{
    const Dictionary& g = *Globals;
    cash = g.At("Cash").i();
    invertMouse = g.At("InvertMouse").b();
    mouseSensitivity = g.At("MouseSensitivity").f();
    mission = g.At("Mission").i();
    missionProgress = g.At("MissionProgress").s();
    missionEnds = g.At("MissionEnds").b();
    unlockedMissions = g.At("UnlockedMissions").i();
    loopMissionsAt = g.At("LoopMissionsAt").i();
    skipMissionSelect = g.At("SkipMissionSelect").b();
    // Collected in a local first, so an element that is not a string throws without leaving
    // boughtShopItems half filled.
    std::vector<std::string> items;
    for (const DicEntry& item : *g.At("BoughtShopItems").l())
        items.push_back(item.s());
    boughtShopItems = std::move(items);
    godMode = g.At("GodMode").b();
    cheatText = g.At("CheatText").s();
    highscore = g.At("Highscore").i();
    buildAI = g.At("BuildAI").b();
    AIController = g.At("AIController").b();
    createDestructibles = g.At("CreateDestructibles").b();
    createVehicles = g.At("CreateVehicles").b();
    skipGetReady = g.At("SkipGetReady").b();
}

// The setters do not change an entry's type, so each one here must match the getter used for the
// same key in CopyFromGlobalsToGameData; a mismatched number write would be silently ignored.
void GameData::CopyFromGameDataToGlobals()
{
    Dictionary& g = *Globals;
    g.At("Cash").i(cash);
    g.At("InvertMouse").b(invertMouse);
    g.At("MouseSensitivity").f(mouseSensitivity);
    g.At("Mission").i(mission);
    g.At("MissionProgress").s(missionProgress);
    g.At("MissionEnds").b(missionEnds);
    g.At("UnlockedMissions").i(unlockedMissions);
    g.At("LoopMissionsAt").i(loopMissionsAt);
    g.At("SkipMissionSelect").b(skipMissionSelect);
    // The reference is to the document's own list, so clearing and refilling it updates the
    // document directly.
    DicEntry::List& items = *g.At("BoughtShopItems").l();
    items.clear();
    for (const std::string& item : boughtShopItems)
        items.emplace_back(item);
    g.At("GodMode").b(godMode);
    g.At("CheatText").s(cheatText);
    g.At("Highscore").i(highscore);
    g.At("BuildAI").b(buildAI);
    g.At("AIController").b(AIController);
    g.At("CreateDestructibles").b(createDestructibles);
    g.At("CreateVehicles").b(createVehicles);
    g.At("SkipGetReady").b(skipGetReady);
}

// Needs the documents loaded and the options copied, since it reads Data::platform and a key of
// Data::Globals.
void GameData::Start()
{
    // Either the device or the configured platform is enough, so setting "Android" turns the
    // mobile mode on even when the application does not run on a mobile device.
    mobile = platform::Application::IsMobile() || Data::platform == "iOS" || Data::platform == "Android";
    // Takes the pointer, not a copy, so progress recorded through it ends up in the globals
    // document.
    medalProgression = Data::Globals->At("MedalProgression").d();
    Scripts::medalsManager = std::make_unique<MedalsManager>();
    Options::SetVisuals();
    Languages::Init();
    platform::SceneManager::LoadScene("Loading");
}

// The layer numbers are not reset; they keep their values until the next Init looks them up.
void GameData::Reset()
{
    cash = 0;
    invertMouse = false;
    mouseSensitivity = 1.0f;
    mission = 1;
    missionProgress.clear();
    missionEnds = true;
    unlockedMissions = 1;
    loopMissionsAt = 1;
    skipMissionSelect = false;
    boughtShopItems.clear();
    godMode = false;
    cheatText.clear();
    highscore = 0;
    buildAI = true;
    AIController = true;
    createDestructibles = true;
    createVehicles = true;
    skipGetReady = false;
    // Gives up this reference alone; the dictionary lives on while Data or another holder still
    // has it.
    Globals.reset();
    medalProgression.reset();
    mobile = false;
    currentObjectUnderMouse.Reset();
    skipMenuPanelSequence = false;
    skipToEndGame = false;
}
