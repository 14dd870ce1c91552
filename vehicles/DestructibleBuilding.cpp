/*
 * Runs a building as a small state machine. Damage only chooses a state, and Update acts on it in
 * a later frame, making at most one transition a frame. A surviving hit goes from HIT_SHAKE
 * through SHAKE and ACTIVE back to INACTIVE. A killing hit goes from HIT_DESTROY, where the
 * victims are dealt with, to DESTROY, where the building sinks frame by frame until Kill makes it
 * DEAD. Shaking and sinking both measure from sourcePosition, so it must be set before either
 * starts.
 */
#include "vehicles/DestructibleBuilding.h"

#include "core/Data.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "missions/MissionManager.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "vehicles/DestructibleManager.h"
#include "weapons/DamageReceiver.h"
#include "weapons/ExplosionManager.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::SceneObject;
using platform::Vector3;

// The numbers must match the order of the enumerators in the header; a state added there needs its
// entry here.
template <> const platform::EnumInfo& platform::EnumInfoOf<DestructibleBuilding::State>()
{
    static const EnumInfo info{"State",
                               {{"INACTIVE", 0},
                                {"ACTIVE", 1},
                                {"HIT_SHAKE", 2},
                                {"SHAKE", 3},
                                {"HIT_DESTROY", 4},
                                {"DESTROY", 5},
                                {"DEAD", 6}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(DestructibleBuilding,
                          [](auto& t)
                          {
                              t.Field("state", &DestructibleBuilding::state);
                              t.Field("sourcePosition", &DestructibleBuilding::sourcePosition);
                              t.Field("shakeIntensity", &DestructibleBuilding::shakeIntensity);
                              t.Field("shakeVector", &DestructibleBuilding::shakeVector);
                              t.Field("height", &DestructibleBuilding::height);
                              t.Field("destructionEmitter", &DestructibleBuilding::destructionEmitter);
                          });

namespace
{
// Enough to end any character or vehicle, whatever its health or armour.
constexpr float kCrushDamage = 1.0e9f;
// The start of a shake, and how fast it fades (per second).
constexpr float kShakeStart = 1.5f;
// From 1.5 the shake is over in about 0.11 seconds: at 60 frames a second each frame takes off
// 0.22, so seven frames.
constexpr float kShakeFade = 13.33f;
// A surviving building's shake moves it by this share of the intensity: a tremor, not a jump.
constexpr float kShakeAmplitude = 0.2f;

Vector3 RandomHorizontal()
{
    // Flattening shortens the vector, so it is brought back to length one. A draw pointing almost
    // straight up or down leaves nothing to normalize and falls back to the right.
    Vector3 v = platform::Random::OnUnitSphere();
    v.y = 0.0f;
    return v.SqrMagnitude() > 1e-8f ? v.Normalized() : Vector3::right;
}

// Bullets and heavy machine-gun rounds leave a building still; anything that explodes shakes it.
bool Shakes(const ProjectileData& aProjectileData)
{
    // The words are matched with their case and anywhere in the name; a name with neither, even an
    // empty one, shakes the building.
    const std::string& name = aProjectileData.templateName;
    return name.find("Bullet") == std::string::npos && name.find("Fifty") == std::string::npos;
}

// The kind of thing a collider belongs to that a collapsing building kills, as its component.
platform::Component* VictimOf(platform::Collider* aCollider)
{
    SceneObject* object = aCollider->GetSceneObject();
    const std::string layer = platform::LayerMask::LayerToName(object->layer);
    if (layer == "Vehicles")
    {
        // The collider may sit on a part deep in the vehicle, so the search climbs to the nearest
        // parent that takes vehicle damage. An object on this layer without such a parent is no
        // victim, and is not tried as a character.
        for (SceneObject* o = object; o != nullptr; o = o->GetParent())
            if (auto* vehicle = o->GetComponent<VehicleDamageReceiver>())
                return dynamic_cast<platform::Component*>(vehicle);
        return nullptr;
    }
    if (auto* character = object->GetComponentInParent<CharacterDamageReceiver>())
        return dynamic_cast<platform::Component*>(character);
    return nullptr;
}

void Crush(platform::Component* aVictim)
{
    // Sends an ordinary downward shot through the victim's own Damage, so its usual handling of a
    // hit runs instead of the object being removed from outside.
    SceneObject* object = aVictim->GetSceneObject();
    ProjectileData shot;
    shot.damage = kCrushDamage;
    shot.direction = Vector3::down;
    shot.position = object->GetTransform()->GetPosition();
    HitData hit;
    hit.result = true;
    hit.gameObject = object;
    hit.position = shot.position;
    if (auto* vehicle = dynamic_cast<VehicleDamageReceiver*>(aVictim))
        vehicle->Damage(shot, hit);
    else if (auto* character = dynamic_cast<CharacterDamageReceiver*>(aVictim))
        character->Damage(shot, hit);
}
} // namespace

void DestructibleBuilding::InitializeSpecific()
{
    SceneObject* object = GetSceneObject();
    object->layer = DestructibleManager::BuildingLayer();
    // Kept with or without a mesh: the collapse holds the building at this place.
    sourcePosition = GetTransform()->GetPosition();
    if (auto* filter = object->GetComponent<platform::MeshFilter>())
        if (auto mesh = filter->GetSharedMesh())
        {
            // Without a mesh the height stays 0, and the first collapse step then finds the
            // building already fully sunk and ends it.
            bounds = mesh->GetBounds();
            height = bounds.Size().y;
        }
}

void DestructibleBuilding::Damage(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // Does not call the base version, which would Kill at once and skip the collapse. Once the
    // collapse has begun, further hits change nothing.
    if (destructibleData.destroyed)
        return;
    destructibleData.health -= aProjectileData.damage;
    // A killing hit replaces a shake in progress. More hits before the next Update set the same
    // state again, so the collapse still starts once.
    if (destructibleData.health <= 0.0f)
        state = State::HIT_DESTROY;
    else if (state != State::HIT_DESTROY && Shakes(aProjectileData))
        state = State::HIT_SHAKE;
}

void DestructibleBuilding::Update()
{
    // Nothing is lost in a pause: the state is kept and acted on afterwards.
    if (Data::pause)
        return;
    platform::Transform* transform = GetTransform();
    switch (state)
    {
    case State::INACTIVE:
    case State::DEAD:
        return;
    case State::HIT_SHAKE:
        // A new hit during a shake comes through here again and restarts it at full strength.
        shakeIntensity = kShakeStart;
        state = State::SHAKE;
        break;
    case State::SHAKE:
        // Offset from the set-up place and not from the current one, so the random steps cannot
        // add up and carry the building away. The first is 1.5 * 0.2 = 0.3 units.
        transform->SetPosition(sourcePosition + RandomHorizontal() * (shakeIntensity * kShakeAmplitude));
        shakeIntensity = std::max(0.0f, shakeIntensity - kShakeFade * platform::Time::DeltaTime());
        if (shakeIntensity <= 0.0f)
            state = State::ACTIVE;
        break;
    case State::ACTIVE:
        // Takes off the last random offset, so the building rests exactly where it stood.
        transform->SetPosition(sourcePosition);
        shakeIntensity = 0.0f;
        state = State::INACTIVE;
        break;
    case State::HIT_DESTROY:
        pStartCollapse();
        break;
    case State::DESTROY:
        pCollapse();
        break;
    }
}

void DestructibleBuilding::pStartCollapse()
{
    SceneObject* object = GetSceneObject();
    // Whoever stands on the roof, found before the props up there are broken off it.
    std::vector<platform::Ref<platform::Component>> victims;
    // A vehicle or character with several colliders turns up more than once; it is kept once, and
    // null is dropped.
    auto addVictim = [&](platform::Component* aVictim)
    {
        if (aVictim != nullptr &&
            std::none_of(victims.begin(), victims.end(), [&](const auto& v) { return v.Get() == aVictim; }))
            victims.emplace_back(aVictim);
    };
    platform::Bounds area;
    bool haveArea = false;
    if (auto* collider = object->GetComponent<platform::Collider>())
    {
        area = collider->GetBounds();
        haveArea = true;
    }
    else
        haveArea = platform::Renderer::RenderBoundsOf(*object, area);
    if (haveArea)
    {
        const Vector3 roof(area.center.x, area.Max().y, area.center.z);
        // From the middle of the roof to a corner, plus 3 units: extents of 4 and 3 give 5 + 3 =
        // 8.
        const float reach =
            std::sqrt(area.extents.x * area.extents.x + area.extents.z * area.extents.z) + 3.0f;
        const uint32_t standing = platform::LayerMask::GetMask({"Drovik", "Enemies", "Vehicles"});
        const uint32_t ground = platform::LayerMask::GetMask({"Default", "Buildings", "Destructibles"});
        std::vector<platform::Ref<platform::Collider>> found;
        for (platform::Collider* c : platform::Physics::OverlapSphere(roof, reach, standing))
            found.emplace_back(c);
        for (const auto& ref : found)
        {
            platform::Collider* collider = ref.Get();
            if (collider == nullptr)
                continue;
            // Standing on it: straight below the thing, the first piece of ground is this building's.
            const platform::Bounds b = collider->GetBounds();
            platform::RaycastHit hit;
            // The ray starts at the collider's centre, so its length is half the height plus 1
            // unit of slack: a half height of 0.9 looks 1.9 down. Things flying higher above the
            // roof are spared.
            if (!platform::Physics::Raycast(b.center, Vector3::down, hit, b.extents.y + 1.0f, ground))
                continue;
            SceneObject* below = hit.GetSceneObject();
            // A prop attached to the building counts as the building, so whoever stands on a roof
            // prop is caught too.
            if (below != nullptr && (below == object || below->IsDescendantOf(object)))
                addVictim(VictimOf(collider));
        }
    }
    // Vehicles attached to it at set-up.
    for (VehicleDamageReceiver* vehicle : object->GetComponentsInChildren<VehicleDamageReceiver>())
        addVictim(dynamic_cast<platform::Component*>(vehicle));

    // Set before props and victims are killed: their blasts may hit this building, and Damage must
    // then return at once.
    destructibleData.destroyed = true;
    // After the search above, because ordinary props leave this tree for the debris holder when
    // killed and would no longer count as part of the building.
    pKillChildren();
    for (const auto& victim : victims)
        if (platform::Component* v = victim.Get())
            Crush(v);

    shakeIntensity = kShakeStart;
    state = State::DESTROY;

    if (SceneObject* emitter = Loader::LoadTemplateObject("Effects/BuildingDestructionEmitter_Prefab"))
    {
        // If the template does not load, the collapse goes on without dust, and Kill finds no
        // emitter to stop.
        emitter->GetTransform()->SetPositionAndRotation(GetTransform()->GetPosition(),
                                                        GetTransform()->GetRotation());
        const Vector3 size = bounds.Size();
        // The cloud covers the footprint and 1.75 units more on each side: a 10 by 6 base gives a
        // scale of 13.5 by 9.5.
        emitter->GetTransform()->localScale = Vector3(size.x + 3.5f, 1.0f, size.z + 3.5f);
        destructionEmitter = emitter;
    }

    auto* body = object->GetComponent<platform::Rigidbody>();
    if (body == nullptr)
        body = object->AddComponent<platform::Rigidbody>();
    // Kinematic, so that physics does not pull at a building that pCollapse moves by its
    // transform.
    body->SetKinematic(true);
}

void DestructibleBuilding::pKillChildren()
{
    // Handles first: each kill moves or removes objects of this tree.
    std::vector<platform::Ref<Destructible>> props;
    // The search returns this building as well; killing it here would end the collapse before it
    // began.
    for (Destructible* d : GetSceneObject()->GetComponentsInChildren<Destructible>())
        if (d != this)
            props.emplace_back(d);
    for (const auto& prop : props)
        if (Destructible* d = prop.Get())
            d->Kill();
}

void DestructibleBuilding::pCollapse()
{
    platform::Transform* transform = GetTransform();
    Vector3 position = transform->GetPosition();
    // For a height of 20 and 5 units sunk, the share above is 0.75, so the jitter reaches 0.75
    // units sideways. The whole way down takes about 2.7 seconds.
    const float depth = std::max(0.0f, sourcePosition.y - position.y);
    // The share still above its base: the jitter dies down as it sinks.
    const float above = height > 0.0f ? std::max(0.0f, 1.0f - depth / height) : 0.0f;
    shakeVector = RandomHorizontal();
    // Only y carries over from the last frame. Taking x and z from the set-up place keeps the
    // jitter from drifting.
    position = Vector3(sourcePosition.x, position.y, sourcePosition.z) + shakeVector * above;
    transform->SetPosition(position);

    // Counted in frames and not in time: 12 explosions a second at 60 frames a second.
    if (platform::Time::FrameCount() % 5 == 0)
        pSmallExplosion(depth);

    if (position.y > sourcePosition.y - height)
    {
        position.y -= kSinkSpeed * platform::Time::DeltaTime();
        transform->SetPosition(position);
    }
    else
        Kill();
}

void DestructibleBuilding::pSmallExplosion(float aDepth)
{
    // On a ring 2.5 units outside the footprint, between the depth sunk and the roof at set-up.
    const float ex = bounds.extents.x + 2.5f;
    const float ez = bounds.extents.z + 2.5f;
    float x = 0.0f;
    float z = 0.0f;
    // One draw picks the pair of sides, the next two the place along a side and which of the two
    // it is.
    if (platform::Random::Value() > 0.5f)
    {
        x = platform::Random::Range(-ex, ex);
        z = platform::Random::Value() > 0.5f ? ez : -ez;
    }
    else
    {
        x = platform::Random::Value() > 0.5f ? ex : -ex;
        z = platform::Random::Range(-ez, ez);
    }
    // Heights are local, so the depth sunk marks where the old base level now cuts the building.
    // With 3.7 sunk of 12.4, low is 3 and high is 12, and the blast starts no lower than 3. Near
    // the end, when no whole unit is left, low itself is used.
    const int low = static_cast<int>(std::floor(aDepth));
    const int high = static_cast<int>(std::floor(height));
    const int y = high > low ? platform::Random::Range(low, high - 1) : low;
    // Going through the transform makes the ring turn and sink with the building.
    const Vector3 point = GetTransform()->TransformPoint(Vector3(x, static_cast<float>(y), z));
    ExplosionManager::AddExplosion("DefaultSmall", point);
}

void DestructibleBuilding::Kill()
{
    // Tests the state and not the destroyed flag, which is already set when the collapse starts;
    // testing the flag would keep the building from ever being removed.
    if (state == State::DEAD)
        return;
    state = State::DEAD;
    // Needed when Kill is called directly, without a collapse, as pKillChildren does for a
    // building standing on another.
    destructibleData.destroyed = true;
    // Its whole tree goes with it.
    platform::Destroy(GetSceneObject());
    if (SceneObject* emitter = destructionEmitter.Get())
    {
        // New dust stops at once, and the emitter stays 1.2 seconds for what is already in the
        // air.
        SceneObjectExtensions::SetEmissionInChildren(emitter, false);
        platform::Destroy(emitter, 1.2f);
    }
    MissionManager::ProcessTarget(destructibleData.type, destructibleData.score);
}

void DestructibleBuilding::Kill(const ProjectileData& aProjectileData, const HitData& aHitData)
{
    // The shot and hit play no part, and the base version's loose debris is avoided.
    Kill();
}
