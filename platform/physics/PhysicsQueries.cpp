// The scene queries: rays and sphere overlaps run our own exact tests on the candidates Bullet's
// broadphase finds; capsule sweeps and overlap recovery for the character capsule use Bullet's.
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform
{

namespace
{
// A layer outside 0 to 31 matches no mask, and the range test also keeps the shift defined. Layer
// 3 passes a mask of 0x8, while layer 2 fails kDefaultRaycastLayers.
bool InMask(const ColliderState& aCollider, uint32_t aMask)
{
    const int layer = aCollider.owner->GetSceneObject()->layer;
    return layer >= 0 && layer < 32 && (aMask & (1u << layer)) != 0;
}

// Calls aVisit for each collider of a Bullet object found by the broadphase.
template <class Visit> void ForEachCollider(const btCollisionObject* anObject, Visit&& aVisit)
{
    const ObjectInfo* info = InfoOf(anObject);
    if (info == nullptr)
        return;
    // Bullet knows a body as one object, so a broadphase hit says nothing about which child was
    // met. The visitor gets the children in turn and must test each one itself.
    if (info->kind == ObjectKind::Body)
    {
        for (ColliderState* c : info->bodyState->children)
            aVisit(*c);
    }
    else if (info->collider != nullptr)
        aVisit(*info->collider);
}

// Sums the time spent in queries. The depth lets scopes nest: the time is taken when it leaves 0
// and added when it returns to 0, so a query made inside another is not counted twice.
struct QueryClock
{
    bool running = false;
    int depth = 0;
    double seconds = 0.0;
    std::chrono::steady_clock::time_point start;
};

// The one clock shared by the scopes and the Physics functions, made on first use.
QueryClock& TheQueryClock()
{
    static QueryClock clock;
    return clock;
}

// Gives nullptr when there is no engine. The Physics functions check for it and answer with no
// hit, an empty list or a default.
PhysicsWorld::Impl* CurrentWorld()
{
    if (Engine::Current() == nullptr)
        return nullptr;
    return &PhysicsWorld::Get().GetImpl();
}
} // namespace

QueryClockScope::QueryClockScope()
{
    QueryClock& clock = TheQueryClock();
    if (!clock.running)
        return;
    // Notes that this scope raised the depth, so the destructor lowers it again even if the clock
    // is switched off in between.
    pTiming = true;
    if (clock.depth++ == 0)
        clock.start = std::chrono::steady_clock::now();
}

// A scope begun while the clock was stopped does nothing here, even if the clock has been started
// since; otherwise the depth would fall below zero.
QueryClockScope::~QueryClockScope()
{
    if (!pTiming)
        return;
    QueryClock& clock = TheQueryClock();
    if (--clock.depth == 0)
        clock.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - clock.start).count();
}

// Leaves the sum as it is. A query already being timed when the clock stops still adds its time.
void Physics::SetQueryClock(bool aRunning)
{
    TheQueryClock().running = aRunning;
}

// Holds finished outermost scopes; a query still under way is not in it yet.
double Physics::QueryClockSeconds()
{
    return TheQueryClock().seconds;
}

// Clears the sum but not the running flag or the depth, so a query under way adds its full time
// afterwards.
void Physics::ResetQueryClock()
{
    TheQueryClock().seconds = 0.0;
}

// Serves both kinds of ray query. With anAll it gathers one hit per collider and sorts them;
// without it, it keeps the nearest hit, which goes to aNearest unless that is null. The broadphase
// proposes objects whose boxes the ray may cross, and RaycastGeometry decides. On a miss aNearest
// is left untouched.
bool PhysicsWorld::Impl::Raycast(const Ray& aRay, float aMaxDistance, uint32_t aMask, RaycastHit* aNearest,
                                 std::vector<RaycastHit>* anAll)
{
    const QueryClockScope clock;
    const Vector3 direction = aRay.direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    // This return comes before anything is synced or written.
    if (direction == Vector3::zero || !(aMaxDistance >= 0.0f))
        return false;
    // Turns an infinite distance into 100000, which keeps the ray's end point finite for Bullet.
    const float length = std::min(aMaxDistance, Physics::kMaxRayDistance);
    // Has to come before the broadphase test, which would otherwise work with boxes from before
    // the latest transform changes.
    SyncForQuery();

    struct Found
    {
        ColliderState* collider;
        float distance;
        Vector3 normal;
        int triangle;
    };
    struct Callback : btBroadphaseRayCallback
    {
        bool process(const btBroadphaseProxy* aProxy) override
        {
            ForEachCollider(
                static_cast<const btCollisionObject*>(aProxy->m_clientObject),
                [this](ColliderState& c)
                {
                    // Cheap filters first; the exact geometry test runs just for colliders that
                    // may count.
                    if (!world->IsQueryable(c) || !InMask(c, mask))
                        return;
                    Found f{&c, 0.0f, {}, -1};
                    if (!RaycastGeometry(c, origin, direction, length, f.distance, f.normal, f.triangle))
                        return;
                    // On equal distances the lower serial wins, so the result does not depend on
                    // the order in which the broadphase visits objects. Of two colliders hit at
                    // 5.0 with serials 8 and 3, the one with serial 3 is kept.
                    if (all != nullptr)
                        all->push_back(f);
                    else if (!hit || f.distance < best.distance ||
                             (f.distance == best.distance && c.serial < best.collider->serial))
                    {
                        hit = true;
                        best = f;
                    }
                });
            return true;
        }

        PhysicsWorld::Impl* world = nullptr;
        Vector3 origin;
        Vector3 direction;
        float length = 0.0f;
        uint32_t mask = 0;
        std::vector<Found>* all = nullptr;
        bool hit = false;
        // Its collider is null until the first hit; the comparison above tests the hit flag before
        // it follows that pointer.
        Found best{nullptr, 0.0f, {}, -1};
    } callback;
    std::vector<Found> found;
    callback.world = this;
    callback.origin = aRay.origin;
    callback.direction = direction;
    callback.length = length;
    callback.mask = aMask;
    callback.all = anAll != nullptr ? &found : nullptr;
    // Prepares what Bullet's ray-against-box test reads: the inverse of the direction and its sign
    // on each axis. An axis with no movement gets a huge number in place of a division by zero.
    // The direction (0,-1,0) gives the inverses (huge, -1, huge) and the signs 0, 1, 0.
    for (int i = 0; i < 3; ++i)
    {
        callback.m_rayDirectionInverse[i] =
            direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
        callback.m_signs[i] = callback.m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
    }
    // The direction has length 1, so the ray's parameter is the distance itself and the limit is
    // simply the length.
    callback.m_lambda_max = length;
    broadphase->rayTest(ToBullet(aRay.origin), ToBullet(aRay.origin + direction * length), callback);

    auto make = [&](const Found& f)
    {
        RaycastHit hit;
        hit.point = aRay.origin + direction * f.distance;
        hit.normal = f.normal;
        hit.distance = f.distance;
        hit.triangleIndex = f.triangle;
        hit.collider = f.collider->owner;
        return hit;
    };
    if (anAll != nullptr)
    {
        // Hits arrive in the broadphase's order, so they are sorted by distance, with the serial
        // deciding between equal ones.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) {
                      return a.distance != b.distance ? a.distance < b.distance
                                                      : a.collider->serial < b.collider->serial;
                  });
        anAll->clear();
        for (const Found& f : found)
            anAll->push_back(make(f));
        return !found.empty();
    }
    // Callers that want a plain yes or no pass a null aNearest.
    if (callback.hit && aNearest != nullptr)
        *aNearest = make(callback.best);
    return callback.hit;
}

// Works like the ray query: the broadphase proposes objects, the exact test picks the colliders,
// and a sort makes the order independent of the traversal.
std::vector<Collider*> PhysicsWorld::Impl::OverlapSphere(const Vector3& aCenter, float aRadius,
                                                         uint32_t aMask)
{
    const QueryClockScope clock;
    std::vector<ColliderState*> found;
    // A negative or NaN radius finds nothing; a radius of 0 goes on and asks about a single point.
    if (!(aRadius >= 0.0f))
        return {};
    SyncForQuery();
    struct Callback : btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* aProxy) override
        {
            ForEachCollider(static_cast<const btCollisionObject*>(aProxy->m_clientObject),
                            [this](ColliderState& c)
                            {
                                if (world->IsQueryable(c) && InMask(c, mask) &&
                                    OverlapGeometry(c, center, radius))
                                    found->push_back(&c);
                            });
            return true;
        }
        PhysicsWorld::Impl* world = nullptr;
        Vector3 center;
        float radius = 0.0f;
        uint32_t mask = 0;
        std::vector<ColliderState*>* found = nullptr;
    } callback;
    callback.world = this;
    callback.center = aCenter;
    callback.radius = aRadius;
    callback.mask = aMask;
    callback.found = &found;
    // The box around the sphere. Centre (1,2,3) with radius 2 gives (-1,0,1) to (3,4,5). Colliders
    // that reach just its corners are turned away by OverlapGeometry.
    const Vector3 reach(aRadius, aRadius, aRadius);
    broadphase->aabbTest(ToBullet(aCenter - reach), ToBullet(aCenter + reach), callback);
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (ColliderState* c : found)
        result.push_back(c->owner);
    return result;
}

namespace
{
// Whether a collider stops a character capsule on layer aLayer.
bool Blocks(const PhysicsWorld::Impl& aWorld, const ColliderState& aCollider, uint32_t aCollidesWith)
{
    // Judges a single collider. The callbacks' needsCollision judges a Bullet object as a whole,
    // and a body's children may differ from one another, so a resolved hit is checked again here.
    return aWorld.IsQueryable(aCollider) && !aCollider.info.trigger && InMask(aCollider, aCollidesWith);
}
} // namespace

// Slides the controller's capsule from aFrom along aMotion and returns the nearest surface that
// stops it. A result whose hit flag is unset means the way is free. Bullet finds the candidates,
// and the callback below refines or refuses each one.
SweepHit PhysicsWorld::Impl::Sweep(ColliderState& aController, const Vector3& aFrom, const Vector3& aMotion)
{
    const QueryClockScope clock;
    SweepHit result;
    const float length = aMotion.Magnitude();
    // A motion shorter than this has no usable direction, and the division by the length further
    // down needs a length above zero.
    if (length < 1e-6f || !aController.sweepShape)
        return result;

    struct Callback : btCollisionWorld::ConvexResultCallback
    {
        // Coarse filter on whole objects before Bullet sweeps against them. It leaves out the
        // controller's own object, triggers, and objects with no layer in common with the mask.
        bool needsCollision(btBroadphaseProxy* aProxy) const override
        {
            const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
            if (object == self->object.get())
                return false;
            const ObjectInfo* info = InfoOf(object);
            return info != nullptr && !info->trigger && (info->layers & collidesWith) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& aResult, bool aNormalInWorld) override
        {
            // For a body of several shapes this index names the child that was hit. Without shape
            // info it is -1, which Resolve can still answer for a body with one child.
            const int child =
                aResult.m_localShapeInfo != nullptr ? aResult.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* c = PhysicsWorld::Impl::Resolve(aResult.m_hitCollisionObject, child);
            // Returning the closest fraction unchanged refuses the hit: the sweep goes on with the
            // same reach as before.
            if (c == nullptr || c == self || !Blocks(*world, *c, collidesWith))
                return m_closestHitFraction;
            // Bullet may give the normal in the hit object's own space; it is a direction, so the
            // rotation alone brings it into the world.
            const btVector3 n =
                aNormalInWorld
                    ? aResult.m_hitNormalLocal
                    : aResult.m_hitCollisionObject->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
            Vector3 normal = FromBullet(n).Normalized();
            Vector3 point = FromBullet(aResult.m_hitPointLocal);
            // Bullet's sweep normals can be off by several degrees; the capsule's axis at the hit and the
            // collider's own shape give the exact one (a face's normal, or the rounded one at an edge).
            const Vector3 center = from + direction * (static_cast<float>(aResult.m_hitFraction) * length);
            // The search reaches 0.5 beyond the radius, so 0.9 for a capsule of radius 0.4. If it
            // finds nothing, Bullet's own normal and point stay in use.
            Vector3 onAxis;
            Vector3 onCollider;
            if (ClosestBetween(*c, center - halfAxis, center + halfAxis, point, radius + 0.5f, onAxis,
                               onCollider))
            {
                // Points from the collider to the capsule's axis, hence against a motion that runs
                // into the surface.
                normal = (onAxis - onCollider).Normalized();
                point = onCollider;
            }
            // Surfaces the capsule already touches but moves away from or along do not stop it.
            if (Vector3::Dot(normal, direction) > -1e-3f)
                return m_closestHitFraction;
            // Lowering the closest fraction shortens the rest of the sweep, so later candidates
            // must be nearer to count. A fraction of 0.25 on a motion of length 2 is a distance of
            // 0.5.
            if (aResult.m_hitFraction < m_closestHitFraction)
            {
                m_closestHitFraction = aResult.m_hitFraction;
                hit.hit = true;
                hit.distance = static_cast<float>(aResult.m_hitFraction) * length;
                hit.normal = normal;
                hit.point = point;
                hit.collider = c;
            }
            return m_closestHitFraction;
        }

        const PhysicsWorld::Impl* world = nullptr;
        const ColliderState* self = nullptr;
        uint32_t collidesWith = 0;
        Vector3 from;
        Vector3 direction;
        Vector3 halfAxis;
        float radius = 0.0f;
        float length = 0.0f;
        SweepHit hit;
    } callback;
    // Clamped because the layer indexes the collision matrix, which is read here for layers 0 to
    // 31.
    const int layer = std::clamp(aController.owner->GetSceneObject()->layer.Value(), 0, 31);
    callback.world = this;
    callback.self = &aController;
    // The matrix row is a mask like those of the queries: bit n is tested for a collider on layer
    // n.
    callback.collidesWith = collisionMatrix[static_cast<size_t>(layer)];
    callback.from = aFrom;
    callback.direction = aMotion / length;
    // From the middle of the capsule's inner segment to one end. Ends at (0,-0.5,0) and (0,0.5,0)
    // give (0,0.5,0).
    callback.halfAxis = (aController.geometry.segmentB - aController.geometry.segmentA) * 0.5f;
    callback.radius = static_cast<float>(aController.sweepShape->getRadius());
    callback.length = length;
    // Both ends of the sweep have no rotation, so the capsule moves without turning.
    const btTransform from(btQuaternion::getIdentity(), ToBullet(aFrom));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(aFrom + aMotion));
    world->convexSweepTest(aController.sweepShape.get(), from, to, callback, 0);
    return callback.hit;
}

// Moves a capsule centre out of what it overlaps and returns the new centre. The controller itself
// is not moved here; just the probe object is placed for the tests. Without a probe the centre
// comes back unchanged.
Vector3 PhysicsWorld::Impl::Depenetrate(ColliderState& aController, const Vector3& aCenter)
{
    const QueryClockScope clock;
    if (!aController.probe)
        return aCenter;
    struct Callback : btCollisionWorld::ContactResultCallback
    {
        bool needsCollision(btBroadphaseProxy* aProxy) const override
        {
            const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
            // The probe stands where the controller is, so the controller's own object would
            // otherwise count as an overlap.
            if (object == self->object.get() || object == probe)
                return false;
            const ObjectInfo* info = InfoOf(object);
            // Simulated bodies are pushed by the simulation instead.
            return info != nullptr && !info->trigger && !info->dynamic && (info->layers & collidesWith) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& aPoint, const btCollisionObjectWrapper* aWrap0, int,
                                 int anIndex0, const btCollisionObjectWrapper* aWrap1, int,
                                 int anIndex1) override
        {
            // Bullet may hand over the two objects in either order. This decides which child index
            // belongs to the other object and which way the normal has to point.
            const bool probeFirst = aWrap0->getCollisionObject() == probe;
            const btCollisionObject* other =
                probeFirst ? aWrap1->getCollisionObject() : aWrap0->getCollisionObject();
            ColliderState* c = PhysicsWorld::Impl::Resolve(other, probeFirst ? anIndex1 : anIndex0);
            if (c == nullptr || c == self || !Blocks(*world, *c, collidesWith))
                return 0;
            // Bullet's distance is negative when shapes overlap: -0.05 means a depth of 0.05.
            // Points that are merely near give a negative depth and do not pass the comparison.
            const float depth = -static_cast<float>(aPoint.getDistance());
            if (depth > deepest)
            {
                deepest = depth;
                const Vector3 n = FromBullet(aPoint.m_normalWorldOnB);
                // Bullet's normal points from the second object to the first. It leads the probe
                // outwards when the probe is first and must be turned when it is second.
                push = probeFirst ? n : -n;
            }
            return 0;
        }

        const PhysicsWorld::Impl* world = nullptr;
        const ColliderState* self = nullptr;
        const btCollisionObject* probe = nullptr;
        uint32_t collidesWith = 0;
        float deepest = 0.0f;
        Vector3 push;
    };
    const int layer = std::clamp(aController.owner->GetSceneObject()->layer.Value(), 0, 31);
    Vector3 center = aCenter;
    // Each round cures the deepest overlap and then tests again, since leaving one wall may press
    // the capsule into another. After four rounds the centre is returned even if some overlap
    // remains.
    for (int i = 0; i < 4; ++i)
    {
        // A fresh callback for each round, so that depth and push start again from zero.
        Callback callback;
        callback.world = this;
        callback.self = &aController;
        callback.probe = aController.probe.get();
        callback.collidesWith = collisionMatrix[static_cast<size_t>(layer)];
        aController.probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
        world->contactTest(aController.probe.get(), callback);
        if (callback.deepest < 1e-4f)
            break;
        // Goes slightly farther than the depth, 0.0501 for an overlap of 0.05, so that the next
        // round does not find the same contact again.
        center += callback.push.Normalized() * (callback.deepest + 1e-4f);
    }
    return center;
}

// ---- RaycastHit ---------------------------------------------------------------------------------

Rigidbody* RaycastHit::GetRigidbody() const
{
    // The handle is looked up at each call, so a hit kept until its collider is gone gives
    // nullptr.
    const Collider* c = collider.Get();
    return c != nullptr ? c->GetAttachedRigidbody() : nullptr;
}

SceneObject* RaycastHit::GetSceneObject() const
{
    const Collider* c = collider.Get();
    return c != nullptr ? c->GetSceneObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const
{
    const Collider* c = collider.Get();
    if (c == nullptr)
        return nullptr;
    // For a collider on an object below its body, this is the body's transform and so may differ
    // from that of GetSceneObject.
    if (Rigidbody* body = c->GetAttachedRigidbody())
        return body->GetTransform();
    return c->GetTransform();
}

// ---- Physics ------------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& anOrigin, const Vector3& aDirection, float aMaxDistance,
                      uint32_t aLayerMask)
{
    // Passes neither output, so the answer is just whether something was hit.
    PhysicsWorld::Impl* world = CurrentWorld();
    return world != nullptr &&
           world->Raycast(Ray(anOrigin, aDirection), aMaxDistance, aLayerMask, nullptr, nullptr);
}

bool Physics::Raycast(const Vector3& anOrigin, const Vector3& aDirection, RaycastHit& aHit,
                      float aMaxDistance, uint32_t aLayerMask)
{
    return Raycast(Ray(anOrigin, aDirection), aHit, aMaxDistance, aLayerMask);
}

// aHit keeps its old contents on a miss or without a world; read it after a true result.
bool Physics::Raycast(const Ray& aRay, RaycastHit& aHit, float aMaxDistance, uint32_t aLayerMask)
{
    PhysicsWorld::Impl* world = CurrentWorld();
    return world != nullptr && world->Raycast(aRay, aMaxDistance, aLayerMask, &aHit, nullptr);
}

bool Physics::Raycast(const Ray& aRay, float aMaxDistance, uint32_t aLayerMask)
{
    PhysicsWorld::Impl* world = CurrentWorld();
    return world != nullptr && world->Raycast(aRay, aMaxDistance, aLayerMask, nullptr, nullptr);
}

// The list is empty on a miss, for a direction or distance that Raycast refuses, and when there is
// no world.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& aRay, float aMaxDistance, uint32_t aLayerMask)
{
    std::vector<RaycastHit> hits;
    if (PhysicsWorld::Impl* world = CurrentWorld())
        world->Raycast(aRay, aMaxDistance, aLayerMask, nullptr, &hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& aCenter, float aRadius, uint32_t aLayerMask)
{
    PhysicsWorld::Impl* world = CurrentWorld();
    return world != nullptr ? world->OverlapSphere(aCenter, aRadius, aLayerMask) : std::vector<Collider*>{};
}

// Without a world the project's configured gravity is the answer.
Vector3 Physics::GetGravity()
{
    PhysicsWorld::Impl* world = CurrentWorld();
    return world != nullptr ? world->gravity : ProjectSettings::Gravity();
}

// Has no effect without a world; the value is not kept for a later one.
void Physics::SetGravity(const Vector3& aGravity)
{
    if (PhysicsWorld::Impl* world = CurrentWorld())
        world->SetGravity(aGravity);
}

void Physics::IgnoreLayerCollision(int aLayerA, int aLayerB, bool anIgnore)
{
    // The layer table stores whether two layers collide, the opposite of what is asked here, so
    // the flag is turned both on writing and on reading.
    LayerMask::SetLayersCollide(aLayerA, aLayerB, !anIgnore);
}

bool Physics::GetIgnoreLayerCollision(int aLayerA, int aLayerB)
{
    return !LayerMask::LayersCollide(aLayerA, aLayerB);
}

void Physics::SetAutoSyncTransforms(bool anAutoSync)
{
    if (PhysicsWorld::Impl* world = CurrentWorld())
        world->autoSync = anAutoSync;
}

// Answers true when there is no world.
bool Physics::GetAutoSyncTransforms()
{
    PhysicsWorld::Impl* world = CurrentWorld();
    return world == nullptr || world->autoSync;
}

void Physics::SyncTransforms()
{
    // Asks for the full sync directly, without looking at the autoSync switch here.
    if (PhysicsWorld::Impl* world = CurrentWorld())
        world->Sync(PhysicsWorld::Impl::SyncMode::Full);
}

} // namespace platform
