#include "platform/physics/CharacterController.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace platform
{

template <> const EnumInfo& EnumInfoOf<CollisionFlags>()
{
    static const EnumInfo info{"CollisionFlags", {{"None", 0}, {"Sides", 1}, {"Above", 2}, {"Below", 4}}};
    return info;
}

DROVIK_REGISTER_COMPONENT(CharacterController,
                          [](auto& t)
                          {
                              t.Field("center", &CharacterController::pCenter);
                              t.Field("radius", &CharacterController::pRadius);
                              t.Field("height", &CharacterController::pHeight);
                              t.Field("slopeLimit", &CharacterController::pSlopeLimit);
                              t.Field("stepOffset", &CharacterController::pStepOffset);
                              t.Field("skinWidth", &CharacterController::pSkinWidth);
                          });

SceneObject* ControllerHit::GetSceneObject() const
{
    const Collider* c = collider.Get();
    return c != nullptr ? c->GetSceneObject() : nullptr;
}

Transform* ControllerHit::GetTransform() const
{
    const Collider* c = collider.Get();
    return c != nullptr ? c->GetTransform() : nullptr;
}

Rigidbody* ControllerHit::GetRigidbody() const
{
    const Collider* c = collider.Get();
    return c != nullptr ? c->GetAttachedRigidbody() : nullptr;
}

void CharacterController::SetCenter(const Vector3& aCenter)
{
    pStill.valid = false;
    pCenter = aCenter;
    ShapeChanged();
}

void CharacterController::SetRadius(float aRadius)
{
    pStill.valid = false;
    pRadius = aRadius;
    ShapeChanged();
}

void CharacterController::SetHeight(float aHeight)
{
    pStill.valid = false;
    pHeight = aHeight;
    ShapeChanged();
}

void CharacterController::SetSlopeLimit(float aDegrees)
{
    pStill.valid = false;
    pSlopeLimit = std::clamp(aDegrees, 0.0f, 180.0f);
}

void CharacterController::SetStepOffset(float anOffset)
{
    pStill.valid = false;
    pStepOffset = std::max(0.0f, anOffset);
}

void CharacterController::SetSkinWidth(float aWidth)
{
    pStill.valid = false;
    pSkinWidth = std::max(0.0f, aWidth);
    ShapeChanged();
}

ColliderShape CharacterController::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderKind::Character;
    shape.center = pCenter;
    shape.radius = pRadius;
    shape.height = pHeight;
    return shape;
}

namespace
{
// One way through a move: up (a requested rise, or the step offset), along (sliding), then down.
struct MoveAttempt
{
    Vector3 center;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerHit> hits;
    bool sideBlocked = false;
    bool landed = false;
    Vector3 landingPoint;
    Vector3 landingSurface; // the normal of the face landed on
};

bool Finite(const Vector3& aVector)
{
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}

// The normal of the face under a contact. A capsule touching an edge reports a rounded normal that
// looks steep; a short ray down just past the contact, into the touched collider, finds the face.
Vector3 SurfaceNormal(const SweepHit& aHit)
{
    const Vector3 away = Vector3(aHit.normal.x, 0.0f, aHit.normal.z).Normalized();
    const Vector3 origin = aHit.point + Vector3::up * 0.05f - away * 0.01f;
    float distance = 0.0f;
    Vector3 normal;
    int triangle = -1;
    if (RaycastGeometry(*aHit.collider, origin, Vector3::down, 0.1f, distance, normal, triangle))
        return normal;
    return aHit.normal;
}

uint32_t CollidesWith(const PhysicsWorld::Impl& aWorld, int aLayer)
{
    return aWorld.collisionMatrix[static_cast<size_t>(std::clamp(aLayer, 0, 31))];
}

// All that decides how a capsule's move meets the objects listed: where each lies, its bounds and shape,
// its layers and whether its colliders can be met at all.
void NeighbourState(const PhysicsWorld::Impl& aWorld, const std::vector<const void*>& anObjects,
                    std::vector<double>& aState)
{
    aState.clear();
    // Serials tell apart a collider (or body) from one made since in the memory it freed, which would
    // show the same pointers and placement; the replayed touches would then name the one gone.
    auto collider = [&](const ColliderState& c)
    {
        aState.push_back(static_cast<double>(c.serial));
        aState.push_back(aWorld.IsQueryable(c) ? 1.0 : 0.0);
        aState.push_back(c.owner->GetSceneObject()->layer.Value());
        aState.push_back(c.info.trigger ? 1.0 : 0.0);
    };
    for (const void* o : anObjects)
    {
        const auto* object = static_cast<const btCollisionObject*>(o);
        const btTransform& t = object->getWorldTransform();
        for (int i = 0; i < 3; ++i)
        {
            aState.push_back(t.getOrigin()[i]);
            for (int j = 0; j < 3; ++j)
                aState.push_back(t.getBasis()[i][j]);
        }
        if (const btBroadphaseProxy* proxy = object->getBroadphaseHandle())
            for (int i = 0; i < 3; ++i)
            {
                aState.push_back(proxy->m_aabbMin[i]);
                aState.push_back(proxy->m_aabbMax[i]);
            }
        aState.push_back(static_cast<double>(reinterpret_cast<uintptr_t>(object->getCollisionShape())));
        const ObjectInfo* info = InfoOf(object);
        if (info == nullptr)
            continue;
        aState.push_back(info->layers);
        aState.push_back(info->dynamic ? 1.0 : 0.0);
        if (info->kind == ObjectKind::Body && info->bodyState != nullptr)
        {
            aState.push_back(static_cast<double>(info->bodyState->serial));
            aState.push_back(static_cast<double>(info->bodyState->children.size()));
            for (const ColliderState* c : info->bodyState->children)
                collider(*c);
        }
        else if (info->collider != nullptr)
            collider(*info->collider);
    }
}

// What a capsule's move could meet in a region, sorted, with their state as above.
void Neighbours(const PhysicsWorld::Impl& aWorld, const ColliderState& aSelf, const Vector3& aMin,
                const Vector3& aMax, std::vector<const void*>& anObjects, std::vector<double>& aState)
{
    const QueryClockScope clock;
    struct Callback : btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* aProxy) override
        {
            const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
            if (object != self)
                objects->push_back(object);
            return true;
        }
        const btCollisionObject* self = nullptr;
        std::vector<const void*>* objects = nullptr;
    } callback;
    anObjects.clear();
    callback.self = aSelf.object.get();
    callback.objects = &anObjects;
    aWorld.broadphase->aabbTest(ToBullet(aMin), ToBullet(aMax), callback);
    std::sort(anObjects.begin(), anObjects.end());
    NeighbourState(aWorld, anObjects, aState);
}
} // namespace

bool CharacterController::RepeatStillMove(const Vector3& aMotion)
{
    const ColliderState* state = State();
    Transform* transform = GetTransform();
    if (!pStill.valid || pStill.owner != this || pStill.world != state->world ||
        !ExactlyEqual(aMotion, pStill.motion) || !ExactlyEqual(transform->GetPosition(), pStill.position) ||
        !ExactlyEqual(state->geometry.position, pStill.center) ||
        GetSceneObject()->layer.Value() != pStill.layer || pGrounded != pStill.grounded ||
        CollidesWith(*state->world, pStill.layer) != pStill.collidesWith)
        return false;
    // The broadphase marks the region when anything's box is placed over it, so what lies there is as
    // listed; those listed may still have moved within their boxes' margins. After a removal anywhere,
    // one listed may be gone and its pointer must not be followed: the region is searched afresh.
    if (state->region.leaf == nullptr || state->region.stirred)
        return false;
    thread_local std::vector<double> placed;
    const uint64_t removals = state->world->broadphase->Removals();
    if (pStill.removals != removals)
    {
        thread_local std::vector<const void*> objects;
        Neighbours(*state->world, *state, pStill.regionMin, pStill.regionMax, objects, placed);
        if (objects != pStill.neighbours)
            return false;
        pStill.removals = removals;
    }
    else
    {
        const QueryClockScope clock;
        NeighbourState(*state->world, pStill.neighbours, placed);
    }
    if (placed != pStill.neighbourState)
        return false;
    pVelocity = Vector3::zero;
    pFlags = pStill.flags;
    pGrounded = HasFlag(pFlags, CollisionFlags::Below);
    // A receiver may move the capsule again, which rewrites what is kept: the touches go out from a copy,
    // made into a list of the capsule's own so that standing still allocates nothing (a repeat inside a
    // receiver's call copies into one of its own).
    if (pRepeating)
    {
        DeliverHits(std::vector<ControllerHit>(pStill.hits));
        return true;
    }
    const Ref<CharacterController> self(this);
    pRepeating = true;
    pRepeatHits.assign(pStill.hits.begin(), pStill.hits.end());
    DeliverHits(pRepeatHits);
    // A receiver that destroyed the capsule took the list with it.
    if (self)
        pRepeating = false;
    return true;
}

void CharacterController::DeliverHits(const std::vector<ControllerHit>& aHits)
{
    if (aHits.empty())
        return;
    // A receiver may destroy this capsule (or its whole object) at once: nothing of it is read after a
    // callback unless the handle says it is still there.
    const Ref<CharacterController> self(this);
    const SceneObject* owner = GetSceneObject();
    const auto& components = owner->Components();
    bool same = owner->ComponentChanges() == pComponentsAt;
    // A component gone and another made in its place shows as a receiver whose handle is empty.
    for (size_t i = 0; same && i < pReceivers.size(); ++i)
        same = static_cast<bool>(pReceivers[i]);
    std::vector<Ref<Behaviour>> found;
    if (!same || pDelivering)
    {
        for (auto& c : components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                found.emplace_back(b);
        if (!pDelivering)
        {
            pComponentsAt = owner->ComponentChanges();
            pReceivers = found;
        }
    }
    // A receiver that moves the capsule again delivers from its own list, leaving this one alone.
    const bool outer = !pDelivering;
    const std::vector<Ref<Behaviour>>& receivers = outer ? pReceivers : found;
    pDelivering = true;
    // The receivers' list belongs to this capsule: after a callback that destroyed it, even the loop's
    // next step would read freed memory, so the handle is checked before the list is touched again.
    for (const ControllerHit& hit : aHits)
        for (size_t i = 0; i < receivers.size(); ++i)
        {
            Behaviour* b = receivers[i].Get();
            if (b == nullptr || !b->IsActiveAndEnabled() || b->IsPendingDestroy())
                continue;
            CallGuarded(b, [b, &hit] { b->OnControllerColliderHit(hit); });
            if (!self)
                return;
        }
    if (outer)
        pDelivering = false;
}

CollisionFlags CharacterController::Move(const Vector3& aMotion)
{
    ColliderState* state = State();
    if (!state->registered || state->world == nullptr)
    {
        Log::Warning(
            fmt::format("[CharacterController] Move on \"{}\", which is not active", GetSceneObject()->name));
        return CollisionFlags::None;
    }
    PhysicsWorld::Impl& world = *state->world;
    {
        const QueryClockScope clock;
        world.SyncForQuery();
    }
    if (!state->attached)
        world.Sync(PhysicsWorld::Impl::SyncMode::Query);
    if (!state->attached || !state->sweepShape || !Finite(aMotion))
        return pFlags;
    if (RepeatStillMove(aMotion))
        return pFlags;
    pStill.valid = false;
    const bool groundedBefore = pGrounded;

    Transform* transform = GetTransform();
    const Vector3 start = transform->GetPosition();
    const Vector3 centerOffset = state->geometry.position - start;
    const Vector3 center = world.Depenetrate(*state, state->geometry.position);
    // Stop a little short of what is hit, so the swept capsule never rests touching it.
    const float backOff = std::max(0.002f, 0.05f * pSkinWidth);
    const float slopeCos = std::cos(pSlopeLimit * Mathf::Deg2Rad);
    const Vector3 horizontal(aMotion.x, 0.0f, aMotion.z);
    const float vertical = aMotion.y;

    auto run = [&](bool aStep)
    {
        MoveAttempt a;
        Vector3 p = center;
        auto touch = [&](const SweepHit& aHit, const Vector3& aDirection, float aLength)
        {
            ControllerHit hit;
            hit.controller = this;
            hit.collider = aHit.collider->owner;
            hit.point = aHit.point;
            hit.normal = aHit.normal;
            hit.moveDirection = aDirection;
            hit.moveLength = aLength;
            a.hits.push_back(std::move(hit));
        };

        const float up = vertical > 0.0f ? vertical : (aStep ? pStepOffset : 0.0f);
        float raised = 0.0f;
        if (up > 1e-6f)
        {
            const SweepHit h = world.Sweep(*state, p, Vector3::up * up);
            raised = h.hit ? std::max(0.0f, h.distance - backOff) : up;
            p += Vector3::up * raised;
            if (h.hit)
            {
                touch(h, Vector3::up, raised);
                if (vertical > 0.0f)
                    a.flags = a.flags | CollisionFlags::Above;
            }
        }
        const float stepRaised = vertical > 0.0f ? 0.0f : raised;

        Vector3 remaining = horizontal;
        float along = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float length = remaining.Magnitude();
            if (length < 1e-6f)
                break;
            const Vector3 direction = remaining / length;
            const SweepHit h = world.Sweep(*state, p, remaining);
            if (!h.hit)
            {
                p += remaining;
                break;
            }
            const float go = std::max(0.0f, h.distance - backOff);
            p += direction * go;
            along += go;
            touch(h, direction, along);
            a.flags = a.flags | CollisionFlags::Sides;
            a.sideBlocked = true;
            Vector3 left = remaining - direction * go;
            // Walkable ground is climbed by sliding along it (not while stepping, where the step offset
            // alone decides the height); anything steeper is a wall: slide along it horizontally.
            if (!aStep && h.normal.y > 0.0f && h.normal.y >= slopeCos)
                left = Vector3::ProjectOnPlane(left, h.normal);
            else
            {
                const Vector3 wall = Vector3(h.normal.x, 0.0f, h.normal.z).Normalized();
                if (wall == Vector3::zero)
                    break;
                left -= wall * Vector3::Dot(left, wall);
            }
            // Sliding never turns the move back against its direction.
            if (Vector3::Dot(Vector3(left.x, 0.0f, left.z), horizontal) <= 0.0f)
                break;
            remaining = left;
        }

        const float down = stepRaised + (vertical < 0.0f ? -vertical : 0.0f);
        if (down > 1e-6f)
        {
            const SweepHit h = world.Sweep(*state, p, Vector3::down * down);
            const float go = h.hit ? std::max(0.0f, h.distance - backOff) : down;
            p += Vector3::down * go;
            if (h.hit)
            {
                touch(h, Vector3::down, go);
                a.flags = a.flags | CollisionFlags::Below;
                a.landed = true;
                a.landingPoint = h.point;
                a.landingSurface = SurfaceNormal(h);
            }
        }
        a.center = p;
        return a;
    };

    MoveAttempt result = run(false);
    if (pGrounded && pStepOffset > 0.0f && vertical <= 0.0f && result.sideBlocked)
    {
        // Blocked while walking: try again lifted by the step offset. It counts only when it gets
        // further and does not end up on ground too steep to stand on.
        MoveAttempt stepped = run(true);
        auto travel = [&](const MoveAttempt& anAttempt)
        {
            const Vector3 d = anAttempt.center - center;
            return Vector3(d.x, 0.0f, d.z).Magnitude();
        };
        // What it stands on must be no higher than the step offset above where its feet were (a rounded
        // capsule could otherwise rest on the edge of something higher), and not too steep.
        const float feet = center.y - (state->geometry.position.y - state->geometry.segmentA.y) -
                           static_cast<float>(state->sweepShape->getRadius());
        const bool valid = stepped.landed && stepped.landingPoint.y <= feet + pStepOffset + 0.01f &&
                           stepped.landingSurface.y >= slopeCos - 1e-4f;
        if (valid && travel(stepped) > travel(result) + 1e-4f)
            result = std::move(stepped);
    }

    // Nowhere to go leaves the transform as it was (not rounded through the capsule's centre).
    const bool still = ExactlyEqual(result.center, center) && ExactlyEqual(center, state->geometry.position);
    if (!still)
        transform->SetPosition(result.center - centerOffset);
    const float frameTime = Time::DeltaTime();
    pVelocity = frameTime > 0.0f ? (transform->GetPosition() - start) / frameTime : Vector3::zero;
    pFlags = result.flags;
    pGrounded = HasFlag(pFlags, CollisionFlags::Below);
    const CollisionFlags flags = pFlags;

    if (still)
    {
        // Everything the move could have met: the capsule's box stretched by the move, the step up and
        // the ground probe below, with room to spare.
        const float radius = static_cast<float>(state->sweepShape->getRadius());
        const float half = (state->geometry.segmentB - state->geometry.segmentA).Magnitude() * 0.5f;
        const float across = radius + horizontal.Magnitude() + 0.25f;
        pStill.regionMin =
            center - Vector3(across, half + radius + std::max(0.0f, -vertical) + 0.35f, across);
        pStill.regionMax =
            center + Vector3(across, half + radius + std::max(0.0f, vertical) + pStepOffset + 0.25f, across);
        Neighbours(world, *state, pStill.regionMin, pStill.regionMax, pStill.neighbours,
                   pStill.neighbourState);
        world.broadphase->PlaceRegion(state->region, pStill.regionMin, pStill.regionMax, state->object.get());
        pStill.removals = world.broadphase->Removals();
        pStill.valid = true;
        pStill.owner = this;
        pStill.world = &world;
        pStill.motion = aMotion;
        pStill.position = transform->GetPosition();
        pStill.center = center;
        pStill.layer = GetSceneObject()->layer.Value();
        pStill.collidesWith = CollidesWith(world, pStill.layer);
        pStill.grounded = groundedBefore;
        pStill.flags = flags;
        pStill.hits.clear();
        for (const ControllerHit& hit : result.hits)
            pStill.hits.push_back(hit);
    }
    DeliverHits(result.hits);
    return flags;
}

} // namespace platform
