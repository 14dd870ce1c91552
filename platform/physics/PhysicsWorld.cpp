#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <utility>

namespace platform
{

namespace
{
// Contact points farther apart than this do not count as touching (Bullet keeps points a little
// beyond contact to warm-start the solver).
constexpr btScalar kTouchDistance = 0.01f;
// A static collider seen moving is checked before every query for this many physics steps after.
constexpr int64_t kRecentPasses = 50;

struct WorldEntry
{
    const Engine* engine;
    std::unique_ptr<PhysicsWorld> world;
};

std::vector<WorldEntry>& Worlds()
{
    static std::vector<WorldEntry> worlds;
    return worlds;
}

float Friction(const ColliderState* aCollider)
{
    return aCollider != nullptr ? aCollider->friction : 0.6f;
}

// Combined surface values of every new contact, from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& aPoint, const btCollisionObjectWrapper* aWrap0, int, int anIndex0,
                      const btCollisionObjectWrapper* aWrap1, int, int anIndex1)
{
    const ColliderState* a = PhysicsWorld::Impl::Resolve(aWrap0->getCollisionObject(), anIndex0);
    const ColliderState* b = PhysicsWorld::Impl::Resolve(aWrap1->getCollisionObject(), anIndex1);
    if (a == nullptr || b == nullptr)
        return true;
    aPoint.m_combinedFriction =
        PhysicMaterial::Combine(Friction(a), a->frictionCombine, Friction(b), b->frictionCombine);
    aPoint.m_combinedRestitution =
        PhysicMaterial::Combine(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine);
    return true;
}

bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const Quaternion& a, const Quaternion& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

template <class T> void EraseValue(std::vector<T>& aList, const T& aValue)
{
    aList.erase(std::remove(aList.begin(), aList.end(), aValue), aList.end());
}

void AddBehaviours(SceneObject* anObject, std::vector<Ref<Behaviour>>& aList)
{
    if (anObject == nullptr)
        return;
    for (auto& c : anObject->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            aList.emplace_back(b);
}

bool Receives(const Behaviour* aBehaviour)
{
    return aBehaviour != nullptr && aBehaviour->IsActiveAndEnabled() && !aBehaviour->IsPendingDestroy();
}
} // namespace

// Decides which Bullet objects are paired at all: what the collision matrix lets collide, and only
// where something can happen (a simulated body is involved, or a trigger meets something that moves).
class PhysicsPairFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* aProxy0, btBroadphaseProxy* aProxy1) const override
    {
        const ObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(aProxy0->m_clientObject));
        const ObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(aProxy1->m_clientObject));
        if (a == nullptr || b == nullptr)
            return false;
        if (a->body != nullptr && a->body == b->body)
            return false; // parts of one body
        if ((a->layers & b->collidesWith) == 0 || (b->layers & a->collidesWith) == 0)
            return false;
        const bool aMoves = a->kind != ObjectKind::Static;
        const bool bMoves = b->kind != ObjectKind::Static;
        if (!aMoves && !bMoves)
            return false;
        if (a->trigger || b->trigger)
            return true;
        return a->dynamic || b->dynamic;
    }
};

class PhysicsDispatcher : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;
};

// ---- The world of each engine -------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get()
{
    Engine& engine = Engine::Get();
    if (PhysicsWorld* found = Find(&engine))
        return *found;
    std::unique_ptr<PhysicsWorld> world(new PhysicsWorld(engine));
    PhysicsWorld& made = *world;
    Worlds().push_back({&engine, std::move(world)});
    engine.AddSystem(&made);
    const Engine* key = &engine;
    engine.AddShutdownAction(
        [key]
        {
            auto& worlds = Worlds();
            auto it = std::find_if(worlds.begin(), worlds.end(), [key](auto& e) { return e.engine == key; });
            if (it == worlds.end())
                return;
            std::unique_ptr<PhysicsWorld> doomed = std::move(it->world);
            worlds.erase(it);
            const_cast<Engine*>(key)->RemoveSystem(doomed.get());
        });
    return made;
}

PhysicsWorld* PhysicsWorld::Find(const Engine* anEngine)
{
    if (anEngine == nullptr)
        return nullptr;
    for (auto& e : Worlds())
        if (e.engine == anEngine)
            return e.world.get();
    return nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& anEngine) : pImpl(std::make_unique<Impl>(*this, anEngine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float aStep)
{
    pImpl->Step(aStep);
}

size_t PhysicsWorld::ColliderCount() const
{
    return pImpl->colliders.size() - pImpl->colliderHoles;
}

size_t PhysicsWorld::BodyCount() const
{
    return pImpl->bodies.size() - pImpl->bodyHoles;
}

int64_t PhysicsWorld::StepCount() const
{
    return pImpl->steps;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& aWorld, Engine& anEngine) : owner(aWorld), engine(anEngine)
{
    gContactAddedCallback = &CombineMaterials;
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<PhysicsDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<PhysicsPairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    // Static colliders are many and still; their boxes are updated when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    collisionMatrix = LayerMask::CollisionMatrix();
    SetGravity(ProjectSettings::Gravity());
}

PhysicsWorld::Impl::~Impl()
{
    // Anything still registered (objects outside the engine's trees) forgets this world.
    for (ColliderState* c : colliders)
        if (c != nullptr)
        {
            if (c->object)
                world->removeCollisionObject(c->object.get());
            c->object.reset();
            c->registered = c->attached = false;
            c->world = nullptr;
            c->body = nullptr;
        }
    for (BodyState* b : bodies)
        if (b != nullptr)
        {
            if (b->body)
                world->removeRigidBody(b->body.get());
            b->body.reset();
            b->compound.reset();
            b->registered = b->created = false;
            b->world = nullptr;
            b->children.clear();
            b->followers.clear();
        }
    world.reset();
}

void PhysicsWorld::Impl::SetGravity(const Vector3& aGravity)
{
    gravity = aGravity;
    world->setGravity(ToBullet(aGravity));
    for (BodyState* b : bodies)
        if (b != nullptr && b->created)
            BodyChanged(*b);
}

// ---- Registration -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Register(ColliderState& aCollider)
{
    if (aCollider.registered)
        return;
    aCollider.world = this;
    aCollider.registered = true;
    aCollider.attached = false;
    aCollider.serial = nextSerial++;
    colliders.push_back(&aCollider);
    aCollider.track = AddTrack(aCollider.owner->GetTransform());
    tracks[static_cast<size_t>(aCollider.track)].colliders.push_back(&aCollider);
    pendingColliders.push_back(&aCollider);
}

void PhysicsWorld::Impl::Unregister(ColliderState& aCollider)
{
    if (!aCollider.registered)
        return;
    const bool wasAttached = aCollider.attached;
    const Bounds bounds = aCollider.geometry.bounds;
    DetachCollider(aCollider);
    EraseValue(pendingColliders, &aCollider);
    EraseValue(dirtyShapes, &aCollider);
    if (aCollider.track >= 0 && static_cast<size_t>(aCollider.track) < tracks.size())
        EraseValue(tracks[static_cast<size_t>(aCollider.track)].colliders, &aCollider);
    if (auto it = std::find(colliders.begin(), colliders.end(), &aCollider); it != colliders.end())
    {
        *it = nullptr;
        ++colliderHoles;
    }
    const uint64_t serial = aCollider.serial;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [serial](const Touch& t)
                                  { return t.serialA == serial || t.serialB == serial; }),
                   touching.end());
    aCollider.registered = false;
    aCollider.track = -1;
    if (wasAttached)
        WakeBodiesIn(bounds);
}

void PhysicsWorld::Impl::Register(BodyState& aBody)
{
    if (aBody.registered)
        return;
    aBody.world = this;
    aBody.registered = true;
    aBody.created = false;
    aBody.serial = nextSerial++;
    bodies.push_back(&aBody);
    aBody.track = AddTrack(aBody.owner->GetTransform());
    tracks[static_cast<size_t>(aBody.track)].bodies.push_back(&aBody);
    pendingBodies.push_back(&aBody);
}

void PhysicsWorld::Impl::Unregister(BodyState& aBody)
{
    if (!aBody.registered)
        return;
    // Its colliders stay in the world: static, or with a body further up.
    for (ColliderState* c : std::vector<ColliderState*>(aBody.children))
    {
        DetachCollider(*c);
        pendingColliders.push_back(c);
    }
    for (ColliderState* c : std::vector<ColliderState*>(aBody.followers))
    {
        DetachCollider(*c);
        pendingColliders.push_back(c);
    }
    DestroyBody(aBody);
    EraseValue(pendingBodies, &aBody);
    EraseValue(changedBodies, &aBody);
    if (aBody.track >= 0 && static_cast<size_t>(aBody.track) < tracks.size())
        EraseValue(tracks[static_cast<size_t>(aBody.track)].bodies, &aBody);
    if (auto it = std::find(bodies.begin(), bodies.end(), &aBody); it != bodies.end())
    {
        *it = nullptr;
        ++bodyHoles;
    }
    aBody.registered = false;
    aBody.track = -1;
}

void PhysicsWorld::Impl::ShapeChanged(ColliderState& aCollider)
{
    aCollider.shapeDirty = true;
    if (!aCollider.registered)
        return;
    DetachCollider(aCollider);
    if (std::find(pendingColliders.begin(), pendingColliders.end(), &aCollider) == pendingColliders.end())
        pendingColliders.push_back(&aCollider);
}

void PhysicsWorld::Impl::BodyChanged(BodyState& aBody)
{
    if (!aBody.created)
        return;
    btRigidBody& rb = *aBody.body;
    const Rigidbody& settings = *aBody.owner;
    const bool kinematic = settings.IsKinematic();
    const bool wasKinematic = rb.isKinematicObject();

    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    if (kinematic)
        rb.setMassProps(0, btVector3(0, 0, 0));
    else
        rb.setMassProps(std::max(1e-7f, settings.GetMass()), ToBullet(aBody.inertia));
    rb.updateInertiaTensor();

    if (settings.GetUseGravity() && !kinematic)
    {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBullet(gravity));
    }
    else
    {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }

    const int c = static_cast<int>(settings.GetConstraints());
    auto free = [c](RigidbodyConstraints aFlag) { return (c & static_cast<int>(aFlag)) != 0 ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
    rb.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));

    const float threshold = settings.GetSleepThreshold();
    if (kinematic || threshold <= 0.0f)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
    {
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        const float speed = std::sqrt(2.0f * threshold);
        rb.setSleepingThresholds(speed, speed);
    }
    if (kinematic)
    {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    else
        rb.activate(true);

    UpdateObjectInfo(aBody);
    if (kinematic != wasKinematic)
        RefreshPairs(rb); // the pair rules depend on it
}

// ---- Bullet objects -----------------------------------------------------------------------------

void PhysicsWorld::Impl::AddObject(btCollisionObject& anObject)
{
    if (btRigidBody* rb = btRigidBody::upcast(&anObject))
        world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else
        world->addCollisionObject(&anObject, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::RefreshPairs(btCollisionObject& anObject)
{
    // Pairs are decided when made; taking the object out and back in lets the rules decide again.
    if (btRigidBody* rb = btRigidBody::upcast(&anObject))
        world->removeRigidBody(rb);
    else
        world->removeCollisionObject(&anObject);
    AddObject(anObject);
}

void PhysicsWorld::Impl::WakeBodiesIn(const Bounds& aBounds)
{
    struct Waker : btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* aProxy) override
        {
            auto* object = static_cast<btCollisionObject*>(aProxy->m_clientObject);
            const ObjectInfo* info = InfoOf(object);
            if (info != nullptr && info->kind == ObjectKind::Body && info->dynamic)
                object->activate(true);
            return true;
        }
    } waker;
    const Vector3 grow(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(ToBullet(aBounds.Min() - grow), ToBullet(aBounds.Max() + grow), waker);
}

void PhysicsWorld::Impl::UpdateColliderInfo(ColliderState& aCollider)
{
    ObjectInfo& info = aCollider.info;
    info.kind = aCollider.kind;
    info.trigger = aCollider.shape.kind != ColliderKind::Character && aCollider.owner->IsTrigger();
    info.dynamic = false;
    const int layer = std::clamp(aCollider.layer, 0, 31);
    info.layers = 1u << layer;
    info.collidesWith = collisionMatrix[static_cast<size_t>(layer)];
    info.body = aCollider.body;
    info.collider = &aCollider;
    info.bodyState = nullptr;
}

void PhysicsWorld::Impl::UpdateObjectInfo(BodyState& aBody)
{
    ObjectInfo& info = aBody.info;
    info.kind = ObjectKind::Body;
    info.trigger = false;
    info.dynamic = !aBody.owner->IsKinematic();
    info.layers = 0;
    info.collidesWith = 0;
    for (ColliderState* c : aBody.children)
    {
        const int layer = std::clamp(c->layer, 0, 31);
        info.layers |= 1u << layer;
        info.collidesWith |= collisionMatrix[static_cast<size_t>(layer)];
    }
    info.body = &aBody;
    info.collider = nullptr;
    info.bodyState = &aBody;
}

void PhysicsWorld::Impl::ResolveMaterial(ColliderState& aCollider)
{
    std::shared_ptr<const PhysicMaterial> material;
    try
    {
        material = aCollider.owner->GetMaterial();
    }
    catch (const std::exception& e)
    {
        Log::Error(fmt::format("[{}] {}", aCollider.owner->ClassName(), e.what()));
    }
    const PhysicMaterial fallback;
    const PhysicMaterial& m = material ? *material : fallback;
    aCollider.friction = m.dynamicFriction;
    aCollider.bounciness = m.bounciness;
    aCollider.frictionCombine = m.frictionCombine;
    aCollider.bounceCombine = m.bounceCombine;
}

BodyState* PhysicsWorld::Impl::FindBody(const ColliderState& aCollider) const
{
    if (aCollider.shape.kind == ColliderKind::Character)
        return nullptr;
    for (SceneObject* o = aCollider.owner->GetSceneObject(); o != nullptr; o = o->GetParent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (BodyState* state = rb->State();
                    state != nullptr && state->registered && state->world == this)
                    return state;
    return nullptr;
}

void PhysicsWorld::Impl::AttachCollider(ColliderState& aCollider)
{
    const TransformTrack& track = tracks[static_cast<size_t>(aCollider.track)];
    aCollider.shape = aCollider.owner->GetShape();
    if (aCollider.shapeDirty || !aCollider.bulletShape || !Same(aCollider.builtScale, track.scale))
        BuildShape(aCollider, track.scale);
    aCollider.geometry = ComputeGeometry(aCollider, track.world, track.rotation, track.scale);
    aCollider.layer = aCollider.owner->GetSceneObject()->layer;
    ResolveMaterial(aCollider);
    aCollider.attached = true;
    aCollider.body = nullptr;
    aCollider.childIndex = -1;
    if (aCollider.empty || !aCollider.bulletShape)
    {
        aCollider.kind = ObjectKind::Static;
        UpdateColliderInfo(aCollider);
        return;
    }

    BodyState* body = FindBody(aCollider);
    const bool trigger = aCollider.shape.kind != ColliderKind::Character && aCollider.owner->IsTrigger();
    const bool triangles = aCollider.shape.kind == ColliderKind::Mesh && !aCollider.shape.convex;
    if (body != nullptr && body->created && !trigger && !triangles)
    {
        aCollider.kind = ObjectKind::Child;
        activeStale = true;
        aCollider.body = body;
        body->children.push_back(&aCollider);
        CompoundChanged(*body);
        UpdateColliderInfo(aCollider);
        return;
    }
    activeStale = true;
    if (aCollider.shape.kind == ColliderKind::Character)
        aCollider.kind = ObjectKind::Controller;
    else if (body != nullptr)
    {
        aCollider.kind = ObjectKind::Follower;
        aCollider.body = body;
        body->followers.push_back(&aCollider);
        if (triangles && !body->owner->IsKinematic())
            Log::Warning(
                fmt::format("[MeshCollider] \"{}\": a triangle mesh moves with its body but adds nothing "
                            "to its mass; make it convex to take part",
                            aCollider.owner->GetSceneObject()->name));
    }
    else
        aCollider.kind = ObjectKind::Static;
    UpdateColliderInfo(aCollider);

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(aCollider.bulletShape.get());
    object->setUserPointer(&aCollider.info);
    int flags = aCollider.kind == ObjectKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                     : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    object->setFriction(aCollider.friction);
    object->setRestitution(aCollider.bounciness);
    object->setWorldTransform(ToBullet(aCollider.geometry.position, aCollider.geometry.rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    aCollider.object = std::move(object);
    AddObject(*aCollider.object);
    aCollider.object->forceActivationState(aCollider.kind == ObjectKind::Static ? ISLAND_SLEEPING
                                                                                : DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::DetachCollider(ColliderState& aCollider)
{
    if (!aCollider.attached)
        return;
    if (aCollider.kind == ObjectKind::Child && aCollider.body != nullptr)
    {
        EraseValue(aCollider.body->children, &aCollider);
        CompoundChanged(*aCollider.body);
        // The compound still points at the shape until it is rebuilt.
        if (aCollider.bulletShape)
            retiredShapes.push_back(std::move(aCollider.bulletShape));
        if (aCollider.mesh)
            retiredMeshes.push_back(std::move(aCollider.mesh));
        aCollider.shapeDirty = true;
    }
    else if (aCollider.object)
    {
        world->removeCollisionObject(aCollider.object.get());
        aCollider.object.reset();
        if (aCollider.kind == ObjectKind::Follower && aCollider.body != nullptr)
            EraseValue(aCollider.body->followers, &aCollider);
    }
    aCollider.body = nullptr;
    aCollider.childIndex = -1;
    aCollider.attached = false;
    aCollider.info.body = nullptr;
}

void PhysicsWorld::Impl::CreateBody(BodyState& aBody)
{
    const TransformTrack& track = tracks[static_cast<size_t>(aBody.track)];
    aBody.compound = std::make_unique<btCompoundShape>();
    aBody.comOffset = Vector3::zero;
    const float mass = std::max(1e-7f, aBody.owner->GetMass());
    aBody.inertia = Vector3::one * (0.1f * mass);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, aBody.compound.get(),
                                                  ToBullet(aBody.inertia));
    info.m_friction = 0.6f;
    aBody.body = std::make_unique<btRigidBody>(info);
    aBody.body->setUserPointer(&aBody.info);
    aBody.body->setCollisionFlags(aBody.body->getCollisionFlags() |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    aBody.body->setDamping(0, 0); // drag is applied by the step, the way the settings mean it
    const btTransform pose = ToBullet(track.world.GetPosition(), track.rotation);
    aBody.body->setWorldTransform(pose);
    aBody.body->setInterpolationWorldTransform(pose);
    aBody.body->setLinearVelocity(ToBullet(aBody.owner->pVelocity));
    aBody.body->setAngularVelocity(ToBullet(aBody.owner->pAngularVelocity));
    UpdateObjectInfo(aBody);
    AddObject(*aBody.body);
    aBody.created = true;
    BodyChanged(aBody);
    CompoundChanged(aBody);

    // Colliders already in the world below it now belong to it.
    for (Collider* c : aBody.owner->GetSceneObject()->GetComponentsInChildren<Collider>())
        if (ColliderState* state = c->State(); state != nullptr && state->registered &&
                                               state->world == this && state->body != &aBody &&
                                               FindBody(*state) == &aBody)
        {
            DetachCollider(*state);
            if (std::find(pendingColliders.begin(), pendingColliders.end(), state) == pendingColliders.end())
                pendingColliders.push_back(state);
        }
}

void PhysicsWorld::Impl::DestroyBody(BodyState& aBody)
{
    if (!aBody.created)
        return;
    aBody.owner->pVelocity = FromBullet(aBody.body->getLinearVelocity());
    aBody.owner->pAngularVelocity = FromBullet(aBody.body->getAngularVelocity());
    world->removeRigidBody(aBody.body.get());
    aBody.body.reset();
    aBody.compound.reset();
    aBody.created = false;
    aBody.compoundDirty = true;
}

void PhysicsWorld::Impl::RebuildCompound(BodyState& aBody)
{
    aBody.compoundDirty = false;
    if (!aBody.created)
        return;
    btRigidBody& rb = *aBody.body;
    const TransformTrack& track = tracks[static_cast<size_t>(aBody.track)];
    const Vector3 origin = track.world.GetPosition();
    const Quaternion rotation = track.rotation;
    const Quaternion inverse = Quaternion::Inverse(rotation);

    // Centre of mass: the volume-weighted centre of the solid colliders, unless it was set.
    float volume = 0.0f;
    Vector3 weighted;
    Vector3 average;
    for (ColliderState* c : aBody.children)
    {
        const Vector3 centroid = c->geometry.position + c->geometry.rotation * c->localCentroid;
        volume += c->volume;
        weighted += centroid * c->volume;
        average += centroid;
    }
    Vector3 com = origin;
    if (aBody.owner->pCenterOfMassSet)
        com = track.world.MultiplyPoint3x4(aBody.owner->pCenterOfMass);
    else if (volume > 1e-9f)
        com = weighted / volume;
    else if (!aBody.children.empty())
        com = average / static_cast<float>(aBody.children.size());
    aBody.comOffset = inverse * (com - origin);
    aBody.volume = volume;

    auto compound = std::make_unique<btCompoundShape>();
    const float mass = std::max(1e-7f, aBody.owner->GetMass());
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const size_t count = aBody.children.size();
    for (size_t i = 0; i < count; ++i)
    {
        ColliderState& c = *aBody.children[i];
        const Vector3 position = inverse * (c.geometry.position - com);
        const Quaternion turn = inverse * c.geometry.rotation;
        c.childLocal = ToBullet(position, turn);
        c.childIndex = static_cast<int>(i);
        compound->addChildShape(c.childLocal, c.bulletShape.get());

        // Each part's inertia turned into the body's axes and moved to the centre of mass.
        const float partMass = volume > 1e-9f ? mass * c.volume / volume : mass / static_cast<float>(count);
        btVector3 diagonal;
        c.bulletShape->calculateLocalInertia(partMass, diagonal);
        const btMatrix3x3 basis(ToBullet(turn));
        btMatrix3x3 part = basis.scaled(diagonal) * basis.transpose();
        const btVector3 d = ToBullet(position);
        const btScalar d2 = d.length2();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                part[r][k] += partMass * ((r == k ? d2 : 0) - d[r] * d[k]);
        for (int r = 0; r < 3; ++r)
            inertia[r] += part[r];
    }
    if (count == 0)
        aBody.inertia = Vector3::one * (0.1f * mass);
    else
        aBody.inertia = Vector3(std::max(1e-6f * mass, static_cast<float>(inertia[0][0])),
                                std::max(1e-6f * mass, static_cast<float>(inertia[1][1])),
                                std::max(1e-6f * mass, static_cast<float>(inertia[2][2])));

    if (rb.getBroadphaseHandle() != nullptr)
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(),
                                                                   dispatcher.get());
    rb.setCollisionShape(compound.get());
    aBody.compound = std::move(compound);
    const btTransform pose = ToBullet(com, rotation);
    rb.setWorldTransform(pose);
    if (!rb.isKinematicObject())
        rb.setInterpolationWorldTransform(pose);
    BodyChanged(aBody);
    world->updateSingleAabb(&rb);
}

void PhysicsWorld::Impl::PlaceCollider(ColliderState& aCollider, bool aWakeNeighbours)
{
    const TransformTrack& track = tracks[static_cast<size_t>(aCollider.track)];
    if (!Same(aCollider.builtScale, track.scale) && !aCollider.empty)
    {
        // A new scale means a new shape.
        DetachCollider(aCollider);
        aCollider.shapeDirty = true;
        AttachCollider(aCollider);
        return;
    }
    const Bounds before = aCollider.geometry.bounds;
    aCollider.geometry = ComputeGeometry(aCollider, track.world, track.rotation, track.scale);
    if (aCollider.kind == ObjectKind::Child)
    {
        BodyState& body = *aCollider.body;
        const TransformTrack& bodyTrack = tracks[static_cast<size_t>(body.track)];
        const Quaternion inverse = Quaternion::Inverse(bodyTrack.rotation);
        const Vector3 com = bodyTrack.world.GetPosition() + bodyTrack.rotation * body.comOffset;
        const Vector3 position = inverse * (aCollider.geometry.position - com);
        const Quaternion turn = inverse * aCollider.geometry.rotation;
        const btTransform& now = aCollider.childLocal;
        if ((FromBullet(now.getOrigin()) - position).SqrMagnitude() > 1e-8f ||
            Quaternion::Dot(FromBullet(now.getRotation()), turn) < 1.0f - 1e-6f)
            CompoundChanged(body);
        return;
    }
    if (!aCollider.object)
        return;
    aCollider.object->setWorldTransform(ToBullet(aCollider.geometry.position, aCollider.geometry.rotation));
    world->updateSingleAabb(aCollider.object.get());
    if (aWakeNeighbours && aCollider.kind == ObjectKind::Static)
    {
        Bounds both = before;
        both.Encapsulate(aCollider.geometry.bounds);
        WakeBodiesIn(both);
    }
}

void PhysicsWorld::Impl::PlaceBody(BodyState& aBody)
{
    btRigidBody& rb = *aBody.body;
    const TransformTrack& track = tracks[static_cast<size_t>(aBody.track)];
    const Vector3 com = track.world.GetPosition() + track.rotation * aBody.comOffset;
    const btTransform pose = ToBullet(com, track.rotation);
    rb.setWorldTransform(pose);
    if (!rb.isKinematicObject())
    {
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
    }
    world->updateSingleAabb(&rb);
}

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
        auto visit = [&](size_t i) {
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
            t.changed = t.forced || parentChanged || !Same(tr.localPosition, t.localPosition) ||
                        !Same(tr.localRotation, t.localRotation) || !Same(tr.localScale, t.localScale);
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

    for (BodyState* b : std::exchange(changedBodies, {}))
        if (b->created)
            BodyChanged(*b);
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

// ---- Contacts -----------------------------------------------------------------------------------

ColliderState* PhysicsWorld::Impl::Resolve(const btCollisionObject* anObject, int aChildIndex)
{
    const ObjectInfo* info = InfoOf(anObject);
    if (info == nullptr)
        return nullptr;
    if (info->kind != ObjectKind::Body)
        return info->collider;
    const auto& children = info->bodyState->children;
    if (aChildIndex >= 0 && static_cast<size_t>(aChildIndex) < children.size())
        return children[static_cast<size_t>(aChildIndex)];
    return children.size() == 1 ? children.front() : nullptr;
}

bool PhysicsWorld::Impl::IsQueryable(const ColliderState& aCollider) const
{
    if (!aCollider.registered || !aCollider.attached || aCollider.empty)
        return false;
    const Collider& c = *aCollider.owner;
    return !c.IsPendingDestroy() && !c.GetSceneObject()->IsPendingDestroy();
}

namespace
{
struct ContactRecord
{
    ColliderState* a;
    ColliderState* b;
    Vector3 point;
    Vector3 normal; // from b toward a
    float separation;
};

struct PhysicsEvent
{
    enum class Kind
    {
        Exit,
        Enter,
        Stay,
    };
    Kind kind = Kind::Enter;
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    Vector3 velocityA;
    Vector3 velocityB;
    std::vector<ContactRecord> points;
};

Vector3 VelocityOf(const ColliderState& aCollider)
{
    if (aCollider.kind == ObjectKind::Controller)
        return static_cast<const CharacterController*>(aCollider.owner)->GetVelocity();
    if (aCollider.body == nullptr || !aCollider.body->created)
        return Vector3::zero;
    const btRigidBody& rb = *aCollider.body->body;
    return rb.isKinematicObject() ? FromBullet(rb.getLinearVelocity()) : aCollider.body->stepVelocity;
}

std::vector<Ref<Behaviour>> ReceiversOf(Collider* aCollider, Rigidbody* aBody)
{
    std::vector<Ref<Behaviour>> receivers;
    SceneObject* own = aCollider->GetSceneObject();
    AddBehaviours(own, receivers);
    if (aBody != nullptr && aBody->GetSceneObject() != own)
        AddBehaviours(aBody->GetSceneObject(), receivers);
    return receivers;
}

void SendCollision(Collider* aThis, Rigidbody* aThisBody, Collider* anOther, Rigidbody* anOtherBody,
                   const Vector3& aRelativeVelocity, const std::vector<ContactRecord>& aPoints, bool aFlip)
{
    Collision collision;
    collision.collider = anOther;
    collision.rigidbody = anOtherBody;
    SceneObject* other = anOtherBody != nullptr ? anOtherBody->GetSceneObject() : anOther->GetSceneObject();
    collision.gameObject = other;
    collision.transform = other->GetTransform();
    collision.relativeVelocity = aRelativeVelocity;
    for (const ContactRecord& p : aPoints)
        collision.contacts.push_back({p.point, aFlip ? -p.normal : p.normal, p.separation, aThis, anOther});
    for (Ref<Behaviour>& ref : ReceiversOf(aThis, aThisBody))
        if (Behaviour* b = ref.Get(); Receives(b))
            CallGuarded(b, [b, &collision] { b->OnCollisionEnter(collision); });
}

void SendTrigger(PhysicsEvent::Kind aKind, Collider* aThis, Rigidbody* aThisBody,
                 const Ref<Collider>& anOther)
{
    for (Ref<Behaviour>& ref : ReceiversOf(aThis, aThisBody))
    {
        Behaviour* b = ref.Get();
        Collider* other = anOther.Get();
        if (!Receives(b) || other == nullptr)
            continue;
        if (aKind == PhysicsEvent::Kind::Enter)
            CallGuarded(b, [b, other] { b->OnTriggerEnter(other); });
        else if (aKind == PhysicsEvent::Kind::Stay)
            CallGuarded(b, [b, other] { b->OnTriggerStay(other); });
        else
            CallGuarded(b, [b, other] { b->OnTriggerExit(other); });
    }
}
} // namespace

void PhysicsWorld::Impl::DeliverContacts()
{
    std::vector<ContactRecord> records;
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j)
        {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kTouchDistance)
                continue;
            ColliderState* a = Resolve(m->getBody0(), p.m_index0);
            ColliderState* b = Resolve(m->getBody1(), p.m_index1);
            if (a == nullptr || b == nullptr || a == b || !IsQueryable(*a) || !IsQueryable(*b))
                continue;
            Vector3 normal = FromBullet(p.m_normalWorldOnB);
            const Vector3 point =
                (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
            if (a->serial > b->serial)
            {
                std::swap(a, b);
                normal = -normal;
            }
            records.push_back({a, b, point, normal, static_cast<float>(p.getDistance())});
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const ContactRecord& x, const ContactRecord& y) {
                         return x.a->serial != y.a->serial ? x.a->serial < y.a->serial
                                                           : x.b->serial < y.b->serial;
                     });

    std::vector<Touch> now;
    std::vector<PhysicsEvent> events;
    std::vector<PhysicsEvent> exits;
    size_t old = 0;
    auto key = [](uint64_t a, uint64_t b) { return std::make_pair(a, b); };
    auto flushOld = [&](std::pair<uint64_t, uint64_t> aBefore)
    {
        while (old < touching.size() && key(touching[old].serialA, touching[old].serialB) < aBefore)
        {
            const Touch& t = touching[old++];
            Collider* a = t.a.Get();
            Collider* b = t.b.Get();
            if (t.trigger && a != nullptr && b != nullptr)
            {
                PhysicsEvent e;
                e.kind = PhysicsEvent::Kind::Exit;
                e.trigger = true;
                e.a = t.a;
                e.b = t.b;
                e.bodyA = a->GetAttachedRigidbody();
                e.bodyB = b->GetAttachedRigidbody();
                exits.push_back(std::move(e));
            }
        }
    };
    for (size_t i = 0; i < records.size();)
    {
        size_t end = i;
        while (end < records.size() && records[end].a == records[i].a && records[end].b == records[i].b)
            ++end;
        ColliderState& a = *records[i].a;
        ColliderState& b = *records[i].b;
        const auto k = key(a.serial, b.serial);
        flushOld(k);
        const bool known = old < touching.size() && key(touching[old].serialA, touching[old].serialB) == k;
        if (known)
            ++old;
        Touch t;
        t.serialA = a.serial;
        t.serialB = b.serial;
        t.trigger = a.info.trigger || b.info.trigger;
        t.a = a.owner;
        t.b = b.owner;
        if (!known || t.trigger)
        {
            PhysicsEvent e;
            e.kind = known ? PhysicsEvent::Kind::Stay : PhysicsEvent::Kind::Enter;
            e.trigger = t.trigger;
            e.a = t.a;
            e.b = t.b;
            e.bodyA = a.body != nullptr ? a.body->owner : nullptr;
            e.bodyB = b.body != nullptr ? b.body->owner : nullptr;
            if (!t.trigger)
            {
                e.velocityA = VelocityOf(a);
                e.velocityB = VelocityOf(b);
                e.points.assign(records.begin() + static_cast<std::ptrdiff_t>(i),
                                records.begin() + static_cast<std::ptrdiff_t>(end));
            }
            events.push_back(std::move(e));
        }
        now.push_back(std::move(t));
        i = end;
    }
    flushOld(key(std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max()));
    touching = std::move(now);

    // Callbacks may remove colliders and objects: every one is looked up again before its call.
    for (std::vector<PhysicsEvent>* list : {&exits, &events})
        for (PhysicsEvent& e : *list)
        {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (a == nullptr || b == nullptr)
                continue;
            if (e.trigger)
            {
                SendTrigger(e.kind, a, e.bodyA.Get(), e.b);
                if (e.a.Get() != nullptr && (b = e.b.Get()) != nullptr)
                    SendTrigger(e.kind, b, e.bodyB.Get(), e.a);
                continue;
            }
            SendCollision(a, e.bodyA.Get(), b, e.bodyB.Get(), e.velocityB - e.velocityA, e.points, false);
            if ((a = e.a.Get()) != nullptr && (b = e.b.Get()) != nullptr)
                SendCollision(b, e.bodyB.Get(), a, e.bodyA.Get(), e.velocityA - e.velocityB, e.points, true);
        }
}

} // namespace platform
