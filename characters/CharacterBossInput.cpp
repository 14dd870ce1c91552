/*
 * Plays a boss through the script laid out in its level: stages holding numbered dummies whose
 * names say what to do there. Once bossData is active, Update checks the health threshold each
 * frame and then runs the current state. A finished state advances currentDummy and calls
 * CheckDummy, which either sends the boss walking or has SetState start the dummy's behaviour. The
 * results are left in input fields such as verAxis, jump and primaryFire. GetStages has to run
 * before GetDummys, which picks its stage out of stageList.
 */
#include "characters/CharacterBossInput.h"

#include "characters/Boss.h"
#include "characters/CharacterMotor.h"
#include "characters/SpawnerPickUpLink.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "missions/MissionManager.h"
#include "missions/TargetManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

#include <cstdlib>
#include <functional>

using platform::Log;
using platform::Physics;
using platform::RaycastHit;
using platform::SceneObject;
using platform::Vector3;

template <> const platform::EnumInfo& platform::EnumInfoOf<CharacterBossInput::States>()
{
    // The names and numbers are written out by hand, so a change to States has to be repeated
    // here.
    static const EnumInfo info{"CharacterBossInput.States",
                               {{"IDLE", 0},
                                {"MOVE", 1},
                                {"DODGE", 2},
                                {"ATTACK", 3},
                                {"SPAWNENEMIES", 4},
                                {"STAGESWITCH", 5},
                                {"TAUNT", 6},
                                {"WAIT", 7}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(CharacterBossInput,
                          [](auto& t)
                          {
                              t.Field("boss", &CharacterBossInput::boss);
                              t.Field("targetData", &CharacterBossInput::targetData);
                              t.Field("characterMotor", &CharacterBossInput::characterMotor);
                              t.Field("state", &CharacterBossInput::state);
                              t.Field("previousState", &CharacterBossInput::previousState);
                              t.Field("deltaTime", &CharacterBossInput::deltaTime);
                          });

namespace
{
bool Contains(const std::string& aText, const std::string& aPart)
{
    return aText.find(aPart) != std::string::npos;
}

Vector3 Leveled(const Vector3& aPoint, float aHeight)
{
    return Vector3(aPoint.x, aHeight, aPoint.z);
}
} // namespace

void CharacterBossInput::InitializeSpecific()
{
    Boss* self = GetSceneObject()->GetComponent<Boss>();
    boss = self;
    // Holding the Boss's own record lets a flag set through the boss take effect here. Without
    // one, a fresh inactive record stands in, since the methods below use bossData unchecked.
    bossData = self != nullptr ? self->bossData : nullptr;
    if (!bossData)
        bossData = std::make_shared<CharacterBossData>();
    characterMotor = GetSceneObject()->GetComponent<CharacterMotor>();
    targetData = TargetManager::GetTargetData(GetSceneObject());
    // The taunt plays on an emitter of the model's own when it has one, otherwise on one of the boss's.
    platform::AudioSource* taunt = GetSceneObject()->GetComponentInChildren<platform::AudioSource>(true);
    if (taunt == nullptr)
    {
        taunt = GetSceneObject()->AddComponent<platform::AudioSource>();
        taunt->clipPath = "Audio/SFX/Characters/Enemies/BossTaunt_SFX";
        taunt->SetClip(Loader::LoadAudio("SFX/Characters/Enemies/BossTaunt_SFX"));
        taunt->spatialBlend = 1.0f;
        taunt->SetEnabled(false);
    }
    bossData->tauntSound = taunt;
    GetStages();
    GetDummys();
}

float CharacterBossInput::pHealthPercentage() const
{
    const Boss* self = boss.Get();
    // No boss or a zero maximum reads as full health, which also avoids dividing by zero.
    // Otherwise 30 of 120 gives 25.
    if (self == nullptr || self->characterData.maxHealth == 0.0f)
        return 100.0f;
    return self->characterData.health / self->characterData.maxHealth * 100.0f;
}

void CharacterBossInput::Update()
{
    CharacterBossData& data = *bossData;
    // Leaving here while paused or asleep also keeps the attack and taunt timers from advancing.
    if (Data::pause || !data.active)
        return;
    targetData = TargetManager::GetTargetData(GetSceneObject());
    deltaTime = platform::Time::DeltaTime();

    const float p = pHealthPercentage();
    // Low health overrides whatever state was running. With a threshold of 60 and health at 55
    // percent, the switch below moves to the next stage in this same frame; if that stage's marker
    // says 30, the next frame passes this test and the script goes on.
    if (p <= data.switchStageHealth)
    {
        data.tauntTimer = 0.0f;
        data.dodged = false;
        primaryFire = false;
        data.attackTimer = 0.0f;
        state = States::STAGESWITCH;
    }

    const Vector3 position = GetTransform()->GetPosition();
    switch (state)
    {
    case States::IDLE:
        CheckDummy();
        break;
    case States::MOVE:
        data.targetPosition = TargetPosition(data.targetDummy.Get());
        if ((data.targetPosition - position).Magnitude() > 0.5f)
        {
            RotateToTarget(data.targetPosition);
            // Horizontal distance only: from (0, 0, 0) to (3, 2, 4) it is 5. Directly above or
            // below the target it falls to zero, so the boss stops pushing forward while the
            // height difference keeps it in MOVE.
            const float flat = (data.targetPosition - Leveled(position, data.targetPosition.y)).Magnitude();
            if (flat > 0.5f)
                verAxis = jump ? 0.01f : 1.0f;
            else
                verAxis = 0.0f;
            Jump();
        }
        else
        {
            // Arrived. The name is read before currentDummy advances, because
            // GetBehaviourFromDummy derives the length of the number from that index. Move and
            // Jump are finished on arrival; for other names the index stays, and CheckDummy, now
            // within its 1.5 limit, starts the behaviour.
            Reset();
            const std::string behaviour = GetBehaviourFromDummy(data.targetDummy.Get());
            if (behaviour == "Move")
                ++data.currentDummy;
            if (behaviour == "Jump")
            {
                ++data.currentDummy;
                // Has to follow Reset, which clears jump.
                jump = true;
            }
            CheckDummy();
        }
        break;
    case States::ATTACK:
        RotateToTarget(targetData.position);
        data.attackTimer += deltaTime;
        if (data.attackTimer < kAttackSeconds)
            primaryFire = true;
        else
        {
            primaryFire = false;
            data.attackTimer = 0.0f;
            ++data.currentDummy;
            CheckDummy();
        }
        // Runs after the timer test, so the frame that ends the attack also passes false to the
        // animator.
        if (Boss* self = boss.Get())
            if (platform::Animator* model = self->animator.Get())
                model->SetBool("Fire1", primaryFire);
        break;
    case States::SPAWNENEMIES:
        // Must come before CheckDummy, which replaces targetDummy. SetState already switched these
        // spawners on, so the state is over after a single frame.
        SpawnerPickUpLink::ReleaseSpawnersInDummy(data.targetDummy.Get());
        ++data.currentDummy;
        CheckDummy();
        break;
    case States::STAGESWITCH:
        // A dummy named for StageSwitch can bring the boss here with health still above the
        // threshold. The stage then stays the same and its dummies start over from the first, as
        // they also do on the last stage.
        if (data.currentStage + 1 < data.amountOfStages && p <= data.switchStageHealth)
            ++data.currentStage;
        data.currentDummy = 0;
        GetDummys();
        CheckDummy();
        break;
    case States::TAUNT:
    {
        const platform::AudioSource* emitter = data.tauntSound.Get();
        // Without an emitter or a clip the length is 0 and the sound steps are skipped, but the
        // taunt still runs its full time.
        const float length = emitter != nullptr && emitter->GetClip() ? emitter->GetClip()->Length() : 0.0f;
        data.tauntSoundTimer += deltaTime;
        if (length > 0.0f)
        {
            // A 2-second clip is stopped once the timer passes 2 and started again past 3.5.
            if (data.tauntSoundTimer > length)
                pTauntSound(false);
            // Three divided by the clip's length, as the taunts were tuned.
            if (data.tauntSoundTimer > length + 3.0f / length)
            {
                data.tauntSoundTimer = 0.0f;
                pTauntSound(true);
            }
        }
        data.tauntTimer += deltaTime;
        if (data.tauntTimer > kTauntSeconds)
        {
            data.tauntTimer = 0.0f;
            pTauntSound(false);
            ++data.currentDummy;
            CheckDummy();
        }
        break;
    }
    case States::WAIT:
        RotateToTarget(targetData.position);
        if (LineOfSightWithPlayer())
        {
            ++data.currentDummy;
            CheckDummy();
        }
        break;
    case States::DODGE:
        break;
    }
}

void CharacterBossInput::pTauntSound(bool anOn)
{
    platform::AudioSource* emitter = bossData->tauntSound.Get();
    if (emitter == nullptr)
        return;
    if (anOn)
    {
        // An emitter added in InitializeSpecific is left disabled, so it has to be enabled before
        // it can play.
        emitter->SetEnabled(true);
        emitter->Play();
    }
    else
    {
        emitter->Stop();
        emitter->SetEnabled(false);
    }
}

// Picks the script's next step from currentDummy. An empty list leaves the state untouched, so a
// boss whose level has no dummies stays as it is.
void CharacterBossInput::CheckDummy()
{
    CharacterBossData& data = *bossData;
    if (data.dummyList.empty())
        return;
    // Past the last dummy the stage's sequence starts over rather than reading beyond the list.
    if (data.currentDummy < 0 || data.currentDummy >= static_cast<int>(data.dummyList.size()))
        data.currentDummy = 0;
    data.targetDummy = data.dummyList[static_cast<size_t>(data.currentDummy)];
    data.targetPosition = TargetPosition(data.targetDummy.Get());
    const std::string behaviour = GetBehaviourFromDummy(data.targetDummy.Get());
    // Farther than 1.5 from the ground point the boss walks there first; nearer, it starts the
    // behaviour at once. MOVE ends at 0.5, well inside this limit, so arriving does not send it
    // walking again.
    if ((data.targetPosition - GetTransform()->GetPosition()).Magnitude() > 1.5f)
        SetState("Move");
    else
        SetState(behaviour);
}

// A name without a branch, such as Jump, leaves state as it was and only overwrites previousState.
// MOVE deals with Jump itself on arrival.
void CharacterBossInput::SetState(const std::string& aState)
{
    Log::Info("[BossAIInput] SetState: " + aState);
    previousState = state;
    CharacterBossData& data = *bossData;
    if (aState == "Attack")
    {
        data.amountOfHitsTaken = 0;
        state = States::ATTACK;
    }
    else if (aState == "SpawnEnemies")
    {
        SetSpawnersInDummysActive(data.targetDummy.Get(), true);
        state = States::SPAWNENEMIES;
    }
    else if (aState == "Taunt")
    {
        pTauntSound(true);
        state = States::TAUNT;
    }
    else if (aState == "Wait")
        state = States::WAIT;
    else if (aState == "Move")
    {
        state = States::MOVE;
        // Needs the targetPosition that CheckDummy has just set. A target 2 above the boss gives a
        // jump height of 3; one below gives a negative height, which pJumpOver replaces before
        // jumping.
        if (CharacterMotor* motor = characterMotor.Get())
            motor->jumping.baseHeight = (data.targetPosition.y - GetTransform()->GetPosition().y) * 1.5f;
    }
    else if (aState == "StageSwitch")
        state = States::STAGESWITCH;
}

std::string CharacterBossInput::GetBehaviourFromDummy(const SceneObject* aDummy) const
{
    if (aDummy == nullptr)
        return std::string();
    // "Dummy" and the number: one digit up to 9, two from 10 on.
    const size_t skip = bossData->currentDummy > 8 ? 7 : 6;
    // For index 2, "Dummy3Attack" loses six characters and leaves "Attack"; for index 11,
    // "Dummy12Wait" loses seven and leaves "Wait". The name must therefore begin with "Dummy" and
    // carry the number that matches its index. A bare "Dummy3" gives an empty string. Text around
    // "Attack" is dropped, while other behaviours have to match exactly.
    const std::string rest = aDummy->name.size() > skip ? aDummy->name.substr(skip) : std::string();
    return Contains(rest, "Attack") ? std::string("Attack") : rest;
}

void CharacterBossInput::GetStages()
{
    CharacterBossData& data = *bossData;
    data.stageList.clear();
    const int mission =
        MissionManager::missionData ? MissionManager::missionData->mission : GameData::mission;
    const std::string arena = "BossMission" + std::to_string(mission);
    // The arena may sit at the root or inside its mission's object.
    SceneObject* holder = platform::FindObject(arena);
    // Counting stops at the first missing number, so with Stage1, Stage2 and Stage4 only two
    // stages are kept. For mission 3 the first path tried is "BossMission3/BossDummies/Stage1".
    for (int i = 1;; ++i)
    {
        const std::string stagePath = "BossDummies/Stage" + std::to_string(i);
        SceneObject* stage = platform::FindObject(arena + "/" + stagePath);
        if (stage == nullptr && holder != nullptr)
            stage = holder->FindChild(stagePath);
        if (stage == nullptr)
            break;
        data.stageList.emplace_back(stage);
        // Spawners stay off until SetState reaches their SpawnEnemies dummy.
        SetSpawnersInDummysActive(stage, false);
    }
    data.amountOfStages = static_cast<int>(data.stageList.size());
}

void CharacterBossInput::GetDummys()
{
    CharacterBossData& data = *bossData;
    data.dummyList.clear();
    int k = 1;
    const bool hasStage =
        data.currentStage >= 0 && data.currentStage < static_cast<int>(data.stageList.size());
    SceneObject* stage = hasStage ? data.stageList[static_cast<size_t>(data.currentStage)].Get() : nullptr;
    if (stage != nullptr)
    {
        static const std::string kHealth = "StageSwitchHealth";
        // A std::function, so the lambda can call itself for the children. The walk goes depth
        // first and looks for one number at a time: a Dummy2 met before Dummy1 is passed over, so
        // the order in the level must follow the numbers.
        std::function<void(SceneObject*)> walk = [&](SceneObject* anObject)
        {
            for (const auto& child : anObject->Children())
            {
                SceneObject* object = child.get();
                if (Contains(object->name, "Dummy" + std::to_string(k)))
                {
                    data.dummyList.emplace_back(object);
                    ++k;
                }
                // The number is read from right behind the marker's length, so the name has to
                // start with it: "StageSwitchHealth50" gives 50, and no digits give 0.
                if (Contains(object->name, kHealth))
                    data.switchStageHealth = std::strtof(object->name.c_str() + kHealth.size(), nullptr);
                walk(object);
            }
        };
        walk(stage);
    }
    data.amountOfDummys = k;
}

void CharacterBossInput::SetSpawnersInDummysActive(SceneObject* aDummy, bool aBool)
{
    SpawnerPickUpLink::SetSpawnersInDummy(aDummy, aBool);
}

void CharacterBossInput::RotateToTarget(const Vector3& aPosition)
{
    platform::Transform* t = GetTransform();
    // Levelling the point to the boss's own height makes it turn without tilting. A point
    // practically at its own position gives no direction to look in and is skipped.
    const Vector3 point = Leveled(aPosition, t->GetPosition().y);
    if ((point - t->GetPosition()).SqrMagnitude() > 1e-8f)
        t->LookAt(point);
}

Vector3 CharacterBossInput::TargetPosition(const SceneObject* anObject)
{
    // Without a dummy the boss's own position is returned, which MOVE takes as having arrived.
    if (anObject == nullptr)
        return GetTransform()->GetPosition();
    const Vector3 position = anObject->GetTransform()->GetPosition();
    RaycastHit hit;
    // Starting one unit up lets a dummy sunk slightly into the ground still find the surface. If
    // nothing is hit within 100, the dummy's own position serves.
    if (Physics::Raycast(position + Vector3::up, Vector3::down, hit, 100.0f, kGroundMask))
        return hit.point;
    Log::Info("No hit");
    return position;
}

bool CharacterBossInput::LineOfSightWithPlayer()
{
    SceneObject* target = targetData.gameObject.Get();
    if (!targetData.target || target == nullptr)
        return false;
    const Vector3 position = GetTransform()->GetPosition();
    // The ray starts 1.7 above the boss's position but takes its direction from the two unraised
    // positions, so it runs parallel to the line between them. The first thing hit within 50 must
    // belong to the target.
    ray = platform::Ray(position + Vector3(0.0f, 1.7f, 0.0f), (targetData.position - position).Normalized());
    if (!Physics::Raycast(ray, rayCastHit, 50.0f, kSightMask))
        return false;
    // A vehicle is seen through any of its parts.
    for (const SceneObject* hit = rayCastHit.GetSceneObject(); hit != nullptr; hit = hit->GetParent())
        if (hit == target)
            return true;
    return false;
}

void CharacterBossInput::pJumpOver(const RaycastHit& aHit)
{
    CharacterMotor* motor = characterMotor.Get();
    if (motor == nullptr)
        return;
    // A reference into the motor, so a height written here stays in force until the next Move sets
    // it again. A height above 1 is used as it is.
    float& height = motor->jumping.baseHeight;
    if (height > 1.0f)
    {
        jump = true;
        return;
    }
    height = (bossData->targetPosition.y - GetTransform()->GetPosition().y) * 1.5f;
    if (height > 1.0f)
    {
        jump = true;
        return;
    }
    platform::Bounds bounds;
    const SceneObject* obstacle = aHit.GetSceneObject();
    const float obstacleHeight = obstacle != nullptr && platform::Renderer::RenderBoundsOf(*obstacle, bounds)
                                     ? bounds.extents.y * 2.0f
                                     : 0.0f;
    // The last resort when the climb to the target is too small. A rise of 0.4 gives only 0.6, so
    // an obstacle 1.5 high sets the height to 3.5; one without render bounds gives 2.
    height = obstacleHeight + 2.0f;
    jump = true;
}

void CharacterBossInput::Jump()
{
    CharacterMotor* motor = characterMotor.Get();
    if (motor == nullptr)
        return;
    // The brain's own ray overrides the motor's idea of being grounded before the tests below rely
    // on it.
    motor->grounded = GroundedCheck();
    // The speed is compared squared, so 10 means about 3.16 units per second. A jump still
    // requested on the ground below that speed is withdrawn.
    if (motor->grounded && jump && motor->movement.velocity.SqrMagnitude() < 10.0f)
    {
        jump = false;
        return;
    }
    const platform::Transform* t = GetTransform();
    const Vector3 position = t->GetPosition();
    const Vector3 forward = t->Forward();
    RaycastHit hit;
    // The first ray looks for an obstacle at height 0.5, up to 0.7 ahead. The second rises from
    // that far point and covers heights 0.5 to 2. If both miss, the request is dropped unless the
    // target lies at least 1 higher.
    if (Physics::Raycast(position + Vector3(0.0f, 0.5f, 0.0f) + forward * 0.2f, forward, hit, 0.5f,
                         kGroundMask))
        pJumpOver(hit);
    else if (Physics::Raycast(position + forward * 0.7f + Vector3::up * 0.5f, Vector3::up, hit, 1.5f,
                              kGroundMask))
        pJumpOver(hit);
    else if (bossData->targetPosition.y - position.y < 1.0f)
        jump = false;
}

bool CharacterBossInput::GroundedCheck()
{
    // Starting 1 above the position with a length of 1.05 accepts ground up to 0.05 below it.
    return Physics::Raycast(GetTransform()->GetPosition() + Vector3::up, Vector3::down, 1.05f, kGroundMask);
}

Vector3 CharacterBossInput::GetBulletDirection(const Vector3& aPosition)
{
    // Aims one unit above the target's position; with no target the shot goes straight ahead.
    if (targetData.target)
        return (targetData.position + Vector3::up - aPosition).Normalized();
    return GetTransform()->Forward();
}

// Clears the inputs only. The state and bossData are kept, so the script continues from the same
// dummy afterwards.
void CharacterBossInput::Reset()
{
    verAxis = 0.0f;
    horAxis = 0.0f;
    primaryFire = false;
    secondaryFire = false;
    use = false;
    jump = false;
    dive = false;
}
