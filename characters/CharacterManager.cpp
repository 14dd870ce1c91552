/*
 * Builds characters from settings, a template and a spawn record, and finds the living enemies
 * again through the scene hierarchy. A build checks the limit, binds the settings, picks the kind
 * from the type name, adds the component to the template's clone, initializes it and puts it under
 * the holder. No separate list is kept: the holder's children are both the count for the limit and
 * the source for enemy queries.
 */
#include "characters/CharacterManager.h"

#include "characters/Character.h"
#include "characters/CharacterData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "missions/SpawnData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <limits>

using platform::SceneObject;
using platform::Vector3;

template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterManager::CONTROLLER>()
{
    static const EnumInfo info{"CharacterManager.CONTROLLER", {{"User", 0}, {"AI", 1}}};
    return info;
}

platform::Ref<SceneObject> CharacterManager::characterHolder;

namespace
{
enum class Kind
{
    None,
    Player,
    Enemy,
    Boss,
};

// A new type must be added here as well as to the settings; otherwise AddCharacter builds nothing
// for it and still reports true.
Kind KindOf(const std::string& aType)
{
    if (aType == "Drovik")
        return Kind::Player;
    if (aType == "EnemySuit" || aType == "EnemySwat" || aType == "EnemyArmored" || aType == "EnemySoldier")
        return Kind::Enemy;
    if (aType == "EnemyKatie" || aType == "EnemyJuggernaut" || aType == "EnemyBigBoss")
        return Kind::Boss;
    return Kind::None;
}

bool IsBought(const std::string& aShopItem)
{
    const auto& bought = GameData::boughtShopItems;
    return std::find(bought.begin(), bought.end(), aShopItem) != bought.end();
}

// The template clone with a character component of aClassName on it, or nullptr (logged, nothing left
// behind) when either is missing.
Character* Build(const std::string& aPath, const std::string& aClassName)
{
    SceneObject* object = Loader::LoadTemplateObject(aPath);
    if (object == nullptr)
    {
        platform::Log::Error("[CharacterManager] Could not load the character template Prefabs/" + aPath +
                             ". Please check the templateName in SharedData.txt");
        return nullptr;
    }
    const platform::TypeInfo* type = GenericFunctionsScript::GetType(aClassName);
    // Checked before the component is added, so that a wrong class name leaves no half-built
    // object: the clone is destroyed again.
    if (type == nullptr || !type->IsA(Character::StaticType()))
    {
        platform::Log::Error("[CharacterManager] No character class " + aClassName);
        platform::DestroyImmediate(object);
        return nullptr;
    }
    return dynamic_cast<Character*>(object->AddComponent(aClassName));
}
} // namespace

void CharacterManager::pClear()
{
    characterHolder.Reset();
    maximumAllowedCharacters = 250;
}

void CharacterManager::Initialize()
{
    // Puts the limit back to 250 first; the lower one is applied below only where it is needed.
    pClear();
    SceneObject* holder = platform::FindObject("Characters");
    if (holder == nullptr)
        holder = SceneObject::Create("Characters");
    characterHolder = holder;
    if (platform::Application::PlatformName() == "web" || GameData::mobile)
        maximumAllowedCharacters = 21;
}

void CharacterManager::Reset()
{
    pClear();
}

bool CharacterManager::AddCharacter(const std::string& aType, CONTROLLER aController,
                                    const SpawnData& aSpawnData)
{
    // Lets the first call, or one after Reset, work without a separate Initialize.
    if (!characterHolder)
        Initialize();
    SceneObject* holder = characterHolder.Get();
    // Counts every child of the holder, the player included: with a limit of 21, the call that
    // finds 21 children is refused.
    if (holder->ChildCount() >= maximumAllowedCharacters)
        return false;

    CharacterData data;
    // Looked up before the kind is known, so a type without an entry fails here even if it would
    // have built nothing.
    const DicEntry& entry = Data::Shared->At("Characters").d()->At(aType);
    GenericFunctionsScript::ParseDictionaryToClass(*entry.d(), data);

    const Kind kind = KindOf(aType);
    if (kind == Kind::None)
        return true;

    if (kind == Kind::Player)
    {
        // These follow the binding on purpose: the game's own switches and the bought weapon
        // replace whatever the player's entry says.
        data.godMode = GameData::godMode;
        data.autoAim = GameData::mobile;
        if (IsBought("ShopItem12"))
            data.weapon = "Magnum";
        Character* character = Build("Drovik/" + data.templateName + "_Prefab", playerClassName);
        if (character == nullptr)
            return false;
        character->Initialize(aType, aController, data, aSpawnData);
        character->GetSceneObject()->SetParent(holder, true);
        return true;
    }

    // Tested after the player's branch, so switching enemies off still lets the player be built.
    if (!GameData::buildAI)
        return false;
    Character* character = Build("Enemies/" + data.templateName + "_Prefab",
                                 kind == Kind::Enemy ? enemyClassName : bossClassName);
    if (character == nullptr)
        return false;
    character->Initialize(aType, aController, data, aSpawnData);
    SceneObject* object = character->GetSceneObject();
    object->SetParent(holder, true);
    // An empty function tests false, so no icon is requested when no map has installed one.
    if (createMapIcon)
        createMapIcon(object, aType);
    return true;
}

void CharacterManager::AddCharacter(const std::string& aType, CONTROLLER aController,
                                    SceneObject* aSpawnObject)
{
    // As a placed object's record: its parent as the record's object, no offset, its own placement.
    SpawnData spawn;
    if (aSpawnObject != nullptr)
    {
        SceneObject* parent = aSpawnObject->GetParent();
        // An object at the top of the hierarchy has no parent and stands in for it.
        spawn.gameObject = parent != nullptr ? parent : aSpawnObject;
        spawn.position = aSpawnObject->GetTransform()->GetPosition();
        spawn.rotation = aSpawnObject->GetTransform()->GetRotation();
    }
    // The result is dropped, so callers of this form do not learn whether a character was built.
    AddCharacter(aType, aController, spawn);
}

std::vector<Character*> CharacterManager::Enemies()
{
    std::vector<Character*> enemies;
    SceneObject* holder = characterHolder.Get();
    const platform::TypeInfo* enemyType = GenericFunctionsScript::GetType(enemyClassName);
    if (holder == nullptr || enemyType == nullptr)
        return enemies;
    // Characters already marked for destruction can still be in the hierarchy and are skipped. The
    // type test also accepts classes derived from the enemy class.
    for (Character* character : holder->GetComponentsInChildren<Character>())
        if (!character->IsPendingDestroy() && character->GetTypeInfo().IsA(*enemyType))
            enemies.push_back(character);
    return enemies;
}

Character* CharacterManager::AutoAimEnemy(SceneObject* anObject, float aMaxSqrMagnitude, float aMaxAngle)
{
    if (anObject == nullptr)
        return nullptr;
    const platform::Transform* viewer = anObject->GetTransform();
    const Vector3 origin = viewer->GetPosition();
    Vector3 forward = viewer->Forward();
    // Height is removed here and from the offset below, so looking up or down does not affect the
    // angle test.
    forward.y = 0.0f;
    forward = forward.Normalized();
    // Squared once to match the squared distances below: a limit of 20 is compared as 400.
    const float maxSqr = aMaxSqrMagnitude * aMaxSqrMagnitude;

    Character* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (Character* enemy : Enemies())
    {
        const Vector3 position = enemy->GetTransform()->GetPosition();
        Vector3 flat = position - origin;
        flat.y = 0.0f;
        if (Vector3::Angle(flat, forward) > aMaxAngle)
            continue;
        // Height in the viewer's own space: -2 and -0.5 pass, while 0, an enemy exactly level with
        // the viewer, does not.
        const float below = viewer->InverseTransformPoint(position).y;
        if (below < -2.0f || below >= 0.0f)
            continue;
        // Uses the full offset, height included, unlike the angle test.
        const float sqr = (position - origin).SqrMagnitude();
        if (sqr <= maxSqr && sqr <= bestSqr)
        {
            best = enemy;
            bestSqr = sqr;
        }
    }
    return best;
}

void CharacterManager::AllowInputEnemies(bool aState)
{
    for (Character* enemy : Enemies())
        enemy->AllowInput(aState);
}
