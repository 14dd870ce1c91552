/*
 * Takes a mission from set-up to its stored result, with the current record, the stored records
 * and the target counts held in static members. SetupMission binds a fresh record, merges earlier
 * results into it and builds the world; StartMission then opens input and sets missionInProgress.
 * While that flag is set, ProcessTarget counts reported names and calls CompleteMission when the
 * goal is met. Completing, failing and aborting share one order: close input, clear the flag,
 * store the record, save, reset the spawners and vehicles. Progress is saved as JSON text with its
 * commas turned into dots, which LoadMissionProgress turns back.
 */
#include "missions/MissionManager.h"

#include "camera/CameraManager.h"
#include "characters/CharacterManager.h"
#include "characters/Drovik.h"
#include "characters/Gadget.h"
#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameErrors.h"
#include "core/GenericFunctionsScript.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/CursorManager.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "missions/MedalsManager.h"
#include "missions/Mission.h"
#include "missions/PickUpManager.h"
#include "missions/ShopItemManager.h"
#include "missions/SpawnerManager.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "vehicles/DestructibleManager.h"
#include "vehicles/VehicleManager.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ExplosionManager.h"
#include "weapons/ImpactManager.h"
#include "weapons/ProjectileManager.h"
#include "weapons/WeaponManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

using platform::Log;
using platform::SceneObject;

platform::Ref<SceneObject> MissionManager::missionHolder;
platform::Ref<Mission> MissionManager::missionScript;
std::shared_ptr<MissionData> MissionManager::missionData;
std::vector<std::shared_ptr<MissionData>> MissionManager::missionProgress;
// Reports counted per exact name since the last set-up. Category targets are summed from these
// counts, so names are never merged here.
std::map<std::string, int> MissionManager::targetProgress;

namespace
{
// The exact names that advance a mission whose target is "Enemy". A new enemy type has to be added
// here, or its reports are counted under its own name without bringing such a mission closer to
// its end.
const std::vector<std::string> kEnemyTargets = {"EnemySuit", "EnemySwat", "EnemySoldier", "EnemyArmored",
                                                "EnemyKatie"};
const std::vector<std::string> kTrafficTargets = {
    "TrafficBus",       "TrafficSchoolBus", "TrafficSedan",        "TrafficDeliveryTruck",
    "TrafficHatchback", "TrafficVan",       "TrafficPolice",       "TrafficTaxi",
    "TrafficSportsCar", "TrafficTruck",     "TrafficTruckTrailer", "TrafficTruckGasTrailer"};
const std::vector<std::string> kUnitTargets = {
    "Apache",      "ArmyTruck",     "ArmyTruckCloth", "F22",  "Helicopter", "Hind", "Limousine",
    "MammothTank", "MissileTurret", "SwatVan",        "Tank", "Turret",     "Van"};

// Null means that the target is no category but one exact reported name, and ProcessTarget then
// compares names directly.
const std::vector<std::string>* Category(const std::string& aTarget)
{
    if (aTarget == "Enemy")
        return &kEnemyTargets;
    if (aTarget == "Traffic")
        return &kTrafficTargets;
    if (aTarget == "Unit")
        return &kUnitTargets;
    return nullptr;
}

bool Contains(const std::string& aText, const char* aPart)
{
    return aText.find(aPart) != std::string::npos;
}

// A fresh record bound from the mission's "Missions" entry; a missing entry raises the settings error.
std::shared_ptr<MissionData> BindMission(const std::string& aKey)
{
    auto record = std::make_shared<MissionData>();
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Missions").d()->At(aKey).d(), *record);
    return record;
}

// Looks at top-level objects only, and passes over one already marked for destruction so that a
// dying object of the same name is not picked up. Returns null when there is none.
SceneObject* FindRoot(const std::string& aName)
{
    for (const auto& root : platform::WorldRoots())
        if (root->name == aName && !root->IsPendingDestroy())
            return root.get();
    return nullptr;
}

bool ReadInt(const nlohmann::ordered_json& aValue, int& anOut)
{
    if (!aValue.is_number_integer())
        return false;
    // Unsigned values are checked in their own type first. Read as a signed number,
    // 18446744073709551615 would turn into -1 and pass the range check below.
    if (aValue.is_number_unsigned())
    {
        const auto v = aValue.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return false;
        anOut = static_cast<int>(v);
        return true;
    }
    const auto v = aValue.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    anOut = static_cast<int>(v);
    return true;
}

// The records of a progress text, or the reason it cannot be read.
bool ParseProgress(const std::string& aText, std::vector<std::shared_ptr<MissionData>>& aRecords,
                   std::string& aProblem)
{
    std::string text = aText;
    // Undoes the swap made by MissionProgressText. This is lossless because a record holds only
    // whole numbers and booleans, and its keys contain neither dots nor commas.
    std::replace(text.begin(), text.end(), '.', ',');
    // A good text nests two deep; refusing deeper ones keeps a damaged save from exhausting the stack.
    if (platform::DeepNestingLine(text, 2) != 0)
    {
        aProblem = "the text nests deeper than mission records do";
        return false;
    }
    // With exceptions switched off, bad text comes back as a discarded value, so it becomes a
    // reported problem instead of a throw.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded())
    {
        aProblem = "the text is not valid JSON";
        return false;
    }
    if (!json.is_object())
    {
        aProblem = "the text is not a JSON object";
        return false;
    }
    const DicEntry* missions = Data::Shared ? Data::Shared->Find("Missions") : nullptr;
    if (missions == nullptr || missions->type != DicEntry::EntryType::DICT)
    {
        aProblem = "the shared settings have no Missions section";
        return false;
    }
    for (const auto& [key, value] : json.items())
    {
        const DicEntry* entry = missions->d()->Find(key);
        int number = 0;
        // Skips the seven letters of "Mission". The minimum keeps the pointer inside a shorter
        // key, because the prefix is tested only afterwards. "Mission12" gives 12, while
        // "Mission12x" is refused since parsing stops before the end of the key.
        const char* digits = key.data() + std::min<size_t>(7, key.size());
        const auto parsed = std::from_chars(digits, key.data() + key.size(), number);
        if (key.rfind("Mission", 0) != 0 || entry == nullptr || entry->type != DicEntry::EntryType::DICT ||
            parsed.ec != std::errc() || parsed.ptr != key.data() + key.size())
        {
            aProblem = "\"" + key + "\" has no Missions entry";
            return false;
        }
        // Each field must be known to exist before it is read below: indexing a constant JSON
        // object with a missing key is undefined behaviour.
        const char* fields[] = {"completed", "totalTime", "totalScore", "hiddenPackage"};
        for (const char* field : fields)
            if (!value.is_object() || !value.contains(field))
            {
                aProblem = "\"" + key + "\" has no " + field;
                return false;
            }
        auto record = BindMission(key);
        record->mission = number;
        record->targetsLeft = 0;
        if (!value["completed"].is_boolean() || !value["hiddenPackage"].is_boolean() ||
            !ReadInt(value["totalTime"], record->totalTime) ||
            !ReadInt(value["totalScore"], record->totalScore))
        {
            aProblem = "\"" + key + "\" holds a value of the wrong type";
            return false;
        }
        record->completed = value["completed"].get<bool>();
        record->hiddenPackage = value["hiddenPackage"].get<bool>();
        aRecords.push_back(std::move(record));
    }
    return true;
}
} // namespace

// The order of the steps matters. The record must exist before the timer script receives it and
// before BuildUser reads its spawn location, and the holder must be set before BuildMissionContent
// looks up the mission's children. The mission stays stopped until StartMission.
void MissionManager::SetupMission(int aMission)
{
    const std::string number = std::to_string(aMission);
    Log::Info("[MissionManager] SetupMission(" + number + ")");

    missionData = BindMission("Mission" + number);
    missionData->mission = aMission;
    missionData->targetsLeft = missionData->targetAmount;
    if (GameData::mobile)
        missionData->targetTime *= 2;

    SceneObject* holder = FindRoot("Mission");
    // A holder created here has no mission children, so BuildMissionContent will then throw for
    // the missing "Misc".
    if (holder == nullptr)
        holder = SceneObject::Create("Mission");
    missionHolder = holder;
    // One timer per holder: a second set-up in the same scene must not leave an old timer running.
    Mission* script = holder->GetComponent<Mission>();
    if (script == nullptr)
        script = holder->AddComponent<Mission>();
    // The timer and the manager share one record, so a reused script must be handed the new one or
    // it would go on timing the previous run.
    script->missionData = missionData;
    script->missionProgress = &missionProgress;
    missionScript = script;

    const std::string childName = "Mission" + number;
    // The whole name is compared, so setting up mission 1 does not also switch on "Mission10".
    for (const auto& child : holder->Children())
        child->SetActive(child->name == childName);

    // Earlier best results are copied into the fresh record so that CompleteMission can compare
    // this run with them. The run's own time and score are not taken over.
    if (const std::shared_ptr<MissionData> stored = GetMissionByID(aMission))
    {
        missionData->completed = stored->completed;
        missionData->totalTime = stored->totalTime;
        missionData->totalScore = stored->totalScore;
        missionData->hiddenPackage = stored->hiddenPackage;
        if (stored->hiddenPackage)
        {
            if (SceneObject* package = platform::FindObject("HiddenPackage"))
                platform::DestroyImmediate(package);
            if (SceneObject* pickUp = platform::FindObject("PickUpHiddenPackage_Prefab"))
                platform::Destroy(pickUp);
        }
    }

    // Counts left from an earlier mission would otherwise bring this one to its target too soon.
    targetProgress.clear();
    missionInProgress = false;

    InitializeManagers();
    BuildUser();
    ShopItemManager::InitializeShopItems();
    BuildMissionContent(aMission);
}

void MissionManager::InitializeManagers()
{
    Log::Info("[MissionManager] InitalizeManagers()");
    // The world managers start in this fixed order; each one of a later part of the game joins here, in
    // its place, as it arrives.
    PoolManager::Initialize();
    CharacterManager::Initialize();
    VehicleManager::Initialize();
    ProjectileManager::Initialize();
    PickUpManager::Initialize();
    SpawnerManager::Initialize();
    ImpactManager::Initialize();
    ExplosionManager::Initialize();
    DestructibleManager::Initialize();
    AreaDamageManager::Initialize();
    WeaponManager::Initialize();
}

void MissionManager::BuildUser()
{
    Log::Info("[MissionManager] BuildUser() at location:" + missionData->spawnLocation);
    SceneObject* spawn = platform::FindObject("DrovikSpawn");
    if (spawn == nullptr)
        spawn = platform::FindObject("DrovikSpawnDefault");
    CharacterManager::AddCharacter("Drovik", CharacterManager::CONTROLLER::User, spawn);
    // The camera follows the player just built (or the set's own target when there is none).
    const Drovik* player = Scripts::drovik.Get();
    CameraManager::UpdateSettings("Drovik", player != nullptr ? player->GetSceneObject() : nullptr);
}

// Returns null if the holder, the mission or the child is missing, and leaves it to the caller to
// decide whether that matters: "Misc" and "Units" are required, "Traffic" is optional.
SceneObject* MissionManager::MissionChild(int aMission, const std::string& aChild)
{
    SceneObject* holder = missionHolder.Get();
    SceneObject* mission =
        holder != nullptr ? holder->FindChild("Mission" + std::to_string(aMission)) : nullptr;
    return mission != nullptr ? mission->FindChild(aChild) : nullptr;
}

void MissionManager::BuildMissionContent(int aMission)
{
    // The flag belongs to the record, so calling this again for the same record does not register
    // the shared scenery twice.
    if (!missionData->mainContentBuilt)
    {
        // The road meshes ("Street...") stay scenery unless they have an entry of their own.
        DestructibleManager::AddDestructiblesFromChildren(FindRoot("Street"), "Dynamic", "Street");
        DestructibleManager::AddDestructiblesFromChildren(FindRoot("Buildings"), "Building", "None",
                                                          "DestructibleBuilding");
        DestructibleManager::AddDestructiblesFromChildren(FindRoot("Misc"), "Dynamic", "None", "Destructible",
                                                          true);
        VehicleManager::AddVehiclesFromChildren(FindRoot("PlayerUnitsMain"),
                                                VehicleManager::CONTROLLER::Empty);
        if (SceneObject* playerUnits = FindRoot("PlayerUnits"))
            VehicleManager::AddVehiclesFromChildren(playerUnits, VehicleManager::CONTROLLER::Empty);
        missionData->mainContentBuilt = true;
    }
    const std::string mission = "Mission" + std::to_string(aMission);
    // The mission's own content: without "Misc" and "Units" the mission cannot be played.
    if (MissionChild(aMission, "Misc") == nullptr)
        throw GameError("[MissionManager] " + mission + " has no child Misc");
    if (MissionChild(aMission, "Units") == nullptr)
        throw GameError("[MissionManager] " + mission + " has no child Units");
    Log::Info("[MissionManager] SetupDestructibles()");
    DestructibleManager::AddDestructiblesFromChildren(MissionChild(aMission, "Misc"), "Dynamic", "None",
                                                      "Destructible", true);
    Log::Info("[MissionManager] SetupUnits()");
    VehicleManager::AddVehiclesFromChildren(MissionChild(aMission, "Units"),
                                            GameData::AIController ? VehicleManager::CONTROLLER::AI
                                                                   : VehicleManager::CONTROLLER::Empty);
    Log::Info("[MissionManager] SetupTraffic()");
    if (SceneObject* traffic = MissionChild(aMission, "Traffic"))
        VehicleManager::AddVehiclesFromChildren(traffic, VehicleManager::CONTROLLER::Empty);
}

// Needs a finished SetupMission. Setting missionInProgress is what lets Mission::Update count time
// and ProcessTarget accept reports.
void MissionManager::StartMission()
{
    Log::Info("[MissionManager] StartMission()");
    MissionInput(true);
    missionInProgress = true;
}

// One switch for player, camera, enemies, vehicles, spawners and pausing, so that they start and
// stop together. The cursor gets the opposite state. A missing player is skipped and the rest is
// still switched.
void MissionManager::MissionInput(bool aState)
{
    if (Drovik* player = Scripts::drovik.Get())
        player->AllowInput(aState);
    CameraManager::AllowInput(aState);
    CharacterManager::AllowInputEnemies(aState);
    VehicleManager::SetVehiclesActive(aState);
    SpawnerManager::SetSpawnersActive(aState);
    CursorManager::SetCursor(!aState);
    Data::pausingAllowed = aState;
}

void MissionManager::UpdateMedal(int aMedal)
{
    if (Scripts::medalsManager)
        Scripts::medalsManager->UpdateMedal(aMedal, 1);
}

void MissionManager::ProcessTarget(const std::string& aName, int aScore)
{
    if (!missionInProgress)
        return;
    // Every report during a mission adds to the score, whether or not the name belongs to the
    // target.
    missionData->score += aScore;
    GamePanel* display = Scripts::interfaceScript ? Scripts::interfaceScript->gamePanelScript.Get() : nullptr;
    if (display != nullptr)
        display->PickUp("Score", aScore);

    if (Contains(aName, "Enemy"))
    {
        if (GadgetManager::GadgetOwned("CashForKills"))
            GameData::cash += aScore;
        if (display != nullptr)
            display->AddKillStreakKill();
        UpdateMedal(MedalsManager::THEBUTCHER);
    }
    if (Contains(aName, "Building"))
        UpdateMedal(MedalsManager::DESTROYEROFWORLDS);
    // Compared exactly, unlike the substring tests around it, so a "MammothTank" does not count
    // towards this medal.
    if (aName == "Tank")
        UpdateMedal(MedalsManager::TANKBUSTER);
    if (Contains(aName, "RedBarrel"))
        UpdateMedal(MedalsManager::REDBARRELRAGE);

    ++targetProgress[aName];

    int count = 0;
    const std::string& target = missionData->target;
    if (const std::vector<std::string>* names = Category(target))
    {
        // Sums the whole category: 3 "EnemySuit" and 2 "EnemySwat" make 5, which completes an
        // "Enemy" mission with a targetAmount of 5. The record's targetsLeft is only lowered for
        // display and does not decide the end.
        for (const std::string& name : *names)
            if (auto it = targetProgress.find(name); it != targetProgress.end())
                count += it->second;
        if (std::find(names->begin(), names->end(), aName) != names->end())
            --missionData->targetsLeft;
    }
    else
    {
        if (aName == target)
            --missionData->targetsLeft;
        auto it = targetProgress.find(target);
        if (it == targetProgress.end())
            return;
        count = it->second;
    }
    // Equality is enough because a report raises the count by at most one, so the amount cannot be
    // jumped over. After completion missionInProgress is false and later reports return at the
    // top.
    if (count == missionData->targetAmount)
        CompleteMission();
}

void MissionManager::CompleteMission()
{
    // With GameData::missionEnds off the mission simply keeps running; FailMission and
    // AbortMission have the same guard. Testing missionInProgress keeps a mission from being ended
    // twice.
    if (!missionInProgress || !GameData::missionEnds)
        return;
    Log::Info("[MissionManager] CompleteMission()");
    MissionInput(false);
    missionInProgress = false;
    missionData->completed = true;
    // Zero stands for "no time yet" and must not reach the minimum, where it would always win. A
    // first run of 61000 is stored as it is, a later 58000 replaces it, and 70000 after that
    // changes nothing.
    missionData->totalTime =
        missionData->totalTime == 0 ? missionData->time : std::min(missionData->totalTime, missionData->time);
    missionData->totalScore = std::max(missionData->score, missionData->totalScore);
    // Advances before the save, so GameData already holds the next mission and the unlock count
    // when UserData::Save runs. The record is stored under its own mission number and is not
    // affected by the step.
    NextMission();
    StoreMissionProgress(missionData);
    SaveMissionProgress();
    ResetManagers();
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->Results();
}

void MissionManager::FailMission()
{
    if (!missionInProgress || !GameData::missionEnds)
        return;
    Log::Info("[MissionManager] FailMission()");
    MissionInput(false);
    missionInProgress = false;
    // The second argument marks the player's death, which counts towards MANDOWN if the record is
    // not completed. GameData::mission is left alone, so a retry meets the same mission.
    StoreMissionProgress(missionData, true);
    SaveMissionProgress();
    ResetManagers();
    // The interface controller hides the heads-up display, plays the jingle and runs its game-over step
    // 2 seconds later.
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->GameOver();
    else if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllMusic();
        Scripts::audioManager->PlaySFX("Interface/DeathJingle");
    }
}

void MissionManager::AbortMission()
{
    if (!missionInProgress || !GameData::missionEnds)
        return;
    Log::Info("[MissionManager] AbortMission()");
    MissionInput(false);
    missionInProgress = false;
    // Stored without the death mark, so leaving a mission does not count towards MANDOWN. A hidden
    // package found in the run is still kept.
    StoreMissionProgress(missionData);
    SaveMissionProgress();
    ResetManagers();
}

void MissionManager::ResetManagers()
{
    SpawnerManager::Reset();
    VehicleManager::Reset();
}

void MissionManager::NextMission()
{
    GameData::mission += 1;
    // The unlock count only rises: going from mission 2 to 3 with 5 unlocked leaves it at 5. With
    // loopMissionsAt at 10, going on from 10 gives 11 and wraps to 1.
    if (GameData::mission > GameData::unlockedMissions)
        GameData::unlockedMissions = GameData::mission;
    if (GameData::mission > GameData::loopMissionsAt)
        GameData::mission = 1;
}

std::shared_ptr<MissionData> MissionManager::GetMissionByID(int aMission)
{
    for (const auto& record : missionProgress)
        if (record->mission == aMission)
            return record;
    return nullptr;
}

// Finds the position by mission number, not by object, so a fresh record matches the one stored
// for an earlier run. Returns -1 if the mission has none.
int MissionManager::GetMissionIndex(const MissionData& aRecord)
{
    for (size_t i = 0; i < missionProgress.size(); ++i)
        if (missionProgress[i]->mission == aRecord.mission)
            return static_cast<int>(i);
    return -1;
}

// Keeps one record per mission: an existing one is merged with the better results, and a new one
// is added only when none is found. Medals are reported here so that they follow the stored state.
void MissionManager::StoreMissionProgress(const std::shared_ptr<MissionData>& aRecord, bool aDrovikDead)
{
    MissionData& record = *aRecord;
    const int index = GetMissionIndex(record);
    if (index >= 0)
    {
        MissionData& stored = *missionProgress[static_cast<size_t>(index)];
        // True only for the first completion of a mission stored after an earlier unfinished run,
        // so replaying a completed mission does not report these medals again.
        if (!stored.completed && record.completed)
        {
            stored.completed = true;
            UpdateMedal(MedalsManager::FIRSTBLOOD);
            UpdateMedal(MedalsManager::MISSIONMASTER);
        }
        if (record.completed)
        {
            stored.totalScore = std::max(stored.totalScore, record.totalScore);
            stored.totalTime =
                stored.totalTime == 0 ? record.totalTime : std::min(stored.totalTime, record.totalTime);
        }
        // Only ever switched on, so a later run without the package cannot take it away.
        if (record.hiddenPackage)
            stored.hiddenPackage = true;
    }
    else
    {
        if (record.completed)
        {
            UpdateMedal(MedalsManager::FIRSTBLOOD);
            UpdateMedal(MedalsManager::MISSIONMASTER);
        }
        else
        {
            // An unfinished run leaves no best results, and the zero time lets the first
            // completion set it.
            record.totalScore = 0;
            record.totalTime = 0;
        }
        // The list now shares this object with missionData, so changes to either are seen through
        // both until SetupMission binds a fresh record.
        missionProgress.push_back(aRecord);
    }
    if (aDrovikDead && !record.completed)
        UpdateMedal(MedalsManager::MANDOWN);
}

std::string MissionManager::MissionProgressText()
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& record : missionProgress)
    {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        fields["completed"] = record->completed;
        fields["totalTime"] = record->totalTime;
        fields["totalScore"] = record->totalScore;
        fields["hiddenPackage"] = record->hiddenPackage;
        json["Mission" + std::to_string(record->mission)] = std::move(fields);
    }
    std::string text = json.dump();
    // Gives text such as
    // {"Mission1":{"completed":true."totalTime":61000."totalScore":500."hiddenPackage":false}},
    // which is not valid JSON until ParseProgress swaps the dots back.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void MissionManager::SaveMissionProgress()
{
    // Reflects only what is already in missionProgress, so each ending calls StoreMissionProgress
    // first.
    GameData::missionProgress = MissionProgressText();
    UserData::Save();
}

bool MissionManager::LoadMissionProgress(const std::string& aText)
{
    // Old records go before anything is read, so whichever way the load ends, none of them remain.
    // "Dynamic" and an empty text both mean that nothing is stored yet, which counts as success.
    missionProgress.clear();
    if (aText == "Dynamic" || aText.empty())
        return true;
    // Records are gathered apart, because parsing may fail after some were read and
    // missionProgress must not end up half filled.
    std::vector<std::shared_ptr<MissionData>> records;
    std::string problem;
    if (!ParseProgress(aText, records, problem))
    {
        // A damaged save must not keep the game from starting: the player keeps every other saved value
        // and goes on without mission progress, and the next save writes a readable text.
        Log::Error("[MissionManager] LoadMissionProgress: " + problem +
                   "; starting without mission progress.");
        GameData::missionProgress = "Dynamic";
        return false;
    }
    missionProgress = std::move(records);
    Log::Info("[MissionManager] LoadMissionProgress() missions stored: " +
              std::to_string(missionProgress.size()));
    return true;
}

// Empties the static state without saving it; GameData keeps its progress text, from which
// LoadMissionProgress can fill the records again.
void MissionManager::Reset()
{
    missionHolder.Reset();
    missionScript.Reset();
    missionData.reset();
    missionProgress.clear();
    targetProgress.clear();
    missionInProgress = false;
}
