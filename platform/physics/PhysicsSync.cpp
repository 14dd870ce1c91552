// Keeping Bullet in step with the scene: the transforms colliders and bodies sit under, the sync
// before queries and steps, and the step itself (forces in, placements out).
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace platform
{

namespace
{
// A static collider seen moving is looked at before every query for this many physics steps after.
constexpr int64_t kRecentPasses = 50;
} // namespace

// ---- Transforms ---------------------------------------------------------------------------------

int PhysicsWorld::Impl::AddTrack(Transform* aTransform)
{
    if (auto it = trackIndex.find(aTransform); it != trackIndex.end())
        return it->second;
    SceneObject* object = aTransform->GetSceneObject();
    SceneObject* parent = object->GetParent();
    const int parentIndex = parent != nullptr ? AddTrack(parent->GetTransform()) : -1;
    TransformTrack track;
    track.transform = aTransform;
    track.object = object;
    track.life = object->GetLife();
    track.parentObject = parent;
    track.parent = parentIndex;
    const float unseen = std::numeric_limits<float>::quiet_NaN();
    track.localPosition = Vector3(unseen, unseen, unseen);
    track.lastMoved = fullPasses;
    tracks.push_back(std::move(track));
    activeStale = true;
    const int index = static_cast<int>(tracks.size() - 1);
    trackIndex[aTransform] = index;
    return index;
}

void PhysicsWorld::Impl::RebuildTracks()
{
    tracksStale = false;
    activeStale = true;
    tracks.clear();
    trackIndex.clear();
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

void PhysicsWorld::Impl::RebuildActive()
{
    activeStale = false;
    activeTracks.clear();
    // Down the tree: what moves, and everything below it.
    for (TransformTrack& t : tracks)
    {
        bool moves = !t.bodies.empty() || fullPasses - t.lastMoved < kRecentPasses;
        for (const ColliderState* c : t.colliders)
            moves = moves || (c->attached && c->kind != ObjectKind::Static);
        t.activeBelow = moves || (t.parent >= 0 && tracks[static_cast<size_t>(t.parent)].activeBelow);
        t.active = t.activeBelow;
        t.watchesStill = false;
    }
    // Up the tree: what those sit under.
    for (size_t i = tracks.size(); i-- > 0;)
    {
        const TransformTrack& t = tracks[i];
        if (t.active && t.parent >= 0)
        {
            TransformTrack& parent = tracks[static_cast<size_t>(t.parent)];
            if (!parent.activeBelow)
                parent.active = parent.watchesStill = true;
        }
    }
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].active)
            activeTracks.push_back(static_cast<int>(i));
}

void PhysicsWorld::Impl::UpdateTracks(std::vector<int>& aChanged, bool aFull)
{
    if (aFull)
        ++fullPasses;
    std::vector<int> updated;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (!aFull && activeStale)
            RebuildActive();
        aChanged.clear();
        updated.clear();
        enum class Outcome
        {
            Done,
            Restructured,
            NeedsFull,
        };
        auto visit = [&](size_t i)
        {
            TransformTrack& t = tracks[i];
            if (t.life->object == nullptr)
            {
                t.changed = false;
                return Outcome::Done;
            }
            if (t.object->GetParent() != t.parentObject)
                return Outcome::Restructured;
            const Transform& tr = *t.transform;
            const bool parentChanged = t.parent >= 0 && tracks[static_cast<size_t>(t.parent)].changed;
            t.changed = t.forced || parentChanged || !ExactlyEqual(tr.localPosition, t.localPosition) ||
                        !ExactlyEqual(tr.localRotation, t.localRotation) ||
                        !ExactlyEqual(tr.localScale, t.localScale);
            t.forced = false;
            if (!t.changed)
                return Outcome::Done;
            // Something still sits under this one: only a full pass carries them along.
            if (!aFull && t.watchesStill)
                return Outcome::NeedsFull;
            if (aFull)
            {
                t.lastMoved = fullPasses;
                if (!t.active)
                    activeStale = true;
            }
            t.localPosition = tr.localPosition;
            t.localRotation = tr.localRotation;
            t.localScale = tr.localScale;
            const Matrix4x4 local = Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
            if (t.parent >= 0)
            {
                const TransformTrack& p = tracks[static_cast<size_t>(t.parent)];
                t.world = p.world * local;
                t.rotation = p.rotation * t.localRotation;
                t.scale = Vector3::Scale(p.scale, t.localScale);
            }
            else
            {
                t.world = local;
                t.rotation = t.localRotation;
                t.scale = t.localScale;
            }
            updated.push_back(static_cast<int>(i));
            if (!t.colliders.empty() || !t.bodies.empty())
                aChanged.push_back(static_cast<int>(i));
            return Outcome::Done;
        };
        Outcome outcome = Outcome::Done;
        if (aFull)
        {
            for (size_t i = 0; i < tracks.size() && outcome == Outcome::Done; ++i)
                outcome = visit(i);
        }
        else
            for (size_t k = 0; k < activeTracks.size() && outcome == Outcome::Done; ++k)
                outcome = visit(static_cast<size_t>(activeTracks[k]));
        if (outcome == Outcome::Done)
            return;
        // What this pass already took in is taken in again by the full one, with what hangs below.
        for (int index : updated)
            tracks[static_cast<size_t>(index)].forced = true;
        if (outcome == Outcome::Restructured)
            RebuildTracks();
        if (!aFull)
            ++fullPasses;
        aFull = true;
    }
}

// ---- Sync and step ------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync(SyncMode aMode)
{
    if (tracksStale)
        RebuildTracks();
    std::vector<int> changed;
    const bool full = aMode == SyncMode::Full || aMode == SyncMode::BeforeStep;
    UpdateTracks(changed, full);
    if (full)
        activeStale = true; // the lately moved change with every full pass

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

    for (BodyState* b : bodies)
        if (b != nullptr && b->created && b->compoundDirty)
            RebuildCompound(*b);
    retiredShapes.clear();
    retiredMeshes.clear();

    if (aMode == SyncMode::BeforeStep)
    {
        // Layers and the collision matrix decide the pairs; look for changes once per step.
        const auto matrix = LayerMask::CollisionMatrix();
        const bool matrixChanged = matrix != collisionMatrix;
        collisionMatrix = matrix;
        std::vector<BodyState*> refresh;
        for (ColliderState* c : colliders)
        {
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
        for (BodyState* b : bodies)
            if (b != nullptr && b->created &&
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
    }
    if (bodyHoles > 16 && bodyHoles * 2 > bodies.size())
    {
        EraseValue(bodies, static_cast<BodyState*>(nullptr));
        bodyHoles = 0;
    }
    const size_t users = (colliders.size() - colliderHoles) + (bodies.size() - bodyHoles);
    if (tracks.size() > 64 + 4 * users)
        tracksStale = true;
}

void PhysicsWorld::Impl::ApplyForces(BodyState& aBody, float aStep)
{
    btRigidBody& rb = *aBody.body;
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
        if (b != nullptr && b->created)
            ApplyForces(*b, aStep);

    // One step of exactly aStep: no sub-steps, no interpolation.
    world->stepSimulation(aStep, 0, aStep);
    world->updateAabbs();
    ++steps;

    for (TransformTrack& t : tracks)
        for (BodyState* b : t.bodies)
            if (b->created)
                WriteBack(*b);
    Sync(SyncMode::AfterStep);
    DeliverContacts();
}

} // namespace platform
