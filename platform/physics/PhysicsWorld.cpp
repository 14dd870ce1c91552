/*
 * Ties each engine to one Bullet world and mirrors the registered colliders and bodies in it.
 * Registering records a component, gives it a transform track and queues it; Sync then creates the
 * queued bodies first and attaches the colliders after them, so that a collider finds the body
 * above it. A collider ends up either as a part of a body's compound shape or as a collision
 * object of its own, and a change of shape or owner detaches it and attaches it again. Bodies get
 * their centre of mass and inertia when the compound is rebuilt, after which BodyChanged hands the
 * settings to Bullet. Code that may alter what a contact resolves to raises contactEpoch, and
 * waking or moving a body clears its settled flag so that Step applies forces to it again.
 */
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
// The engine's address serves as the key and is not owned; the world is. Holding the world by
// unique_ptr keeps it at one address when the list grows, so the reference Get returned and the
// pointer given to AddSystem stay good.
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
    // The index goes along because a body is one Bullet object made of several colliders: it tells
    // which part was hit, and so whose material counts.
    const ColliderState* a = PhysicsWorld::Impl::Resolve(aWrap0->getCollisionObject(), anIndex0);
    const ColliderState* b = PhysicsWorld::Impl::Resolve(aWrap1->getCollisionObject(), anIndex1);
    // Without a collider on both sides the point keeps the combined values Bullet computed before
    // this callback.
    if (a == nullptr || b == nullptr)
        return true;
    aPoint.m_combinedFriction =
        PhysicMaterial::Combine(Friction(a), a->frictionCombine, Friction(b), b->frictionCombine);
    aPoint.m_combinedRestitution =
        PhysicMaterial::Combine(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine);
    return true;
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
        // An object without info has no layers or kind to judge by, so it pairs with nothing.
        if (a == nullptr || b == nullptr)
            return false;
        // The null test matters: loose colliders all have a null body, and comparing those alone
        // would take a character and the floor for parts of one body.
        if (a->body != nullptr && a->body == b->body)
            return false; // parts of one body
        // Both directions must agree. A body carries the union over its parts, so it passes as
        // soon as some part might collide; with parts on layers 0 and 8 its layers are 0x101. A
        // body with no parts has zero here and pairs with nothing.
        if ((a->layers & b->collidesWith) == 0 || (b->layers & a->collidesWith) == 0)
            return false;
        // Anything but Static counts as moving, kinematic bodies, followers and controllers
        // included, so a trigger notices those too.
        const bool aMoves = a->kind != ObjectKind::Static;
        const bool bMoves = b->kind != ObjectKind::Static;
        if (!aMoves && !bMoves)
            return false;
        if (a->trigger || b->trigger)
            return true;
        // For solid pairs moving is not enough, one side must be a non-kinematic body. A
        // controller against a wall, or two kinematic bodies, makes no pair, since Bullet would
        // have nothing to push.
        return a->dynamic || b->dynamic;
    }
};

// ---- Bullet's world ----------------------------------------------------------------------------

void DynamicsWorld::AddObject(btCollisionObject& anObject)
{
    if (btRigidBody* rb = btRigidBody::upcast(&anObject))
    {
        // Group and mask are the same for all objects: the pair filter installed on the pair cache
        // takes the place of Bullet's own group test and decides from ObjectInfo.
        addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        return;
    }
    // Followers and controllers carry the kinematic flag and go into Bullet's object list; static
    // colliders take the path below. The collision flags must therefore be set before the object
    // is added.
    if (!anObject.isStaticObject())
    {
        addCollisionObject(&anObject, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        return;
    }
    // What addCollisionObject does, without the world's list of objects.
    btVector3 minimum;
    btVector3 maximum;
    anObject.getCollisionShape()->getAabb(anObject.getWorldTransform(), minimum, maximum);
    // The index -1 says the object is not in the world's list, and RemoveObject relies on it.
    // Being outside the list also means updateAabbs passes it by, so whoever moves such an object
    // has to call updateSingleAabb, as PlaceCollider does.
    anObject.setWorldArrayIndex(-1);
    anObject.setBroadphaseHandle(getBroadphase()->createProxy(
        minimum, maximum, anObject.getCollisionShape()->getShapeType(), &anObject,
        btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, m_dispatcher1));
}

void DynamicsWorld::RemoveObject(btCollisionObject& anObject)
{
    if (btRigidBody* rb = btRigidBody::upcast(&anObject))
        removeRigidBody(rb);
    else if (anObject.getWorldArrayIndex() >= 0)
        removeCollisionObject(&anObject);
    else if (btBroadphaseProxy* proxy = anObject.getBroadphaseHandle())
    {
        // Pairs go before the proxy, as they point at it. Clearing the handle afterwards makes a
        // second removal do nothing.
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        anObject.setBroadphaseHandle(nullptr);
    }
}

// ---- The broadphase and its regions ----------------------------------------------------------------

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aMin, const btVector3& aMax, int aShapeType,
                                           void* anObject, int aGroup, int aMask, btDispatcher* aDispatcher)
{
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aMin, aMax, aShapeType, anObject, aGroup, aMask, aDispatcher);
    // Stirring comes after the base call because it reads the tree leaf that call creates.
    Stir(*proxy);
    return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* aProxy, btDispatcher* aDispatcher)
{
    // A removal does not stir the regions it touched; it is counted here instead.
    ++pRemovals;
    btDbvtBroadphase::destroyProxy(aProxy, aDispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* aProxy, const btVector3& aMin, const btVector3& aMax,
                         btDispatcher* aDispatcher)
{
    // A box that stays inside the margin kept round it leaves the tree as it was.
    const btDbvtVolume before = static_cast<btDbvtProxy*>(aProxy)->leaf->volume;
    btDbvtBroadphase::setAabb(aProxy, aMin, aMax, aDispatcher);
    // The earlier volume had to be copied, since the base call rewrites the leaf in place; this
    // one is read after the change and can be a reference.
    const btDbvtVolume& after = static_cast<btDbvtProxy*>(aProxy)->leaf->volume;
    if (!(before.Mins() == after.Mins()) || !(before.Maxs() == after.Maxs()))
        Stir(*aProxy);
}

// Marks the standing regions that overlap the proxy's present box. The mark stays until
// PlaceRegion or DropRegion clears it, so several changes in between add up to one flag.
void Broadphase::Stir(const btBroadphaseProxy& aProxy)
{
    if (pRegions.m_root == nullptr)
        return;
    struct Marker : btDbvt::ICollide
    {
        void Process(const btDbvtNode* aLeaf) override
        {
            auto* region = static_cast<StandingRegion*>(aLeaf->data);
            // The object a region was placed around does not disturb its own region.
            if (region->around != object)
                region->stirred = true;
        }
        const void* object = nullptr;
    } marker;
    marker.object = aProxy.m_clientObject;
    pRegions.collideTV(pRegions.m_root, static_cast<const btDbvtProxy&>(aProxy).leaf->volume, marker);
}

// Puts the region in the tree the first time and moves its leaf after that, starting again
// unstirred. The tree keeps the address of the region, so the region must stay where it is until
// DropRegion takes it out; DetachCollider and the destructor of Impl do that before the collider's
// object goes.
void Broadphase::PlaceRegion(StandingRegion& aRegion, const Vector3& aMin, const Vector3& aMax,
                             const btCollisionObject* anAround)
{
    btDbvtVolume box = btDbvtVolume::FromMM(ToBullet(aMin), ToBullet(aMax));
    if (aRegion.leaf == nullptr)
        aRegion.leaf = pRegions.insert(box, &aRegion);
    else
        pRegions.update(aRegion.leaf, box);
    aRegion.around = anAround;
    aRegion.stirred = false;
}

void Broadphase::DropRegion(StandingRegion& aRegion)
{
    if (aRegion.leaf != nullptr)
        pRegions.remove(aRegion.leaf);
    aRegion.leaf = nullptr;
    aRegion.stirred = false;
}

// Stands in for Bullet's own pass and leaves out sleeping bodies as well as static and kinematic
// ones. A body that merely wants to sleep is still predicted. A skipped body keeps its last
// interpolation pose, which is why PlaceBody and RebuildCompound set that pose along with the
// world transform for simulated bodies.
void DynamicsWorld::predictUnconstraintMotion(btScalar aStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
            continue;
        body->applyDamping(aStep);
        body->predictIntegratedTransform(aStep, body->getInterpolationWorldTransform());
    }
}

// ---- The world of each engine -------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get()
{
    Engine& engine = Engine::Get();
    if (PhysicsWorld* found = Find(&engine))
        return *found;
    std::unique_ptr<PhysicsWorld> world(new PhysicsWorld(engine));
    PhysicsWorld& made = *world;
    // The world is listed before the engine hears of it, so a call to Get from inside AddSystem
    // would find this one and not make a second.
    Worlds().push_back({&engine, std::move(world)});
    engine.AddSystem(&made);
    const Engine* key = &engine;
    // The action captures the key and looks the world up again, so it does nothing if the entry
    // has already gone.
    engine.AddShutdownAction(
        [key]
        {
            auto& worlds = Worlds();
            auto it = std::find_if(worlds.begin(), worlds.end(), [key](auto& e) { return e.engine == key; });
            if (it == worlds.end())
                return;
            // The world leaves the list first, so Find returns null during the teardown, but it
            // stays alive until the engine has let go of it. It is destroyed when this action
            // returns.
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

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float aStep)
{
    pImpl->Step(aStep);
}

// Unregistering leaves a null slot behind until Compact closes the gaps, so the holes are taken
// off: 100 slots with 10 holes are 90 colliders.
size_t PhysicsWorld::ColliderCount() const
{
    return pImpl->colliders.size() - pImpl->colliderHoles;
}

size_t PhysicsWorld::BodyCount() const
{
    return pImpl->bodies.size() - pImpl->bodyHoles;
}

// Counts more than the objects with physics on them: AddTrack also makes a track for each
// ancestor, and tracks of destroyed objects stay until the next rebuild.
size_t PhysicsWorld::TrackCount() const
{
    return pImpl->tracks.size();
}

int64_t PhysicsWorld::StepCount() const
{
    return pImpl->steps;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& aWorld, Engine& anEngine) : owner(aWorld), engine(anEngine)
{
    // This callback is one global for all Bullet worlds, so each new world sets the same function
    // again. Bullet calls it for objects that carry CF_CUSTOM_MATERIAL_CALLBACK, the flag
    // AttachCollider and CreateBody set.
    gContactAddedCallback = &CombineMaterials;
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<Broadphase>();
    pairFilter = std::make_unique<PhysicsPairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            configuration.get());
    // Static colliders are many and still; their boxes are updated when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    collisionMatrix = LayerMask::CollisionMatrix();
    // Needs the Bullet world built above; there are no bodies yet for it to go through.
    SetGravity(ProjectSettings::Gravity());
}

PhysicsWorld::Impl::~Impl()
{
    // Anything still registered (objects outside the engine's trees) forgets this world.
    ForgetTracks();
    for (ColliderState* c : colliders)
        if (c != nullptr)
        {
            broadphase->DropRegion(c->region);
            if (c->object)
                world->RemoveObject(*c->object);
            c->object.reset();
            // With these cleared, a component that outlives the world can still call Unregister,
            // ShapeChanged or BodyChanged: each returns before it touches the world's lists.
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
    // The Bullet world goes first because it points at the dispatcher, broadphase, solver and
    // configuration, which are freed after it with the other members.
    world.reset();
}

// Bullet's setGravity passes the value to active bodies that follow world gravity; going through
// BodyChanged also reaches those asleep and wakes them. Bodies not created yet pick the value up
// in CreateBody.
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
    ++contactEpoch; // what the contacts resolve to may change
    if (aCollider.registered)
        return;
    aCollider.world = this;
    aCollider.registered = true;
    aCollider.attached = false;
    // Serials come from one counter shared with the bodies and are not reused on registering
    // again, so a touch recorded by serial cannot be mistaken for one of a later collider at the
    // same address.
    aCollider.serial = nextSerial++;
    aCollider.slot = colliders.size();
    colliders.push_back(&aCollider);
    aCollider.track = AddTrack(aCollider.owner->GetTransform());
    tracks[static_cast<size_t>(aCollider.track)].colliders.push_back(&aCollider);
    pendingColliders.push_back(&aCollider);
}

void PhysicsWorld::Impl::Unregister(ColliderState& aCollider)
{
    ++contactEpoch; // what the contacts resolve to may change
    if (!aCollider.registered)
        return;
    // Read before DetachCollider clears the flag. The wake itself comes last, once the object is
    // out of the world, so bodies that rested on it fall.
    const bool wasAttached = aCollider.attached;
    const Bounds bounds = aCollider.geometry.bounds;
    DetachCollider(aCollider);
    EraseValue(pendingColliders, &aCollider);
    if (aCollider.track >= 0 && static_cast<size_t>(aCollider.track) < tracks.size())
        EraseValue(tracks[static_cast<size_t>(aCollider.track)].colliders, &aCollider);
    if (aCollider.slot < colliders.size() && colliders[aCollider.slot] == &aCollider)
    {
        // The slot is emptied and not erased, so the slot numbers of the other colliders hold.
        // Compact closes the gaps once there are more than 64 and they fill over half the list: 66
        // holes in 130 slots are enough.
        colliders[aCollider.slot] = nullptr;
        ++colliderHoles;
    }
    const uint64_t serial = aCollider.serial;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [serial](const Touch& t)
                                  { return t.serialA == serial || t.serialB == serial; }),
                   touching.end());
    aCollider.registered = false;
    aCollider.track = -1;
    if (const SceneObject* object = aCollider.owner->GetSceneObject();
        object == nullptr || object->IsPendingDestroy())
        ++destroyedUsers;
    if (wasAttached)
        WakeBodiesIn(bounds);
}

void PhysicsWorld::Impl::Register(BodyState& aBody)
{
    ++contactEpoch; // what the contacts resolve to may change
    if (aBody.registered)
        return;
    aBody.world = this;
    aBody.registered = true;
    aBody.created = false;
    aBody.serial = nextSerial++;
    aBody.slot = bodies.size();
    bodies.push_back(&aBody);
    aBody.track = AddTrack(aBody.owner->GetTransform());
    tracks[static_cast<size_t>(aBody.track)].bodies.push_back(&aBody);
    // Step writes poses back through a cached list of the tracks that hold bodies, and this body's
    // track may be new to it.
    bodyTracksStale = true;
    pendingBodies.push_back(&aBody);
}

void PhysicsWorld::Impl::Unregister(BodyState& aBody)
{
    ++contactEpoch; // what the contacts resolve to may change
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
    if (aBody.track >= 0 && static_cast<size_t>(aBody.track) < tracks.size())
    {
        EraseValue(tracks[static_cast<size_t>(aBody.track)].bodies, &aBody);
        bodyTracksStale = true;
    }
    if (aBody.slot < bodies.size() && bodies[aBody.slot] == &aBody)
    {
        bodies[aBody.slot] = nullptr;
        ++bodyHoles;
    }
    aBody.registered = false;
    aBody.track = -1;
    if (const SceneObject* object = aBody.owner->GetSceneObject();
        object == nullptr || object->IsPendingDestroy())
        ++destroyedUsers;
}

void PhysicsWorld::Impl::ShapeChanged(ColliderState& aCollider)
{
    // Set even for an unregistered collider, so that its next attach builds the new shape.
    aCollider.shapeDirty = true;
    if (!aCollider.registered)
        return;
    DetachCollider(aCollider);
    if (std::find(pendingColliders.begin(), pendingColliders.end(), &aCollider) == pendingColliders.end())
        pendingColliders.push_back(&aCollider);
}

// Pushes all settings onto the Bullet body again, whichever of them changed. CreateBody,
// RebuildCompound and SetGravity rely on it too. Before creation there is nothing to update, as
// CreateBody calls it itself.
void PhysicsWorld::Impl::BodyChanged(BodyState& aBody)
{
    if (!aBody.created)
        return;
    btRigidBody& rb = *aBody.body;
    const Rigidbody& settings = *aBody.owner;
    const bool kinematic = settings.IsKinematic();
    const bool wasKinematic = rb.isKinematicObject();

    // Both bits are cleared, not just the kinematic one: setMassProps with mass 0 also marks a
    // body static, and that must not linger when it becomes simulated again.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Zero mass is Bullet's sign for a body that forces cannot move. A simulated body is therefore
    // kept at 1e-7 or above, even when its set mass is 0.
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
        // The flag is needed besides the zero: adding a body to the world, as RefreshPairs does,
        // would otherwise give it the world's gravity again.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }

    const int c = static_cast<int>(settings.GetConstraints());
    // A frozen axis gets factor 0 and a free one 1, so FreezePositionY alone gives (1, 0, 1).
    // ApplyForces multiplies its own velocity changes by the same factors.
    auto free = [c](RigidbodyConstraints aFlag) { return (c & static_cast<int>(aFlag)) != 0 ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
    rb.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));

    aBody.settled = false;
    const float threshold = settings.GetSleepThreshold();
    if (kinematic || threshold <= 0.0f)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
    {
        // DISABLE_DEACTIVATION has to be forced away; Bullet's setActivationState and activate
        // leave a body in that state.
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        // The threshold is kinetic energy per unit of mass and Bullet wants a speed: v * v / 2 = t
        // gives v = sqrt(2t), so 0.005 becomes 0.1. The same figure serves for turning.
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
    // Comes after the flags and mass are set, since taking the body out and back in also makes
    // Bullet sort it anew into or out of its list of non-static bodies.
    if (kinematic != wasKinematic)
        RefreshPairs(rb); // the pair rules depend on it
}

// ---- Bullet objects -----------------------------------------------------------------------------

void PhysicsWorld::Impl::AddObject(btCollisionObject& anObject)
{
    world->AddObject(anObject);
}

void PhysicsWorld::Impl::RefreshPairs(btCollisionObject& anObject)
{
    // Pairs are decided when made; taking the object out and back in lets the rules decide again.
    world->RemoveObject(anObject);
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
            {
                // Without this the body would be awake in Bullet, but Step would still skip its
                // forces.
                if (info->bodyState != nullptr)
                    info->bodyState->settled = false;
                object->activate(true);
            }
            return true;
        }
    } waker;
    // The box grows by 0.05 on each side, so bodies that merely touch it or float just above are
    // found too: a floor with its top at 0 wakes a body whose box starts at 0.04.
    const Vector3 grow(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(ToBullet(aBounds.Min() - grow), ToBullet(aBounds.Max() + grow), waker);
}

void PhysicsWorld::Impl::UpdateColliderInfo(ColliderState& aCollider)
{
    ++contactEpoch; // what the contacts resolve to may change
    ObjectInfo& info = aCollider.info;
    info.kind = aCollider.kind;
    info.trigger = aCollider.shape.kind != ColliderKind::Character && aCollider.owner->IsTrigger();
    info.dynamic = false;
    // The layer is used as a shift and as an index, so it is held within 0 to 31: -1 counts as 0
    // and 40 as 31. Layer 8 gives the bit 0x100.
    const int layer = std::clamp(aCollider.layer, 0, 31);
    info.layers = 1u << layer;
    info.collidesWith = collisionMatrix[static_cast<size_t>(layer)];
    info.body = aCollider.body;
    info.collider = &aCollider;
    info.bodyState = nullptr;
}

void PhysicsWorld::Impl::UpdateObjectInfo(BodyState& aBody)
{
    ++contactEpoch; // what the contacts resolve to may change
    ObjectInfo& info = aBody.info;
    info.kind = ObjectKind::Body;
    info.trigger = false;
    // This is the one place where an info becomes dynamic; a collider's own info stays false, even
    // for a follower of a simulated body.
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

// Copies the surface values into the collider, so contacts read them without asking the component.
// A missing material, or one whose lookup throws, gives the default PhysicMaterial; the error is
// logged and the sync goes on.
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

// Climbs from the collider's own object to the root and takes the first registered body of this
// world, so the nearest one wins. Bodies that are unregistered are passed over, and a character
// belongs to none.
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
    ++contactEpoch; // what the contacts resolve to may change
    const TransformTrack& track = tracks[static_cast<size_t>(aCollider.track)];
    aCollider.shape = aCollider.owner->GetShape();
    // The scale is built into the shape, so a shape is reused as long as it is neither dirty nor
    // missing and the scale is exactly the one it was built for.
    if (aCollider.shapeDirty || !aCollider.bulletShape || !ExactlyEqual(aCollider.builtScale, track.scale))
        BuildShape(aCollider, track.scale);
    aCollider.geometry = ComputeGeometry(aCollider, track.world, track.rotation, track.scale);
    aCollider.layer = aCollider.owner->GetSceneObject()->layer;
    ResolveMaterial(aCollider);
    aCollider.attached = true;
    aCollider.body = nullptr;
    aCollider.childIndex = -1;
    // An empty collider counts as attached but has no Bullet object, which is why later code tests
    // the object before using it.
    if (aCollider.empty || !aCollider.bulletShape)
    {
        aCollider.kind = ObjectKind::Static;
        UpdateColliderInfo(aCollider);
        return;
    }

    BodyState* body = FindBody(aCollider);
    const bool trigger = aCollider.shape.kind != ColliderKind::Character && aCollider.owner->IsTrigger();
    const bool triangles = aCollider.shape.kind == ColliderKind::Mesh && !aCollider.shape.convex;
    // Solid convex colliders become parts of the body's compound and add to its mass. Triggers and
    // triangle meshes cannot: a trigger must not push, and Bullet has no inertia for a triangle
    // mesh. Those become followers, objects of their own that move with the body.
    if (body != nullptr && body->created && !trigger && !triangles)
    {
        aCollider.kind = ObjectKind::Child;
        aCollider.body = body;
        body->children.push_back(&aCollider);
        CompoundChanged(*body);
        UpdateColliderInfo(aCollider);
        return;
    }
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
    // The callback flag makes Bullet run CombineMaterials for contacts of this object. The
    // friction and restitution set below are what Bullet combines before that.
    object->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    object->setFriction(aCollider.friction);
    object->setRestitution(aCollider.bounciness);
    object->setWorldTransform(ToBullet(aCollider.geometry.position, aCollider.geometry.rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    aCollider.object = std::move(object);
    AddObject(*aCollider.object);
    // Bullet skips a pair when both sides are inactive. Static colliders are put to sleep so that
    // a sleeping body on them costs no contact work; the moving kinds are kept awake so that they
    // go on being tested.
    aCollider.object->forceActivationState(aCollider.kind == ObjectKind::Static ? ISLAND_SLEEPING
                                                                                : DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::DetachCollider(ColliderState& aCollider)
{
    ++contactEpoch; // what the contacts resolve to may change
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
        // The shape was handed over above, so the next attach has to build another. A collider
        // with its own object keeps its shape and can use it again.
        aCollider.shapeDirty = true;
    }
    else if (aCollider.object)
    {
        broadphase->DropRegion(aCollider.region);
        world->RemoveObject(*aCollider.object);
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
    ++contactEpoch; // what the contacts resolve to may change
    const TransformTrack& track = tracks[static_cast<size_t>(aBody.track)];
    aBody.compound = std::make_unique<btCompoundShape>();
    aBody.comOffset = Vector3::zero;
    const float mass = std::max(1e-7f, aBody.owner->GetMass());
    // A stand-by inertia for a body with no parts yet, 0.2 on each axis for a mass of 2.
    // RebuildCompound replaces it, and the zero centre offset, once colliders are attached.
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
    aBody.settled = false;
    // Takes up the velocity kept on the component, which is where DestroyBody leaves it when a
    // body is removed.
    aBody.body->setLinearVelocity(ToBullet(aBody.owner->pVelocity));
    aBody.body->setAngularVelocity(ToBullet(aBody.owner->pAngularVelocity));
    UpdateObjectInfo(aBody);
    AddObject(*aBody.body);
    // Must be set before BodyChanged, which returns at once for a body not created.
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
    ++contactEpoch; // what the contacts resolve to may change
    if (!aBody.created)
        return;
    aBody.owner->pVelocity = FromBullet(aBody.body->getLinearVelocity());
    aBody.owner->pAngularVelocity = FromBullet(aBody.body->getAngularVelocity());
    world->removeRigidBody(aBody.body.get());
    // The body goes before the compound it points at.
    aBody.body.reset();
    aBody.compound.reset();
    aBody.created = false;
    aBody.compoundDirty = true;
}

void PhysicsWorld::Impl::RebuildCompound(BodyState& aBody)
{
    ++contactEpoch; // what the contacts resolve to may change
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
    // The centre falls back step by step: the one set by hand, the mean weighted by volume, the
    // plain mean when the volumes are next to nothing, the transform's position with no colliders.
    // Volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 = 3.
    Vector3 com = origin;
    if (aBody.owner->pCenterOfMassSet)
        com = track.world.MultiplyPoint3x4(aBody.owner->pCenterOfMass);
    else if (volume > 1e-9f)
        com = weighted / volume;
    else if (!aBody.children.empty())
        com = average / static_cast<float>(aBody.children.size());
    // Kept in the body's own axes but with scale already in it, so PlaceBody adds rotation *
    // comOffset and WriteBack takes the same away.
    aBody.comOffset = inverse * (com - origin);
    aBody.volume = volume;

    auto compound = std::make_unique<btCompoundShape>();
    const float mass = std::max(1e-7f, aBody.owner->GetMass());
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const size_t count = aBody.children.size();
    for (size_t i = 0; i < count; ++i)
    {
        ColliderState& c = *aBody.children[i];
        // Bullet puts a body's origin at its centre of mass, so the parts are placed relative to
        // that and not to the transform.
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
        // The parallel axis rule. A part of mass 2 at (3, 0, 0) from the centre adds 2 * (9 - 9) =
        // 0 about x and 2 * 9 = 18 about y and z.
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

    // Pairs hold collision data made for the old compound's parts, so they are dropped while that
    // compound still exists.
    if (rb.getBroadphaseHandle() != nullptr)
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(),
                                                                   dispatcher.get());
    // The body is pointed at the new compound before the move below frees the old one.
    rb.setCollisionShape(compound.get());
    aBody.compound = std::move(compound);
    const btTransform pose = ToBullet(com, rotation);
    rb.setWorldTransform(pose);
    if (!rb.isKinematicObject())
        rb.setInterpolationWorldTransform(pose);
    BodyChanged(aBody);
    world->updateSingleAabb(&rb);
    // Has to follow BodyChanged, which wakes a simulated body. The wish is used up on the first
    // rebuild, so later changes of shape leave the body awake.
    if (aBody.asleepOnCreation)
    {
        aBody.asleepOnCreation = false;
        if (!rb.isKinematicObject() && rb.getActivationState() != DISABLE_DEACTIVATION)
        {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::Impl::PlaceCollider(ColliderState& aCollider, bool aWakeNeighbours)
{
    const TransformTrack& track = tracks[static_cast<size_t>(aCollider.track)];
    if (!ExactlyEqual(aCollider.builtScale, track.scale) && !aCollider.empty)
    {
        // A new scale means a new shape.
        DetachCollider(aCollider);
        aCollider.shapeDirty = true;
        AttachCollider(aCollider);
        return;
    }
    const Bounds before = aCollider.geometry.bounds;
    const Vector3 wasAt = aCollider.geometry.position;
    const Quaternion wasTurned = aCollider.geometry.rotation;
    aCollider.geometry = ComputeGeometry(aCollider, track.world, track.rotation, track.scale);
    if (aCollider.kind == ObjectKind::Child)
    {
        BodyState& body = *aCollider.body;
        const TransformTrack& bodyTrack = tracks[static_cast<size_t>(body.track)];
        const Quaternion inverse = Quaternion::Inverse(bodyTrack.rotation);
        const Vector3 com = bodyTrack.world.GetPosition() + bodyTrack.rotation * body.comOffset;
        // What counts is the place relative to the body. When the body itself is moved, its parts
        // move along and nothing differs; the tolerance takes up rounding. A shift of 0.00005
        // squares to 2.5e-9 and is ignored, one of 0.001 gives 1e-6 and rebuilds the compound.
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
    // Written again with the same values: nothing moved, nothing to wake.
    if (ExactlyEqual(wasAt, aCollider.geometry.position) &&
        ExactlyEqual(wasTurned, aCollider.geometry.rotation))
        return;
    aCollider.object->setWorldTransform(ToBullet(aCollider.geometry.position, aCollider.geometry.rotation));
    // Needed here because static colliders are not in the list Bullet's updateAabbs goes through.
    world->updateSingleAabb(aCollider.object.get());
    if (aWakeNeighbours && aCollider.kind == ObjectKind::Static)
    {
        // Covers the old and the new place in one box, so bodies that lose their support wake as
        // well as those the collider now reaches. After a long move that takes in everything
        // between.
        Bounds both = before;
        both.Encapsulate(aCollider.geometry.bounds);
        WakeBodiesIn(both);
    }
}

// Moves the body to where its transform was put. Sync leaves this out after a step, when the
// transforms were just written from the bodies and a call would wake them all again.
void PhysicsWorld::Impl::PlaceBody(BodyState& aBody)
{
    btRigidBody& rb = *aBody.body;
    const TransformTrack& track = tracks[static_cast<size_t>(aBody.track)];
    const Vector3 com = track.world.GetPosition() + track.rotation * aBody.comOffset;
    const btTransform pose = ToBullet(com, track.rotation);
    rb.setWorldTransform(pose);
    aBody.settled = false;
    // A kinematic body keeps its former interpolation pose: Bullet works out its velocity from the
    // difference to the new one, and with it how it pushes what it touches.
    if (!rb.isKinematicObject())
    {
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
    }
    world->updateSingleAabb(&rb);
}

} // namespace platform
