#include "tests/characters/CharacterTestSupport.h"

#include "characters/CharacterInputController.h"
#include "characters/CharacterUserInput.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/TextLoader.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

// Registered because the manager is given these classes by name, as strings.
DROVIK_REGISTER_COMPONENT(CharacterTestFigure, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(CharacterTestPlayer, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(CharacterTestEnemy, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(CharacterTestBoss, DROVIK_NO_FIELDS);

void CharacterTestFigure::InitializeSpecific()
{
    ++specificInits;
    auto* driver = GetSceneObject()->AddComponent<CharacterInputController>();
    driver->Initialize();
    driver->SetEnabled(false);
    controller = driver;
}

// Replaces the figure's version without calling it, since that would add a second driver; hence
// its own count.
void CharacterTestPlayer::InitializeSpecific()
{
    ++specificInits;
    auto* driver = GetSceneObject()->AddComponent<CharacterUserInput>();
    driver->Initialize();
    driver->SetEnabled(false);
    controller = driver;
}

namespace
{
// Static state outlives a test, so this runs both before and after each one.
void ClearAll()
{
    CharacterManager::Reset();
    CharacterManager::playerClassName = "Drovik";
    CharacterManager::enemyClassName = "Enemy";
    CharacterManager::bossClassName = "Boss";
    CharacterManager::createMapIcon = nullptr;
    Data::Reset();
    GameData::Reset();
    platform::Input::Reset();
    platform::Application::Reset();
}
} // namespace

void CharacterWorld::SetUp()
{
    ClearAll();
    world.UseRealContent();
    UseShared(DefaultShared());
    CharacterManager::playerClassName = "CharacterTestPlayer";
    CharacterManager::enemyClassName = "CharacterTestEnemy";
    CharacterManager::bossClassName = "CharacterTestBoss";
    CharacterManager::Initialize();
}

void CharacterWorld::TearDown()
{
    ClearAll();
}

void CharacterWorld::UseShared(const std::string& aText)
{
    // A new dictionary, so entries from an earlier text do not linger.
    Data::Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(aText, *Data::Shared);
}

const std::string& CharacterWorld::DefaultShared()
{
    static const std::string text = R"(
Characters_Begin
    Drovik [#templateName:Drovik, #weapon:DesertEagle, #speed:13.0, #jumpHeight:10.0, #maxHealth:100.0]
    EnemySuit [#templateName:EnemySuit, #weapon:EnemyPistol, #speed:9.0, #score:100, #pickUps:[CashSmall, HealthSmall]]
    EnemySwat [#templateName:EnemySwat, #speed:10.0, #score:200]
    EnemyKatie [#templateName:EnemyKatie, #speed:12.0, #score:5000]
    Scarecrow [#templateName:EnemySuit]
Characters_End
)";
    return text;
}

Character* CharacterWorld::Add(const std::string& aType, const platform::Vector3& aPosition, float aYaw)
{
    SpawnData spawn;
    spawn.position = aPosition;
    spawn.rotation = platform::Quaternion::Euler(0.0f, aYaw, 0.0f);
    platform::SceneObject* holder = CharacterManager::characterHolder.Get();
    // AddCharacter can return true without building, so the child count decides. A new character
    // is the holder's last child.
    const int before = holder->ChildCount();
    const CharacterManager::CONTROLLER controller =
        aType == "Drovik" ? CharacterManager::CONTROLLER::User : CharacterManager::CONTROLLER::AI;
    if (!CharacterManager::AddCharacter(aType, controller, spawn) || holder->ChildCount() == before)
        return nullptr;
    return holder->GetChild(holder->ChildCount() - 1)->GetComponent<Character>();
}

int CharacterWorld::CharacterCount()
{
    return CharacterManager::characterHolder->ChildCount();
}
