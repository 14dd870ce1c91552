// Keeping Bullet in step with the scene: the transforms colliders and bodies sit under, the sync
// before queries and steps, and the step itself (forces in, placements out).
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform
{

// ---- Transforms ---------------------------------------------------------------------------------

namespace
{
bool SameBits(const Matrix4x4& aLeft, const Matrix4x4& aRight)
{
    for (int i = 0; i < 16; ++i)
        if (aLeft.m[i] != aRight.m[i])
            return false;
    return true;
}
} // namespace

int PhysicsWorld::Impl::AddTrack(Transform* aTransform)
{
    SceneObject* object = aTransform->GetSceneObject();
    if (auto it = trackIndex.find(aTransform); it != trackIndex.end())
    {
        // A new transform may sit where a destroyed one was: its track is not this one's.
        if (tracks[static_cast<size_t>(it->second)].life == object->GetLife())
            return it->second;
        trackIndex.erase(it);
    }
    SceneObject* parent = object->GetParent();
    const int parentIndex = parent != nullptr ? AddTrack(parent->GetTransform()) : -1;
    TransformTrack track;
    track.transform = aTransform;
    track.object = object;
    track.life = object->GetLife();
    track.parentObject = parent;
    track.parent = parentIndex;
    tracks.push_back(std::move(track));
    const int index = static_cast<int>(tracks.size() - 1);
    if (parentIndex >= 0)
        tracks[static_cast<size_t>(parentIndex)].children.push_back(index);
    trackIndex[aTransform] = index;
    aTransform->SetWatch(&watch, index);
    dirty.push_back(index);
    return index;
}

void PhysicsWorld::Impl::ForgetTracks()
{
    bodyTracksStale = true;
    for (TransformTrack& t : tracks)
        if (t.life->object != nullptr)
            t.transform->SetWatch(nullptr, -1);
    tracks.clear();
    trackIndex.clear();
    watch.changed.clear();
    dirty.clear();
}

void PhysicsWorld::Impl::RebuildTracks()
{
    bodyTracksStale = true;
    tracksStale = false;
    destroyedUsers = 0;
    ForgetTracks();
    // The list may have held a whole unloaded scene besides this one: only what is built again is kept.
    tracks.shrink_to_fit();
    for (ColliderState* c : colliders)
        if (c != nullptr)
        {
            c->track = AddTrack(c->owner->GetTransform());
            tracks[static_cast<size_t>(c->track)].colliders.push_back(c);
        }
    for (BodyState* b : bodies)
        if (b != nullptr)
        {
            b->track = AddTrack(b->owner->GetTransform());
            tracks[static_cast<size_t>(b->track)].bodies.push_back(b);
        }
    // Re-parenting may have given colliders a different body.
    for (ColliderState* c : colliders)
        if (c != nullptr && c->attached && !c->empty && FindBody(*c) != c->body &&
            std::find(pendingColliders.begin(), pendingColliders.end(), c) == pendingColliders.end())
            pendingColliders.push_back(c);
}

void PhysicsWorld::Impl::MoveTrack(int anIndex)
{
    const size_t index = static_cast<size_t>(anIndex);
    if (const int old = tracks[index].parent; old >= 0)
    {
        std::vector<int>& siblings = tracks[static_cast<size_t>(old)].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), anIndex), siblings.end());
    }
    SceneObject* parent = tracks[index].object->GetParent();
    // AddTrack may grow the list, so the track is found again by index afterwards.
    const int parentIndex = parent != nullptr ? AddTrack(parent->GetTransform()) : -1;
    TransformTrack& t = tracks[index];
    t.parentObject = parent;
    t.parent = parentIndex;
    if (parentIndex >= 0)
        tracks[static_cast<size_t>(parentIndex)].children.push_back(anIndex);
    // A new parent can sit later in the list than its child: the child is worked out again when the
    // parent's pass reaches it.
    if (parentIndex > anIndex)
        dirty.push_back(parentIndex);
    // Re-parenting may have given the colliders below a different body.
    walk.push_back(anIndex);
    while (!walk.empty())
    {
        const TransformTrack& below = tracks[static_cast<size_t>(walk.back())];
        walk.pop_back();
        for (ColliderState* c : below.colliders)
            if (c->attached && !c->empty && FindBody(*c) != c->body &&
                std::find(pendingColliders.begin(), pendingColliders.end(), c) == pendingColliders.end())
                pendingColliders.push_back(c);
        walk.insert(walk.end(), below.children.begin(), below.children.end());
    }
}

void PhysicsWorld::Impl::UpdateTracks(std::vector<int>& aChanged)
{
    aChanged.clear();
    if (watch.changed.empty() && dirty.empty())
        return;
    dirty.insert(dirty.end(), watch.changed.begin(), watch.changed.end());
    watch.changed.clear();
    // A track whose object changed parent moves under its new parent's track; only that part of the
    // tree is looked at again (a level set-up re-parents thousands of props, one after the other).
    for (size_t k = 0; k < dirty.size(); ++k)
    {
        const int index = dirty[k];
        const TransformTrack& t = tracks[static_cast<size_t>(index)];
        if (t.life->object == nullptr)
            continue;
        t.transform->WatchTaken();
        if (t.object->GetParent() != t.parentObject)
            MoveTrack(index);
    }
    // Parents first; each changed track carries the tracks below it along.
    std::sort(dirty.begin(), dirty.end());
    ++trackPasses;
    for (int index : dirty)
    {
        if (tracks[static_cast<size_t>(index)].pass == trackPasses)
            continue;
        walk.push_back(index);
        while (!walk.empty())
        {
            const int i = walk.back();
            walk.pop_back();
            TransformTrack& t = tracks[static_cast<size_t>(i)];
            t.pass = trackPasses;
            if (t.life->object == nullptr)
                continue;
            const Transform& tr = *t.transform;
            const Quaternion localRotation = tr.localRotation;
            const Vector3 localScale = tr.localScale;
            const Matrix4x4 local = Matrix4x4::TRS(tr.localPosition, localRotation, localScale);
            Matrix4x4 world = local;
            Quaternion rotation = localRotation;
            Vector3 scale = localScale;
            if (t.parent >= 0)
            {
                const TransformTrack& p = tracks[static_cast<size_t>(t.parent)];
                world = p.world * local;
                rotation = p.rotation * localRotation;
                scale = Vector3::Scale(p.scale, localScale);
            }
            // Written again with the same values: nothing here or below moved because of it (what
            // below was written itself is in the list on its own).
            if (t.placed && SameBits(world, t.world) && ExactlyEqual(rotation, t.rotation) &&
                ExactlyEqual(scale, t.scale))
                continue;
            t.placed = true;
            t.world = world;
            t.rotation = rotation;
            t.scale = scale;
            if (!t.colliders.empty() || !t.bodies.empty())
                aChanged.push_back(i);
            walk.insert(walk.end(), t.children.begin(), t.children.end());
        }
    }
    dirty.clear();
}

// ---- Sync and step ------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync(SyncMode aMode)
{
    if (tracksStale)
        RebuildTracks();
    UpdateTracks(changed);

    for (BodyState* b : std::exchange(pendingBodies, {}))
        if (b->registered && !b->created)
            CreateBody(*b);
    // Attaching can queue more (a collider that finds a body), so the list is drained to the end.
    while (!pendingColliders.empty())
    {
        std::vector<ColliderState*> pending = std::exchange(pendingColliders, {});
        for (ColliderState* c : pending)
            if (c->registered)
            {
                DetachCollider(*c);
                AttachCollider(*c);
            }
    }

    for (int index : changed)
    {
        TransformTrack& t = tracks[static_cast<size_t>(index)];
        for (ColliderState* c : std::vector<ColliderState*>(t.colliders))
            if (c->attached)
                PlaceCollider(*c, aMode != SyncMode::AfterStep);
        if (aMode != SyncMode::AfterStep)
            for (BodyState* b : t.bodies)
                if (b->created)
                    PlaceBody(*b);
    }

    if (compoundsDirty)
    {
        compoundsDirty = false;
        for (BodyState* b : bodies)
            if (b != nullptr && b->created && b->compoundDirty)
                RebuildCompound(*b);
    }
    if (!retiredShapes.empty())
        retiredShapes.clear();
    if (!retiredMeshes.empty())
        retiredMeshes.clear();

    if (aMode == SyncMode::BeforeStep)
    {
        // Layers and the collision matrix decide the pairs; look for changes once per step.
        const auto matrix = LayerMask::CollisionMatrix();
        const bool matrixChanged = matrix != collisionMatrix;
        collisionMatrix = matrix;
        // The colliders are looked at only when some object's layer changed.
        const uint64_t layerChanges = ObjectLayer::Changes();
        const bool layersChanged = layerChanges != seenLayerChanges;
        seenLayerChanges = layerChanges;
        std::vector<BodyState*> refresh;
        for (size_t i = 0; (matrixChanged || layersChanged) && i < colliders.size(); ++i)
        {
            ColliderState* c = colliders[i];
            if (c == nullptr || !c->attached)
                continue;
            const int layer = c->owner->GetSceneObject()->layer;
            if (layer == c->layer && !matrixChanged)
                continue;
            c->layer = layer;
            UpdateColliderInfo(*c);
            if (c->object)
                RefreshPairs(*c->object);
            else if (c->body != nullptr &&
                     std::find(refresh.begin(), refresh.end(), c->body) == refresh.end())
                refresh.push_back(c->body);
        }
        for (size_t i = 0; (matrixChanged || !refresh.empty()) && i < bodies.size(); ++i)
            if (BodyState* b = bodies[i];
                b != nullptr && b->created &&
                (matrixChanged || std::find(refresh.begin(), refresh.end(), b) != refresh.end()))
            {
                UpdateObjectInfo(*b);
                RefreshPairs(*b->body);
            }
    }
    Compact();
}

void PhysicsWorld::Impl::Compact()
{
    if (colliderHoles > 64 && colliderHoles * 2 > colliders.size())
    {
        EraseValue(colliders, static_cast<ColliderState*>(nullptr));
        colliderHoles = 0;
        for (size_t i = 0; i < colliders.size(); ++i)
            colliders[i]->slot = i;
    }
    if (bodyHoles > 16 && bodyHoles * 2 > bodies.size())
    {
        EraseValue(bodies, static_cast<BodyState*>(nullptr));
        bodyHoles = 0;
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->slot = i;
    }
    const size_t users = (colliders.size() - colliderHoles) + (bodies.size() - bodyHoles);
    if (tracks.size() > 64 + 4 * users || 2 * destroyedUsers > 64 + users)
        tracksStale = true;
}

namespace
{
bool PositiveZero(const btVector3& aVector)
{
    return aVector.x() == 0 && aVector.y() == 0 && aVector.z() == 0 && !std::signbit(aVector.x()) &&
           !std::signbit(aVector.y()) && !std::signbit(aVector.z());
}

bool PositiveZero(const Vector3& aVector)
{
    return aVector.x == 0 && aVector.y == 0 && aVector.z == 0 && !std::signbit(aVector.x) &&
           !std::signbit(aVector.y) && !std::signbit(aVector.z);
}

// Nothing added, no velocity, none before the step: the force pass would leave it exactly as it is.
bool AtRest(const BodyState& aBody)
{
    const btRigidBody& rb = *aBody.body;
    return PositiveZero(aBody.force) && PositiveZero(aBody.torque) && PositiveZero(aBody.acceleration) &&
           PositiveZero(aBody.angularAcceleration) && PositiveZero(aBody.impulse) &&
           PositiveZero(aBody.angularImpulse) && PositiveZero(aBody.velocityChange) &&
           PositiveZero(aBody.angularVelocityChange) && PositiveZero(aBody.stepVelocity) &&
           PositiveZero(rb.getLinearVelocity()) && PositiveZero(rb.getAngularVelocity());
}

} // namespace

void PhysicsWorld::Impl::ApplyForces(BodyState& aBody, float aStep)
{
    btRigidBody& rb = *aBody.body;
    // A body asleep at rest with nothing added would come out of the sums below exactly as it is (the
    // zeros positive, as the sums make them): most of a city's props, every step.
    if (!rb.isActive() && AtRest(aBody))
        return;
    if (!rb.isKinematicObject())
    {
        const Rigidbody& settings = *aBody.owner;
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity();
        v *= std::max(0.0f, 1.0f - settings.GetDrag() * aStep);
        w *= std::max(0.0f, 1.0f - settings.GetAngularDrag() * aStep);
        const btVector3 pushed = ToBullet(aBody.velocityChange + aBody.acceleration * aStep) +
                                 ToBullet(aBody.impulse) * rb.getInvMass();
        const btVector3 turned = ToBullet(aBody.angularVelocityChange + aBody.angularAcceleration * aStep) +
                                 rb.getInvInertiaTensorWorld() * ToBullet(aBody.angularImpulse);
        v += pushed * rb.getLinearFactor();
        w += turned * rb.getAngularFactor();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        if (aBody.force != Vector3::zero)
            rb.applyCentralForce(ToBullet(aBody.force));
        if (aBody.torque != Vector3::zero)
            rb.applyTorque(ToBullet(aBody.torque));
        if (!pushed.fuzzyZero() || !turned.fuzzyZero() || aBody.force != Vector3::zero ||
            aBody.torque != Vector3::zero)
            rb.activate(true);
        aBody.stepVelocity = FromBullet(v);
    }
    aBody.force = aBody.torque = aBody.acceleration = aBody.angularAcceleration = Vector3::zero;
    aBody.impulse = aBody.angularImpulse = aBody.velocityChange = aBody.angularVelocityChange = Vector3::zero;
}

void PhysicsWorld::Impl::WriteBack(BodyState& aBody)
{
    const btRigidBody& rb = *aBody.body;
    if (rb.isKinematicObject() || !rb.isActive())
        return;
    const btTransform& pose = rb.getWorldTransform();
    const Quaternion rotation = FromBullet(pose.getRotation()).Normalized();
    const Vector3 position = FromBullet(pose.getOrigin()) - rotation * aBody.comOffset;
    aBody.owner->GetTransform()->SetPositionAndRotation(position, rotation);
}

void PhysicsWorld::Impl::Step(float aStep)
{
    if (!(aStep > 0.0f))
        return;
    // Placements asked for since the last step go in first, so the sync below takes them.
    for (BodyState* b : bodies)
        if (b != nullptr && b->created && (b->movePosition || b->moveRotation))
        {
            Transform* t = b->owner->GetTransform();
            if (b->movePosition)
                t->SetPosition(b->targetPosition);
            if (b->moveRotation)
                t->SetRotation(b->targetRotation);
            b->movePosition = b->moveRotation = false;
        }
    Sync(SyncMode::BeforeStep);
    for (BodyState* b : bodies)
        if (b != nullptr && b->created && !b->settled)
            ApplyForces(*b, aStep);

    // One step of exactly aStep: no sub-steps, no interpolation.
    world->stepSimulation(aStep, 0, aStep);
    world->updateAabbs();
    ++steps;

    // Parents first, so a body under another body is placed from its parent's new place.
    if (bodyTracksStale)
    {
        bodyTracksStale = false;
        bodyTracks.clear();
        for (size_t i = 0; i < tracks.size(); ++i)
            if (!tracks[i].bodies.empty())
                bodyTracks.push_back(i);
    }
    // Only Bullet's step wakes a body behind the world's back, so a body asleep after it and at rest
    // stays settled until something adds to it or wakes it.
    for (size_t i : bodyTracks)
        for (BodyState* b : tracks[i].bodies)
            if (b->created)
            {
                WriteBack(*b);
                if (b->body->isActive())
                    b->settled = false;
                else if (!b->settled)
                    b->settled = AtRest(*b);
            }
    Sync(SyncMode::AfterStep);
    DeliverContacts();
}

} // namespace platform
